// The program's start-up against a bare window, timed by Google Benchmark
// in the same process, the two cases interleaved at random.
//
//   varnoth_bench_start [--benchmark_...]
//
// start/programm: what main() builds after the QApplication
// (haupt_mod::Anwendung: the German texts, the signal ending, the program
// with its window) and its start-up (Main: the window's load and the save
// dialog's starting place, shown maximised), until the main window has
// painted once. start/nackt: a bare QWidget with fourteen QLineEdits, shown
// maximised, until it has painted once. Each iteration builds its window
// anew and times on the clock on the wall, from the first constructor to
// the end of the first paint; taking the window down is not timed. Both
// start warm: the process has loaded its fonts, style and translation
// once before. start/prozess/programm and start/prozess/nackt do the same
// in a new process each time (this program again, with --prozess), timed
// from the spawn to the first paint: the start as the user waits for it,
// libraries and Qt's own start included. The last lines hold the medians:
//   start <programm / nackt> programm <ms> ms nackt <ms> ms (<count> and <count> starts)
//   startprozess <programm / nackt> programm <ms> ms nackt <ms> ms (...)
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <tuple>
#include <vector>

#include "bench/gemeinsam.h"
#include "control/anwendung.h"
#include "mainwindow/zorbel2.h"

namespace {

using benchhilfe::median;

// Defaults given to Google Benchmark ahead of the caller's arguments, so the
// caller's flags win.
const char* const vorgabeFlags[] = {
    "--benchmark_repetitions=9",
    "--benchmark_enable_random_interleaving=true",
};

// Starts per repetition, fixed, so Google Benchmark runs no trial rounds.
constexpr int startsJeWiederholung = 10;

// A start that has not painted by then has failed.
constexpr int fristMs = 10000;

// Ends an event loop at a window's first paint event. The window paints
// before its children, in the same pass, and the loop returns only after
// that pass (and its flush to the screen) is done.
class ErstesMalen : public QObject {
public:
    explicit ErstesMalen(QWidget* w) { w->installEventFilter(this); }
    bool gemalt = false;

    // Runs the event loop until the window has painted; false if not by
    // the deadline.
    bool abwarten() {
        if (gemalt) return true;
        QTimer frist;
        frist.setSingleShot(true);
        QObject::connect(&frist, &QTimer::timeout, &m_schleife, &QEventLoop::quit);
        frist.start(fristMs);
        m_schleife.exec();
        return gemalt;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !gemalt) {
            gemalt = true;
            m_schleife.quit();
        }
        return false;
    }

private:
    QEventLoop m_schleife;
};

// A message box during the start (a small screen's warning) would wait for
// a user: it is closed, and the start does not count.
class Waechter {
public:
    Waechter() {
        m_takt.setInterval(10);
        QObject::connect(&m_takt, &QTimer::timeout, [this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->close();
                meldung = true;
            }
        });
        m_takt.start();
    }
    bool meldung = false;

private:
    QTimer m_takt;
};

// The time of each start of one case, in ms, over all repetitions.
struct Zeiten {
    std::vector<double> ms;
};

// The windows a start leaves are deleted before the next one begins.
void aufraeumen() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// In a process of its own (see prozessStart): says that the window has
// painted, on standard output, and ends the process on the spot.
void meldenUndEnden() {
    const char c = 'x';
    [[maybe_unused]] const ssize_t n = ::write(1, &c, 1);
    std::_Exit(0);
}

// One start of the program as main() does it, up to its first paint; the
// time in ms, or a negative value when it failed. gemalt, if given, runs
// right after the paint, before anything is taken down.
double programmStarten(void (*gemalt)() = nullptr) {
    Waechter waechter;
    QElapsedTimer uhr;
    uhr.start();
    haupt_mod::Anwendung anwendung;
    ErstesMalen malen(&anwendung.programm().fenster());
    const bool weiter = anwendung.starten();
    const bool ok = malen.abwarten();
    const double ms = static_cast<double>(uhr.nsecsElapsed()) * 1e-6;
    if (ok && gemalt) gemalt();
    return weiter && ok && !waechter.meldung ? ms : -1;
}

// The bare window: fourteen fields in a column, each with a number in it.
double nacktStarten(void (*gemalt)() = nullptr) {
    QElapsedTimer uhr;
    uhr.start();
    QWidget fenster;
    std::array<QLineEdit*, 14> felder{};
    for (int i = 0; i < 14; ++i) {
        felder[static_cast<size_t>(i)] = new QLineEdit(QString::number(i), &fenster);
        felder[static_cast<size_t>(i)]->setGeometry(10, 10 + 30 * i, 120, 24);
    }
    ErstesMalen malen(&fenster);
    fenster.showMaximized();
    const bool ok = malen.abwarten();
    const double ms = static_cast<double>(uhr.nsecsElapsed()) * 1e-6;
    if (ok && gemalt) gemalt();
    return ok ? ms : -1;
}

void start(benchmark::State& state, double (*starten)(), Zeiten* zeiten) {
    for (auto _ : state) {
        const double ms = starten();
        aufraeumen();
        if (ms < 0) {
            state.SkipWithError("the window did not paint, or a message box came up");
            return;
        }
        zeiten->ms.push_back(ms);
        state.SetIterationTime(ms * 1e-3);
    }
}

// The whole start as the user waits for it: a new process of this program
// (loading the libraries, Qt's start, then the window as above), from the
// spawn to the byte it writes at the first paint. The time in ms, or a
// negative value when it failed.
double prozessStart(const char* selbst, const char* art) {
    int rohr[2];
    if (::pipe2(rohr, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_adddup2(&aktionen, rohr[1], 1);
    char* argv[] = {const_cast<char*>(selbst), const_cast<char*>("--prozess"), const_cast<char*>(art),
                    nullptr};
    QElapsedTimer uhr;
    uhr.start();
    pid_t kind = -1;
    const int r = ::posix_spawn(&kind, selbst, &aktionen, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&aktionen);
    ::close(rohr[1]);
    char c = 0;
    const bool gemalt = r == 0 && ::read(rohr[0], &c, 1) == 1;
    const double ms = static_cast<double>(uhr.nsecsElapsed()) * 1e-6;
    ::close(rohr[0]);
    int status = 0;
    if (r == 0) ::waitpid(kind, &status, 0);
    return gemalt ? ms : -1;
}

struct ProzessArt {
    const char* selbst;
    const char* art;
};

void prozess(benchmark::State& state, ProzessArt a, Zeiten* zeiten) {
    for (auto _ : state) {
        const double ms = prozessStart(a.selbst, a.art);
        if (ms < 0) {
            state.SkipWithError("the process did not paint");
            return;
        }
        zeiten->ms.push_back(ms);
        state.SetIterationTime(ms * 1e-3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchhilfe::plattformVorgeben();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Varnoth"));
    if (argc == 3 && std::strcmp(argv[1], "--prozess") == 0) {
        if (std::strcmp(argv[2], "programm") == 0) programmStarten(&meldenUndEnden);
        else nacktStarten(&meldenUndEnden);
        return 1;  // no paint: the parent sees the pipe close without a byte
    }

    benchhilfe::Argumente args = benchhilfe::mitVorgaben(argc, argv, vorgabeFlags);
    benchmark::Initialize(&args.argc, args.argv.data());
    if (benchmark::ReportUnrecognizedArguments(args.argc, args.argv.data())) return 1;

    // Warm: what the first window of a process loads once (fonts, style,
    // the translation file) is not part of either side.
    if (programmStarten() < 0 || nacktStarten() < 0) {
        std::fprintf(stderr, "varnoth_bench_start: a window did not start\n");
        return 1;
    }
    aufraeumen();

    Zeiten programm, nackt, programmProzess, nacktProzess;
    for (auto [name, starten, zeiten] :
         {std::tuple{"start/programm", +[] { return programmStarten(); }, &programm},
          std::tuple{"start/nackt", +[] { return nacktStarten(); }, &nackt}}) {
        benchmark::RegisterBenchmark(name, start, starten, zeiten)
            ->Iterations(startsJeWiederholung)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (auto [name, art, zeiten] : {std::tuple{"start/prozess/programm", "programm", &programmProzess},
                                     std::tuple{"start/prozess/nackt", "nackt", &nacktProzess}}) {
        benchmark::RegisterBenchmark(name, prozess, ProzessArt{argv[0], art}, zeiten)
            ->Iterations(startsJeWiederholung)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    const size_t gelaufen = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gelaufen == 0) return 1;
    if (programm.ms.empty() || nackt.ms.empty()) {
        std::printf("\nno ratio: a side has no start\n");
        return 1;
    }
    const double p = median(programm.ms), n = median(nackt.ms);
    std::printf("\nstart %.2f programm %.1f ms nackt %.1f ms (%zu and %zu starts)\n", p / n, p, n,
                programm.ms.size(), nackt.ms.size());
    if (programmProzess.ms.empty() || nacktProzess.ms.empty()) {
        std::printf("no process ratio: a side has no start\n");
        return 1;
    }
    const double pp = median(programmProzess.ms), np = median(nacktProzess.ms);
    std::printf("startprozess %.2f programm %.1f ms nackt %.1f ms (%zu and %zu starts)\n", pp / np, pp,
                np, programmProzess.ms.size(), nacktProzess.ms.size());
    return 0;
}
