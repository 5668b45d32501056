#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/fraktal.h"
#include "engine/zeichenziel.h"
#include "engine/zustand.h"

namespace fraktal {
namespace {

// The clock is read once, at the first batch: a look at it costs more than a
// whole two-point batch (40 to 60 ns measured on a virtual machine). From
// there the seed counts up, so consecutive batches never share one, and
// splitmix64 below turns neighbouring seeds into unrelated colours.
uint64_t uhrSamen() {
    static uint64_t letzter = static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return ++letzter;
}

Aktion g_meldung = nullptr;
Aktion g_sperren = nullptr;
Samenquelle g_samen = &uhrSamen;
Zeichenziel* g_ziel = nullptr;
QPointer<QTimer> g_antrieb;

// The image rows drawn in since the canvas last asked, one mark a row: the
// canvas repaints only these (a whole 1436-pixel picture takes about a
// millisecond to show; the rows an orbit touches, often a tenth of that).
// Rows beyond the array share marks; such tall images are repainted whole.
constexpr int markenZahl = 16384;
unsigned char g_zeilenMarken[markenZahl];

// splitmix64: cheap enough to seed afresh for every two-point batch.
uint64_t mischen(uint64_t& z) {
    z += 0x9E3779B97F4A7C15ull;
    uint64_t r = z;
    r = (r ^ (r >> 30)) * 0xBF58476D1CE4E5B9ull;
    r = (r ^ (r >> 27)) * 0x94D049BB133111EBull;
    return r ^ (r >> 31);
}

// A uniform number in [0, 1) from the top 53 bits, times 256, cut to an
// integer: exactly the top 8 bits. Taken directly, without the floating
// point steps a two-point batch would otherwise pay for three times.
int kanal(uint64_t& z) { return static_cast<int>(mischen(z) >> 56); }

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

// One batch drawn through a mapping the caller fetched; false when it ended
// in the divergence exit, which the caller then takes (after geaendert, so
// the last points are shown).
bool stapelAuf(const Abbildung& a) {
    farbeWaehlen();
    const uint32_t stift = farbe;
    const double f1 = faktor[0], f2 = faktor[1], f3 = faktor[2], f4 = faktor[3],
                 f5 = faktor[4], f6 = faktor[5], f7 = faktor[6], f8 = faktor[7],
                 f9 = faktor[8], f10 = faktor[9];
    int64_t n = punkteJeFarbe;
    double x = xn, y = yn;
    double xa = xAlt, ya = yAlt;
    unsigned char* const marken = g_zeilenMarken;
    bool divergiert = false;
    int64_t kk = 0;
    // Every later point is checked as it is computed, below.
    if (n >= 0 && (ausserhalbSingle(x) || ausserhalbSingle(y))) {
        divergiert = true;
        n = -1;
    }
    vektorZustandLeeren();
    for (; kk <= n; ++kk) {
        // The next point first, then the plot of this one: the processor
        // takes the oldest ready instructions first, and in this order the
        // chain through the square root is not held up by the plotting
        // (measured: 0.97 of the bare recurrence's speed instead of 0.86).
        xa = x;
        ya = y;
        const double s = vorzeichen(xa);
        const double w = std::sqrt(std::fabs(f7 * xa + f8));
        const double xNeu = f1 + f2 * ya + f3 * std::fabs(xa) + f4 * (xa * xa + f5) + s * f6 * w;
        const double yNeu = f9 + f10 * xa;
        // Abbildung::punkt written out, to mark the row as well.
        const double dx = a.pixelX(static_cast<float>(xa));
        const double dy = a.pixelY(static_cast<float>(ya));
        if (dx >= 0.0 && dx < a.breite && dy >= 0.0 && dy < a.hoehe) {
            const std::ptrdiff_t zeile = static_cast<std::ptrdiff_t>(dy);
            reinterpret_cast<uint32_t*>(a.bits + zeile * a.zeilenLaenge)[static_cast<int>(dx)] =
                stift;
            marken[zeile & (markenZahl - 1)] = 1;
        }
        // One test for both the finite and the single-range check while the
        // orbit stays in range; beyond it, the steps in their own order.
        if (ausserhalbSingle(xNeu) || ausserhalbSingle(yNeu)) {
            if (!std::isfinite(xNeu)) {  // the assignment to xn never happens
                divergiert = true;
                break;
            }
            x = xNeu;
            if (!std::isfinite(yNeu)) {
                divergiert = true;
                break;
            }
            y = yNeu;
            if (haupt_mod::laeuft != -1) break;
            // Finite but beyond single precision: the next point, if the
            // batch has one, is the divergence exit.
            ++kk;
            divergiert = kk <= n;
            break;
        }
        x = xNeu;
        y = yNeu;
        if (haupt_mod::laeuft != -1) break;
    }
    xAlt = xa;
    yAlt = ya;
    xn = x;
    yn = y;
    k = static_cast<double>(kk);
    return !divergiert;
}

// The driver runs whole batches for about this long, then lets the event
// loop run: a command clicked meanwhile waits at most this long, and a
// two-point batch no longer pays a whole turn of the event loop.
constexpr std::chrono::microseconds scheibe{1000};
// A look at the clock costs about as much as five points, so tiny batches
// look only every few batches; from this size on, after every batch.
constexpr int64_t punkteJeBlick = 4096;

void takt() {
    // Without a canvas (the window is gone) there is nothing left to draw on.
    if (haupt_mod::laeuft == 0 || !g_ziel) {
        anhalten();
        return;
    }
    using Uhr = std::chrono::steady_clock;
    const Uhr::time_point ende = Uhr::now() + scheibe;
    // No event is handled inside the slice, so the mapping stays valid.
    const Abbildung a = g_ziel->abbildung();
    const int64_t jeStapel = std::max<int64_t>(punkteJeFarbe, 0) + 1;
    int64_t bisZumBlick = punkteJeBlick;
    bool weiter = true;
    do {
        weiter = stapelAuf(a);
        bisZumBlick -= jeStapel;
        if (bisZumBlick <= 0) {
            if (Uhr::now() >= ende) break;
            bisZumBlick = punkteJeBlick;
        }
    } while (weiter && haupt_mod::laeuft == -1);
    g_ziel->geaendert();
    if (!weiter) divergenzAusgang();
}

}  // namespace

Aktion divergenzMeldungSetzen(Aktion meldung) { return std::exchange(g_meldung, meldung); }
Aktion befehleSperrenSetzen(Aktion sperren) { return std::exchange(g_sperren, sperren); }
Samenquelle samenquelleSetzen(Samenquelle quelle) {
    return std::exchange(g_samen, quelle ? quelle : &uhrSamen);
}
Zeichenziel* ziel() { return g_ziel; }

Zeilen gezeichneteZeilen(int hoehe) {
    Zeilen z{0, hoehe};
    if (hoehe <= markenZahl) {
        while (z.von < hoehe && !g_zeilenMarken[z.von]) ++z.von;
        while (z.bis > z.von && !g_zeilenMarken[z.bis - 1]) --z.bis;
    }
    std::memset(g_zeilenMarken, 0, sizeof g_zeilenMarken);
    return z;
}
void zielSetzen(Zeichenziel* z) { g_ziel = z; }

bool stapel() {
    Zeichenziel* l = g_ziel;
    const bool weiter = stapelAuf(l->abbildung());
    l->geaendert();
    if (!weiter) divergenzAusgang();
    return weiter;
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
