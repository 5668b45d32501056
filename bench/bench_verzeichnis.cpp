// A directory of 100,000 files, one of 100,000 folders and one of 100,000
// links (to those files, three folders deep) in the save dialog, against the
// same names read and shown in-process without the file helper, timed by
// Google Benchmark in one run.
//
//   varnoth_bench_verzeichnis [--benchmark_...]
//
// verzeichnis/dialog: dlg_Dialog1::ortOeffnen on the directory: the helper
// reads it and sends one message, the program decodes, sorts and fills the
// directory and file lists. verzeichnis/direkt: QDir::entryList of the same
// directory (sorted, case ignored) into a QListWidget, on the calling thread:
// what the dialog did before it had a helper. schreiben/dialog saves the
// canvas of a 3840x2160 screen (1436 x 1436 pixels of noise) as the program
// does (bitmapSchreiben: encoded into a memory file, written by the file
// helper beside the old file and renamed over it); schreiben/direkt encodes
// the same picture into a QSaveFile and commits it, in-process; both over an
// existing file in a folder of its own, so that no picture and no temporary
// file ever lies in a listed folder. ordner/dialog and
// ordner/direkt do the same with the folder list. links/dialog has the helper
// follow every link; links/direkt reads the directory with QDir and
// QFileInfo, which follow each link too, and fills the file list.
// Every timed iteration starts from empty lists (the dialog is shown an
// empty folder first, untimed), so that no run pays for clearing what the
// run before it, another benchmark in the random order, left behind. The
// last lines hold the medians:
//   verzeichnis <dialog / direkt> dialog <ms> ms direkt <ms> ms (... files)
//   ordner <dialog / direkt> dialog <ms> ms direkt <ms> ms (... folders)
//   links <dialog / direkt> dialog <ms> ms direkt <ms> ms (... links)
//   schreiben <dialog / direkt> dialog <ms> ms direkt <ms> ms (<MB> MB)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/gemeinsam.h"
#include "save/bitmapdatei.h"
#include "save/dateiliste.h"
#include "save/verzeichnisliste.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"

namespace {

using benchhilfe::median;

constexpr int anzahl = 100000;

// Defaults given to Google Benchmark ahead of the caller's arguments, so the
// caller's flags win.
const char* const vorgabeFlags[] = {
    "--benchmark_repetitions=5",
    "--benchmark_enable_random_interleaving=true",
};

struct Lauf {
    QString ort;
    bool ordner = false;  // the place holds folders, not files
    bool links = false;   // the place holds links to files
    dlg_Dialog1* dialog = nullptr;
    QString leer;  // an empty folder, to clear the dialog's lists before a run
    std::vector<double> dialogMs, direktMs;
};

void imDialog(benchmark::State& state, Lauf* l) {
    for (auto _ : state) {
        if (!l->dialog->ortOeffnen(l->leer, dlg_Dialog1::Weise::genau, false) ||
            l->dialog->txt_File1->count() != 0) {
            state.SkipWithError("the empty folder did not open");
            return;
        }
        QElapsedTimer uhr;
        uhr.start();
        const bool offen = l->dialog->ortOeffnen(l->ort, dlg_Dialog1::Weise::genau, false);
        const double ms = static_cast<double>(uhr.nsecsElapsed()) * 1e-6;
        // The folder list also shows the way down to the place.
        const bool ganz = l->ordner ? l->dialog->txt_Dir1->count() > anzahl
                                    : l->dialog->txt_File1->count() == anzahl;
        if (!offen || !ganz) {
            state.SkipWithError("the directory did not open whole");
            return;
        }
        l->dialogMs.push_back(ms);
        state.SetIterationTime(ms * 1e-3);
    }
}

void direkt(benchmark::State& state, Lauf* l) {
    QListWidget liste;
    for (auto _ : state) {
        liste.clear();
        QElapsedTimer uhr;
        uhr.start();
        QStringList namen;
        if (l->links) {
            // Each entry's QFileInfo follows its link to tell a file from a folder.
            QStringList ordner;
            for (const QFileInfo& i : QDir(l->ort).entryInfoList(
                     QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
                if (i.isDir()) ordner << i.fileName();
                else if (i.isFile()) namen << i.fileName();
            }
        } else {
            namen = QDir(l->ort).entryList((l->ordner ? QDir::Dirs | QDir::NoDotAndDotDot : QDir::Files) |
                                               QDir::Hidden,
                                           QDir::Name | QDir::IgnoreCase);
        }
        liste.addItems(namen);
        const double ms = static_cast<double>(uhr.nsecsElapsed()) * 1e-6;
        if (liste.count() != anzahl) {
            state.SkipWithError("the directory was not read whole");
            return;
        }
        l->direktMs.push_back(ms);
        state.SetIterationTime(ms * 1e-3);
    }
}

// The canvas of a 3840x2160 screen, as the run benchmark measures it.
constexpr int leinwand = 1436;

struct Speichern {
    dateizugang::Zugang* zugang = nullptr;
    QImage bild;
    QString ziel;
    qint64 bytes = 0;
    std::vector<double> dialogMs, direktMs;
};

void speichernImProgramm(benchmark::State& state, Speichern* s) {
    for (auto _ : state) {
        QElapsedTimer uhr;
        uhr.start();
        const Bildspeicherung b = bitmapSchreiben(*s->zugang, s->bild, s->ziel);
        const double ms = static_cast<double>(uhr.nsecsElapsed()) * 1e-6;
        if (b.art != dateizugang::Speicherung::gespeichert || QFileInfo(s->ziel).size() != s->bytes) {
            state.SkipWithError("the picture was not saved");
            return;
        }
        s->dialogMs.push_back(ms);
        state.SetIterationTime(ms * 1e-3);
    }
}

void speichernDirekt(benchmark::State& state, Speichern* s) {
    for (auto _ : state) {
        QElapsedTimer uhr;
        uhr.start();
        QSaveFile datei(s->ziel);
        const bool gut = datei.open(QIODevice::WriteOnly) && QImageWriter(&datei, "bmp").write(s->bild) &&
                         datei.commit();
        const double ms = static_cast<double>(uhr.nsecsElapsed()) * 1e-6;
        if (!gut || QFileInfo(s->ziel).size() != s->bytes) {
            state.SkipWithError("the picture was not saved");
            return;
        }
        s->direktMs.push_back(ms);
        state.SetIterationTime(ms * 1e-3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchhilfe::plattformVorgeben();
    QApplication app(argc, argv);
    benchhilfe::Argumente args = benchhilfe::mitVorgaben(argc, argv, vorgabeFlags);
    benchmark::Initialize(&args.argc, args.argv.data());
    if (benchmark::ReportUnrecognizedArguments(args.argc, args.argv.data())) return 1;

    // The saves get a folder of their own: a picture or a temporary file in
    // a listed folder would make that listing one entry longer.
    QTemporaryDir dateien, ordner, verweise, leer, speicherOrt;
    if (!dateien.isValid() || !ordner.isValid() || !verweise.isValid() || !leer.isValid() ||
        !speicherOrt.isValid())
        return 1;
    const QString linkOrt = verweise.filePath(QStringLiteral("a/b/c"));
    if (!QDir().mkpath(linkOrt)) return 1;
    for (int i = 0; i < anzahl; ++i) {
        const QString nummer = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString bild = QStringLiteral("Bild_") + nummer + QStringLiteral(".bmp");
        QFile f(dateien.filePath(bild));
        if (!f.open(QIODevice::WriteOnly)) return 1;
        if (!QDir(ordner.path()).mkdir(QStringLiteral("Ordner_") + nummer)) return 1;
        if (!QFile::link(dateien.filePath(bild), linkOrt + QLatin1Char('/') + bild)) return 1;
    }
    Dateiwahl wahl;
    dateizugang::Zugang zugang;
    dlg_Dialog1 dialog(wahl, zugang);
    Lauf d{dateien.path(), false, false, &dialog, leer.path(), {}, {}};
    Lauf o{ordner.path(), true, false, &dialog, leer.path(), {}, {}};
    Lauf v{linkOrt, false, true, &dialog, leer.path(), {}, {}};

    // Noise, so that nothing about the picture is cheaper than a real one.
    Speichern sp{&zugang, QImage(leinwand, leinwand, QImage::Format_RGB32),
                 speicherOrt.filePath(QStringLiteral("Bild.bmp")), 0, {}, {}};
    QRandomGenerator zufall(1);
    for (int y = 0; y < leinwand; ++y) {
        auto* zeile = reinterpret_cast<quint32*>(sp.bild.scanLine(y));
        for (int x = 0; x < leinwand; ++x) zeile[x] = 0xFF000000u | (zufall.generate() & 0xFFFFFFu);
    }
    {
        // The old picture the saves go over, and the size each must give.
        QSaveFile datei(sp.ziel);
        if (!datei.open(QIODevice::WriteOnly) || !QImageWriter(&datei, "bmp").write(sp.bild) || !datei.commit())
            return 1;
        sp.bytes = QFileInfo(sp.ziel).size();
    }
    benchmark::RegisterBenchmark("schreiben/dialog", speichernImProgramm, &sp)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("schreiben/direkt", speichernDirekt, &sp)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

    for (auto [name, lauf] : {std::pair{"verzeichnis/", &d}, std::pair{"ordner/", &o}, std::pair{"links/", &v}}) {
        benchmark::RegisterBenchmark((std::string(name) + "dialog").c_str(), imDialog, lauf)
            ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(name) + "direkt").c_str(), direkt, lauf)
            ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    for (auto [name, art, lauf] : {std::tuple{"verzeichnis", "files", &d}, std::tuple{"ordner", "folders", &o},
                                   std::tuple{"links", "links", &v}}) {
        if (lauf->dialogMs.empty() || lauf->direktMs.empty()) {
            std::printf("%s: no ratio, a side has no run\n", name);
            continue;
        }
        const double m = median(lauf->dialogMs), r = median(lauf->direktMs);
        std::printf("%s %.2f dialog %.0f ms direkt %.0f ms (%d %s)\n", name, m / r, m, r, anzahl, art);
    }
    if (sp.dialogMs.empty() || sp.direktMs.empty()) {
        std::printf("schreiben: no ratio, a side has no run\n");
    } else {
        const double m = median(sp.dialogMs), r = median(sp.direktMs);
        std::printf("schreiben %.2f dialog %.0f ms direkt %.0f ms (%.1f MB)\n", m / r, m, r,
                    static_cast<double>(sp.bytes) * 1e-6);
    }
    return 0;
}
