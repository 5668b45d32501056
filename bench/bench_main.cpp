// Points per second of the orbit engine: the bare recurrence against the
// real run path (engine + canvas in a shown window + Qt event loop +
// repaints), for each preset, colour index and canvas size, timed by Google
// Benchmark.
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
// line per case (bare and run points per second, the ratio's spread, the
// repaints and their cost), then the last lines, one each per case:
//   ratio <preset> ci=<c> px=<size> <median over repetitions of run/bare>
//   pps <preset> ci=<c> px=<size> <points per second of the run path>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

#include "engine/fraktal.h"
#include "engine/zustand.h"
#include "view/leinwand.h"
#include "view/skala.h"

namespace {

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

// Process CPU time, the clock Google Benchmark measures with here too.
double cpuSekunden() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Factors are read from memory at run time in both paths, so the compiler
// cannot fold a preset's zeros and ones into the bare loop.
double g_f[10];
double g_x = 0, g_y = 0;

// The formula alone: X' and Y' of the map, summed left to right, for
// `stapel` batches of n+1 points.
__attribute__((noinline)) void nacktRechnen(int64_t stapel, int64_t n) {
    const double f1 = g_f[0], f2 = g_f[1], f3 = g_f[2], f4 = g_f[3], f5 = g_f[4], f6 = g_f[5],
                 f7 = g_f[6], f8 = g_f[7], f9 = g_f[8], f10 = g_f[9];
    double x = g_x, y = g_y;
    for (int64_t s = 0; s < stapel; ++s) {
        for (int64_t kk = 0; kk <= n; ++kk) {
            const double sg = x < 0 ? -1.0 : 1.0;
            const double w = std::sqrt(std::fabs(f7 * x + f8));
            const double xNeu = f1 + f2 * y + f3 * std::fabs(x) + f4 * (x * x + f5) + sg * f6 * w;
            y = f9 + f10 * x;
            x = xNeu;
        }
    }
    g_x = x;
    g_y = y;
}

// Batches run, counted through the colour seed: the engine asks for one
// seed per batch. The count passes the engine's own seed on.
int64_t g_stapel = 0;
fraktal::Samenquelle g_eigentlicheQuelle = nullptr;
uint64_t zaehlenderSamen() {
    ++g_stapel;
    return g_eigentlicheQuelle();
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

QWidget* g_fenster = nullptr;
Leinwand* g_leinwand = nullptr;
MalZaehler g_maler;

// Gives the canvas the inner size `groesse`; false if it did not get it.
bool leinwandGroesse(int groesse) {
    const int aussen = groesse + 2 * Leinwand::rand;
    if (g_leinwand->width() != aussen || g_leinwand->height() != aussen) {
        g_fenster->resize(aussen, aussen);
        g_leinwand->setGeometry(0, 0, aussen, aussen);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    const qreal dpr = g_leinwand->devicePixelRatioF();
    return g_leinwand->width() == aussen &&
           g_leinwand->bild().width() == qRound(groesse * dpr);
}

std::string pxName(int groesse) {
    std::string px = std::to_string(groesse);
    const qreal dpr = g_leinwand->devicePixelRatioF();
    if (dpr != 1) px += "@" + QString::number(dpr).toStdString();
    return px;
}

double median(std::vector<double> w) {
    std::sort(w.begin(), w.end());
    const size_t m = w.size() / 2;
    return w.size() % 2 ? w[m] : (w[m - 1] + w[m]) / 2;
}

// One preset at one colour index on one canvas size, with what its
// benchmarks leave behind.
struct Fall {
    const Vorgabe* v;
    int ci;
    int groesse;
    std::string name;       // "<preset> ci=<c> px=<size>"
    double x, y;            // where the bare orbit goes on
    // Points per second of each repetition, by repetition index (0: none).
    std::vector<double> nacktPps, echtPps;
    // Of the timed loops of the run path, all calls together.
    int64_t male = 0;
    qint64 wandNs = 0;
    double runSek = 0;
    int abstand = 0;        // repaint interval and cost after the last call
    double malMs = 0;
};

std::vector<std::unique_ptr<Fall>> g_faelle;
// Benchmark name -> case and path (false: bare, true: run).
std::map<std::string, std::pair<Fall*, bool>> g_namen;

int64_t punkteJeStapel(const Fall& f) { return *fraktal::punkteAusFarbindex(f.ci) + 1; }

// The bare recurrence. An iteration is about 2^16 points (one batch when a
// batch is longer), so the loop's own cost stays out of the figure.
void nackt(benchmark::State& state, Fall* f) {
    std::copy(std::begin(f->v->f), std::end(f->v->f), g_f);
    const int64_t n = punkteJeStapel(*f) - 1;
    const int64_t jeSchritt = std::max<int64_t>(1, 65536 / (n + 1));
    g_x = f->x;
    g_y = f->y;
    // Warm-up, as the run path has one.
    const double anfang = cpuSekunden();
    while (cpuSekunden() - anfang < 0.05) nacktRechnen(jeSchritt, n);
    for (auto _ : state) nacktRechnen(jeSchritt, n);
    f->x = g_x;
    f->y = g_y;
    state.SetItemsProcessed(state.iterations() * jeSchritt * (n + 1));
}

// The real run path: rechnen() starts the run on the canvas, and it goes on
// for as long as events are processed; an iteration is one pass of the event
// loop (a slice of batches, a repaint when the ticker is due). The points
// are the batches run times the points of a batch.
void echt(benchmark::State& state, Fall* f) {
    if (!leinwandGroesse(f->groesse)) {
        state.SkipWithError("the canvas did not get its size");
        return;
    }
    double werte[14];
    std::copy(std::begin(f->v->f), std::end(f->v->f), werte);
    werte[fraktal::StartX] = f->v->startX;
    werte[fraktal::StartY] = f->v->startY;
    werte[fraktal::Farbindex] = f->ci;
    werte[fraktal::Grundzoom] = f->v->zoom;
    haupt_mod::grundBreite = g_leinwand->width();
    haupt_mod::grundHoehe = g_leinwand->height();
    skala::ansicht = skala::frischeAnsicht(f->v->zoom);
    skala::skalaSetzen(skala::ansicht);
    fraktal::parameterUebernehmen(werte);  // sets faktor, N, xn, yn; clears
    haupt_mod::laeuft = -1;
    fraktal::rechnen();
    // Warm-up: the first repaints at this size set the repaint interval.
    const double anfang = cpuSekunden();
    while (cpuSekunden() - anfang < 0.1) QCoreApplication::processEvents(QEventLoop::AllEvents);

    const int64_t stapelVorher = g_stapel;
    const int64_t maleVorher = g_maler.anzahl;
    const double cpuVorher = cpuSekunden();
    QElapsedTimer wand;
    wand.start();
    for (auto _ : state) QCoreApplication::processEvents(QEventLoop::AllEvents);
    f->wandNs += wand.nsecsElapsed();
    f->runSek += cpuSekunden() - cpuVorher;
    f->male += g_maler.anzahl - maleVorher;
    const int64_t stapel = g_stapel - stapelVorher;
    // The canvas's own measure of a repaint of the rows the run drew in.
    f->abstand = g_leinwand->neuzeichnenAbstand();
    f->malMs = g_leinwand->malKosten();
    haupt_mod::laeuft = 0;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // the driver stops
    state.SetItemsProcessed(stapel * punkteJeStapel(*f));
    state.counters["batches"] = static_cast<double>(stapel);
}

// Google Benchmark's own report, plus each repetition's points per second
// (its items per second, over process CPU time) kept by case and path.
template <class Basis>
class Sammler : public Basis {
public:
    using Basis::Basis;
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& laeufe) override {
        Basis::ReportRuns(laeufe);
        for (const auto& l : laeufe) {
            if (l.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration ||
                l.error_occurred || l.repetition_index < 0)
                continue;
            const auto gefunden = g_namen.find(l.run_name.function_name);
            const auto ips = l.counters.find("items_per_second");
            if (gefunden == g_namen.end() || ips == l.counters.end()) continue;
            auto& pps = gefunden->second.second ? gefunden->second.first->echtPps
                                                : gefunden->second.first->nacktPps;
            const auto i = static_cast<size_t>(l.repetition_index);
            if (pps.size() <= i) pps.resize(i + 1, 0.0);
            pps[i] = ips->second.value;
        }
    }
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

std::unique_ptr<benchmark::BenchmarkReporter> sammlerFuer(const std::vector<char*>& args) {
    if (flagWert(args, "benchmark_format", "console") == "json")
        return std::make_unique<Sammler<benchmark::JSONReporter>>();
    // As Google Benchmark's own console report: colour on a terminal.
    const std::string farbe = flagWert(args, "benchmark_color", "auto");
    int optionen = benchmark::ConsoleReporter::OO_None;
    if (farbe == "auto" ? isatty(STDOUT_FILENO) != 0 : wahr(farbe))
        optionen |= benchmark::ConsoleReporter::OO_Color;
    if (wahr(flagWert(args, "benchmark_counters_tabular", "false")))
        optionen |= benchmark::ConsoleReporter::OO_Tabular;
    return std::make_unique<Sammler<benchmark::ConsoleReporter>>(
        static_cast<benchmark::ConsoleReporter::OutputOptions>(optionen));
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

    // The canvas in a shown top-level window, as in the program, so the
    // repaints reach the platform's backing store during the run.
    QWidget fenster;
    Leinwand* leinwand = new Leinwand(&fenster);
    g_fenster = &fenster;
    g_leinwand = leinwand;
    fenster.show();
    skala::leinwandSetzen(leinwand);
    fraktal::divergenzMeldungSetzen(nullptr);
    g_eigentlicheQuelle = fraktal::samenquelleSetzen(&zaehlenderSamen);
    leinwand->installEventFilter(&g_maler);

    for (int groesse : groessen) {
        if (!leinwandGroesse(groesse)) {
            std::fprintf(stderr, "the canvas did not get its size %d\n", groesse);
            return 1;
        }
        const QSize bild = leinwand->bild().size();
        const std::string px = pxName(groesse);
        std::printf("canvas px=%s: window %dx%d, image %dx%d device pixels\n", px.c_str(),
                    fenster.width(), fenster.height(), bild.width(), bild.height());
        for (const Vorgabe& v : vorgaben) {
            for (int ci : farbindizes) {
                auto f = std::make_unique<Fall>();
                f->v = &v;
                f->ci = ci;
                f->groesse = groesse;
                f->name = std::string(v.name) + " ci=" + std::to_string(ci) + " px=" + px;
                f->x = v.startX;
                f->y = v.startY;
                const std::string suffix =
                    std::string(v.name) + "/ci=" + std::to_string(ci) + "/px=" + px;
                for (const bool istEcht : {false, true}) {
                    const std::string name = (istEcht ? "run/" : "bare/") + suffix;
                    benchmark::RegisterBenchmark(name.c_str(), istEcht ? echt : nackt, f.get())
                        ->MeasureProcessCPUTime()
                        ->Unit(benchmark::kMillisecond);
                    g_namen[name] = {f.get(), istEcht};
                }
                g_faelle.push_back(std::move(f));
            }
        }
    }
    std::fflush(stdout);

    const auto sammler = sammlerFuer(alleArgs);
    const size_t gelaufen = benchmark::RunSpecifiedBenchmarks(sammler.get());
    benchmark::Shutdown();
    leinwand->removeEventFilter(&g_maler);
    skala::leinwandSetzen(nullptr);
    if (gelaufen == 0) return 1;

    // Each repetition's run against the same repetition's bare loop; with
    // the repaints per second of the clock on the wall (the ticker's time)
    // and their share of the run's CPU time.
    struct Zeile {
        const Fall* f;
        double verhaeltnis, pps;
    };
    std::vector<Zeile> zeilen;
    std::printf("\n");
    for (const auto& f : g_faelle) {
        std::vector<double> verhaeltnisse, nacktPps, echtPps;
        for (size_t i = 0; i < std::min(f->nacktPps.size(), f->echtPps.size()); ++i) {
            if (f->nacktPps[i] > 0 && f->echtPps[i] > 0) {
                verhaeltnisse.push_back(f->echtPps[i] / f->nacktPps[i]);
                nacktPps.push_back(f->nacktPps[i]);
                echtPps.push_back(f->echtPps[i]);
            }
        }
        if (verhaeltnisse.empty()) continue;
        zeilen.push_back({f.get(), median(verhaeltnisse), median(echtPps)});
        std::printf("%-24s bare %6.1f M/s  run %6.1f M/s  ratio %.3f (%.3f..%.3f, %zu reps)  "
                    "repaints %4.1f/s, every %d ms, %.3f ms each: %.2f%% of the run\n",
                    f->name.c_str(), median(nacktPps) * 1e-6, median(echtPps) * 1e-6,
                    median(verhaeltnisse),
                    *std::min_element(verhaeltnisse.begin(), verhaeltnisse.end()),
                    *std::max_element(verhaeltnisse.begin(), verhaeltnisse.end()),
                    verhaeltnisse.size(),
                    static_cast<double>(f->male) / (static_cast<double>(f->wandNs) * 1e-9),
                    f->abstand, f->malMs,
                    100.0 * static_cast<double>(f->male) * f->malMs * 1e-3 / f->runSek);
    }
    if (zeilen.empty())
        std::printf("no ratios: a case needs both its bare and its run repetitions "
                    "(individual repetitions, not aggregates only)\n");
    std::printf("\n");
    for (const Zeile& z : zeilen) {
        std::printf("ratio %s %.2f\n", z.f->name.c_str(), z.verhaeltnis);
        std::printf("pps %s %.0f\n", z.f->name.c_str(), z.pps);
    }
    return 0;
}
