#pragma once
// The maps of the presets and an independent evaluation of them, for every
// test area whose tests run the engine: nothing here is shared with it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/fraktal.h"
#include "engine/lauf.h"

namespace testhilfe {

struct Vorgabe {
    double f[10];
    double startX, startY;
};

// The presets Teilchenspur and Pfefferkuchenmann: the Henon map and the gingerbread man.
inline constexpr Vorgabe teilchenspur{{1, 1, 0, -1.4, 0, 0, 0, 1, 0, 0.3}, 0, 0};
inline constexpr Vorgabe pfefferkuchenmann{{2, -1, 1, 0, 0, 0, 0, 0, 0, 1}, -0.1, 0};
inline constexpr Vorgabe muster1{{0, 1, 0, 0, 0, -1, 10, 0, -5, -1}, 0, 0};
// F1 = 1, F4 = 1: X runs 0, 1, 2, 5, 26, 677, ... and leaves single precision
// at the tenth point.
inline constexpr Vorgabe divergent{{1, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 0, 0};

struct Punkt {
    double x, y;
};

// The map written out afresh, term by term from left to right, with
// sign(0) = +1. Nothing here is shared with the engine.
inline Punkt schritt(const double f[10], Punkt p) {
    const double sgn = p.x < 0 ? -1.0 : 1.0;  // sign(0) = +1
    double summe = f[0];
    summe = summe + f[1] * p.y;
    summe = summe + f[2] * std::fabs(p.x);
    summe = summe + f[3] * (p.x * p.x + f[4]);
    const double wurzel = std::sqrt(std::fabs(f[6] * p.x + f[7]));
    summe = summe + sgn * f[5] * wurzel;
    return Punkt{summe, f[8] + f[9] * p.x};
}

// Points 0 .. anzahl-1 of the orbit, point 0 being the start.
inline std::vector<Punkt> bahn(const Vorgabe& v, size_t anzahl) {
    std::vector<Punkt> b;
    b.reserve(anzahl);
    Punkt p{v.startX, v.startY};
    for (size_t i = 0; i < anzahl; ++i) {
        b.push_back(p);
        p = schritt(v.f, p);
    }
    return b;
}

inline bool gleicheBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The preset's factors and start as the run's state, N points per colour
// minus one; the drawing target is left alone.
inline void vorgabeLaden(fraktal::Lauf& lauf, const Vorgabe& v, int32_t n) {
    for (int i = 0; i < 10; ++i) lauf.faktor[i] = v.f[i];
    lauf.faktor[fraktal::StartX] = v.startX;
    lauf.faktor[fraktal::StartY] = v.startY;
    lauf.punkteJeFarbe = n;
    lauf.xn = v.startX;
    lauf.yn = v.startY;
}

// The published splitmix64 step, written out here: the colour of a seed is
// the top byte of its first three outputs as red, green and blue
// (int(u * 256) for u = r / 2^64, taken from the top 53 bits, is exactly the
// top 8 bits).
inline uint32_t farbeAusSamen(uint64_t z) {
    uint32_t kanaele[3];
    for (uint32_t& k : kanaele) {
        z += 0x9e3779b97f4a7c15ull;
        uint64_t r = z;
        r = (r ^ (r >> 30)) * 0xbf58476d1ce4e5b9ull;
        r = (r ^ (r >> 27)) * 0x94d049bb133111ebull;
        r ^= r >> 31;
        k = static_cast<uint32_t>(r >> 56);
    }
    return 0xff000000u | (kanaele[0] << 16) | (kanaele[1] << 8) | kanaele[2];
}

}  // namespace testhilfe
