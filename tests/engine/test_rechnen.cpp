// The iteration, the divergence exit and the run loop.
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/hilfen.h"
#include "tests/tabelle.h"

namespace {

using testhilfe::bahn;
using testhilfe::gesetztePixel;
using testhilfe::gleicheBits;
using testhilfe::Vorgabe;

using Rechnen = testhilfe::MitZiel;

// Rows named by their N.
std::string nachN(const ::testing::TestParamInfo<int32_t>& i) {
    std::string name = "N";
    name += std::to_string(i.param);  // "N" + ... trips GCC 12's -Wrestrict at -O3
    return name;
}

TEST(RechnenVorzeichen, NullIstPositiv) {
    EXPECT_EQ(fraktal::vorzeichen(0.0), 1.0);
    EXPECT_EQ(fraktal::vorzeichen(-0.0), 1.0);
    EXPECT_EQ(fraktal::vorzeichen(1e-300), 1.0);
    EXPECT_EQ(fraktal::vorzeichen(-1e-300), -1.0);
    EXPECT_EQ(fraktal::vorzeichen(-5), -1.0);
    EXPECT_EQ(fraktal::vorzeichen(7), 1.0);
}

// The orbit computed batch by batch must equal the plain evaluation, bit for
// bit, over 100,000 steps.
struct BahnFall {
    const char* name;
    const Vorgabe* v;
    int32_t n;  // points per colour minus one
};

void PrintTo(const BahnFall& f, std::ostream* os) { *os << f.name; }

class Bahn : public testhilfe::MitZiel, public ::testing::WithParamInterface<BahnFall> {};

TEST_P(Bahn, GleichtDerFormelBitFuerBit) {
    constexpr size_t schritte = 100000;
    const BahnFall& fall = GetParam();
    const auto erwartet = bahn(*fall.v, schritte + static_cast<size_t>(fall.n) + 2);
    laden(*fall.v, fall.n);
    lauf.laeuftSetzen(-1);
    size_t getan = 0;
    int stapel = 0;
    while (getan < schritte) {
        ASSERT_TRUE(lauf.stapel()) << "diverged in batch " << stapel;
        ++stapel;
        getan += static_cast<size_t>(fall.n) + 1;
        ASSERT_LT(getan, erwartet.size());
        ASSERT_TRUE(gleicheBits(lauf.xn, erwartet[getan].x)) << "batch " << stapel;
        ASSERT_TRUE(gleicheBits(lauf.yn, erwartet[getan].y)) << "batch " << stapel;
        ASSERT_TRUE(gleicheBits(lauf.xAlt, erwartet[getan - 1].x)) << "batch " << stapel;
        ASSERT_TRUE(gleicheBits(lauf.yAlt, erwartet[getan - 1].y)) << "batch " << stapel;
    }
    EXPECT_EQ(protokoll.divergenzen, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Vorgaben, Bahn,
    ::testing::Values(BahnFall{"TeilchenspurZehnStapel", &testhilfe::teilchenspur, 9999},
                      BahnFall{"TeilchenspurEinStapel", &testhilfe::teilchenspur, 99999},
                      BahnFall{"PfefferkuchenmannZehnStapel", &testhilfe::pfefferkuchenmann, 9999},
                      BahnFall{"Pfefferkuchenmann1001erStapel", &testhilfe::pfefferkuchenmann, 1000},
                      BahnFall{"Muster1ZehnStapel", &testhilfe::muster1, 9999}),
    [](const ::testing::TestParamInfo<BahnFall>& i) { return std::string(i.param.name); });

TEST_F(Rechnen, ZufaelligeFaktorenSchrittFuerSchritt) {
    // Every term non-zero, signs of X both ways and zero: single steps of the
    // engine against the formula, bit for bit.
    std::mt19937_64 zufall(12345);
    std::uniform_real_distribution<double> gleich(-2.0, 2.0);
    lauf.laeuftSetzen(-1);
    for (int fall = 0; fall < 20000; ++fall) {
        Vorgabe v{};
        for (double& f : v.f) f = gleich(zufall);
        v.startX = fall % 10 == 0 ? 0.0 : gleich(zufall);
        v.startY = gleich(zufall);
        const int32_t n = fall % 4;  // 1 to 4 points
        const auto erwartet = bahn(v, static_cast<size_t>(n) + 2);
        laden(v, n);
        ASSERT_TRUE(lauf.stapel()) << fall;
        ASSERT_TRUE(gleicheBits(lauf.xn, erwartet[n + 1].x)) << "case " << fall;
        ASSERT_TRUE(gleicheBits(lauf.yn, erwartet[n + 1].y)) << "case " << fall;
    }
}

TEST_F(Rechnen, JederBahnpunktWirdGezeichnet) {
    // The gingerbread man at zoom 0.1 on a 400-pixel canvas: every point of
    // the first 3003 lands on exactly its own pixel, and nothing else is set.
    ansichtSetzen(-20, 20, -20, 20);
    const auto erwartet = bahn(testhilfe::pfefferkuchenmann, 3003);
    laden(testhilfe::pfefferkuchenmann, 1000);
    lauf.laeuftSetzen(-1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(lauf.stapel());
    const auto pixel = erwartetePixel(erwartet, 0, 3003);
    EXPECT_GT(pixel.size(), 100u);
    EXPECT_EQ(gesetztePixel(bild()), pixel);
    // The rows marked as drawn in are exactly the rows of those pixels.
    EXPECT_EQ(leinwand.markierteZeilen(), testhilfe::zeilenVon(pixel));
}

class StapelGroesse : public testhilfe::MitZiel, public ::testing::WithParamInterface<int32_t> {};

// A batch of N + 1 points ends on orbit point N + 1.
TEST_P(StapelGroesse, HatNPlusEinsPunkte) {
    const int32_t n = GetParam();
    const auto erwartet = bahn(testhilfe::teilchenspur, 20);
    lauf.laeuftSetzen(-1);
    laden(testhilfe::teilchenspur, n);
    ASSERT_TRUE(lauf.stapel());
    EXPECT_TRUE(gleicheBits(lauf.xn, erwartet[static_cast<size_t>(n) + 1].x));
    EXPECT_TRUE(gleicheBits(lauf.yn, erwartet[static_cast<size_t>(n) + 1].y));
    EXPECT_EQ(gesetztePixel(bild()), erwartetePixel(erwartet, 0, static_cast<size_t>(n) + 1));
    EXPECT_EQ(lauf.k, n + 1.0);
}

INSTANTIATE_TEST_SUITE_P(N, StapelGroesse, ::testing::Values(0, 1, 2, 7),
                         nachN);

TEST_F(Rechnen, KeinPunktBeiNegativemN) {
    // N < 0: no point at all, the orbit stays where it is.
    lauf.laeuftSetzen(-1);
    laden(testhilfe::teilchenspur, -1);
    ASSERT_TRUE(lauf.stapel());
    EXPECT_EQ(lauf.xn, 0.0);
    EXPECT_EQ(lauf.yn, 0.0);
    EXPECT_TRUE(gesetztePixel(bild()).empty());
    EXPECT_TRUE(leinwand.markierteZeilen().empty());
}

TEST_F(Rechnen, NegativesNDivergiertAuchAusserhalbNicht) {
    // N < 0 plots nothing, so even a start beyond single precision is no
    // divergence.
    lauf.laeuftSetzen(-1);
    laden(Vorgabe{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1e39, 0}, -1);
    EXPECT_TRUE(lauf.stapel());
    EXPECT_EQ(lauf.xn, 1e39);
    EXPECT_EQ(protokoll.divergenzen, 0);
    EXPECT_EQ(lauf.laeuftWert(), -1);
}

TEST_F(Rechnen, StartJenseitsVonSingleIstDivergenzOhnePunkt) {
    // The first point to plot no longer fits single precision: the exit,
    // before anything is drawn.
    lauf.laeuftSetzen(-1);
    laden(Vorgabe{{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, -1e39}, 5);
    EXPECT_FALSE(lauf.stapel());
    EXPECT_EQ(lauf.xn, 0.0);
    EXPECT_EQ(lauf.yn, -1e39);
    EXPECT_EQ(protokoll.divergenzen, 1);
    EXPECT_TRUE(gesetztePixel(bild()).empty());
}

// Any flag other than -1 leaves the batch after its first point.
struct FlagFall {
    const char* name;
    int16_t laeuft;
};

void PrintTo(const FlagFall& f, std::ostream* os) { *os << f.name; }

class StapelOhneLaufFlag : public testhilfe::MitZiel,
                          public ::testing::WithParamInterface<FlagFall> {};

TEST_P(StapelOhneLaufFlag, EndetNachDemErstenPunkt) {
    const auto erwartet = bahn(testhilfe::teilchenspur, 3);
    laden(testhilfe::teilchenspur, 9);
    lauf.laeuftSetzen(GetParam().laeuft);
    ASSERT_TRUE(lauf.stapel());
    EXPECT_TRUE(stehtAuf(erwartet, 1));
    EXPECT_EQ(gesetztePixel(bild()), erwartetePixel(erwartet, 0, 1));
    EXPECT_EQ(lauf.laeuftWert(), GetParam().laeuft) << "the batch leaves the flag alone";
}

INSTANTIATE_TEST_SUITE_P(Flags, StapelOhneLaufFlag,
                         ::testing::Values(FlagFall{"Null", 0}, FlagFall{"Eins", 1},
                                           FlagFall{"MinusZwei", -2}),
                         tabelle::NachName{});

// X runs 0, 1, 2, 5, 26, 677, 458330, ~2.1e11, ~4.4e22, ~1.9e45: the tenth
// point no longer fits single precision.
TEST(RechnenDivergenz, DieBahnDerFormel) {
    const auto b = bahn(testhilfe::divergent, 10);
    const double x[9] = {0, 1, 2, 5, 26, 677, 458330, 210066388901.0, 4.4127887745906175e22};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(b[i].x, x[i]) << i;
    for (int i = 0; i < 9; ++i) EXPECT_LE(std::fabs(b[i].x), FLT_MAX) << i;
    EXPECT_GT(b[9].x, FLT_MAX);
    EXPECT_TRUE(std::isfinite(b[9].x));
}

struct DivergenzFall {
    const char* name;
    double xmin, xmax, ymin, ymax;
};

void PrintTo(const DivergenzFall& f, std::ostream* os) { *os << f.name; }

class DivergenzAnsicht : public testhilfe::MitZiel,
                         public ::testing::WithParamInterface<DivergenzFall> {
protected:
    void SetUp() override {
        const DivergenzFall& fall = GetParam();
        ansichtSetzen(fall.xmin, fall.xmax, fall.ymin, fall.ymax);
    }
};

TEST_P(DivergenzAnsicht, ImErstenStapelBeiFarbindex3) {
    const auto b = bahn(testhilfe::divergent, 10);
    laden(testhilfe::divergent, 1000);
    lauf.laeuftSetzen(-1);
    EXPECT_FALSE(lauf.stapel());
    EXPECT_EQ(lauf.laeuftWert(), 0);
    EXPECT_EQ(protokoll.divergenzen, 1);
    EXPECT_EQ(protokoll.laeuftBeiSignal, 0) << "laeuft must be cleared before the signal";
    EXPECT_FALSE(protokoll.antriebBeiSignal) << "the driver must be stopped before the signal";
    EXPECT_EQ(leinwand.gezeigt, 1) << "a stopped run is shown at once";
    // The run stopped at the tenth point: it is the current point.
    EXPECT_TRUE(gleicheBits(lauf.xn, b[9].x));
    EXPECT_TRUE(gleicheBits(lauf.xAlt, b[8].x));
    // Exactly the in-view points among the first nine are on the canvas,
    // all in the batch colour.
    const QImage i = bild();
    const auto erwartet = erwartetePixel(b, 0, 9);
    EXPECT_FALSE(erwartet.empty());
    EXPECT_EQ(gesetztePixel(i), erwartet);
    for (const auto& [px, py] : erwartet)
        EXPECT_EQ(i.pixel(px, py) | 0xFF000000u, lauf.farbe | 0xFF000000u);
    EXPECT_EQ(leinwand.markierteZeilen(), testhilfe::zeilenVon(erwartet));
}

TEST_P(DivergenzAnsicht, ImFuenftenStapelBeiFarbindex0) {
    const auto b = bahn(testhilfe::divergent, 10);
    laden(testhilfe::divergent, *fraktal::punkteAusFarbindex(0));
    lauf.laeuftSetzen(-1);
    for (int s = 1; s <= 4; ++s) {
        EXPECT_TRUE(lauf.stapel()) << "batch " << s;
        EXPECT_EQ(protokoll.divergenzen, 0) << "batch " << s;
        EXPECT_EQ(lauf.laeuftWert(), -1);
    }
    EXPECT_FALSE(lauf.stapel()) << "batch 5";
    EXPECT_EQ(protokoll.divergenzen, 1);
    EXPECT_EQ(protokoll.laeuftBeiSignal, 0);
    EXPECT_FALSE(protokoll.antriebBeiSignal);
    EXPECT_EQ(lauf.laeuftWert(), 0);
    EXPECT_EQ(gesetztePixel(bild()), erwartetePixel(b, 0, 9));
}

TEST_P(DivergenzAnsicht, ImZehntenStapelBeiEinemPunktJeStapel) {
    // One point a batch: the ninth batch plots point 8 and computes point 9,
    // beyond single precision, as its last step; the tenth batch takes its
    // colour and ends at once, before plotting anything.
    const auto b = bahn(testhilfe::divergent, 10);
    laden(testhilfe::divergent, 0);
    lauf.samenSetzen(0);
    lauf.laeuftSetzen(-1);
    for (int s = 1; s <= 9; ++s) ASSERT_TRUE(lauf.stapel()) << "batch " << s;
    EXPECT_EQ(protokoll.divergenzen, 0);
    EXPECT_TRUE(stehtAuf(b, 9));
    const QImage vorher = bild();
    EXPECT_FALSE(lauf.stapel()) << "batch 10";
    EXPECT_EQ(protokoll.divergenzen, 1);
    EXPECT_EQ(lauf.laeuftWert(), 0);
    EXPECT_EQ(lauf.naechsterSamen(), 10u);
    EXPECT_EQ(lauf.farbe, testhilfe::farbeAusSamen(9));
    EXPECT_TRUE(stehtAuf(b, 9)) << "the orbit does not move";
    EXPECT_EQ(bild(), vorher);
    EXPECT_EQ(gesetztePixel(vorher), erwartetePixel(b, 0, 9));
}

// A view where the small points fall on separate pixels, and a huge one
// where every point up to 4.4e22 maps somewhere.
INSTANTIATE_TEST_SUITE_P(
    Ansichten, DivergenzAnsicht,
    ::testing::Values(DivergenzFall{"FeineAnsicht", -0.25, 999.75, -499.5, 500.5},
                      DivergenzFall{"RiesigeAnsicht", -1e23, 1e23, -1e23, 1e23}),
    [](const ::testing::TestParamInfo<DivergenzFall>& i) { return std::string(i.param.name); });

TEST_F(Rechnen, DiePixelDerFeinenAnsicht) {
    // Worked by hand for the fine view: x pixels 0.4 per unit from -0.25,
    // y = 0 at pixel 200.2.
    const auto b = bahn(testhilfe::divergent, 10);
    ansichtSetzen(-0.25, 999.75, -499.5, 500.5);
    const std::set<std::pair<int, int>> vonHand{{0, 200}, {2, 200}, {10, 200}, {270, 200}};
    EXPECT_EQ(erwartetePixel(b, 0, 9), vonHand);
}

class DivergenzImLauf : public testhilfe::MitZiel, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DivergenzImLauf, UeberDieEreignisschleife) {
    const auto b = bahn(testhilfe::divergent, 10);
    ansichtSetzen(-1e23, 1e23, -1e23, 1e23);
    laden(testhilfe::divergent, GetParam());
    lauf.laeuftSetzen(-1);
    lauf.rechnen();
    ASSERT_TRUE(testhilfe::wartenBis([&] { return lauf.laeuftWert() == 0; }))
        << "the run did not end";
    const QImage danach = bild();
    const double xDanach = lauf.xn;
    // Nothing runs any more: no second signal, no drawing.
    testhilfe::drehen(30);
    EXPECT_EQ(protokoll.divergenzen, 1);
    EXPECT_EQ(protokoll.laeuftBeiSignal, 0);
    EXPECT_FALSE(protokoll.antriebBeiSignal);
    EXPECT_EQ(testhilfe::aktiveTreiber(lauf), 0);
    EXPECT_EQ(bild(), danach);
    EXPECT_TRUE(gleicheBits(lauf.xn, xDanach));
    EXPECT_TRUE(gleicheBits(lauf.xn, b[9].x));
    EXPECT_EQ(gesetztePixel(danach), erwartetePixel(b, 0, 9));
}

INSTANTIATE_TEST_SUITE_P(N, DivergenzImLauf, ::testing::Values(0, 1, 1000),
                         nachN);

TEST_F(Rechnen, UeberlaufDerDoubleRechnungIstDivergenz) {
    // x*x overflows the double range in step 5 while x itself still fits single
    // precision (F4 = 1e300): the assignment to xn never happens.
    Vorgabe v{{0, 0, 0, 1e300, 0, 0, 0, 0, 0, 0}, 1e10, 0};
    laden(v, 1000);
    lauf.laeuftSetzen(-1);
    EXPECT_FALSE(lauf.stapel());
    EXPECT_EQ(protokoll.divergenzen, 1);
    EXPECT_EQ(lauf.laeuftWert(), 0);
    EXPECT_EQ(lauf.xn, 1e10);
    EXPECT_TRUE(std::isfinite(lauf.yn));

    // Y overflows (F10 = 1e300, x = 1e10): xn has its new value, yn the old one.
    Vorgabe w{{0.5, 0, 0, 0, 0, 0, 0, 0, 0, 1e300}, 1e10, 0};
    laden(w, 1000);
    lauf.laeuftSetzen(-1);
    EXPECT_FALSE(lauf.stapel());
    EXPECT_EQ(protokoll.divergenzen, 2);
    EXPECT_EQ(protokoll.laeuftBeiSignal, 0);
    EXPECT_EQ(lauf.xn, 0.5);
    EXPECT_EQ(lauf.yn, 0.0);
}

TEST_F(Rechnen, OhneEmpfaengerHaeltDieDivergenzTrotzdem) {
    // Nobody listens to the signal: the exit still clears the flag and stops.
    ASSERT_TRUE(QObject::disconnect(&lauf, &fraktal::Lauf::divergiert, nullptr, nullptr));
    laden(testhilfe::divergent, 1000);
    lauf.laeuftSetzen(-1);
    EXPECT_FALSE(lauf.stapel());
    EXPECT_EQ(lauf.laeuftWert(), 0);
    EXPECT_FALSE(lauf.antriebAktiv());
    EXPECT_EQ(protokoll.divergenzen, 0);
}

TEST_F(Rechnen, AufeinanderfolgendeStapelHabenVerschiedeneFarben) {
    // Seeds from 0: every batch's colour is known beforehand, and each batch
    // takes exactly the next seed.
    lauf.samenSetzen(0);
    laden(testhilfe::teilchenspur, *fraktal::punkteAusFarbindex(0));
    lauf.laeuftSetzen(-1);
    for (uint64_t i = 0; i < 1000; ++i) {
        ASSERT_NE(testhilfe::farbeAusSamen(i), testhilfe::farbeAusSamen(i + 1)) << "seeds " << i << ", " << i + 1;
        ASSERT_TRUE(lauf.stapel());
        EXPECT_EQ(lauf.farbe, testhilfe::farbeAusSamen(i)) << "batch " << i;
        EXPECT_EQ(lauf.naechsterSamen(), i + 1);
    }
    // By hand from the published first outputs of splitmix64 for seed 0
    // (e220a8397b1dcdaf, 6e789e6aa1b965f4, 06c45d188009454f).
    EXPECT_EQ(testhilfe::farbeAusSamen(0), 0xffe26e06u);
}

TEST_F(Rechnen, UhrSamenGebenVerschiedeneFarben) {
    // The seeds started from the clock count up by one a batch, so two
    // batches in one tick still get their own colours.
    laden(testhilfe::teilchenspur, *fraktal::punkteAusFarbindex(0));
    lauf.laeuftSetzen(-1);
    std::set<uint32_t> alle;
    for (int i = 0; i < 1000; ++i) {
        const uint64_t samen = lauf.naechsterSamen();
        ASSERT_TRUE(lauf.stapel());
        EXPECT_EQ(lauf.naechsterSamen(), samen + 1);
        EXPECT_EQ(lauf.farbe, testhilfe::farbeAusSamen(samen));
        alle.insert(lauf.farbe);
    }
    EXPECT_GT(alle.size(), 990u);
}


TEST_F(Rechnen, StapelZeichnetInSeinerFarbe) {
    laden(testhilfe::teilchenspur, 0);
    lauf.laeuftSetzen(-1);
    for (int i = 0; i < 20; ++i) {
        leinwand.loeschen();
        const double x = lauf.xn, y = lauf.yn;
        ASSERT_TRUE(lauf.stapel());
        int px, py;
        ASSERT_TRUE(testhilfe::pixelVon(leinwand, innen, innen, x, y, px, py));
        EXPECT_EQ(bild().pixel(px, py), lauf.farbe | 0xFF000000u);
        EXPECT_EQ(gesetztePixel(bild()).size(), 1u);
    }
}

TEST_F(Rechnen, StapelMeldetDemZielDieAenderung) {
    // Each batch tells the target it changed, so the canvas repaints.
    laden(testhilfe::teilchenspur, 9);
    lauf.laeuftSetzen(-1);
    ASSERT_TRUE(lauf.stapel());
    ASSERT_TRUE(lauf.stapel());
    EXPECT_EQ(leinwand.aenderungen, 2);
    EXPECT_EQ(leinwand.gezeigt, 0);
}

using RechnenOhneZiel = testhilfe::OhneZiel;

TEST_F(RechnenOhneZiel, SpaeterGebauterLaufHatAndereSamen) {
    // Runs made at different times start from different seeds.
    QThread::msleep(2);
    const fraktal::Lauf spaeter;
    EXPECT_NE(lauf.naechsterSamen(), spaeter.naechsterSamen());
}

TEST_F(RechnenOhneZiel, StapelRechnetDieBahnWeiter) {
    // Without a target nothing is drawn, but the orbit and the colours go on
    // as with one.
    ASSERT_EQ(lauf.ziel(), nullptr);
    const auto erwartet = bahn(testhilfe::teilchenspur, 32);
    testhilfe::vorgabeLaden(lauf, testhilfe::teilchenspur, 9);
    lauf.samenSetzen(0);
    lauf.laeuftSetzen(-1);
    for (uint64_t s = 0; s < 3; ++s) {
        ASSERT_TRUE(lauf.stapel()) << "batch " << s;
        EXPECT_EQ(lauf.farbe, testhilfe::farbeAusSamen(s));
    }
    EXPECT_EQ(lauf.naechsterSamen(), 3u);
    EXPECT_TRUE(gleicheBits(lauf.xn, erwartet[30].x));
    EXPECT_TRUE(gleicheBits(lauf.yn, erwartet[30].y));
    EXPECT_TRUE(gleicheBits(lauf.xAlt, erwartet[29].x));
    EXPECT_EQ(lauf.laeuftWert(), -1);
}

TEST_F(RechnenOhneZiel, DivergenzWirdErkannt) {
    int divergenzen = 0;
    QObject::connect(&lauf, &fraktal::Lauf::divergiert, [&] { ++divergenzen; });
    const auto b = bahn(testhilfe::divergent, 10);
    testhilfe::vorgabeLaden(lauf, testhilfe::divergent, 1000);
    lauf.laeuftSetzen(-1);
    EXPECT_FALSE(lauf.stapel());
    EXPECT_EQ(divergenzen, 1);
    EXPECT_EQ(lauf.laeuftWert(), 0);
    EXPECT_TRUE(gleicheBits(lauf.xn, b[9].x));
}

TEST_F(RechnenOhneZiel, AntriebHaeltAn) {
    // rechnen() without a target: the driver finds nothing to draw on and
    // stops without a batch.
    testhilfe::vorgabeLaden(lauf, testhilfe::teilchenspur, 9);
    lauf.samenSetzen(0);
    lauf.laeuftSetzen(-1);
    lauf.rechnen();
    EXPECT_TRUE(testhilfe::wartenBis([&] { return !lauf.antriebAktiv(); }));
    EXPECT_EQ(lauf.naechsterSamen(), 0u);
    EXPECT_EQ(lauf.xn, 0.0);
    EXPECT_EQ(testhilfe::aktiveTreiber(lauf), 0);
}

// Runs over the event loop count their batches through seeds from 0; the
// orbit must then stand exactly that many whole batches from its start.
using RechnenImLauf = testhilfe::MitGezaehltenStapeln;

TEST_F(RechnenImLauf, LaufUeberDieEreignisschleife) {
    laden(testhilfe::teilchenspur, 9);  // ten points a batch
    lauf.laeuftSetzen(-1);
    lauf.rechnen();
    EXPECT_EQ(lauf.xn, 0.0) << "rechnen must return at once, before any batch";
    EXPECT_EQ(stapel(), 0u);
    EXPECT_EQ(testhilfe::aktiveTreiber(lauf), 1);
    EXPECT_TRUE(lauf.antriebAktiv());

    bisMehrAls(0);
    const uint64_t k1 = stapel();
    ASSERT_GT(k1, 0u) << "no batch drawn";
    const auto b1 = bahn(testhilfe::teilchenspur, 10 * k1 + 1);
    EXPECT_TRUE(stehtAuf(b1, 10 * k1));
    EXPECT_FALSE(gesetztePixel(bild()).empty());

    // Anhalten: the flag is cleared between slices; no batch follows and the
    // driver stops.
    lauf.laeuftSetzen(0);
    const QImage angehalten = bild();
    EXPECT_TRUE(testhilfe::wartenBis([&] { return !lauf.antriebAktiv(); }));
    testhilfe::drehen(30);
    EXPECT_EQ(stapel(), k1);
    EXPECT_TRUE(stehtAuf(b1, 10 * k1));
    EXPECT_EQ(bild(), angehalten);
    EXPECT_EQ(testhilfe::aktiveTreiber(lauf), 0);
    ASSERT_NE(testhilfe::antrieb(lauf), nullptr);
    EXPECT_FALSE(testhilfe::antrieb(lauf)->isActive());
    EXPECT_EQ(protokoll.divergenzen, 0);

    // rechnen with the flag false returns at once and starts nothing.
    lauf.rechnen();
    EXPECT_EQ(testhilfe::aktiveTreiber(lauf), 0);

    // Restart without marking: the same orbit goes on from where it stopped.
    lauf.laeuftSetzen(-1);
    lauf.rechnen();
    bisMehrAls(k1);
    lauf.laeuftSetzen(0);
    const uint64_t k2 = stapel();
    ASSERT_GT(k2, k1);
    const auto b2 = bahn(testhilfe::teilchenspur, 10 * k2 + 1);
    EXPECT_TRUE(stehtAuf(b2, 10 * k2));
    // The old points stay on the canvas; the new ones join them.
    EXPECT_EQ(gesetztePixel(bild()), erwartetePixel(b2, 0, 10 * k2));
}

TEST_F(RechnenImLauf, JedeRundeGanzeStapel) {
    // Each turn of the event loop runs at least one batch, and only whole
    // batches: the orbit always stands on a batch boundary.
    laden(testhilfe::teilchenspur, 9);
    lauf.laeuftSetzen(-1);
    lauf.rechnen();
    // A zero-interval timer of our own fires once per turn as well.
    int runden = 0;
    QTimer zaehler;
    zaehler.setInterval(0);
    QObject::connect(&zaehler, &QTimer::timeout, [&runden] { ++runden; });
    zaehler.start();
    testhilfe::drehen(100);
    zaehler.stop();
    lauf.laeuftSetzen(0);
    const uint64_t k = stapel();
    ASSERT_GT(runden, 10);
    EXPECT_GE(k, static_cast<uint64_t>(runden - 1));
    EXPECT_TRUE(stehtAuf(bahn(testhilfe::teilchenspur, 10 * k + 1), 10 * k));
    // rechnen() told the target before any batch; every slice after it ran
    // at least one batch.
    ASSERT_GE(scheibenEnden.size(), 2u);
    EXPECT_EQ(scheibenEnden.front(), 0u);
    for (size_t i = 1; i < scheibenEnden.size(); ++i)
        EXPECT_GT(scheibenEnden[i], scheibenEnden[i - 1]) << "slice " << i;
}

TEST_F(RechnenImLauf, NeuerLaufUebernimmtDenAlten) {
    // A run of the Henon map is going; the gingerbread man is started over it
    // (parameterUebernehmen + rechnen, as the commands do).
    ansichtSetzen(-20, 20, -20, 20);
    laden(testhilfe::teilchenspur, 9);
    lauf.laeuftSetzen(-1);
    lauf.rechnen();
    bisMehrAls(0);
    ASSERT_GT(stapel(), 0u);

    double werte[14] = {};
    for (int i = 0; i < 10; ++i) werte[i] = testhilfe::pfefferkuchenmann.f[i];
    werte[fraktal::StartX] = testhilfe::pfefferkuchenmann.startX;
    werte[fraktal::StartY] = testhilfe::pfefferkuchenmann.startY;
    werte[fraktal::Farbindex] = 1;  // 11 points a batch
    werte[fraktal::Grundzoom] = 0.1;
    lauf.parameterUebernehmen(werte);  // clears, start point
    lauf.laeuftSetzen(-1);
    lauf.rechnen();
    EXPECT_EQ(testhilfe::aktiveTreiber(lauf), 1) << "only one driver";
    const uint64_t vorher = stapel();  // no batch runs inside rechnen

    bisMehrAls(vorher);
    for (int i = 0; i < 10; ++i) {
        testhilfe::drehen(2);
        EXPECT_EQ(testhilfe::aktiveTreiber(lauf), 1);
    }
    lauf.laeuftSetzen(0);
    const uint64_t k = stapel() - vorher;
    ASSERT_GT(k, 0u) << "the new run did not draw";
    const auto neu = bahn(testhilfe::pfefferkuchenmann, 11 * k + 1);
    EXPECT_TRUE(stehtAuf(neu, 11 * k));
    // Only the new orbit is on the canvas: the old run never drew again.
    EXPECT_EQ(gesetztePixel(bild()), erwartetePixel(neu, 0, 11 * k));
}

TEST_F(RechnenImLauf, NachAnhaltenUndNeustartNurEinTreiber) {
    laden(testhilfe::teilchenspur, 9);
    for (int wiederholung = 0; wiederholung < 5; ++wiederholung) {
        lauf.laeuftSetzen(-1);
        lauf.rechnen();
        lauf.rechnen();
        EXPECT_EQ(testhilfe::aktiveTreiber(lauf), 1);
        const uint64_t vorher = stapel();
        EXPECT_TRUE(bisMehrAls(vorher)) << "round " << wiederholung;
        lauf.laeuftSetzen(0);
        EXPECT_TRUE(testhilfe::wartenBis([&] { return !lauf.antriebAktiv(); }));
        EXPECT_EQ(testhilfe::aktiveTreiber(lauf), 0);
    }
    // The run's one driver, and none left on the application.
    EXPECT_EQ(lauf.findChildren<QTimer*>(QStringLiteral("fraktal::antrieb")).size(), 1);
    EXPECT_EQ(QCoreApplication::instance()
                  ->findChildren<QTimer*>(QStringLiteral("fraktal::antrieb"))
                  .size(),
              0);
}

}  // namespace
