// Points per second of the orbit engine: the bare recurrence against the
// real run path (engine + canvas in a shown window + Qt event loop +
// repaints), for each preset, colour index and canvas size.
//
//   varnoth_bench [--ci=0,3,6] [--sekunden=0.15] SIZE...
//
// SIZE is the canvas's inner size in logical pixels; run under
// QT_SCALE_FACTOR=2 the rows are marked px=SIZE@2. Each ratio is the median
// of nine interleaved repetitions (bare, run, bare, run, ...), so a change in
// the machine's load hits both sides alike. Last lines, one per case:
//   ratio <preset> ci=<c> px=<size> <median of run/bare>
//   pps <preset> ci=<c> px=<size> <points per second of the run path>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

constexpr int wiederholungen = 9;

// Process CPU time: the figures stay comparable when other processes share
// the machine, and work Qt hands to its own threads (image conversion) is
// counted too. A run never waits, so on an idle machine this is the wall
// time as well.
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

// Points per second of the bare recurrence over about `dauer` CPU seconds.
double nackt(const Vorgabe& v, int64_t n, double dauer) {
    std::copy(std::begin(v.f), std::end(v.f), g_f);
    // The clock is read every 2^16 points or so, not after every batch.
    const int64_t jeBlick = std::max<int64_t>(1, 65536 / (n + 1));
    int64_t stapel = 0;
    const double anfang = cpuSekunden();
    double sek = 0;
    do {
        nacktRechnen(jeBlick, n);
        stapel += jeBlick;
        sek = cpuSekunden() - anfang;
    } while (sek < dauer);
    return static_cast<double>(stapel) * static_cast<double>(n + 1) / sek;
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
    int anzahl = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++anzahl;
        return false;
    }
};

// Points per second of the real run path over about `dauer` CPU seconds:
// the run started by rechnen() goes on for as long as events are processed,
// and rests while the bare loop is measured.
double echt(int64_t n, double dauer) {
    const int64_t vorher = g_stapel;
    const double anfang = cpuSekunden();
    double sek = 0;
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        sek = cpuSekunden() - anfang;
    } while (sek < dauer);
    return static_cast<double>(g_stapel - vorher) * static_cast<double>(n + 1) / sek;
}

double median(std::vector<double> w) {
    std::sort(w.begin(), w.end());
    const size_t m = w.size() / 2;
    return w.size() % 2 ? w[m] : (w[m - 1] + w[m]) / 2;
}

struct Ergebnis {
    std::string fall;
    double verhaeltnis, pps;
};

Ergebnis messen(Leinwand& leinwand, const Vorgabe& v, int ci, double dauer,
                const std::string& px) {
    double werte[14];
    std::copy(std::begin(v.f), std::end(v.f), werte);
    werte[fraktal::StartX] = v.startX;
    werte[fraktal::StartY] = v.startY;
    werte[fraktal::Farbindex] = ci;
    werte[fraktal::Grundzoom] = v.zoom;
    haupt_mod::grundBreite = leinwand.width();
    haupt_mod::grundHoehe = leinwand.height();
    skala::ansicht = skala::frischeAnsicht(v.zoom);
    skala::skalaSetzen(skala::ansicht);
    fraktal::parameterUebernehmen(werte);  // sets faktor, N, xn, yn; clears
    const int64_t n = fraktal::punkteJeFarbe;
    g_x = v.startX;
    g_y = v.startY;

    MalZaehler maler;
    leinwand.installEventFilter(&maler);
    haupt_mod::laeuft = -1;
    fraktal::rechnen();
    // Warm-up: the first repaints set the repaint interval.
    echt(n, 0.1);
    nackt(v, n, 0.05);
    std::vector<double> verhaeltnisse, pps;
    const int maleVorher = maler.anzahl;
    double runSek = 0;
    QElapsedTimer wand;
    qint64 wandNs = 0;
    for (int i = 0; i < wiederholungen; ++i) {
        const double b = nackt(v, n, dauer);
        const double a = cpuSekunden();
        wand.start();
        const double r = echt(n, dauer);
        wandNs += wand.nsecsElapsed();
        runSek += cpuSekunden() - a;
        verhaeltnisse.push_back(r / b);
        pps.push_back(r);
    }
    const int male = maler.anzahl - maleVorher;
    // The canvas's own measure of a repaint of the rows the run drew in.
    const double ms = leinwand.malKosten();
    haupt_mod::laeuft = 0;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // the driver stops
    leinwand.removeEventFilter(&maler);
    const std::string fall = std::string(v.name) + " ci=" + std::to_string(ci) + " px=" + px;
    // Repaints per second of the clock on the wall (the ticker's time); the
    // share is of the run's CPU time.
    std::printf("%-24s bare %6.1f M/s  run %6.1f M/s  ratio %.3f (%.3f..%.3f)  repaints %4.1f/s, "
                "every %d ms, %.3f ms each: %.2f%% of the run\n",
                fall.c_str(), median(pps) / median(verhaeltnisse) * 1e-6, median(pps) * 1e-6,
                median(verhaeltnisse), *std::min_element(verhaeltnisse.begin(), verhaeltnisse.end()),
                *std::max_element(verhaeltnisse.begin(), verhaeltnisse.end()),
                male / (static_cast<double>(wandNs) * 1e-9), leinwand.neuzeichnenAbstand(), ms,
                100.0 * male * ms * 1e-3 / runSek);
    std::fflush(stdout);
    return {fall, median(verhaeltnisse), median(pps)};
}

std::vector<int> liste(const char* text) {
    std::vector<int> w;
    for (const char* p = text; *p;) {
        char* ende = nullptr;
        w.push_back(static_cast<int>(std::strtol(p, &ende, 10)));
        p = *ende == ',' ? ende + 1 : ende;
        if (ende == p && *p) break;
    }
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                                   ? QByteArray("offscreen")
                                   : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::vector<int> farbindizes{0, 3, 6};
    std::vector<int> groessen;
    double dauer = 0.15;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--ci=", 0) == 0) farbindizes = liste(argv[i] + 5);
        else if (a.rfind("--sekunden=", 0) == 0) dauer = std::atof(argv[i] + 11);
        else groessen.push_back(std::atoi(argv[i]));
    }
    if (groessen.empty()) groessen = {396, 716, 1436};

    // The canvas in a shown top-level window, as in the program, so the
    // repaints reach the platform's backing store during the run.
    QWidget fenster;
    Leinwand* leinwand = new Leinwand(&fenster);
    fenster.show();
    skala::leinwandSetzen(leinwand);
    fraktal::divergenzMeldungSetzen(nullptr);
    g_eigentlicheQuelle = fraktal::samenquelleSetzen(&zaehlenderSamen);

    std::vector<Ergebnis> ergebnisse;
    for (int groesse : groessen) {
        const int aussen = groesse + 2 * Leinwand::rand;
        fenster.resize(aussen, aussen);
        leinwand->setGeometry(0, 0, aussen, aussen);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        const qreal dpr = leinwand->devicePixelRatioF();
        const QSize bild = leinwand->bild().size();
        std::string px = std::to_string(groesse);
        if (dpr != 1) px += "@" + QString::number(dpr).toStdString();
        std::printf("canvas px=%s: window %dx%d, image %dx%d device pixels\n", px.c_str(),
                    fenster.width(), fenster.height(), bild.width(), bild.height());
        if (leinwand->width() != aussen || bild.width() != qRound(groesse * dpr)) {
            std::fprintf(stderr, "the canvas did not get its size\n");
            return 1;
        }
        for (const Vorgabe& v : vorgaben)
            for (int ci : farbindizes)
                ergebnisse.push_back(messen(*leinwand, v, ci, dauer, px));
    }
    std::printf("\n");
    for (const Ergebnis& e : ergebnisse) {
        std::printf("ratio %s %.2f\n", e.fall.c_str(), e.verhaeltnis);
        std::printf("pps %s %.0f\n", e.fall.c_str(), e.pps);
    }
    skala::leinwandSetzen(nullptr);
    return 0;
}
