#pragma once
// Shared pieces of the canvas and view tests.
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/zustand.h"
#include "view/leinwand.h"
#include "view/skala.h"

namespace testhilfe {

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

// A canvas of a given inner size, made the canvas of module skala.
class MitLeinwand : public ::testing::Test {
protected:
    static constexpr int breite = 200;  // inner size, not square on purpose
    static constexpr int hoehe = 150;

    void SetUp() override {
        leinwand.resize(breite + 2 * Leinwand::rand, hoehe + 2 * Leinwand::rand);
        leinwand.setzeVordergrund(QColor(255, 255, 255));
        skala::leinwandSetzen(&leinwand);
        haupt_mod::laeuft = 0;
        haupt_mod::rahmenGezeichnet = 0;
        skala::rahmen = {};
    }
    void TearDown() override {
        haupt_mod::laeuft = 0;
        haupt_mod::rahmenGezeichnet = 0;
        skala::leinwandSetzen(nullptr);
    }

    QImage bild() { return leinwand.bild().copy(); }

    Leinwand leinwand;
};

}  // namespace testhilfe
