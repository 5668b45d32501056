#include "engine/lauf.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "engine/fraktal.h"
#include "engine/zeichenziel.h"

namespace fraktal {
namespace {

// splitmix64: cheap enough to seed afresh for every two-point batch, and
// neighbouring seeds give unrelated colours.
uint64_t mischen(uint64_t& z) {
    z += 0x9E3779B97F4A7C15ull;
    uint64_t r = z;
    r = (r ^ (r >> 30)) * 0xBF58476D1CE4E5B9ull;
    r = (r ^ (r >> 27)) * 0x94D049BB133111EBull;
    return r ^ (r >> 31);
}

// Three uniform numbers in [0, 1) from the top 53 bits, each times 256 and
// cut to an integer: exactly the top 8 bits, taken directly. Inlined: as a
// call it would push the orbit out of the registers at every batch.
[[gnu::always_inline]] inline uint32_t farbeAus(uint64_t samen) {
    const uint32_t r = static_cast<uint32_t>(mischen(samen) >> 56);
    const uint32_t g = static_cast<uint32_t>(mischen(samen) >> 56);
    const uint32_t b = static_cast<uint32_t>(mischen(samen) >> 56);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

inline bool ausserhalbSingle(double v) {
    return !(std::fabs(v) <= static_cast<double>(FLT_MAX));
}

// Code run between slices (Qt's drawing, the C library's copies) may leave
// the upper halves of the AVX registers dirty. The batch loop is plain SSE2,
// and on some processors every SSE instruction then waits on those halves:
// measured here, a batch ran about 40% slower after one turn of the event
// loop. vzeroupper clears the state (the low halves the loop uses stay).
// Built for AVX, the compiler encodes the loop in VEX and needs none of this.
inline void vektorZustandLeeren() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__AVX__)
    if (__builtin_cpu_supports("avx")) __asm__ volatile("vzeroupper" ::: "memory");
#endif
}

// Pins a, b and c to registers at this point. SSE2 has 16 of them, and the
// step and the plot together need more, so the compiler keeps some values
// on the stack. F6, F7 and F8 sit on the chain of steps from one point to
// the next: loaded from the stack there, such a load may wait behind the
// pixel store before it, whose address comes late. Measured: 0.93 of the
// bare recurrence's speed without the pinning, 0.965 with it (Teilchenspur,
// colour index 3). The values themselves are untouched.
inline void imRegister(double& a, double& b, double& c) {
#if defined(__SSE2__) && defined(__GNUC__)
    __asm__("" : "+x"(a), "+x"(b), "+x"(c));
#else
    (void)a;
    (void)b;
    (void)c;
#endif
}

// The driver runs whole batches for about this long, then lets the event
// loop run: a command clicked meanwhile waits at most this long, and a
// two-point batch does not pay a whole turn of the event loop.
constexpr std::chrono::microseconds scheibe{1000};
// A look at the clock costs about as much as five points, so tiny batches
// look only every few batches; from this size on, after every batch.
constexpr int64_t punkteJeBlick = 4096;

}  // namespace

Lauf::Lauf(QObject* eltern)
    : QObject(eltern),
      // The clock is read once: a look at it costs more than a whole
      // two-point batch. From here the seed counts up, one per batch.
      m_samen(static_cast<uint64_t>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())),
      m_antrieb(this) {
    // A zero-interval timer fires once per event-loop turn, after the
    // pending events, so the commands come in between slices without
    // nesting event loops.
    m_antrieb.setObjectName(QStringLiteral("fraktal::antrieb"));
    m_antrieb.setInterval(0);
    connect(&m_antrieb, &QTimer::timeout, this, &Lauf::takt);
}

Lauf::~Lauf() = default;

bool Lauf::stapelFolge(const Abbildung& a, int64_t hoechstens) {
    using Uhr = std::chrono::steady_clock;
    const Uhr::time_point ende = hoechstens ? Uhr::time_point{} : Uhr::now() + scheibe;
    const int64_t stapelGrenze = hoechstens ? hoechstens : INT64_MAX;
    // The whole slice works on locals: the orbit stays in registers from
    // one batch to the next, and the stores into the image and the row
    // marks (which may alias anything, as far as the compiler knows) force
    // no reloads of members or of the mapping.
    const double f1 = faktor[0], f2 = faktor[1], f3 = faktor[2], f4 = faktor[3],
                 f5 = faktor[4], f9 = faktor[8], f10 = faktor[9];
    double f6 = faktor[5], f7 = faktor[6], f8 = faktor[7];
    const double links = a.links, oben = a.oben, fx = a.fx, fy = a.fy;
    const double breite = a.breite, hoehe = a.hoehe;
    unsigned char* const bits = a.bits;
    const std::ptrdiff_t zeilenLaenge = a.zeilenLaenge;
    unsigned char* const marken = a.zeilenMarken;
    // Nothing inside a slice can change the flag (no event is handled), so
    // it is read once; a flag other than -1 still ends each batch after its
    // first point, as a look after every point would.
    const bool laeuftWeiter = laeuft == -1;
    const int64_t n = punkteJeFarbe;
    const int64_t jeStapel = std::max<int64_t>(n, 0) + 1;
    double x = xn, y = yn;
    double xa = xAlt, ya = yAlt;
    // The current point lies beyond single precision: the next point to
    // plot is the divergence exit. Every later point is checked as it is
    // computed, below.
    bool ausserhalb = ausserhalbSingle(x) || ausserhalbSingle(y);
    uint64_t samen = m_samen;
    uint32_t stift = farbeAus(samen++);
    int64_t bisZumBlick = punkteJeBlick;
    int64_t stapelZahl = 0;
    bool divergiert = false;
    int64_t kk = 0;
    vektorZustandLeeren();
    for (;;) {
        // The next batch's colour does not depend on the orbit, so the
        // processor works it out beside the orbit's chain of steps.
        const uint32_t naechste = farbeAus(samen);
        int64_t letzter = n;
        if (n >= 0 && ausserhalb) {
            divergiert = true;
            letzter = -1;
        }
        for (kk = 0; kk <= letzter; ++kk) {
            imRegister(f6, f7, f8);
            // The next point first, then the plot of this one: the processor
            // takes the oldest ready instructions first, and in this order the
            // chain through the square root is not held up by the plotting
            // (measured: 0.97 of the bare recurrence's speed instead of 0.86).
            xa = x;
            ya = y;
            const double s = vorzeichen(xa);
            const double w = std::sqrt(std::fabs(f7 * xa + f8));
            const double xNeu =
                f1 + f2 * ya + f3 * std::fabs(xa) + f4 * (xa * xa + f5) + s * f6 * w;
            const double yNeu = f9 + f10 * xa;
            // Abbildung::punkt written out, to mark the row as well.
            const double dx = (static_cast<double>(static_cast<float>(xa)) - links) * fx;
            const double dy = (static_cast<double>(static_cast<float>(ya)) - oben) * fy;
            if (dx >= 0.0 && dx < breite && dy >= 0.0 && dy < hoehe) {
                const std::ptrdiff_t zeile = static_cast<std::ptrdiff_t>(dy);
                reinterpret_cast<uint32_t*>(bits + zeile * zeilenLaenge)
                    [static_cast<int>(dx)] = stift;
                marken[zeile] = 1;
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
                ausserhalb = true;
                if (!laeuftWeiter) break;
                // Finite but beyond single precision: the next point, if the
                // batch has one, is the divergence exit; else the next batch's
                // first.
                ++kk;
                divergiert = kk <= letzter;
                break;
            }
            x = xNeu;
            y = yNeu;
            if (!laeuftWeiter) break;
        }
        ++stapelZahl;
        if (divergiert || !laeuftWeiter || stapelZahl >= stapelGrenze) break;
        bisZumBlick -= jeStapel;
        if (bisZumBlick <= 0) {
            if (Uhr::now() >= ende) break;
            bisZumBlick = punkteJeBlick;
        }
        stift = naechste;
        ++samen;
    }
    m_samen = samen;
    farbe = stift;
    xAlt = xa;
    yAlt = ya;
    xn = x;
    yn = y;
    k = static_cast<double>(kk);
    return !divergiert;
}

void Lauf::anhalten() {
    m_antrieb.stop();
    if (m_ziel) m_ziel->sofortZeigen();
}

void Lauf::divergenzAusgang() {
    laeuft = 0;  // directly: the hint keeps its running text
    anhalten();
    emit divergiert();
}

void Lauf::takt() {
    // Without a target (the window is gone) there is nothing left to draw on.
    if (laeuft == 0 || !m_ziel) {
        anhalten();
        return;
    }
    // No event is handled inside the slice, so the mapping stays valid.
    const bool weiter = stapelFolge(m_ziel->abbildung(), 0);
    m_ziel->geaendert();
    if (!weiter) divergenzAusgang();
}

bool Lauf::stapel() {
    // An empty mapping draws nothing: the orbit still advances and its
    // divergence is still caught.
    const Abbildung a = m_ziel ? m_ziel->abbildung() : Abbildung{};
    const bool weiter = stapelFolge(a, 1);
    if (m_ziel) m_ziel->geaendert();
    if (!weiter) divergenzAusgang();
    return weiter;
}

void Lauf::rechnen() {
    if (laeuft == 0) return;
    // Starts the target's repaint ticker now, outside any batch.
    if (m_ziel) m_ziel->geaendert();
    if (!m_antrieb.isActive()) m_antrieb.start();
}

}  // namespace fraktal
