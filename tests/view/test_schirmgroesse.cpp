// The logical screen size: what Qt reports, corrected only where a
// compositor gives an output's pixels as its logical size at a scale above 1.
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <ostream>

#include "tests/tabelle.h"
#include "view/schirmgroesse.h"

namespace {

// One screen: Qt's reported size, what the output says, and the expected logical size.
struct Fall {
    const char* name;
    QSize qt;                         // QScreen::geometry().size()
    schirmgroesse::Ausgabe ausgabe;   // what wl_output says
    QSize erwartet;                   // worked out by hand
};

std::ostream& operator<<(std::ostream& o, const Fall& f) { return o << f.name; }

// Builds an output from its mode size, integer scale and transform; transform 0 means unrotated.
schirmgroesse::Ausgabe ausgabe(QSize modus, int faktor, int drehung = 0) {
    schirmgroesse::Ausgabe a;
    a.modus = modus;
    a.faktor = faktor;
    a.drehung = drehung;
    return a;
}

class Berichtigt : public ::testing::TestWithParam<Fall> {};

TEST_P(Berichtigt, GibtDieLogischeGroesse) {
    const Fall& f = GetParam();
    // When Qt's size equals the mode (swapped for 90 or 270 degrees), it is divided by the scale:
    // 3840 by 2160 at 2 gives 1920 by 1080. When it differs (1920 by 1080 against a 3840 by 2160
    // mode), or the scale is 1, or no mode is told, Qt's size stands.
    EXPECT_EQ(schirmgroesse::berichtigt(f.qt, f.ausgabe), f.erwartet);
}

// Transforms: 1 = 90, 3 = 270, 5 = flipped 90, 2 = 180 degrees.
INSTANTIATE_TEST_SUITE_P(
    Schirme, Berichtigt,
    ::testing::Values(
        Fall{"mutter physical 4K at 2", {3840, 2160}, ausgabe({3840, 2160}, 2), {1920, 1080}},
        Fall{"mutter physical full HD at 2", {1920, 1080}, ausgabe({1920, 1080}, 2), {960, 540}},
        Fall{"mutter physical 4K at 3", {3840, 2160}, ausgabe({3840, 2160}, 3), {1280, 720}},
        Fall{"mutter physical upright at 2", {2160, 3840}, ausgabe({3840, 2160}, 2, 1),
             {1080, 1920}},
        Fall{"mutter physical turned 270 at 2", {1080, 1920}, ausgabe({1920, 1080}, 2, 3),
             {540, 960}},
        Fall{"mutter physical flipped upright at 2", {2160, 3840}, ausgabe({3840, 2160}, 2, 5),
             {1080, 1920}},
        Fall{"mutter physical upside down at 2", {3840, 2160}, ausgabe({3840, 2160}, 2, 2),
             {1920, 1080}},
        Fall{"logical mode or KDE at 2", {1920, 1080}, ausgabe({3840, 2160}, 2), {1920, 1080}},
        Fall{"logical mode upright at 2", {1080, 1920}, ausgabe({3840, 2160}, 2, 1),
             {1080, 1920}},
        Fall{"fractional 1.5 told as 2", {2560, 1440}, ausgabe({3840, 2160}, 2), {2560, 1440}},
        Fall{"scale 1", {1920, 1080}, ausgabe({1920, 1080}, 1), {1920, 1080}},
        Fall{"no mode told", {1920, 1080}, ausgabe({}, 2), {1920, 1080}}),
    tabelle::NachName{});

// Offscreen (and X11) the size is Qt's, without asking anyone.
TEST(Logisch, AusserhalbWaylandQtsGeometrie) {
    QScreen* s = QGuiApplication::primaryScreen();
    // Stops the test if there is no primary screen, before it is dereferenced.
    ASSERT_NE(s, nullptr);
    // Off Wayland, logisch must return the screen's geometry size unchanged.
    EXPECT_EQ(schirmgroesse::logisch(s), s->geometry().size());
}

}  // namespace
