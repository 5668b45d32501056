#pragma once
// Shared pieces of the engine tests: presets, an independent evaluation of
// the map, a drawing target, a fixture holding a run and its target, and
// waits by time. Nothing here needs a window system.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "engine/fraktal.h"
#include "engine/lauf.h"
#include "engine/zeichenziel.h"
#include "tests/vorgaben.h"

namespace testhilfe {

// The run's driver: its timer of that name.
inline QTimer* antrieb(const fraktal::Lauf& lauf) {
    return lauf.findChild<QTimer*>(QStringLiteral("fraktal::antrieb"));
}

// Active zero-interval timers of the application and of the run: run
// drivers.
inline int aktiveTreiber(const fraktal::Lauf& lauf) {
    int n = 0;
    for (const QObject* o : {static_cast<const QObject*>(QCoreApplication::instance()),
                             static_cast<const QObject*>(&lauf)})
        for (QTimer* t : o->findChildren<QTimer*>())
            if (t->isActive() && t->interval() == 0) ++n;
    return n;
}

// Turns the event loop until `fertig` holds or `frist` ms passed; whether it
// holds.
template <class F>
bool wartenBis(F fertig, int frist = 10000) {
    const QDeadlineTimer ende(frist);
    while (!fertig()) {
        if (ende.hasExpired()) return fertig();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Turns the event loop for `dauer` ms, whatever happens.
inline void drehen(int dauer) {
    const QDeadlineTimer ende(dauer);
    while (!ende.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A drawing target over a plain image, with the user scale of the canvas
// and one row mark per image row: what the engine sees of the canvas, and
// nothing more.
class Testziel : public fraktal::Zeichenziel {
public:
    Testziel(int breite, int hoehe)
        : m_bild(breite, hoehe, QImage::Format_RGB32), m_marken(static_cast<size_t>(hoehe), 0) {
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
                              m_bild.height(), m_bild.bytesPerLine(), m_marken.data());
    }
    void loeschen() override {
        m_bild.fill(hintergrund());
        ++loeschungen;
    }
    void geaendert() override {
        ++aenderungen;
        if (nachAenderung) nachAenderung();
    }
    void sofortZeigen() override { ++gezeigt; }

    void punkt(float x, float y, QRgb farbe) { abbildung().punkt(x, y, farbe | 0xFF000000u); }
    const QImage& bild() const { return m_bild; }

    // The rows marked as drawn in, in order; and the marks cleared.
    std::vector<int> markierteZeilen() const {
        std::vector<int> z;
        for (size_t i = 0; i < m_marken.size(); ++i)
            if (m_marken[i]) z.push_back(static_cast<int>(i));
        return z;
    }
    void markenLoeschen() { std::fill(m_marken.begin(), m_marken.end(), 0); }

    int loeschungen = 0, aenderungen = 0, gezeigt = 0;
    // Called at every geaendert(): the run calls it after each slice.
    std::function<void()> nachAenderung;

private:
    QImage m_bild;
    std::vector<unsigned char> m_marken;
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

// The rows of a set of pixels, in order.
inline std::vector<int> zeilenVon(const std::set<std::pair<int, int>>& pixel) {
    std::set<int> z;
    for (const auto& p : pixel) z.insert(p.second);
    return {z.begin(), z.end()};
}

// What the divergence signal saw.
struct Protokoll {
    int divergenzen = 0;
    int16_t laeuftBeiSignal = 99;
    bool antriebBeiSignal = true;
};

// A run drawing on a target of 400 x 400 pixels, both fresh for each test;
// the divergence signal is recorded.
class MitZiel : public ::testing::Test {
protected:
    static constexpr int innen = 400;

    MitZiel() {
        lauf.zielSetzen(&leinwand);
        QObject::connect(&lauf, &fraktal::Lauf::divergiert, [this] {
            ++protokoll.divergenzen;
            protokoll.laeuftBeiSignal = lauf.laeuftWert();
            protokoll.antriebBeiSignal = lauf.antriebAktiv();
        });
        ansichtSetzen(-2, 2, -2, 2);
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

    void laden(const Vorgabe& v, int32_t n) { vorgabeLaden(lauf, v, n); }

    // The run stands on point i of the orbit, come from point i - 1.
    testing::AssertionResult stehtAuf(const std::vector<Punkt>& b, size_t i) const {
        if (gleicheBits(b[i].x, lauf.xn) && gleicheBits(b[i].y, lauf.yn) &&
            gleicheBits(b[i - 1].x, lauf.xAlt) && gleicheBits(b[i - 1].y, lauf.yAlt))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "not on orbit point " << i;
    }

    // Declared before the run, which draws on it: the run goes first.
    Testziel leinwand{innen, innen};
    fraktal::Lauf lauf;
    Protokoll protokoll;
};

// A run with no drawing target, fresh for each test.
class OhneZiel : public ::testing::Test {
protected:
    fraktal::Lauf lauf;
};

// A fixture whose run counts its batches: seeds from 0, one per batch, so
// naechsterSamen() is the number of batches run and batch i has the colour
// of seed i. After each slice the count is recorded.
class MitGezaehltenStapeln : public MitZiel {
protected:
    MitGezaehltenStapeln() {
        lauf.samenSetzen(0);
        leinwand.nachAenderung = [this] { scheibenEnden.push_back(stapel()); };
    }
    uint64_t stapel() const { return lauf.naechsterSamen(); }
    // Turns of the event loop until more than `als` batches ran (10 s at most).
    bool bisMehrAls(uint64_t als) {
        return wartenBis([&] { return stapel() > als; });
    }
    // The batch count at each geaendert() of the target: rechnen() calls it
    // once before any batch, the driver after every slice.
    std::vector<uint64_t> scheibenEnden;
};

}  // namespace testhilfe
