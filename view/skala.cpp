#include "view/skala.h"

#include "engine/zeichenziel.h"
#include "engine/zustand.h"
#include "view/leinwand.h"

#include <cmath>
#include <utility>

namespace skala {
namespace {
Leinwand* g_leinwand = nullptr;
}

Leinwand* leinwand() { return g_leinwand; }
void leinwandSetzen(Leinwand* l) {
    g_leinwand = l;
    fraktal::zielSetzen(l);  // the engine draws on the same canvas
}

Bereich rechteck(double a, double b, double c, double d) { return Bereich{a, b, c, d}; }

double mitte(double p, double q) { return (p + q) / 2; }

void skalaSetzen(const Bereich& b) {
    ansicht = b;
    ansichtBreite = b[1] - b[0];
    ansichtHoehe = b[3] - b[2];
    // Top left becomes (Xmin, Ymax), so y grows upwards.
    leinwand()->setzeSkala(static_cast<float>(b[0]), static_cast<float>(b[3]),
                           static_cast<float>(ansichtBreite), static_cast<float>(-ansichtHoehe));
}

void skalaVerkleinern(double f) {
    const double cx = mitte(ansicht[0], ansicht[1]);
    const double cy = mitte(ansicht[2], ansicht[3]);
    ansicht = rechteck(cx - ansichtBreite * f / 2, cx + ansichtBreite * f / 2,
                       cy - ansichtHoehe * f / 2, cy + ansichtHoehe * f / 2);
}

void skalaAnfang() {
    Leinwand* l = leinwand();
    const Bereich b = rechteck(0, l->skalaBreite(), 0, l->skalaHoehe());
    skalaSetzen(b);
}

Bereich frischeAnsicht(double z) {
    return rechteck(-haupt_mod::grundBreite * z / 2, haupt_mod::grundBreite * z / 2,
                    -haupt_mod::grundHoehe * z / 2, haupt_mod::grundHoehe * z / 2);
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

bool darstellbar(const Bereich& b) {
    return einfachNormal(b[1] - b[0]) && einfachNormal(-(b[3] - b[2])) && einfachEndlich(b[0]) &&
           einfachEndlich(b[3]);
}

void rahmenZiehen(float px, float py, int16_t neu) {
    if (haupt_mod::laeuft == -1) return;
    Leinwand* l = leinwand();
    l->setzeZeichenmodus(Leinwand::modusXor);
    if (haupt_mod::rahmenGezeichnet) {
        l->rahmen(static_cast<float>(rahmen[0]), static_cast<float>(rahmen[2]),
                  static_cast<float>(rahmen[1]), static_cast<float>(rahmen[3]));
    }
    haupt_mod::rahmenGezeichnet = 0;
    if (neu) {
        rahmen[0] = px;
        rahmen[2] = py;
    }
    rahmen[1] = px;
    rahmen[3] = py;
    if (rahmen[0] != rahmen[1] && rahmen[2] != rahmen[3]) {
        l->rahmen(static_cast<float>(rahmen[0]), static_cast<float>(rahmen[2]),
                  static_cast<float>(rahmen[1]), static_cast<float>(rahmen[3]));
        haupt_mod::rahmenGezeichnet = -1;
    }
    l->setzeZeichenmodus(Leinwand::modusKopie);
}

Bereich rahmenRechteck() {
    double lx = rahmen[0], hx = rahmen[1];
    if (lx > hx) std::swap(lx, hx);
    double ly = rahmen[2], hy = rahmen[3];
    if (ly > hy) std::swap(ly, hy);
    if (lx != hx && ly != hy) return rechteck(lx, hx, ly, hy);
    return rechteck(0, 0, 0, 0);
}

}  // namespace skala
