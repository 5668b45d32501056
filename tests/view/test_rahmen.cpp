// The marking rectangle.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/tabelle.h"
#include "tests/view/hilfen.h"

namespace {

using skala::Bereich;
using testhilfe::bitGleich;

class SkalaRahmen : public testhilfe::MitLeinwand {
protected:
    void SetUp() override {
        // A view with y growing upwards and a picture under the marking.
        skala.skalaSetzen(skala::rechteck(-10, 10, -7.5, 7.5));
        // A seeded picture makes every test start from the same pixels, and a varied picture lets
        // bitGleich show that erasing restores each pixel exactly.
        testhilfe::rauschen(leinwand, 42);
    }
    // In these tests rahmenGezeichnet is -1 while an outline is on the canvas and 0 otherwise.
    bool gezeichnet() const { return skala.rahmenGezeichnet != 0; }
};

// One drag: a call with -1 sets the anchor, and later calls with 0 move the free corner.
struct Zug {
    const char* name;
    float ax, ay;  // anchor
    float bx, by;  // where the drag ends
};

void PrintTo(const Zug& z, std::ostream* os) { *os << z.name; }

class SkalaRahmenZug : public SkalaRahmen, public ::testing::WithParamInterface<Zug> {};

// The four drags below share one rectangle, so the ordered result must match whichever corner the
// drag starts from.
TEST_P(SkalaRahmenZug, JedeRichtungGibtDasselbeRechteck) {
    const Zug& z = GetParam();
    skala.rahmenZiehen(z.ax, z.ay, -1);
    // This move lies between the two corners, and its outline has to be gone once the drag ends.
    skala.rahmenZiehen((z.ax + z.bx) / 2, z.ay + 1, 0);  // on the way
    skala.rahmenZiehen(z.bx, z.by, 0);
    EXPECT_TRUE(gezeichnet());
    // rahmen keeps the corners as dragged (anchor x, end x, anchor y, end y), so "upper right to
    // lower left" stores {4, -3, 5, -2}; rahmenRechteck then orders this into {-3, 4, -2, 5}.
    EXPECT_EQ(skala.rahmen, (Bereich{z.ax, z.bx, z.ay, z.by}));
    EXPECT_EQ(skala.rahmenRechteck(), (Bereich{-3, 4, -2, 5}));
    // Erases the outline so the next case starts from the same state.
    skala.rahmenZiehen(0, 0, -1);
}

// Each pair of opposite corners of x -3 to 4, y -2 to 5 is dragged.
const Zug zuege[] = {
    {"lower left to upper right", -3, -2, 4, 5},
    {"upper right to lower left", 4, 5, -3, -2},
    {"upper left to lower right", -3, 5, 4, -2},
    {"lower right to upper left", 4, -2, -3, 5},
};

INSTANTIATE_TEST_SUITE_P(Zuege, SkalaRahmenZug, ::testing::ValuesIn(zuege), tabelle::NachName{});

// Corners in any order come back ordered; a rectangle of no width or no
// height is (0, 0, 0, 0).
struct RechteckFall {
    const char* name;
    Bereich rahmen;
    Bereich erwartet;
};

void PrintTo(const RechteckFall& f, std::ostream* os) { *os << f.name; }

class SkalaRahmenRechteck : public SkalaRahmen,
                            public ::testing::WithParamInterface<RechteckFall> {};

TEST_P(SkalaRahmenRechteck, Geordnet) {
    skala.rahmen = GetParam().rahmen;
    EXPECT_EQ(skala.rahmenRechteck(), GetParam().erwartet);
}

// For example "both reversed" swaps 2,1 to 1,2 and 4,3 to 3,4. "zero width" has x 1 to 1 and gives
// all zeros even though its height is 1.
const RechteckFall rechteckFaelle[] = {
    {"in order", {1, 2, 3, 4}, {1, 2, 3, 4}},
    {"both reversed", {2, 1, 4, 3}, {1, 2, 3, 4}},
    {"negative and fractional", {-1.5, -2.5, 0.25, -0.25}, {-2.5, -1.5, -0.25, 0.25}},
    {"zero width", {1, 1, 3, 4}, {0, 0, 0, 0}},
    {"zero height", {1, 2, 3, 3}, {0, 0, 0, 0}},
    {"all zero", {0, 0, 0, 0}, {0, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Faelle, SkalaRahmenRechteck, ::testing::ValuesIn(rechteckFaelle),
                         tabelle::NachName{});

// An anchor alone is a rectangle of no size: nothing is drawn and the drawing mode goes back to
// copy.
TEST_F(SkalaRahmen, KlickOhneBewegungZeichnetNichts) {
    const QImage vorher = bild();
    skala.rahmenZiehen(2.5f, 1.5f, -1);
    EXPECT_FALSE(gezeichnet());
    EXPECT_EQ(skala.rahmenGezeichnet, 0);
    EXPECT_TRUE(bitGleich(bild(), vorher));
    EXPECT_EQ(skala.rahmen, (Bereich{2.5, 2.5, 1.5, 1.5}));
    EXPECT_EQ(skala.rahmenRechteck(), (Bereich{0, 0, 0, 0}));
    EXPECT_EQ(leinwand.zeichenmodus(), Leinwand::modusKopie);
}

// Each changed pixel must be the old one with its red, green and blue bits flipped and alpha kept,
// so drawing the same outline twice gives back the picture.
TEST_F(SkalaRahmen, ZiehenZeichntInXorUndWeiss) {
    const QImage vorher = bild();
    skala.rahmenZiehen(-3, -2, -1);
    skala.rahmenZiehen(4, 5, 0);
    EXPECT_EQ(skala.rahmenGezeichnet, -1);
    EXPECT_EQ(leinwand.zeichenmodus(), Leinwand::modusKopie) << "mode back to copy";
    const QImage mit = bild();
    int n = 0;
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x)
            if (mit.pixel(x, y) != vorher.pixel(x, y)) {
                ++n;
                EXPECT_EQ(mit.pixel(x, y), vorher.pixel(x, y) ^ 0x00FFFFFFu);
            }
    // The outline of 7 x 7 world units on 10 pixels a unit: about 4 * 70 pixels.
    EXPECT_GT(n, 4 * 65);
    EXPECT_LT(n, 4 * 75);
    // Each move erases the old outline: one more move leaves just the new one.
    skala.rahmenZiehen(6, 5, 0);
    skala.rahmenZiehen(4, 5, 0);
    EXPECT_TRUE(bitGleich(bild(), mit));
}

TEST_F(SkalaRahmen, ZurueckAufDieAnkerlinieLoescht) {
    const QImage vorher = bild();
    // A free corner on the anchor's x (-3) gives width 0, and one on its y (-2) gives height 0.
    for (int achse = 0; achse < 2; ++achse) {
        SCOPED_TRACE(achse == 0 ? "anchor X" : "anchor Y");
        skala.rahmenZiehen(-3, -2, -1);
        skala.rahmenZiehen(4, 5, 0);
        ASSERT_TRUE(gezeichnet());
        if (achse == 0) skala.rahmenZiehen(-3, 6, 0);
        else skala.rahmenZiehen(6, -2, 0);
        EXPECT_EQ(skala.rahmenGezeichnet, 0);
        EXPECT_TRUE(bitGleich(bild(), vorher));
        EXPECT_EQ(skala.rahmenRechteck(), (Bereich{0, 0, 0, 0}));
        // Moving off the line draws again.
        skala.rahmenZiehen(1, 1, 0);
        EXPECT_TRUE(gezeichnet());
        skala.rahmenZiehen(0, 0, -1);
        EXPECT_TRUE(bitGleich(bild(), vorher));
    }
}

// After the erase the image matches the one before marking. A second erase finds nothing drawn, so
// it changes nothing.
TEST_F(SkalaRahmen, LoeschaufrufRaeumtAuf) {
    const QImage vorher = bild();
    skala.rahmenZiehen(-3, -2, -1);
    skala.rahmenZiehen(4, 5, 0);
    ASSERT_TRUE(gezeichnet());
    ASSERT_FALSE(bitGleich(bild(), vorher));
    skala.rahmenZiehen(0, 0, -1);
    EXPECT_EQ(skala.rahmenGezeichnet, 0);
    EXPECT_EQ(skala.rahmen, (Bereich{0, 0, 0, 0}));
    EXPECT_TRUE(bitGleich(bild(), vorher)) << "the image after erasing equals the one before marking";
    // A second erase call changes nothing.
    skala.rahmenZiehen(0, 0, -1);
    EXPECT_TRUE(bitGleich(bild(), vorher));
    EXPECT_EQ(skala.rahmenGezeichnet, 0);
}

TEST_F(SkalaRahmen, RahmenEntfernenIstDerLoeschaufruf) {
    const QImage vorher = bild();
    skala.rahmenZiehen(-3, -2, -1);
    skala.rahmenZiehen(4, 5, 0);
    ASSERT_TRUE(gezeichnet());
    skala.rahmenEntfernen();
    EXPECT_EQ(skala.rahmenGezeichnet, 0);
    EXPECT_EQ(skala.rahmen, (Bereich{0, 0, 0, 0}));
    EXPECT_TRUE(bitGleich(bild(), vorher));
    EXPECT_EQ(leinwand.zeichenmodus(), Leinwand::modusKopie);
    // While the run goes on it leaves a marking alone, as rahmenZiehen does.
    skala.rahmenZiehen(-3, -2, -1);
    skala.rahmenZiehen(4, 5, 0);
    const QImage mit = bild();
    // -1 marks the run as going, and rahmenEntfernen then leaves both the corners and the outline
    // as they were.
    lauf.laeuftSetzen(-1);
    skala.rahmenEntfernen();
    EXPECT_EQ(skala.rahmenGezeichnet, -1);
    EXPECT_EQ(skala.rahmen, (Bereich{-3, 4, -2, 5}));
    EXPECT_TRUE(bitGleich(bild(), mit));
}

// The erase call leaves rahmen at {0, 0, 0, 0}, so a move with no new anchor drags from the
// origin.
TEST_F(SkalaRahmen, NachDemLoeschenAnkerImUrsprung) {
    skala.rahmenZiehen(0, 0, -1);
    const QImage vorher = bild();
    // A left-button move without a new mouse-down.
    skala.rahmenZiehen(4, 5, 0);
    EXPECT_TRUE(gezeichnet());
    EXPECT_EQ(skala.rahmen, (Bereich{0, 4, 0, 5}));
    EXPECT_EQ(skala.rahmenRechteck(), (Bereich{0, 4, 0, 5}));
    skala.rahmenZiehen(0, 0, -1);
    EXPECT_TRUE(bitGleich(bild(), vorher));
}

// While the run goes, anchor calls, move calls and erase calls are all ignored.
TEST_F(SkalaRahmen, WaehrendDesLaufsPassiertNichts) {
    skala.rahmenZiehen(-3, -2, -1);
    skala.rahmenZiehen(4, 5, 0);
    ASSERT_TRUE(gezeichnet());
    const QImage mit = bild();
    const Bereich ecken = skala.rahmen;
    lauf.laeuftSetzen(-1);
    for (int neu : {-1, 0}) {
        skala.rahmenZiehen(1, 1, static_cast<int16_t>(neu));
        skala.rahmenZiehen(0, 0, -1);
        EXPECT_EQ(skala.rahmen, ecken);
        EXPECT_EQ(skala.rahmenGezeichnet, -1);
        EXPECT_TRUE(bitGleich(bild(), mit));
        EXPECT_EQ(leinwand.zeichenmodus(), Leinwand::modusKopie);
    }
    // Only -1 counts as running: 0 lets it act again.
    lauf.laeuftSetzen(0);
    const QImage vorher = bild();
    skala.rahmenZiehen(0, 0, -1);
    EXPECT_EQ(skala.rahmenGezeichnet, 0);
    // The image changes because the erase call has now removed the outline that was still shown.
    EXPECT_FALSE(bitGleich(bild(), vorher));
}

TEST_F(SkalaRahmen, RahmenUeberDenRandHinaus) {
    // Dragged beyond the canvas (the view is +-10 by +-7.5).
    const QImage vorher = bild();
    skala.rahmenZiehen(-5, -5, -1);
    // Corners far outside the view, even 1e30, still draw. Erasing restores the picture exactly,
    // so the outline drawn and the one erased agree.
    skala.rahmenZiehen(50, 40, 0);
    EXPECT_TRUE(gezeichnet());
    EXPECT_FALSE(bitGleich(bild(), vorher));
    skala.rahmenZiehen(1e30f, -1e30f, 0);
    EXPECT_TRUE(gezeichnet());
    skala.rahmenZiehen(0, 0, -1);
    EXPECT_TRUE(bitGleich(bild(), vorher));
}

// Anchor (4, -2) and end (-3, 5) order to {-3, 4, -2, 5}. With y upwards the canvas gets top 5,
// width 7 and height -7.
TEST_F(SkalaRahmen, RestartRechteckWirdDieAnsicht) {
    // The ordered rectangle set as the view: the canvas's corners are its corners.
    skala.rahmenZiehen(4, -2, -1);
    skala.rahmenZiehen(-3, 5, 0);
    const Bereich b = skala.rahmenRechteck();
    skala.rahmenZiehen(0, 0, -1);
    skala.skalaSetzen(b);
    EXPECT_EQ(skala.ansicht, (Bereich{-3, 4, -2, 5}));
    EXPECT_EQ(leinwand.skalaLinks(), -3.0f);
    EXPECT_EQ(leinwand.skalaOben(), 5.0f);
    EXPECT_EQ(leinwand.skalaBreite(), 7.0f);
    EXPECT_EQ(leinwand.skalaHoehe(), -7.0f);
}

}  // namespace
