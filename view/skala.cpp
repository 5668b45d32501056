/*
 * Holds a canvas's view rectangle and the marking rectangle drawn over it. The free functions
 * build Bereich values and test them against the four singles that skalaSetzen hands the canvas.
 * Skala remembers the last view and the marking's corners. rahmenZiehen draws in XOR mode and
 * erases the previous marking by drawing it again, so rahmenGezeichnet must match what is really
 * on the canvas.
 */
#include "view/skala.h"

#include <cmath>
#include <utility>

#include "engine/lauf.h"
#include "view/leinwand.h"

namespace skala {

Bereich rechteck(double a, double b, double c, double d) { return Bereich{a, b, c, d}; }

double mitte(double p, double q) { return (p + q) / 2; }

// Keeps the centre and scales each side by f: {0, 4, 0, 2} with f = 0.5 has centre (2, 1) and
// gives {1, 3, 0.5, 1.5}.
Bereich verkleinert(const Bereich& b, double f) {
    const double breite = b[1] - b[0], hoehe = b[3] - b[2];
    const double cx = mitte(b[0], b[1]);
    const double cy = mitte(b[2], b[3]);
    return rechteck(cx - breite * f / 2, cx + breite * f / 2, cy - hoehe * f / 2,
                    cy + hoehe * f / 2);
}

// For example, 800 x 600 pixels at z = 0.01 gives {-4, 4, -3, 3}.
Bereich frischeAnsicht(double grundBreite, double grundHoehe, double z) {
    return rechteck(-grundBreite * z / 2, grundBreite * z / 2, -grundHoehe * z / 2,
                    grundHoehe * z / 2);
}

namespace {
// Below this magnitude a double rounds to a finite single; at and above it
// the conversion would overflow (and is undefined in C++), so the value is
// tested before it is converted: FLT_MAX plus half its unit in the last place.
constexpr double einfachGrenze = 0x1.ffffffp+127;

bool einfachEndlich(double v) { return std::fabs(v) < einfachGrenze; }

bool einfachNormal(double v) {
    return einfachEndlich(v) && std::fpclassify(static_cast<float>(v)) == FP_NORMAL;
}
}  // namespace

// Checks exactly the values skalaSetzen converts: the width, the negated height, then left (b[0])
// and top (b[3]).
bool darstellbar(const Bereich& b) {
    return einfachNormal(b[1] - b[0]) && einfachNormal(-(b[3] - b[2])) && einfachEndlich(b[0]) &&
           einfachEndlich(b[3]);
}

Mangel mangel(const Bereich& b) {
    if (darstellbar(b)) return Mangel::keiner;
    const double breite = b[1] - b[0], hoehe = -(b[3] - b[2]);
    if (!einfachEndlich(breite) || !einfachEndlich(hoehe) || !einfachEndlich(b[0]) ||
        !einfachEndlich(b[3]))
        return Mangel::zuGross;
    // Only thin sides are left at this point: a width of 1e-50 beside a height of 1 is not normal
    // as a single and gives zuSchmal.
    const bool schmal = !einfachNormal(breite), niedrig = !einfachNormal(hoehe);
    if (schmal && niedrig) return Mangel::zuKlein;
    return schmal ? Mangel::zuSchmal : Mangel::zuNiedrig;
}

Skala::Skala(Leinwand& leinwand, const fraktal::Lauf& lauf) : m_leinwand(leinwand), m_lauf(lauf) {}

void Skala::skalaSetzen(const Bereich& b) {
    ansicht = b;
    ansichtBreite = b[1] - b[0];
    ansichtHoehe = b[3] - b[2];
    // Top left becomes (Xmin, Ymax), so y grows upwards.
    m_leinwand.setzeSkala(static_cast<float>(b[0]), static_cast<float>(b[3]),
                          static_cast<float>(ansichtBreite), static_cast<float>(-ansichtHoehe));
}

void Skala::skalaAnfang() {
    skalaSetzen(rechteck(0, m_leinwand.skalaBreite(), 0, m_leinwand.skalaHoehe()));
}

void Skala::rahmenZiehen(float px, float py, int16_t neu) {
    // While the run's laeuftWert is -1, nothing is drawn and neither the corners nor the flag
    // change.
    if (m_lauf.laeuftWert() == -1) return;
    m_leinwand.setzeZeichenmodus(Leinwand::modusXor);
    // In XOR mode, drawing the old marking again removes it.
    if (rahmenGezeichnet) {
        m_leinwand.rahmen(static_cast<float>(rahmen[0]), static_cast<float>(rahmen[2]),
                          static_cast<float>(rahmen[1]), static_cast<float>(rahmen[3]));
    }
    rahmenGezeichnet = 0;
    if (neu) {
        rahmen[0] = px;
        rahmen[2] = py;
    }
    rahmen[1] = px;
    rahmen[3] = py;
    // A marking with a side of zero length is not drawn, so the flag stays 0 and the next call
    // does not try to erase it.
    if (rahmen[0] != rahmen[1] && rahmen[2] != rahmen[3]) {
        m_leinwand.rahmen(static_cast<float>(rahmen[0]), static_cast<float>(rahmen[2]),
                          static_cast<float>(rahmen[1]), static_cast<float>(rahmen[3]));
        rahmenGezeichnet = -1;
    }
    m_leinwand.setzeZeichenmodus(Leinwand::modusKopie);
}

// Orders each pair low to high, whichever way the marking was dragged; a marking with a zero side
// gives all zeros.
Bereich Skala::rahmenRechteck() const {
    double lx = rahmen[0], hx = rahmen[1];
    if (lx > hx) std::swap(lx, hx);
    double ly = rahmen[2], hy = rahmen[3];
    if (ly > hy) std::swap(ly, hy);
    if (lx != hx && ly != hy) return rechteck(lx, hx, ly, hy);
    return rechteck(0, 0, 0, 0);
}

}  // namespace skala
