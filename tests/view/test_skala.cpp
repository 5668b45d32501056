// The view rectangle and the canvas scale, and the display of the
// bounds.
#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "tests/tabelle.h"
#include "tests/view/hilfen.h"

namespace {

using skala::Bereich;

class Skala : public testhilfe::MitLeinwand {};

TEST(SkalaHilfen, RechteckUndMitte) {
    EXPECT_EQ(skala::rechteck(1, -2, 3.5, -4e300), (Bereich{1, -2, 3.5, -4e300}));
    EXPECT_EQ(skala::mitte(1, 3), 2.0);
    EXPECT_EQ(skala::mitte(-20, 20), 0.0);
    EXPECT_EQ(skala::mitte(5, 5), 5.0);
    EXPECT_EQ(skala::mitte(0.5, 0.25), 0.375);
}

TEST_F(Skala, FrischeAnsichtUndVerkleinern) {
    // A 400-pixel canvas with zoom 0.1, then Verkl. 1/2 and Verkl. 1/10.
    skala.ansicht = skala::frischeAnsicht(400, 400, 0.1);
    EXPECT_EQ(skala.ansicht, (Bereich{-20, 20, -20, 20}));
    skala.skalaSetzen(skala.ansicht);
    skala.ansicht = skala::verkleinert(skala.ansicht, 2);
    EXPECT_EQ(skala.ansicht, (Bereich{-40, 40, -40, 40}));
    skala.skalaSetzen(skala.ansicht);
    skala.ansicht = skala::verkleinert(skala.ansicht, 10);
    EXPECT_EQ(skala.ansicht, (Bereich{-400, 400, -400, 400}));
    skala.skalaSetzen(skala.ansicht);
    EXPECT_EQ(skala.ansichtBreite, 800.0);
    EXPECT_EQ(skala.ansichtHoehe, 800.0);
}

struct ZoomFall {
    const char* name;
    double gb, gh, z;
    Bereich erwartet;
};

void PrintTo(const ZoomFall& f, std::ostream* os) { *os << f.name; }

class FrischeAnsicht : public ::testing::TestWithParam<ZoomFall> {};

TEST_P(FrischeAnsicht, UmDenUrsprung) {
    const ZoomFall& f = GetParam();
    EXPECT_EQ(skala::frischeAnsicht(f.gb, f.gh, f.z), f.erwartet);
}

const ZoomFall zoomFaelle[] = {
    {"400 square zoom 0.1", 400, 400, 0.1, {-20, 20, -20, 20}},
    {"400 by 300 zoom 1", 400, 300, 1, {-200, 200, -150, 150}},
    {"400 square zoom 0.01", 400, 400, 0.01, {-2, 2, -2, 2}},
    {"400 square zoom 0.25", 400, 400, 0.25, {-50, 50, -50, 50}},
    {"600 square zoom 3", 600, 600, 3, {-900, 900, -900, 900}},
    {"negative zoom reverses both axes", 400, 400, -0.1, {20, -20, 20, -20}},
    {"odd sizes zoom 2", 401, 399, 2, {-401, 401, -399, 399}},
};

INSTANTIATE_TEST_SUITE_P(Faelle, FrischeAnsicht, ::testing::ValuesIn(zoomFaelle),
                         tabelle::NachName{});

struct VerkleinernFall {
    const char* name;
    Bereich vorher;
    double f;
    Bereich nachher;
};

void PrintTo(const VerkleinernFall& f, std::ostream* os) { *os << f.name; }

class Verkleinert : public testhilfe::MitLeinwand,
                    public ::testing::WithParamInterface<VerkleinernFall> {};

TEST_P(Verkleinert, UmDieMitte) {
    const VerkleinernFall& f = GetParam();
    skala.skalaSetzen(f.vorher);
    const float links = leinwand.skalaLinks(), oben = leinwand.skalaOben();
    const float w = leinwand.skalaBreite(), h = leinwand.skalaHoehe();
    EXPECT_EQ(skala::verkleinert(skala.ansicht, f.f), f.nachher);
    // It only works the view out: the view and the canvas's scale stay
    // until skalaSetzen.
    EXPECT_EQ(skala.ansicht, f.vorher);
    EXPECT_EQ(leinwand.skalaLinks(), links);
    EXPECT_EQ(leinwand.skalaOben(), oben);
    EXPECT_EQ(leinwand.skalaBreite(), w);
    EXPECT_EQ(leinwand.skalaHoehe(), h);
}

// By hand: the centre stays, width and height grow by f.
const VerkleinernFall verkleinernFaelle[] = {
    {"x 1 to 3, y 10 to 30, by 2", {1, 3, 10, 30}, 2, {0, 4, 0, 40}},
    {"plus minus 20 by 2", {-20, 20, -20, 20}, 2, {-40, 40, -40, 40}},
    {"plus minus 40 by 10", {-40, 40, -40, 40}, 10, {-400, 400, -400, 400}},
    {"unit square by 10", {0, 1, 0, 1}, 10, {-4.5, 5.5, -4.5, 5.5}},
    {"off centre by 2", {2, 6, -8, -4}, 2, {0, 8, -10, -2}},
    {"reversed stays reversed", {20, -20, 20, -20}, 2, {40, -40, 40, -40}},
};

INSTANTIATE_TEST_SUITE_P(Faelle, Verkleinert, ::testing::ValuesIn(verkleinernFaelle),
                         tabelle::NachName{});

struct SetzenFall {
    const char* name;
    Bereich b;
};

void PrintTo(const SetzenFall& f, std::ostream* os) { *os << f.name; }

class SkalaSetzen : public testhilfe::MitLeinwand,
                    public ::testing::WithParamInterface<SetzenFall> {};

TEST_P(SkalaSetzen, InEinfacherGenauigkeit) {
    const Bereich& b = GetParam().b;
    skala.skalaSetzen(b);
    EXPECT_EQ(skala.ansicht, b);
    EXPECT_EQ(skala.ansichtBreite, b[1] - b[0]);
    EXPECT_EQ(skala.ansichtHoehe, b[3] - b[2]);
    EXPECT_EQ(leinwand.skalaLinks(), static_cast<float>(b[0]));
    EXPECT_EQ(leinwand.skalaOben(), static_cast<float>(b[3]));
    EXPECT_EQ(leinwand.skalaBreite(), static_cast<float>(b[1] - b[0]));
    EXPECT_EQ(leinwand.skalaHoehe(), static_cast<float>(-(b[3] - b[2])));
}

const SetzenFall setzenFaelle[] = {
    {"square", {-20, 20, -20, 20}},
    {"fractions", {0.1, 0.7, -0.3, 1e-10}},
    {"x 1 to 3, y 10 to 30", {1, 3, 10, 30}},
    {"reversed", {20, -20, 20, -20}},
    {"more digits than a single holds",
     {-1.2345678901234567, 9.87654321012345, 1e-300, 3.3333333333333335}},
    {"huge", {-1e30, 1e30, -2e30, 2e30}},
};

INSTANTIATE_TEST_SUITE_P(Faelle, SkalaSetzen, ::testing::ValuesIn(setzenFaelle),
                         tabelle::NachName{});

TEST_F(Skala, EckenDerAnsicht) {
    // Top left is (Xmin, Ymax), bottom right (Xmax, Ymin).
    skala.skalaSetzen(skala::rechteck(-20, 20, -15, 15));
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
    QImage bilder[2];
    const double zooms[2] = {0.1, -0.1};
    for (int i = 0; i < 2; ++i) {
        skala.ansicht = skala::frischeAnsicht(breite, hoehe, zooms[i]);
        skala.skalaSetzen(skala.ansicht);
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
    EXPECT_GT(skala.ansicht[0], skala.ansicht[1]) << "Xmin > Xmax";
    EXPECT_GT(skala.ansicht[2], skala.ansicht[3]) << "Ymin > Ymax";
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
    for (double z : {0.1, -0.1}) {
        skala.ansicht = skala::frischeAnsicht(breite, hoehe, z);
        skala.skalaSetzen(skala.ansicht);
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
    skala::Skala frischeSkala(frisch, lauf);
    frischeSkala.skalaAnfang();
    const double tx = 1440.0 / QApplication::primaryScreen()->logicalDotsPerInchX();
    const double ty = 1440.0 / QApplication::primaryScreen()->logicalDotsPerInchY();
    const double w = static_cast<float>(400 * tx), h = static_cast<float>(300 * ty);
    EXPECT_EQ(frischeSkala.ansicht, (Bereich{0, w, 0, h}));
    EXPECT_EQ(frisch.skalaLinks(), 0.0f);
    EXPECT_EQ(frisch.skalaOben(), static_cast<float>(h));
    EXPECT_EQ(frisch.skalaBreite(), static_cast<float>(w));
    EXPECT_EQ(frisch.skalaHoehe(), static_cast<float>(-h));
    if (tx == 15) {
        EXPECT_EQ(frischeSkala.ansicht[1], 6000);
        EXPECT_EQ(frischeSkala.ansicht[3], 4500);
    }
    // Each view keeps to its own canvas: the fixture's is untouched, still
    // in its creation scale of twips from the top left.
    EXPECT_EQ(skala.ansicht, (Bereich{0, 0, 0, 0}));
    EXPECT_EQ(leinwand.skalaLinks(), 0.0f);
    EXPECT_EQ(leinwand.skalaOben(), 0.0f);
    EXPECT_FLOAT_EQ(leinwand.skalaBreite(), static_cast<float>(breite * tx));
    EXPECT_FLOAT_EQ(leinwand.skalaHoehe(), static_cast<float>(hoehe * ty));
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
    // The reason a view is refused is given for exactly the refused ones.
    EXPECT_EQ(skala::mangel(GetParam().b) == skala::Mangel::keiner, GetParam().darstellbar);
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

// Why a view is refused. Too large: a value handed over (left, top, width,
// height) at or beyond 0x1.ffffffp+127 in magnitude; that comes first. Else
// too thin: width, height or both not a normal single after rounding (0 or
// below 0x1p-126 in magnitude).
struct MangelFall {
    const char* name;
    Bereich b;
    skala::Mangel mangel;
};

void PrintTo(const MangelFall& f, std::ostream* os) { *os << f.name; }

class Mangel : public ::testing::TestWithParam<MangelFall> {};

TEST_P(Mangel, NachEinfacherGenauigkeit) {
    EXPECT_EQ(skala::mangel(GetParam().b), GetParam().mangel);
}

using M = skala::Mangel;

const MangelFall mangelFaelle[] = {
    // Width 4, height 4, edges -2 and 2: all normal singles.
    {"ordinary", {-2, 2, -2, 2}, M::keiner},
    // Width -4 and height 4 are normal too: a reversed view is fine.
    {"reversed", {2, -2, 2, -2}, M::keiner},
    // Width 5e37, left 3e38 below FLT_MAX; the right edge is not handed over.
    {"right edge beyond single", {3e38, 3.5e38, 0, 1}, M::keiner},
    {"smallest normal width and height", {0, 0x1p-126, 0, 0x1p-126}, M::keiner},
    // 1e-40 lies below 0x1p-126 (about 1.18e-38): a subnormal single.
    {"width 1e-40 height 5", {0, 1e-40, 0, 5}, M::zuSchmal},
    {"width 5 height 1e-40", {0, 5, 0, 1e-40}, M::zuNiedrig},
    {"both 1e-40", {0, 1e-40, 0, 1e-40}, M::zuKlein},
    {"zero width", {1, 1, 0, 1}, M::zuSchmal},
    {"zero height", {0, 1, 5, 5}, M::zuNiedrig},
    {"all zero", {0, 0, 0, 0}, M::zuKlein},
    // Width -1e-40: thin, whichever way round.
    {"reversed thin width", {1e-40, 0, 0, 5}, M::zuSchmal},
    {"width just below smallest normal", {0, 1.17e-38, 0, 1}, M::zuSchmal},
    {"height just below smallest normal", {0, 1, 0, 1.17e-38}, M::zuNiedrig},
    // 4e-48 rounds to 0 in single.
    {"vanishing in single", {-2e-48, 2e-48, -2e-48, 2e-48}, M::zuKlein},
    // 5e-324, the smallest subnormal double.
    {"width of a subnormal double", {0, 5e-324, 0, 1}, M::zuSchmal},
    // 1e39 is beyond FLT_MAX (about 3.4e38).
    {"width 1e39", {0, 1e39, 0, 1}, M::zuGross},
    {"height 1e39", {0, 1, 0, 1e39}, M::zuGross},
    // Width 4e38 from edges each within single.
    {"width beyond single from edges within", {-2e38, 2e38, 0, 1}, M::zuGross},
    {"left edge at 4e38", {-4e38, -3.9e38, 0, 1}, M::zuGross},
    {"top edge at 4e38", {0, 1, 3.9e38, 4e38}, M::zuGross},
    {"width half way to infinity", {0, 0x1.ffffffp+127, 0, 1}, M::zuGross},
    {"width beyond double", {-1e308, 1e308, 0, 1}, M::zuGross},
    // Too large comes before too thin.
    {"too wide and too low", {0, 1e39, 0, 1e-40}, M::zuGross},
    {"too thin and too high", {0, 1e-40, -2e38, 2e38}, M::zuGross},
    {"thin at a far edge", {-4e38, -4e38, 0, 1}, M::zuGross},
    {"not a number", {0, nan, 0, 1}, M::zuGross},
};

INSTANTIATE_TEST_SUITE_P(Faelle, Mangel, ::testing::ValuesIn(mangelFaelle),
                         tabelle::NachName{});

}  // namespace
