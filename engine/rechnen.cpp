#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cfloat>
#include <cmath>
#include <utility>

#include "engine/fraktal.h"
#include "engine/zeichenziel.h"
#include "engine/zustand.h"

namespace fraktal {
namespace {

// Consecutive batches must not share a seed, even within one clock tick.
uint64_t uhrSamen() {
    static uint64_t letzter = 0;
    uint64_t samen = static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    if (samen <= letzter) samen = letzter + 1;
    letzter = samen;
    return samen;
}

Aktion g_meldung = nullptr;
Aktion g_sperren = nullptr;
Samenquelle g_samen = &uhrSamen;
Zeichenziel* g_ziel = nullptr;
QPointer<QTimer> g_antrieb;

// splitmix64: cheap enough to seed afresh for every two-point batch.
uint64_t mischen(uint64_t& z) {
    z += 0x9E3779B97F4A7C15ull;
    uint64_t r = z;
    r = (r ^ (r >> 30)) * 0xBF58476D1CE4E5B9ull;
    r = (r ^ (r >> 27)) * 0x94D049BB133111EBull;
    return r ^ (r >> 31);
}

int kanal(uint64_t& z) {
    const double r = static_cast<double>(mischen(z) >> 11) * 0x1.0p-53;  // [0, 1)
    return static_cast<int>(r * 256);
}

void farbeWaehlen() {
    uint64_t samen = g_samen();
    const uint32_t r = static_cast<uint32_t>(kanal(samen));
    const uint32_t g = static_cast<uint32_t>(kanal(samen));
    const uint32_t b = static_cast<uint32_t>(kanal(samen));
    farbe = 0xFF000000u | (r << 16) | (g << 8) | b;
}

void anhalten() {
    if (g_antrieb) g_antrieb->stop();
    if (g_ziel) g_ziel->sofortZeigen();
}

void divergenzAusgang() {
    haupt_mod::laeuft = 0;  // directly: the hint keeps its running text
    anhalten();
    if (g_meldung) g_meldung();
    if (g_sperren) g_sperren();
}

inline bool ausserhalbSingle(double v) {
    return !(std::fabs(v) <= static_cast<double>(FLT_MAX));
}

// Code run between batches (Qt's drawing, the C library's copies) may leave
// the upper halves of the AVX registers dirty. The batch loop is plain SSE2,
// and on some processors every SSE instruction then waits on those halves:
// measured here, a batch ran about 40% slower after one turn of the event
// loop. vzeroupper clears the state (the low halves the loop uses stay).
// Built for AVX, the compiler encodes the loop in VEX and needs none of this.
inline void vektorZustandLeeren() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__AVX__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) __asm__ volatile("vzeroupper" ::: "memory");
#endif
}

void takt() {
    // Without a canvas (the window is gone) there is nothing left to draw on.
    if (haupt_mod::laeuft == 0 || !g_ziel) {
        anhalten();
        return;
    }
    stapel();
}

}  // namespace

Aktion divergenzMeldungSetzen(Aktion meldung) { return std::exchange(g_meldung, meldung); }
Aktion befehleSperrenSetzen(Aktion sperren) { return std::exchange(g_sperren, sperren); }
Samenquelle samenquelleSetzen(Samenquelle quelle) {
    return std::exchange(g_samen, quelle ? quelle : &uhrSamen);
}
Zeichenziel* ziel() { return g_ziel; }
void zielSetzen(Zeichenziel* z) { g_ziel = z; }

bool stapel() {
    farbeWaehlen();
    Zeichenziel* l = g_ziel;
    const Abbildung a = l->abbildung();
    const uint32_t stift = farbe;
    const double f1 = faktor[0], f2 = faktor[1], f3 = faktor[2], f4 = faktor[3],
                 f5 = faktor[4], f6 = faktor[5], f7 = faktor[6], f8 = faktor[7],
                 f9 = faktor[8], f10 = faktor[9];
    const int64_t n = punkteJeFarbe;
    double x = xn, y = yn;
    double xa = xAlt, ya = yAlt;
    bool divergiert = false;
    int64_t kk = 0;
    vektorZustandLeeren();
    for (; kk <= n; ++kk) {
        if (ausserhalbSingle(x) || ausserhalbSingle(y)) {
            divergiert = true;
            break;
        }
        a.punkt(static_cast<float>(x), static_cast<float>(y), stift);
        xa = x;
        ya = y;
        const double s = vorzeichen(xa);
        const double w = std::sqrt(std::fabs(f7 * xa + f8));
        const double xNeu = f1 + f2 * ya + f3 * std::fabs(xa) + f4 * (xa * xa + f5) + s * f6 * w;
        if (!std::isfinite(xNeu)) {  // the assignment to xn never happens
            divergiert = true;
            break;
        }
        x = xNeu;
        const double yNeu = f9 + f10 * xa;
        if (!std::isfinite(yNeu)) {
            divergiert = true;
            break;
        }
        y = yNeu;
        if (haupt_mod::laeuft != -1) break;
    }
    xAlt = xa;
    yAlt = ya;
    xn = x;
    yn = y;
    k = static_cast<double>(kk);
    l->geaendert();
    if (divergiert) {
        divergenzAusgang();
        return false;
    }
    return true;
}

void rechnen() {
    if (haupt_mod::laeuft == 0) return;
    // Starts the canvas's repaint ticker now, outside any batch.
    if (g_ziel) g_ziel->geaendert();
    if (!g_antrieb) {
        // A zero-interval timer fires once per event-loop turn, after the
        // pending events, so the commands come in between batches without
        // nesting event loops.
        g_antrieb = new QTimer(QCoreApplication::instance());
        g_antrieb->setObjectName(QStringLiteral("fraktal::antrieb"));
        QObject::connect(g_antrieb, &QTimer::timeout, &takt);
        g_antrieb->setInterval(0);
    }
    if (!g_antrieb->isActive()) g_antrieb->start();
}

}  // namespace fraktal
