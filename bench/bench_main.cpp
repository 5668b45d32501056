// Points per second of the orbit engine: the bare recurrence against the
// real run path (a run drawing on the canvas in a shown window, driven by
// Qt's event loop, with its repaints), for each preset, colour index and
// canvas size, timed by Google Benchmark.
//
//   varnoth_bench [--benchmark_...] [--ci=0,3,6] SIZE...
//
// SIZE is the canvas's inner size in logical pixels (default 396 716 1436);
// run under QT_SCALE_FACTOR=2 the rows are marked px=SIZE@2. Each case has
// two benchmarks, bare/<case> and run/<case>, timed in process CPU time
// (repaints run in this thread, image conversion may run in Qt's), with
// nine repetitions by default, bare and run repetitions interleaved at
// random so a change in the machine's load hits both sides alike. Google
// Benchmark's flags (--benchmark_filter, --benchmark_repetitions,
// --benchmark_min_time, ...) override these defaults. After its table, one
// line per case (bare and run points per second in CPU time and on the
// wall clock, the ratio's spread, the repaints and their cost), then the
// last lines, one pair per case:
//   ratio <preset> ci=<c> px=<size> <median of run/bare> medians <ratio of the medians>
//   pps <preset> ci=<c> px=<size> cpu <run, per CPU second> wall <run, per wall second>
// The first ratio pairs each repetition with the bare one next to it in
// time; the second compares the typical speeds; far apart, the machine's
// load changed during the measurement.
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
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <utility>
#include <vector>

#include "engine/fraktal.h"
#include "engine/lauf.h"
#include "view/leinwand.h"
#include "view/skala.h"

namespace {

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
// caller's flags win. A repetition lasts about 1.4 times the minimum time.
const char* const vorgabeFlags[] = {
    "--benchmark_repetitions=9",
    "--benchmark_enable_random_interleaving=true",
    "--benchmark_min_time=0.1",
};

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

double median(std::vector<double> w) {
    std::sort(w.begin(), w.end());
    const size_t m = w.size() / 2;
    return w.size() % 2 ? w[m] : (w[m - 1] + w[m]) / 2;
}

// Points per second of one repetition, over CPU and wall-clock time.
struct Tempo {
    double cpu = 0, wand = 0;
};

// One preset at one colour index on one canvas size, with what its
// benchmarks leave behind.
struct Fall {
    const Vorgabe* v;
    int ci;
    int groesse;
    std::string name;  // "<preset> ci=<c> px=<size>"
    Nackt nackt;       // where the bare orbit goes on
    // By repetition index (cpu 0: none).
    std::vector<Tempo> nacktPps, echtPps;
    // Of the timed loops of the run path, all calls together.
    int64_t male = 0;
    qint64 wandNs = 0;
    double runSek = 0;
    int abstand = 0;  // repaint interval and cost after the last call
    double malMs = 0;
};

int64_t punkteJeStapel(const Fall& f) { return *fraktal::punkteAusFarbindex(f.ci) + 1; }

// The bare recurrence. An iteration is about 2^16 points (one batch when a
// batch is longer), so the loop's own cost stays out of the figure.
void nackt(benchmark::State& state, Fall* f) {
    std::copy(std::begin(f->v->f), std::end(f->v->f), f->nackt.f);
    const int64_t n = punkteJeStapel(*f) - 1;
    const int64_t jeSchritt = std::max<int64_t>(1, 65536 / (n + 1));
    // Warm-up, as the run path has one.
    const double anfang = cpuSekunden();
    while (cpuSekunden() - anfang < 0.05) nacktRechnen(f->nackt, jeSchritt, n);
    for (auto _ : state) nacktRechnen(f->nackt, jeSchritt, n);
    state.SetItemsProcessed(state.iterations() * jeSchritt * (n + 1));
}

// The real run path: rechnen() starts the run on the canvas, and it goes on
// while the event loop runs; an iteration is the event loop for `runde`
// (slices of batches, a repaint whenever the ticker is due). The points are
// the batches run, told by the seeds used, times the points of a batch.
void echt(benchmark::State& state, Pruefstand* p, Fall* f) {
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
    // As Neustart: the fresh view from the canvas's size, then the
    // parameters (which clear and go to the start point), then the run.
    p->ansicht.skalaSetzen(
        skala::frischeAnsicht(p->leinwand->width(), p->leinwand->height(), f->v->zoom));
    p->lauf.parameterUebernehmen(werte);
    p->lauf.laeuftSetzen(-1);
    p->lauf.rechnen();
    // Warm-up: the first repaints at this size set the repaint interval.
    p->laufenLassen(100ms);

    const uint64_t samenVorher = p->lauf.naechsterSamen();
    const int64_t maleVorher = p->maler.anzahl;
    const double cpuVorher = cpuSekunden();
    QElapsedTimer wand;
    wand.start();
    for (auto _ : state) p->laufenLassen(runde);
    f->wandNs += wand.nsecsElapsed();
    f->runSek += cpuSekunden() - cpuVorher;
    f->male += p->maler.anzahl - maleVorher;
    const auto stapel = static_cast<int64_t>(p->lauf.naechsterSamen() - samenVorher);
    // The canvas's own measure of a repaint of the rows the run drew in.
    f->abstand = p->leinwand->neuzeichnenAbstand();
    f->malMs = p->leinwand->malKosten();
    p->lauf.laeuftSetzen(0);
    p->laufenLassen(5ms);  // the driver stops
    state.SetItemsProcessed(stapel * punkteJeStapel(*f));
    state.counters["batches"] = static_cast<double>(stapel);
}

// Benchmark name -> case and path (false: bare, true: run).
using Namen = std::map<std::string, std::pair<Fall*, bool>>;

// Google Benchmark's own report, plus each repetition's points per second
// kept by case and path: its items per second (over process CPU time) and
// the same items over the repetition's wall-clock time.
template <class Basis>
class Sammler : public Basis {
public:
    template <class... A>
    explicit Sammler(const Namen& namen, A... a) : Basis(a...), m_namen(namen) {}
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& laeufe) override {
        Basis::ReportRuns(laeufe);
        for (const auto& l : laeufe) {
            if (l.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration ||
                l.error_occurred || l.repetition_index < 0)
                continue;
            const auto gefunden = m_namen.find(l.run_name.function_name);
            const auto ips = l.counters.find("items_per_second");
            if (gefunden == m_namen.end() || ips == l.counters.end()) continue;
            auto& pps = gefunden->second.second ? gefunden->second.first->echtPps
                                                : gefunden->second.first->nacktPps;
            const auto i = static_cast<size_t>(l.repetition_index);
            if (pps.size() <= i) pps.resize(i + 1);
            const double punkte = ips->second.value * l.cpu_accumulated_time;
            pps[i] = {ips->second.value,
                      l.real_accumulated_time > 0 ? punkte / l.real_accumulated_time : 0};
        }
    }

private:
    const Namen& m_namen;
};

// The value of a Google Benchmark flag as given last, or `sonst`.
std::string flagWert(const std::vector<char*>& args, const std::string& name,
                     const std::string& sonst) {
    std::string wert = sonst;
    const std::string kopf = "--" + name + "=";
    for (const char* a : args)
        if (std::string(a).rfind(kopf, 0) == 0) wert = a + kopf.size();
    return wert;
}

bool wahr(const std::string& w) {
    return w == "true" || w == "yes" || w == "1" || w == "t" || w == "y" || w == "on";
}

std::unique_ptr<benchmark::BenchmarkReporter> sammlerFuer(const std::vector<char*>& args,
                                                          const Namen& namen) {
    if (flagWert(args, "benchmark_format", "console") == "json")
        return std::make_unique<Sammler<benchmark::JSONReporter>>(namen);
    // As Google Benchmark's own console report: colour on a terminal.
    const std::string farbe = flagWert(args, "benchmark_color", "auto");
    int optionen = benchmark::ConsoleReporter::OO_None;
    if (farbe == "auto" ? isatty(STDOUT_FILENO) != 0 : wahr(farbe))
        optionen |= benchmark::ConsoleReporter::OO_Color;
    if (wahr(flagWert(args, "benchmark_counters_tabular", "false")))
        optionen |= benchmark::ConsoleReporter::OO_Tabular;
    return std::make_unique<Sammler<benchmark::ConsoleReporter>>(
        namen, static_cast<benchmark::ConsoleReporter::OutputOptions>(optionen));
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
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                                   ? QByteArray("offscreen")
                                   : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);

    // Google Benchmark gets its defaults, then the arguments Qt left; it
    // takes out its own flags, the rest are ours.
    std::vector<char*> args{argv[0]};
    for (const char* f : vorgabeFlags) args.push_back(const_cast<char*>(f));
    args.insert(args.end(), argv + 1, argv + argc);
    std::vector<char*> alleArgs = args;
    int gbArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&gbArgc, args.data(), hilfe);
    std::vector<int> farbindizes{0, 3, 6};
    std::vector<int> groessen;
    for (int i = 1; i < gbArgc; ++i) {
        const std::string a = args[static_cast<size_t>(i)];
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
    Namen namen;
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
                const std::string suffix =
                    std::string(v.name) + "/ci=" + std::to_string(ci) + "/px=" + px;
                Fall* fall = f.get();
                for (const bool istEcht : {false, true}) {
                    const std::string name = (istEcht ? "run/" : "bare/") + suffix;
                    auto* b =
                        istEcht ? benchmark::RegisterBenchmark(name.c_str(), echt, &stand, fall)
                                : benchmark::RegisterBenchmark(name.c_str(), nackt, fall);
                    b->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
                    namen[name] = {fall, istEcht};
                }
                faelle.push_back(std::move(f));
            }
        }
    }
    std::fflush(stdout);

    const auto sammler = sammlerFuer(alleArgs, namen);
    const size_t gelaufen = benchmark::RunSpecifiedBenchmarks(sammler.get());
    benchmark::Shutdown();
    if (gelaufen == 0) return 1;

    // Each repetition's run against the same repetition's bare loop, and the
    // medians against each other; with the repaints per second of the clock
    // on the wall (the ticker's time) and their share of the run's CPU time.
    struct Zeile {
        const Fall* f;
        double verhaeltnis, verhaeltnisDerMediane, ppsCpu, ppsWand;
    };
    std::vector<Zeile> zeilen;
    std::printf("\n");
    for (const auto& f : faelle) {
        std::vector<double> verhaeltnisse, nacktCpu, nacktWand, echtCpu, echtWand;
        for (size_t i = 0; i < std::min(f->nacktPps.size(), f->echtPps.size()); ++i) {
            const Tempo n = f->nacktPps[i], e = f->echtPps[i];
            if (n.cpu > 0 && e.cpu > 0) {
                verhaeltnisse.push_back(e.cpu / n.cpu);
                nacktCpu.push_back(n.cpu);
                nacktWand.push_back(n.wand);
                echtCpu.push_back(e.cpu);
                echtWand.push_back(e.wand);
            }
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
        std::printf("no ratios: a case needs both its bare and its run repetitions "
                    "(individual repetitions, not aggregates only)\n");
    std::printf("\n");
    for (const Zeile& z : zeilen) {
        std::printf("ratio %s %.2f medians %.2f\n", z.f->name.c_str(), z.verhaeltnis,
                    z.verhaeltnisDerMediane);
        std::printf("pps %s cpu %.0f wall %.0f\n", z.f->name.c_str(), z.ppsCpu, z.ppsWand);
    }
    return 0;
}
