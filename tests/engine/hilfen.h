#pragma once
// Shared pieces of the engine tests: presets, an independent evaluation of
// the map, a drawing target fixture and access to the run driver. Nothing
// here needs a window system.
#include <QCoreApplication>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine/fraktal.h"
#include "engine/zeichenziel.h"
#include "engine/zustand.h"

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

inline void vorgabeLaden(const Vorgabe& v, int32_t n) {
    for (int i = 0; i < 10; ++i) fraktal::faktor[i] = v.f[i];
    fraktal::faktor[fraktal::StartX] = v.startX;
    fraktal::faktor[fraktal::StartY] = v.startY;
    fraktal::punkteJeFarbe = n;
    fraktal::xn = v.startX;
    fraktal::yn = v.startY;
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

// Seeds 0, 1, 2, ... injected with fraktal::samenquelleSetzen: one per
// batch, so the count is the number of batches run.
inline uint64_t gezaehlteStapel = 0;
inline uint64_t zaehlSamen() { return gezaehlteStapel++; }

// The engine's run driver, if one was ever made.
inline QTimer* antrieb() {
    return QCoreApplication::instance()->findChild<QTimer*>(QStringLiteral("fraktal::antrieb"),
                                                            Qt::FindDirectChildrenOnly);
}

// Active zero-interval timers owned by the application: run drivers.
inline int aktiveTreiber() {
    int n = 0;
    for (QTimer* t : QCoreApplication::instance()->findChildren<QTimer*>(
             QString(), Qt::FindDirectChildrenOnly))
        if (t->isActive() && t->interval() == 0) ++n;
    return n;
}

// A drawing target over a plain image, with the user scale of the canvas:
// what the engine sees of the canvas, and nothing more.
class Testziel : public fraktal::Zeichenziel {
public:
    Testziel(int breite, int hoehe) : m_bild(breite, hoehe, QImage::Format_RGB32) {
        m_bild.fill(hintergrund());
    }
    static QRgb hintergrund() { return qRgb(64, 0, 64); }

    void setzeSkala(float links, float oben, float breite, float hoehe) {
        m_links = links;
        m_oben = oben;
        m_breite = breite;
        m_hoehe = hoehe;
    }
    float skalaLinks() const { return m_links; }
    float skalaOben() const { return m_oben; }
    float skalaBreite() const { return m_breite; }
    float skalaHoehe() const { return m_hoehe; }

    Abbildung abbildung() override {
        return Abbildung::aus(m_links, m_oben, m_breite, m_hoehe, m_bild.bits(), m_bild.width(),
                              m_bild.height(), m_bild.bytesPerLine());
    }
    void loeschen() override {
        m_bild.fill(hintergrund());
        ++loeschungen;
    }
    void geaendert() override { ++aenderungen; }
    void sofortZeigen() override { ++gezeigt; }

    void punkt(float x, float y, QRgb farbe) { abbildung().punkt(x, y, farbe | 0xFF000000u); }
    const QImage& bild() const { return m_bild; }

    int loeschungen = 0, aenderungen = 0, gezeigt = 0;

private:
    QImage m_bild;
    float m_links = 0, m_oben = 0, m_breite = 1, m_hoehe = 1;
};

// Pixel of a world point as the user scale defines it, written out
// independently: the position in single precision, the scale in single
// precision, x = left at the left edge and x = left + width at the right.
inline bool pixelVon(const Testziel& l, int breite, int hoehe, double x, double y, int& px,
                     int& py) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const double u = (static_cast<double>(fx) - l.skalaLinks()) * (breite / static_cast<double>(l.skalaBreite()));
    const double v = (static_cast<double>(fy) - l.skalaOben()) * (hoehe / static_cast<double>(l.skalaHoehe()));
    if (!(u >= 0 && u < breite && v >= 0 && v < hoehe)) return false;
    px = static_cast<int>(u);
    py = static_cast<int>(v);
    return true;
}

// Pixels that differ from the back colour.
inline std::set<std::pair<int, int>> gesetztePixel(const QImage& bild) {
    std::set<std::pair<int, int>> s;
    const QRgb hinten = Testziel::hintergrund();
    for (int y = 0; y < bild.height(); ++y) {
        const QRgb* z = reinterpret_cast<const QRgb*>(bild.constScanLine(y));
        for (int x = 0; x < bild.width(); ++x)
            if ((z[x] | 0xFF000000u) != (hinten | 0xFF000000u)) s.insert({x, y});
    }
    return s;
}

// What the divergence hooks saw.
struct Protokoll {
    int meldungen = 0;
    int sperren = 0;
    int16_t laeuftBeiMeldung = 99;
    std::vector<char> reihenfolge;
};

// A drawing target of 400 x 400 pixels, the engine's target for the test;
// hooks record the divergence exit.
class MitZiel : public ::testing::Test {
protected:
    static constexpr int innen = 400;

    static inline Protokoll protokoll;

    static void meldung() {
        ++protokoll.meldungen;
        protokoll.laeuftBeiMeldung = haupt_mod::laeuft;
        protokoll.reihenfolge.push_back('m');
    }
    static void sperren() {
        ++protokoll.sperren;
        protokoll.reihenfolge.push_back('s');
    }

    void SetUp() override {
        protokoll = Protokoll{};
        altMeldung = fraktal::divergenzMeldungSetzen(&meldung);
        altSperren = fraktal::befehleSperrenSetzen(&sperren);
        fraktal::zielSetzen(&leinwand);
        ansichtSetzen(-2, 2, -2, 2);
        leinwand.loeschen();
        haupt_mod::laeuft = 0;
    }

    void TearDown() override {
        haupt_mod::laeuft = 0;
        // The driver sees the cleared flag on its next turn and stops.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        fraktal::zielSetzen(nullptr);
        fraktal::divergenzMeldungSetzen(altMeldung);
        fraktal::befehleSperrenSetzen(altSperren);
    }

    // The view as the canvas takes it: top left (Xmin, Ymax), y upwards,
    // every value in single precision.
    void ansichtSetzen(double xmin, double xmax, double ymin, double ymax) {
        leinwand.setzeSkala(static_cast<float>(xmin), static_cast<float>(ymax),
                            static_cast<float>(xmax - xmin), static_cast<float>(-(ymax - ymin)));
    }

    // Pixels the given orbit points must occupy on this canvas.
    std::set<std::pair<int, int>> erwartetePixel(const std::vector<Punkt>& punkte, size_t von,
                                                 size_t bis) {
        std::set<std::pair<int, int>> s;
        for (size_t i = von; i < bis; ++i) {
            int px, py;
            if (pixelVon(leinwand, innen, innen, punkte[i].x, punkte[i].y, px, py))
                s.insert({px, py});
        }
        return s;
    }

    QImage bild() { return leinwand.bild().copy(); }

    Testziel leinwand{innen, innen};
    fraktal::Aktion altMeldung = nullptr;
    fraktal::Aktion altSperren = nullptr;
};

}  // namespace testhilfe
