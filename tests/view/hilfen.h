#pragma once
// Shared pieces of the canvas and view tests.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/fraktal.h"
#include "engine/lauf.h"
#include "view/leinwand.h"
#include "tests/vorgaben.h"
#include "view/skala.h"

namespace testhilfe {

// A plain window shown and active, for a modal window to block.
inline ::testing::AssertionResult aktivGezeigt(QWidget& fenster) {
    fenster.resize(400, 300);
    fenster.show();
    fenster.activateWindow();
    if (QTest::qWaitForWindowActive(&fenster)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window never became active";
}

// Bit-for-bit comparison of two images of the same format and size.
inline bool bitGleich(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y),
                        static_cast<size_t>(a.width()) * 4) != 0)
            return false;
    return true;
}

// Fills the canvas image with a fixed random pattern (opaque pixels).
inline void rauschen(Leinwand& l, quint32 samen) {
    QRandomGenerator zufall(samen);
    const Abbildung a = l.abbildung();
    for (int y = 0; y < a.hoehe; ++y) {
        auto* z = reinterpret_cast<uint32_t*>(a.bits + y * a.zeilenLaenge);
        for (int x = 0; x < a.breite; ++x) z[x] = zufall.generate() | 0xFF000000u;
    }
}

// Pixels where two images differ.
inline int unterschiede(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

// How long "at once" may take, in ms: below the repaint ticker's shortest
// interval of 16 ms, so only a repaint that does not wait for a tick is in
// time.
inline constexpr int sofortMs = 15;

// A canvas of a given inner size with its view and a run of its own; the
// run draws on the canvas only where a test says so (lauf.zielSetzen).
class MitLeinwand : public ::testing::Test {
protected:
    static constexpr int breite = 200;  // inner size, not square on purpose
    static constexpr int hoehe = 150;

    MitLeinwand() {
        leinwand.resize(breite + 2 * Leinwand::rand, hoehe + 2 * Leinwand::rand);
        leinwand.setzeVordergrund(QColor(255, 255, 255));
    }

    QImage bild() { return leinwand.bild().copy(); }

    // In this order: the view refers to the canvas and to the run (whose
    // flag it reads), so it is made last and goes first.
    fraktal::Lauf lauf;
    Leinwand leinwand;
    skala::Skala skala{leinwand, lauf};
};

// The event loop's work for ms milliseconds, the ticker's and the driver's
// among it. Handled without pause, so a run goes on at full speed, where
// QTest::qWait would sleep between turns.
inline void ereignisseFuer(int ms) {
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < ms) QCoreApplication::processEvents();
}

// The canvas shown on the screen, the run drawing on it: repaints really
// happen and reach the screen.
class MitGezeigterLeinwand : public MitLeinwand {
protected:
    void SetUp() override {
        leinwand.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&leinwand));
        lauf.zielSetzen(&leinwand);
    }
};

}  // namespace testhilfe
