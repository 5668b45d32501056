// The run driver: whole batches in slices of about a millisecond, each batch
// in its own colour, commands acting between slices, and the marks of the
// rows drawn in.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "tests/engine/hilfen.h"

namespace {

using testhilfe::farbeAusSamen;
using testhilfe::gleicheBits;
using testhilfe::Punkt;

Punkt punktNr(const testhilfe::Vorgabe& v, int64_t nr) {
    Punkt p{v.startX, v.startY};
    for (int64_t i = 0; i < nr; ++i) p = testhilfe::schritt(v.f, p);
    return p;
}

class Antrieb : public testhilfe::MitGezaehltenStapeln {
protected:
    // Starts a run of v with batches of n + 1 points, as the commands do,
    // and waits until its driver has run a slice.
    void bisZurErstenScheibe(const testhilfe::Vorgabe& v, int32_t n) {
        laden(v, n);
        lauf.laeuftSetzen(-1);
        lauf.rechnen();
        ersteScheibe();
    }

    // Turns of the event loop until the driver has run a slice (deadline 10 s).
    void ersteScheibe() {
        bisMehrAls(0);
        ASSERT_GT(stapel(), 0u) << "the driver ran no batch";
        // rechnen() told the target once, the first slice once more.
        ASSERT_GE(scheibenEnden.size(), 2u);
        ASSERT_EQ(scheibenEnden[0], 0u);
    }
    // The batches the first slice ran.
    uint64_t ersteScheibeStapel() const { return scheibenEnden.at(1); }
};

TEST_F(Antrieb, StapelVonEinerMillionPunktenWirdNichtGeteilt) {
    // 10^6 points take some ms, far longer than a slice: the batch runs
    // whole and alone.
    bisZurErstenScheibe(testhilfe::teilchenspur, 999999);
    lauf.laeuftSetzen(0);
    EXPECT_EQ(ersteScheibeStapel(), 1u);
    // Every later slice ran exactly one batch as well.
    for (size_t i = 1; i < scheibenEnden.size(); ++i)
        EXPECT_EQ(scheibenEnden[i], i) << "slice " << i;
    EXPECT_EQ(lauf.k, 1000000.0);
    const auto gesamt = static_cast<int64_t>(stapel()) * 1000000;
    const Punkt vorletzter = punktNr(testhilfe::teilchenspur, gesamt - 1);
    const Punkt danach = testhilfe::schritt(testhilfe::teilchenspur.f, vorletzter);
    EXPECT_TRUE(gleicheBits(lauf.xn, danach.x));
    EXPECT_TRUE(gleicheBits(lauf.yn, danach.y));
    EXPECT_TRUE(gleicheBits(lauf.xAlt, vorletzter.x));
    EXPECT_TRUE(gleicheBits(lauf.yAlt, vorletzter.y));
}

TEST_F(Antrieb, ZweipunktStapelHabenJeIhreFarbe) {
    bisZurErstenScheibe(testhilfe::teilchenspur, 1);
    lauf.laeuftSetzen(0);
    // The clock is looked at after 4096 points at the earliest.
    EXPECT_GE(ersteScheibeStapel(), 2048u) << "a slice runs many small batches";
    const uint64_t stapel = this->stapel();
    EXPECT_EQ(lauf.k, 2.0);
    EXPECT_EQ(lauf.farbe, farbeAusSamen(stapel - 1)) << "the last batch's colour";
    // Batch i draws points 2i and 2i+1 in the colour of seed i; a later
    // batch paints over an earlier one on the same pixel.
    std::map<std::pair<int, int>, uint32_t> erwartet;
    Punkt p{testhilfe::teilchenspur.startX, testhilfe::teilchenspur.startY};
    for (uint64_t i = 0; i < 2 * stapel; ++i) {
        int px, py;
        if (testhilfe::pixelVon(leinwand, innen, innen, p.x, p.y, px, py))
            erwartet[{px, py}] = farbeAusSamen(i / 2);
        p = testhilfe::schritt(testhilfe::teilchenspur.f, p);
    }
    EXPECT_TRUE(gleicheBits(lauf.xn, p.x));
    EXPECT_TRUE(gleicheBits(lauf.yn, p.y));
    const QImage b = bild();
    const auto gesetzt = testhilfe::gesetztePixel(b);
    EXPECT_EQ(gesetzt.size(), erwartet.size());
    int falsch = 0;
    for (const auto& [pixel, farbe] : erwartet)
        if (b.pixel(pixel.first, pixel.second) != farbe) ++falsch;
    EXPECT_EQ(falsch, 0) << "of " << erwartet.size() << " pixels";
    // The colours do change: the last two batches differ.
    EXPECT_NE(farbeAusSamen(stapel - 1), farbeAusSamen(stapel - 2));
}

TEST_F(Antrieb, AnhaltenWirktVorDerNaechstenScheibe) {
    bisZurErstenScheibe(testhilfe::teilchenspur, 1);
    // The click arrives as a queued event, like a button's signal.
    uint64_t beimBefehl = std::numeric_limits<uint64_t>::max();
    QImage bildBeimBefehl;
    QMetaObject::invokeMethod(
        &lauf,
        [&] {
            lauf.laeuftSetzen(0);
            beimBefehl = stapel();
            bildBeimBefehl = bild();
        },
        Qt::QueuedConnection);
    testhilfe::wartenBis([&] { return testhilfe::aktiveTreiber(lauf) == 0; }, 2000);
    ASSERT_NE(beimBefehl, std::numeric_limits<uint64_t>::max()) << "the command never ran";
    EXPECT_EQ(testhilfe::aktiveTreiber(lauf), 0);
    EXPECT_EQ(stapel(), beimBefehl) << "a batch ran after Anhalten";
    EXPECT_EQ(bild(), bildBeimBefehl);
    // The stopped run is shown at once.
    EXPECT_GE(leinwand.gezeigt, 1);
    // The batch in progress was finished: the orbit stands at a batch end.
    EXPECT_EQ(lauf.k, 2.0);
    const Punkt p = punktNr(testhilfe::teilchenspur, static_cast<int64_t>(2 * stapel()));
    EXPECT_TRUE(gleicheBits(lauf.xn, p.x));
    EXPECT_TRUE(gleicheBits(lauf.yn, p.y));
}

TEST_F(Antrieb, NeuerLaufUebernimmtVorDerNaechstenScheibe) {
    ansichtSetzen(-20, 20, -20, 20);
    bisZurErstenScheibe(testhilfe::teilchenspur, 1);
    ASSERT_FALSE(testhilfe::gesetztePixel(bild()).empty());
    // Neustart with the gingerbread man, 11 points a batch, as the commands
    // do it: parameters, start point (which clears), rechnen.
    uint64_t beimBefehl = std::numeric_limits<uint64_t>::max();
    QMetaObject::invokeMethod(
        &lauf,
        [&] {
            laden(testhilfe::pfefferkuchenmann, 10);
            lauf.startpunktSetzen();
            lauf.laeuftSetzen(-1);
            lauf.rechnen();
            beimBefehl = stapel();
        },
        Qt::QueuedConnection);
    testhilfe::wartenBis(
        [&] { return beimBefehl != std::numeric_limits<uint64_t>::max() && stapel() > beimBefehl; },
        2000);
    lauf.laeuftSetzen(0);
    ASSERT_NE(beimBefehl, std::numeric_limits<uint64_t>::max()) << "the command never ran";
    const uint64_t neu = stapel() - beimBefehl;
    ASSERT_GT(neu, 0u) << "the new run did not draw";
    EXPECT_EQ(testhilfe::aktiveTreiber(lauf), 1);
    // The orbit is the new one, from its start, batch after batch.
    const auto b = testhilfe::bahn(testhilfe::pfefferkuchenmann, 11 * neu + 1);
    EXPECT_EQ(lauf.k, 11.0);
    EXPECT_TRUE(gleicheBits(lauf.xn, b[11 * neu].x));
    EXPECT_TRUE(gleicheBits(lauf.xAlt, b[11 * neu - 1].x));
    // Only the new orbit is on the canvas: the old run never drew again.
    EXPECT_EQ(testhilfe::gesetztePixel(bild()), erwartetePixel(b, 0, 11 * neu));
}

TEST_F(Antrieb, GezeichneteZeilen) {
    // X stays 0, Y goes 0, 1.5, 1.5, ...: on 400 rows for y from 2 down to
    // -2 (100 rows a unit), y = 0 is row (0 - 2) * -100 = 200, y = 1.5 is
    // row (1.5 - 2) * -100 = 50.
    const testhilfe::Vorgabe hoch{{0, 0, 0, 0, 0, 0, 0, 0, 1.5, 0}, 0, 0};
    laden(hoch, 1);
    lauf.laeuftSetzen(-1);
    ASSERT_TRUE(lauf.stapel());
    EXPECT_EQ(leinwand.markierteZeilen(), (std::vector<int>{50, 200}));
    // The marks are the target's: the run only ever sets them. Cleared, they
    // stay clear while points fall off the image.
    leinwand.markenLoeschen();
    ansichtSetzen(10, 20, 10, 20);
    ASSERT_TRUE(lauf.stapel());
    EXPECT_TRUE(leinwand.markierteZeilen().empty());
    EXPECT_EQ(testhilfe::gesetztePixel(bild()).size(), 2u) << "the first batch's two pixels";
}

TEST_F(Antrieb, ZeilenMarkenImLauf) {
    // Over the event loop too, exactly the rows with drawn pixels are marked.
    ansichtSetzen(-20, 20, -20, 20);
    laden(testhilfe::pfefferkuchenmann, 10);
    lauf.laeuftSetzen(-1);
    lauf.rechnen();
    bisMehrAls(100);
    lauf.laeuftSetzen(0);
    const auto pixel = testhilfe::gesetztePixel(bild());
    ASSERT_GT(pixel.size(), 10u);
    EXPECT_EQ(leinwand.markierteZeilen(), testhilfe::zeilenVon(pixel));
}

}  // namespace
