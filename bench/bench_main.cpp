// Points per second of the orbit engine: the bare recurrence against the
// real run path (a run drawing on the canvas in a shown window, driven by
// Qt's event loop, with its repaints), for each preset, colour index and
// canvas size, timed by Google Benchmark.
//
//   varnoth_bench [--benchmark_...] [--ci=0,3,6] SIZE...
//
// SIZE is the canvas's inner size in logical pixels (default 396 716 1436);
// run under QT_SCALE_FACTOR=2 the rows are marked px=SIZE@2. Each case is
// one benchmark, pair/<case>, whose iterations are rounds of both sides
// back to back: 25 ms of the run in the event loop, then the bare loop for
// as much CPU time as the run took, both timed in process CPU time
// (repaints run in this thread, image conversion may run in Qt's). A
// round's ratio pairs two measurements a few milliseconds apart, so a
// change in the machine's load hits both alike; a repetition's ratio is
// the median of its rounds'. Nine repetitions of ten rounds by default, the
// cases interleaved at random. Google Benchmark's flags (--benchmark_filter,
// --benchmark_repetitions, ...) override these defaults. After its table, one line per case (bare and run points per
// second in CPU time and on the wall clock, the ratio's spread, the
// repaints and their cost), then the last lines, one pair per case:
//   ratio <preset> ci=<c> px=<size> <median of run/bare> medians <ratio of the medians>
//   pps <preset> ci=<c> px=<size> cpu <run, per CPU second> wall <run, per wall second>
// The first is the median of the repetitions' ratios; the second compares
// the two sides' typical speeds, each over all its repetitions; far apart,
// the machine's load changed during the measurement.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <time.h>
#include <utility>
#include <vector>

#include "bench/gemeinsam.h"
#include "engine/fraktal.h"
#include "engine/lauf.h"
#include "view/leinwand.h"
#include "view/skala.h"

namespace {

using benchhilfe::median;

using namespace std::chrono_literals;

struct Vorgabe {
    const char* name;
    double f[10];
    double startX, startY, zoom;
};

const Vorgabe vorgaben[] = {
    {"Teilchenspur", {1, 1, 0, -1.4, 0, 0, 0, 1, 0, 0.3}, 0, 0, 0.01},
    {"Muster1", {0, 1, 0, 0, 0, -1, 10, 0, -5, -1}, 0, 0, 0.25},
};

// Defaults given to Google Benchmark ahead of the caller's arguments, so the
// caller's flags win.
const char* const vorgabeFlags[] = {
    "--benchmark_repetitions=9",
    "--benchmark_enable_random_interleaving=true",
};

// Rounds per repetition, fixed: Google Benchmark then runs no trial
// repetitions to find a count, so each repetition is one of the nine.
constexpr int rundenJeWiederholung = 10;

// One iteration of the run path: this long in the event loop. Several
// turns of the canvas's repaint ticker (16 to 45 ms) fall into a
// repetition; a slice (a millisecond, or one long batch) ends before the
// loop is left, so only whole batches are counted.
constexpr std::chrono::milliseconds runde = 25ms;

// Process CPU time, the clock Google Benchmark measures with here too.
double cpuSekunden() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The bare loop's factors and orbit. They reach the loop through memory at
// run time, like the run's, so the compiler cannot fold a preset's zeros
// and ones into it.
struct Nackt {
    double f[10];
    double x = 0, y = 0;
};

// The formula alone: X' and Y' of the map, summed left to right, for
// `stapel` batches of n+1 points.
__attribute__((noinline)) void nacktRechnen(Nackt& z, int64_t stapel, int64_t n) {
    const double f1 = z.f[0], f2 = z.f[1], f3 = z.f[2], f4 = z.f[3], f5 = z.f[4], f6 = z.f[5],
                 f7 = z.f[6], f8 = z.f[7], f9 = z.f[8], f10 = z.f[9];
    double x = z.x, y = z.y;
    for (int64_t s = 0; s < stapel; ++s) {
        for (int64_t kk = 0; kk <= n; ++kk) {
            const double sg = x < 0 ? -1.0 : 1.0;
            const double w = std::sqrt(std::fabs(f7 * x + f8));
            const double xNeu = f1 + f2 * y + f3 * std::fabs(x) + f4 * (x * x + f5) + sg * f6 * w;
            y = f9 + f10 * x;
            x = xNeu;
        }
    }
    z.x = x;
    z.y = y;
}

// Counts the canvas's paint events, so the run is known to repaint.
class MalZaehler : public QObject {
public:
    int64_t anzahl = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++anzahl;
        return false;
    }
};

// What the program has of a run: the canvas in a shown top-level window,
// so the repaints reach the platform's backing store, its view, and the run
// drawing on it; plus an event loop that a timer ends.
class Pruefstand {
public:
    Pruefstand() : leinwand(new Leinwand(&fenster)), ansicht(*leinwand, lauf) {
        fenster.show();
        lauf.zielSetzen(leinwand);
        leinwand->installEventFilter(&maler);
        ende.setSingleShot(true);
        ende.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ende, &QTimer::timeout, &schleife, &QEventLoop::quit);
    }
    ~Pruefstand() {
        lauf.laeuftSetzen(0);
        lauf.zielSetzen(nullptr);
        leinwand->removeEventFilter(&maler);
    }

    // The event loop, as the program's, for `dauer`: whatever is due runs,
    // the run's driver and the canvas's ticker among it.
    void laufenLassen(std::chrono::milliseconds dauer) {
        ende.start(dauer);
        schleife.exec();
    }

    // Gives the canvas the inner size `groesse`; false if it did not get it.
    bool leinwandGroesse(int groesse) {
        const int aussen = groesse + 2 * Leinwand::rand;
        if (leinwand->width() != aussen || leinwand->height() != aussen) {
            fenster.resize(aussen, aussen);
            leinwand->setGeometry(0, 0, aussen, aussen);
            laufenLassen(20ms);
        }
        const qreal dpr = leinwand->devicePixelRatioF();
        return leinwand->width() == aussen && leinwand->bild().width() == qRound(groesse * dpr);
    }

    std::string pxName(int groesse) const {
        std::string px = std::to_string(groesse);
        const qreal dpr = leinwand->devicePixelRatioF();
        if (dpr != 1) px += "@" + QString::number(dpr).toStdString();
        return px;
    }

    QWidget fenster;
    Leinwand* leinwand;  // a child of the window
    fraktal::Lauf lauf;
    skala::Skala ansicht;  // the view rectangle on the canvas
    MalZaehler maler;

private:
    QEventLoop schleife;
    QTimer ende;
};

// Points per second of one repetition, over CPU and wall-clock time.
struct Tempo {
    double cpu = 0, wand = 0;
};

// One preset at one colour index on one canvas size, with what its
// benchmark leaves behind.
struct Fall {
    const Vorgabe* v;
    int ci;
    int groesse;
    std::string name;  // "<preset> ci=<c> px=<size>"
    Nackt nackt;       // where the bare orbit goes on
    // One entry per repetition: the median over its rounds of run/bare,
    // and the two sides' points per second.
    std::vector<double> verhaeltnisse;
    std::vector<Tempo> nacktPps, echtPps;
    // Of the run side, all repetitions together.
    int64_t male = 0;
    qint64 wandNs = 0;
    double runSek = 0;
    int abstand = 0;  // repaint interval and cost after the last repetition
    double malMs = 0;
};

int64_t punkteJeStapel(const Fall& f) { return *fraktal::punkteAusFarbindex(f.ci) + 1; }

// Points and the time they took, on both clocks.
struct Messung {
    double punkte = 0, cpu = 0, wand = 0;
    Tempo tempo() const { return {cpu > 0 ? punkte / cpu : 0, wand > 0 ? punkte / wand : 0}; }
    void dazu(const Messung& m) {
        punkte += m.punkte;
        cpu += m.cpu;
        wand += m.wand;
    }
};

// The bare recurrence for about `cpuZiel` seconds of CPU time, in steps of
// about 2^16 points (one batch when a batch is longer), so the loop's own
// cost stays out of the figure.
Messung nacktMessen(Fall& f, int64_t n, double cpuZiel) {
    const int64_t jeSchritt = std::max<int64_t>(1, 65536 / (n + 1));
    Messung m;
    QElapsedTimer wand;
    wand.start();
    const double anfang = cpuSekunden();
    do {
        nacktRechnen(f.nackt, jeSchritt, n);
        m.punkte += static_cast<double>(jeSchritt * (n + 1));
        m.cpu = cpuSekunden() - anfang;
    } while (m.cpu < cpuZiel);
    m.wand = static_cast<double>(wand.nsecsElapsed()) * 1e-9;
    return m;
}

// The real run path for one round: the event loop for `runde`, as the
// program's (slices of batches, a repaint whenever the ticker is due). The
// points are the batches run, told by the seeds used, times the points of
// a batch.
Messung echtMessen(Pruefstand& p, const Fall& f) {
    const uint64_t samenVorher = p.lauf.naechsterSamen();
    QElapsedTimer wand;
    wand.start();
    const double anfang = cpuSekunden();
    p.laufenLassen(runde);
    Messung m;
    m.cpu = cpuSekunden() - anfang;
    m.wand = static_cast<double>(wand.nsecsElapsed()) * 1e-9;
    m.punkte = static_cast<double>(p.lauf.naechsterSamen() - samenVorher) *
               static_cast<double>(punkteJeStapel(f));
    return m;
}

// An iteration is a round of both sides back to back: the run for `runde`
// in the event loop, then the bare loop for as much CPU time as the run
// took. Paired this closely, a change in the machine's load hits both
// sides of a ratio alike; a repetition's ratio is the median of its rounds'.
void paar(benchmark::State& state, Pruefstand* p, Fall* f) {
    if (!p->leinwandGroesse(f->groesse)) {
        state.SkipWithError("the canvas did not get its size");
        return;
    }
    double werte[14];
    std::copy(std::begin(f->v->f), std::end(f->v->f), werte);
    werte[fraktal::StartX] = f->v->startX;
    werte[fraktal::StartY] = f->v->startY;
    werte[fraktal::Farbindex] = f->ci;
    werte[fraktal::Grundzoom] = f->v->zoom;
    std::copy(std::begin(f->v->f), std::end(f->v->f), f->nackt.f);
    const int64_t n = punkteJeStapel(*f) - 1;
    // As Neustart: the fresh view from the canvas's size, then the
    // parameters (which clear and go to the start point), then the run.
    p->ansicht.skalaSetzen(
        skala::frischeAnsicht(p->leinwand->width(), p->leinwand->height(), f->v->zoom));
    p->lauf.parameterUebernehmen(werte);
    p->lauf.laeuftSetzen(-1);
    p->lauf.rechnen();
    // Warm-up of both: the first repaints at this size set the interval.
    p->laufenLassen(100ms);
    nacktMessen(*f, n, 0.05);

    const int64_t maleVorher = p->maler.anzahl;
    std::vector<double> runden;
    Messung nacktSumme, echtSumme;
    for (auto _ : state) {
        const Messung e = echtMessen(*p, *f);
        const Messung b = nacktMessen(*f, n, e.cpu);
        if (e.punkte > 0 && b.punkte > 0)
            runden.push_back((e.punkte / e.cpu) / (b.punkte / b.cpu));
        echtSumme.dazu(e);
        nacktSumme.dazu(b);
    }
    f->wandNs += static_cast<qint64>(echtSumme.wand * 1e9);
    f->runSek += echtSumme.cpu;
    f->male += p->maler.anzahl - maleVorher;
    // The canvas's own measure of a repaint of the rows the run drew in.
    f->abstand = p->leinwand->neuzeichnenAbstand();
    f->malMs = p->leinwand->malKosten();
    p->lauf.laeuftSetzen(0);
    p->laufenLassen(5ms);  // the driver stops
    if (runden.empty()) {
        state.SkipWithError("no round drew a point");
        return;
    }
    f->verhaeltnisse.push_back(median(runden));
    f->nacktPps.push_back(nacktSumme.tempo());
    f->echtPps.push_back(echtSumme.tempo());
    state.counters["ratio"] = median(runden);
    state.counters["run_pps"] = echtSumme.tempo().cpu;
    state.counters["bare_pps"] = nacktSumme.tempo().cpu;
}

std::vector<int> liste(const char* text) {
    std::vector<int> w;
    for (const char* p = text; *p;) {
        char* ende = nullptr;
        w.push_back(static_cast<int>(std::strtol(p, &ende, 10)));
        if (ende == p) break;
        p = *ende == ',' ? ende + 1 : ende;
    }
    return w;
}

void hilfe() {
    std::printf("varnoth_bench [--ci=0,3,6] [SIZE...] [Google Benchmark flags]\n"
                "  SIZE: the canvas's inner size in logical pixels (default 396 716 1436)\n\n");
    benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) {
    benchhilfe::plattformVorgeben();
    QApplication app(argc, argv);

    // Google Benchmark gets its defaults, then the arguments Qt left; it
    // takes out its own flags, the rest are ours.
    benchhilfe::Argumente args = benchhilfe::mitVorgaben(argc, argv, vorgabeFlags);
    benchmark::Initialize(&args.argc, args.argv.data(), hilfe);
    std::vector<int> farbindizes{0, 3, 6};
    std::vector<int> groessen;
    for (int i = 1; i < args.argc; ++i) {
        const std::string a = args.argv[static_cast<size_t>(i)];
        if (a.rfind("--ci=", 0) == 0) {
            farbindizes = liste(a.c_str() + 5);
        } else if (a.find_first_not_of("0123456789") == std::string::npos && std::atoi(a.c_str()) > 0) {
            groessen.push_back(std::atoi(a.c_str()));
        } else {
            std::fprintf(stderr, "varnoth_bench: unknown argument %s (--help lists them)\n", a.c_str());
            return 1;
        }
    }
    if (groessen.empty()) groessen = {396, 716, 1436};
    for (int ci : farbindizes) {
        if (ci < 0 || ci > 9 || !fraktal::punkteAusFarbindex(ci)) {
            std::fprintf(stderr, "varnoth_bench: colour index %d out of range\n", ci);
            return 1;
        }
    }

    Pruefstand stand;
    std::vector<std::unique_ptr<Fall>> faelle;
    for (int groesse : groessen) {
        if (!stand.leinwandGroesse(groesse)) {
            std::fprintf(stderr, "the canvas did not get its size %d\n", groesse);
            return 1;
        }
        const QSize bild = stand.leinwand->bild().size();
        const std::string px = stand.pxName(groesse);
        std::printf("canvas px=%s: window %dx%d, image %dx%d device pixels\n", px.c_str(),
                    stand.fenster.width(), stand.fenster.height(), bild.width(), bild.height());
        for (const Vorgabe& v : vorgaben) {
            for (int ci : farbindizes) {
                auto f = std::make_unique<Fall>();
                f->v = &v;
                f->ci = ci;
                f->groesse = groesse;
                f->name = std::string(v.name) + " ci=" + std::to_string(ci) + " px=" + px;
                f->nackt.x = v.startX;
                f->nackt.y = v.startY;
                const std::string name =
                    "pair/" + std::string(v.name) + "/ci=" + std::to_string(ci) + "/px=" + px;
                benchmark::RegisterBenchmark(name.c_str(), paar, &stand, f.get())
                    ->Iterations(rundenJeWiederholung)
                    ->MeasureProcessCPUTime()
                    ->Unit(benchmark::kMillisecond);
                faelle.push_back(std::move(f));
            }
        }
    }
    std::fflush(stdout);

    const size_t gelaufen = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gelaufen == 0) return 1;

    // The median of the repetitions' ratios, and the medians of both sides'
    // speeds against each other; with the repaints per second of the clock
    // on the wall (the ticker's time) and their share of the run's CPU time.
    struct Zeile {
        const Fall* f;
        double verhaeltnis, verhaeltnisDerMediane, ppsCpu, ppsWand;
    };
    std::vector<Zeile> zeilen;
    std::printf("\n");
    for (const auto& f : faelle) {
        const std::vector<double>& verhaeltnisse = f->verhaeltnisse;
        std::vector<double> nacktCpu, nacktWand, echtCpu, echtWand;
        for (size_t i = 0; i < verhaeltnisse.size(); ++i) {
            nacktCpu.push_back(f->nacktPps[i].cpu);
            nacktWand.push_back(f->nacktPps[i].wand);
            echtCpu.push_back(f->echtPps[i].cpu);
            echtWand.push_back(f->echtPps[i].wand);
        }
        if (verhaeltnisse.empty()) continue;
        const Zeile z{f.get(), median(verhaeltnisse), median(echtCpu) / median(nacktCpu),
                      median(echtCpu), median(echtWand)};
        zeilen.push_back(z);
        std::printf("%-24s bare %6.1f M/s (wall %6.1f)  run %6.1f M/s (wall %6.1f)  "
                    "ratio %.3f (%.3f..%.3f, %zu reps), of medians %.3f  "
                    "repaints %4.1f/s, every %d ms, %.3f ms each: %.2f%% of the run\n",
                    f->name.c_str(), median(nacktCpu) * 1e-6, median(nacktWand) * 1e-6,
                    z.ppsCpu * 1e-6, z.ppsWand * 1e-6, z.verhaeltnis,
                    *std::min_element(verhaeltnisse.begin(), verhaeltnisse.end()),
                    *std::max_element(verhaeltnisse.begin(), verhaeltnisse.end()),
                    verhaeltnisse.size(), z.verhaeltnisDerMediane,
                    static_cast<double>(f->male) / (static_cast<double>(f->wandNs) * 1e-9),
                    f->abstand, f->malMs,
                    100.0 * static_cast<double>(f->male) * f->malMs * 1e-3 / f->runSek);
    }
    if (zeilen.empty())
        std::printf("no ratios: no case ran a whole repetition\n");
    std::printf("\n");
    for (const Zeile& z : zeilen) {
        std::printf("ratio %s %.2f medians %.2f\n", z.f->name.c_str(), z.verhaeltnis,
                    z.verhaeltnisDerMediane);
        std::printf("pps %s cpu %.0f wall %.0f\n", z.f->name.c_str(), z.ppsCpu, z.ppsWand);
    }
    return 0;
}
