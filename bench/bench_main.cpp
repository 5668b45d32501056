// Points per second of the orbit engine: the bare recurrence against the
// real run path (engine + canvas + Qt event loop + throttled repaints).
//
// Last lines, one per case:
//   ratio <preset> ci=<c> <real / bare>
//   pps <preset> ci=<c> <points per second of the real run path>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <time.h>
#include <utility>

#include "control/zustand.h"
#include "engine/fraktal.h"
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
const int farbindizes[] = {0, 3, 6};

// Factors are read from memory at run time in both paths, so the compiler
// cannot fold a preset's zeros and ones into the bare loop.
double g_f[10];
double g_x = 0, g_y = 0;

using Schluessel = std::pair<std::string, int>;
std::map<Schluessel, double> g_nackt;  // bare points per second
std::map<Schluessel, double> g_echt;   // real run path points per second

Leinwand* g_leinwand = nullptr;

// The thread's CPU time: the figures stay comparable when other processes
// share the machine. Everything of a run (batches, events, repaints) happens
// on this thread, and a run never waits, so on an idle machine this is the
// wall time too.
double cpuSekunden() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

int32_t punkte(int ci) { return *fraktal::punkteAusFarbindex(ci); }

// (a) The formula alone: X' and Y' of the map, summed left to right.
void nackt(benchmark::State& state, const Vorgabe* v, int ci) {
    for (int i = 0; i < 10; ++i) g_f[i] = v->f[i];
    const int64_t n = punkte(ci);
    double x = v->startX, y = v->startY;
    int64_t gezaehlt = 0;
    const double anfang = cpuSekunden();
    for (auto _ : state) {
        const double f1 = g_f[0], f2 = g_f[1], f3 = g_f[2], f4 = g_f[3], f5 = g_f[4],
                     f6 = g_f[5], f7 = g_f[6], f8 = g_f[7], f9 = g_f[8], f10 = g_f[9];
        for (int64_t kk = 0; kk <= n; ++kk) {
            const double s = x < 0 ? -1.0 : 1.0;
            const double w = std::sqrt(std::fabs(f7 * x + f8));
            const double xNeu = f1 + f2 * y + f3 * std::fabs(x) + f4 * (x * x + f5) + s * f6 * w;
            y = f9 + f10 * x;
            x = xNeu;
        }
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        gezaehlt += n + 1;
    }
    const double sek = cpuSekunden() - anfang;
    g_x = x;
    g_y = y;
    state.counters["pps"] = benchmark::Counter(static_cast<double>(gezaehlt),
                                               benchmark::Counter::kIsRate);
    g_nackt[{v->name, ci}] = gezaehlt / sek;
}

// The engine's run driver: the zero-interval timer rechnen() starts.
QTimer* antrieb() {
    for (QTimer* t : QCoreApplication::instance()->findChildren<QTimer*>(
             QString(), Qt::FindDirectChildrenOnly))
        if (t->isActive() && t->interval() == 0) return t;
    return nullptr;
}

// (b) The real run path: rechnen() driven by the Qt event loop, plotting on
// a shown (offscreen) canvas with its throttled repaints.
void echt(benchmark::State& state, const Vorgabe* v, int ci) {
    double werte[14];
    for (int i = 0; i < 10; ++i) werte[i] = v->f[i];
    werte[fraktal::StartX] = v->startX;
    werte[fraktal::StartY] = v->startY;
    werte[fraktal::Farbindex] = ci;
    werte[fraktal::Grundzoom] = v->zoom;
    haupt_mod::grundBreite = g_leinwand->width();
    haupt_mod::grundHoehe = g_leinwand->height();
    skala::ansicht = skala::frischeAnsicht(v->zoom);
    skala::skalaSetzen(skala::ansicht);
    fraktal::parameterUebernehmen(werte);  // sets faktor, N, xn, yn; clears
    haupt_mod::laeuft = -1;
    fraktal::rechnen();
    QTimer* t = antrieb();
    if (!t) {
        state.SkipWithError("no run driver");
        return;
    }
    int64_t stapel = 0;
    QMetaObject::Connection zaehler =
        QObject::connect(t, &QTimer::timeout, [&stapel] { ++stapel; });
    const int64_t n = fraktal::punkteJeFarbe;
    const double anfang = cpuSekunden();
    for (auto _ : state) QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double sek = cpuSekunden() - anfang;
    QObject::disconnect(zaehler);
    haupt_mod::laeuft = 0;
    QCoreApplication::processEvents();  // the driver stops
    const double gezaehlt = static_cast<double>(stapel) * static_cast<double>(n + 1);
    state.counters["pps"] = benchmark::Counter(gezaehlt, benchmark::Counter::kIsRate);
    state.counters["batches"] = static_cast<double>(stapel);
    g_echt[{v->name, ci}] = gezaehlt / sek;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                                   ? QByteArray("offscreen")
                                   : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    Leinwand leinwand;
    leinwand.resize(396 + 2 * Leinwand::rand, 396 + 2 * Leinwand::rand);
    leinwand.show();
    QCoreApplication::processEvents();
    g_leinwand = &leinwand;
    skala::leinwandSetzen(&leinwand);
    fraktal::divergenzMeldungSetzen(nullptr);

    for (const Vorgabe& v : vorgaben) {
        for (int ci : farbindizes) {
            const std::string suffix = std::string(v.name) + "/ci=" + std::to_string(ci);
            benchmark::RegisterBenchmark(("bare/" + suffix).c_str(), nackt, &v, ci)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("run/" + suffix).c_str(), echt, &v, ci)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n");
    for (const Vorgabe& v : vorgaben) {
        for (int ci : farbindizes) {
            const Schluessel s{v.name, ci};
            if (!g_nackt.count(s) || !g_echt.count(s)) continue;
            std::printf("points/s %-13s ci=%d  bare %.0f  run %.0f\n", v.name, ci, g_nackt[s],
                        g_echt[s]);
        }
    }
    for (const Vorgabe& v : vorgaben) {
        for (int ci : farbindizes) {
            const Schluessel s{v.name, ci};
            if (!g_nackt.count(s) || !g_echt.count(s)) continue;
            std::printf("ratio %s ci=%d %.2f\n", v.name, ci, g_echt[s] / g_nackt[s]);
            std::printf("pps %s ci=%d %.0f\n", v.name, ci, g_echt[s]);
        }
    }
    skala::leinwandSetzen(nullptr);
    return 0;
}
