// A directory of 100,000 files in the save dialog, against the same names
// read and shown in-process without the file helper, timed by Google
// Benchmark in one run.
//
//   varnoth_bench_verzeichnis [--benchmark_...]
//
// verzeichnis/dialog: dlg_Dialog1::ortOeffnen on the directory: the helper
// reads it and sends one message, the program decodes, sorts and fills the
// directory and file lists. verzeichnis/direkt: QDir::entryList of the same
// directory (sorted, case ignored) into a QListWidget, on the calling thread:
// what the dialog did before it had a helper. The last line holds the medians:
//   verzeichnis <dialog / direkt> dialog <ms> ms direkt <ms> ms
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "save/dateiliste.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"

namespace {

constexpr int anzahl = 100000;

struct Lauf {
    QString ort;
    dlg_Dialog1* dialog = nullptr;
    std::vector<double> dialogMs, direktMs;
};

double median(std::vector<double> w) {
    std::sort(w.begin(), w.end());
    const size_t m = w.size() / 2;
    return w.size() % 2 ? w[m] : (w[m - 1] + w[m]) / 2;
}

void imDialog(benchmark::State& state, Lauf* l) {
    for (auto _ : state) {
        QElapsedTimer uhr;
        uhr.start();
        const bool offen = l->dialog->ortOeffnen(l->ort, dlg_Dialog1::Weise::genau, false);
        const double ms = static_cast<double>(uhr.nsecsElapsed()) * 1e-6;
        if (!offen || l->dialog->txt_File1->count() != anzahl) {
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
        QElapsedTimer uhr;
        uhr.start();
        const QStringList namen =
            QDir(l->ort).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        liste.clear();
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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                                   ? QByteArray("offscreen")
                                   : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_repetitions=5"),
                            const_cast<char*>("--benchmark_enable_random_interleaving=true")};
    args.insert(args.end(), argv + 1, argv + argc);
    int gbArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&gbArgc, args.data());
    if (benchmark::ReportUnrecognizedArguments(gbArgc, args.data())) return 1;

    QTemporaryDir tmp;
    if (!tmp.isValid()) return 1;
    for (int i = 0; i < anzahl; ++i) {
        QFile f(tmp.filePath(QStringLiteral("Bild_%1.bmp").arg(i, 6, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::WriteOnly)) return 1;
    }
    Dateiwahl wahl;
    dlg_Dialog1 dialog(wahl);
    Lauf l{tmp.path(), &dialog, {}, {}};

    benchmark::RegisterBenchmark("verzeichnis/dialog", imDialog, &l)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("verzeichnis/direkt", direkt, &l)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (l.dialogMs.empty() || l.direktMs.empty()) {
        std::printf("\nno ratio: a side has no run\n");
        return 1;
    }
    const double d = median(l.dialogMs), r = median(l.direktMs);
    std::printf("\nverzeichnis %.2f dialog %.0f ms direkt %.0f ms (%d files)\n", d / r, d, r, anzahl);
    return 0;
}
