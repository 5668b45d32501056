// The view rectangle and the canvas scale, and the display of the
// bounds.
#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/zustand.h"
#include "tests/tabelle.h"
#include "tests/view/hilfen.h"

namespace {

using skala::Bereich;

class Skala : public testhilfe::MitLeinwand {
protected:
    void SetUp() override {
        MitLeinwand::SetUp();
        altBreite = haupt_mod::grundBreite;
        altHoehe = haupt_mod::grundHoehe;
    }
    void TearDown() override {
        haupt_mod::grundBreite = altBreite;
        haupt_mod::grundHoehe = altHoehe;
        MitLeinwand::TearDown();
    }
    double altBreite = 0, altHoehe = 0;
};

TEST(SkalaHilfen, RechteckUndMitte) {
    EXPECT_EQ(skala::rechteck(1, -2, 3.5, -4e300), (Bereich{1, -2, 3.5, -4e300}));
    EXPECT_EQ(skala::mitte(1, 3), 2.0);
    EXPECT_EQ(skala::mitte(-20, 20), 0.0);
    EXPECT_EQ(skala::mitte(5, 5), 5.0);
    EXPECT_EQ(skala::mitte(0.5, 0.25), 0.375);
}

TEST_F(Skala, FrischeAnsichtUndVerkleinern) {
    haupt_mod::grundBreite = 400;
    haupt_mod::grundHoehe = 400;
    skala::ansicht = skala::frischeAnsicht(0.1);
    EXPECT_EQ(skala::ansicht, (Bereich{-20, 20, -20, 20}));
    skala::skalaSetzen(skala::ansicht);
    skala::skalaVerkleinern(2);
    EXPECT_EQ(skala::ansicht, (Bereich{-40, 40, -40, 40}));
    skala::skalaSetzen(skala::ansicht);
    skala::skalaVerkleinern(10);
    EXPECT_EQ(skala::ansicht, (Bereich{-400, 400, -400, 400}));
    skala::skalaSetzen(skala::ansicht);
    EXPECT_EQ(skala::ansichtBreite, 800.0);
    EXPECT_EQ(skala::ansichtHoehe, 800.0);
}

struct ZoomFall {
    double gb, gh, z;
    Bereich erwartet;
};

TEST_F(Skala, FrischeAnsichtTabelle) {
    const ZoomFall faelle[] = {
        {400, 400, 0.1, {-20, 20, -20, 20}},
        {400, 300, 1, {-200, 200, -150, 150}},
        {400, 400, 0.01, {-2, 2, -2, 2}},
        {400, 400, 0.25, {-50, 50, -50, 50}},
        {600, 600, 3, {-900, 900, -900, 900}},
        {400, 400, -0.1, {20, -20, 20, -20}},
        {401, 399, 2, {-401, 401, -399, 399}},
    };
    for (const ZoomFall& f : faelle) {
        haupt_mod::grundBreite = f.gb;
        haupt_mod::grundHoehe = f.gh;
        EXPECT_EQ(skala::frischeAnsicht(f.z), f.erwartet) << f.gb << "x" << f.gh << " zoom " << f.z;
    }
}

struct VerkleinernFall {
    Bereich vorher;
    double f;
    Bereich nachher;
};

TEST_F(Skala, VerkleinernTabelle) {
    const VerkleinernFall faelle[] = {
        {{1, 3, 10, 30}, 2, {0, 4, 0, 40}},
        {{-20, 20, -20, 20}, 2, {-40, 40, -40, 40}},
        {{-40, 40, -40, 40}, 10, {-400, 400, -400, 400}},
        {{0, 1, 0, 1}, 10, {-4.5, 5.5, -4.5, 5.5}},
        {{2, 6, -8, -4}, 2, {0, 8, -10, -2}},
        {{20, -20, 20, -20}, 2, {40, -40, 40, -40}},  // reversed stays reversed
    };
    for (const VerkleinernFall& f : faelle) {
        skala::skalaSetzen(f.vorher);
        const float links = leinwand.skalaLinks(), oben = leinwand.skalaOben();
        skala::skalaVerkleinern(f.f);
        EXPECT_EQ(skala::ansicht, f.nachher);
        // It only stores: the canvas keeps its scale until skalaSetzen.
        EXPECT_EQ(leinwand.skalaLinks(), links);
        EXPECT_EQ(leinwand.skalaOben(), oben);
    }
}

TEST_F(Skala, SkalaSetzenInEinfacherGenauigkeit) {
    const Bereich faelle[] = {
        {-20, 20, -20, 20},
        {0.1, 0.7, -0.3, 1e-10},
        {1, 3, 10, 30},
        {20, -20, 20, -20},
        {-1.2345678901234567, 9.87654321012345, 1e-300, 3.3333333333333335},
        {-1e30, 1e30, -2e30, 2e30},
    };
    for (const Bereich& b : faelle) {
        skala::skalaSetzen(b);
        EXPECT_EQ(skala::ansicht, b);
        EXPECT_EQ(skala::ansichtBreite, b[1] - b[0]);
        EXPECT_EQ(skala::ansichtHoehe, b[3] - b[2]);
        EXPECT_EQ(leinwand.skalaLinks(), static_cast<float>(b[0]));
        EXPECT_EQ(leinwand.skalaOben(), static_cast<float>(b[3]));
        EXPECT_EQ(leinwand.skalaBreite(), static_cast<float>(b[1] - b[0]));
        EXPECT_EQ(leinwand.skalaHoehe(), static_cast<float>(-(b[3] - b[2])));
    }
}

TEST_F(Skala, EckenDerAnsicht) {
    // Top left is (Xmin, Ymax), bottom right (Xmax, Ymin).
    skala::skalaSetzen(skala::rechteck(-20, 20, -15, 15));
    leinwand.loeschen();
    const float zelleX = 40.0f / breite, zelleY = 30.0f / hoehe;
    leinwand.punkt(-20 + zelleX / 2, 15 - zelleY / 2, qRgb(1, 1, 1));
    leinwand.punkt(20 - zelleX / 2, -15 + zelleY / 2, qRgb(2, 2, 2));
    leinwand.punkt(-20 + zelleX / 2, -15 + zelleY / 2, qRgb(3, 3, 3));
    const QImage b = bild();
    EXPECT_EQ(b.pixel(0, 0), qRgb(1, 1, 1));
    EXPECT_EQ(b.pixel(breite - 1, hoehe - 1), qRgb(2, 2, 2));
    EXPECT_EQ(b.pixel(0, hoehe - 1), qRgb(3, 3, 3));
}

TEST_F(Skala, NegativerZoomDrehtUmEineHalbeDrehung) {
    // The same points under zoom z and -z: every pixel moves to its mirror
    // through the centre.
    haupt_mod::grundBreite = breite;
    haupt_mod::grundHoehe = hoehe;
    QImage bilder[2];
    const double zooms[2] = {0.1, -0.1};
    for (int i = 0; i < 2; ++i) {
        skala::ansicht = skala::frischeAnsicht(zooms[i]);
        skala::skalaSetzen(skala::ansicht);
        leinwand.loeschen();
        // Points a little off the pixel centres of the zoom-0.1 picture
        // (0.3 and 0.6 of a cell), well clear of the edges under either zoom,
        // in colours that tell them apart.
        int n = 0;
        for (int px = 0; px < breite; px += 7) {
            for (int py = 0; py < hoehe; py += 5) {
                ++n;
                const double x = -breite * 0.05 + (px + 0.3) * 0.1;
                const double y = hoehe * 0.05 - (py + 0.6) * 0.1;
                leinwand.punkt(static_cast<float>(x), static_cast<float>(y), qRgb(n & 255, n >> 8, 7));
            }
        }
        bilder[i] = bild();
    }
    EXPECT_GT(skala::ansicht[0], skala::ansicht[1]) << "Xmin > Xmax";
    EXPECT_GT(skala::ansicht[2], skala::ansicht[3]) << "Ymin > Ymax";
    int gesetzt = 0;
    for (int y = 0; y < hoehe; ++y) {
        for (int x = 0; x < breite; ++x) {
            ASSERT_EQ(bilder[1].pixel(x, y), bilder[0].pixel(breite - 1 - x, hoehe - 1 - y))
                << x << "," << y;
            gesetzt += bilder[0].pixel(x, y) != Leinwand::hintergrund().rgb();
        }
    }
    EXPECT_GT(gesetzt, 500);
}

TEST_F(Skala, NegativerZoomEinzelnerPunkt) {
    // Worked by hand on a 200 x 150 canvas, 0.1 units a pixel:
    // zoom 0.1: x 5.05 -> pixel 150.5, y 7.05 -> pixel (7.5 - 7.05) * 10 = 4.5
    // zoom -0.1: pixel 49.5 and 145.5, the mirror of (150, 4) through the centre.
    haupt_mod::grundBreite = breite;
    haupt_mod::grundHoehe = hoehe;
    for (double z : {0.1, -0.1}) {
        skala::ansicht = skala::frischeAnsicht(z);
        skala::skalaSetzen(skala::ansicht);
        leinwand.loeschen();
        leinwand.punkt(5.05f, 7.05f, qRgb(9, 9, 9));
        const QImage b = bild();
        if (z > 0) EXPECT_EQ(b.pixel(150, 4), qRgb(9, 9, 9));
        else EXPECT_EQ(b.pixel(49, 145), qRgb(9, 9, 9));
    }
}

TEST_F(Skala, SkalaAnfangAufFrischerLeinwand) {
    Leinwand frisch;
    frisch.resize(400 + 2 * Leinwand::rand, 300 + 2 * Leinwand::rand);
    skala::leinwandSetzen(&frisch);
    skala::skalaAnfang();
    const double tx = 1440.0 / QApplication::primaryScreen()->logicalDotsPerInchX();
    const double ty = 1440.0 / QApplication::primaryScreen()->logicalDotsPerInchY();
    const double w = static_cast<float>(400 * tx), h = static_cast<float>(300 * ty);
    EXPECT_EQ(skala::ansicht, (Bereich{0, w, 0, h}));
    EXPECT_EQ(frisch.skalaLinks(), 0.0f);
    EXPECT_EQ(frisch.skalaOben(), static_cast<float>(h));
    EXPECT_EQ(frisch.skalaBreite(), static_cast<float>(w));
    EXPECT_EQ(frisch.skalaHoehe(), static_cast<float>(-h));
    if (tx == 15) {
        EXPECT_EQ(skala::ansicht[1], 6000);
        EXPECT_EQ(skala::ansicht[3], 4500);
    }
    skala::leinwandSetzen(&leinwand);
}

}  // namespace

// Whether the canvas can take a view: the values skalaSetzen hands it in
// single precision must be finite, width and height normal (not 0, not
// subnormal). Limits by hand: the smallest normal single is
// 1.1754943508222875e-38 (0x1p-126), the largest 3.4028234663852886e38
// (0x1.fffffep+127); a double rounds to that largest single below
// 0x1.ffffffp+127, half a unit above it, and to infinity from there on.
namespace {

struct DarstellbarFall {
    const char* name;
    Bereich b;
    bool darstellbar;
};

void PrintTo(const DarstellbarFall& f, std::ostream* os) { *os << f.name; }

class Darstellbar : public ::testing::TestWithParam<DarstellbarFall> {};

TEST_P(Darstellbar, NachEinfacherGenauigkeit) {
    EXPECT_EQ(skala::darstellbar(GetParam().b), GetParam().darstellbar);
}

const double nan = std::nan("");

const DarstellbarFall darstellbarFaelle[] = {
    {"square view", {-20, 20, -20, 20}, true},
    {"twips at start", {0, 5940, 0, 5940}, true},
    {"reversed by a negative zoom", {20, -20, 20, -20}, true},
    {"deep zoom resolved coarsely", {1, 1 + 1e-10, -1e-10, 0}, true},
    {"zero width", {1, 1, 0, 1}, false},
    {"zero height", {0, 1, 5, 5}, false},
    {"width all zero", {0, 0, 0, 0}, false},
    {"smallest normal width", {0, 0x1p-126, 0, 1}, true},
    {"smallest normal height", {0, 1, -0x1p-126, 0}, true},
    {"width just below smallest normal", {0, 1.17e-38, 0, 1}, false},
    {"subnormal height", {0, 1, 0, 1e-40}, false},
    {"width vanishing in single", {-2e-48, 2e-48, -2e-48, 2e-48}, false},
    {"largest single width", {0, 0x1.fffffep+127, 0, 1}, true},
    {"width rounding down to largest single", {0, 0x1.fffffe8p+127, 0, 1}, true},
    {"width half way to infinity", {0, 0x1.ffffffp+127, 0, 1}, false},
    {"height beyond single", {0, 1, -2e38, 2e38}, false},
    {"width beyond double", {-1e308, 1e308, 0, 1}, false},
    {"left beyond single", {-4e38, -3.9e38, 0, 1}, false},
    {"top beyond single", {0, 1, 3.9e38, 4e38}, false},
    {"right beyond single is not handed over", {3e38, 3.5e38, 0, 1}, true},
    {"not a number", {0, nan, 0, 1}, false},
    {"top not a number", {0, 1, 0, nan}, false},
};

INSTANTIATE_TEST_SUITE_P(Faelle, Darstellbar, ::testing::ValuesIn(darstellbarFaelle),
                         tabelle::NachName{});

}  // namespace
