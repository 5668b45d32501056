// The run driver: whole batches in slices of about a millisecond, each batch
// in its own colour, commands acting between slices, and the record of the
// rows drawn in.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "tests/engine/hilfen.h"

namespace {

using testhilfe::gleicheBits;
using testhilfe::Punkt;

using testhilfe::farbeAusSamen;
using testhilfe::zaehlSamen;
uint64_t& g_stapel = testhilfe::gezaehlteStapel;

Punkt punktNr(const testhilfe::Vorgabe& v, int64_t nr) {
    Punkt p{v.startX, v.startY};
    for (int64_t i = 0; i < nr; ++i) p = testhilfe::schritt(v.f, p);
    return p;
}

class Antrieb : public testhilfe::MitZiel {
protected:
    void SetUp() override {
        MitZiel::SetUp();
        g_stapel = 0;
        altSamen = fraktal::samenquelleSetzen(&zaehlSamen);
    }
    void TearDown() override {
        MitZiel::TearDown();
        fraktal::samenquelleSetzen(altSamen);
    }
    // Turns of the event loop until the driver has run a slice (deadline 10 s).
    void ersteScheibe() {
        QElapsedTimer uhr;
        uhr.start();
        while (g_stapel == 0 && uhr.elapsed() < 10000) QCoreApplication::processEvents();
        ASSERT_GT(g_stapel, 0u) << "the driver ran no batch";
    }
    // Turns until `fertig` holds or two seconds passed.
    template <class F>
    static void drehenBis(F fertig) {
        QElapsedTimer uhr;
        uhr.start();
        while (!fertig() && uhr.elapsed() < 2000) QCoreApplication::processEvents();
    }
    fraktal::Samenquelle altSamen = nullptr;
};

TEST_F(Antrieb, StapelVonEinerMillionPunktenWirdNichtGeteilt) {
    // 10^6 points take some ms, far longer than a slice: the batch runs
    // whole and alone.
    testhilfe::vorgabeLaden(testhilfe::teilchenspur, 999999);
    haupt_mod::laeuft = -1;
    fraktal::rechnen();
    ersteScheibe();
    EXPECT_EQ(g_stapel, 1u);
    EXPECT_EQ(fraktal::k, 1000000.0);
    const Punkt vorletzter = punktNr(testhilfe::teilchenspur, 999999);
    const Punkt danach = testhilfe::schritt(testhilfe::teilchenspur.f, vorletzter);
    EXPECT_TRUE(gleicheBits(fraktal::xn, danach.x));
    EXPECT_TRUE(gleicheBits(fraktal::yn, danach.y));
    EXPECT_TRUE(gleicheBits(fraktal::xAlt, vorletzter.x));
    EXPECT_TRUE(gleicheBits(fraktal::yAlt, vorletzter.y));
}

TEST_F(Antrieb, ZweipunktStapelHabenJeIhreFarbe) {
    testhilfe::vorgabeLaden(testhilfe::teilchenspur, 1);
    haupt_mod::laeuft = -1;
    fraktal::rechnen();
    ersteScheibe();
    const uint64_t stapel = g_stapel;
    // The clock is looked at after 4096 points at the earliest.
    EXPECT_GE(stapel, 2048u) << "a slice runs many small batches";
    EXPECT_EQ(fraktal::k, 2.0);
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
    EXPECT_TRUE(gleicheBits(fraktal::xn, p.x));
    EXPECT_TRUE(gleicheBits(fraktal::yn, p.y));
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
    testhilfe::vorgabeLaden(testhilfe::teilchenspur, 1);
    haupt_mod::laeuft = -1;
    fraktal::rechnen();
    ersteScheibe();
    // The click arrives as a queued event, like a button's signal.
    uint64_t beimBefehl = std::numeric_limits<uint64_t>::max();
    QImage bildBeimBefehl;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            haupt_mod::laeuft = 0;
            beimBefehl = g_stapel;
            bildBeimBefehl = bild();
        },
        Qt::QueuedConnection);
    drehenBis([] { return testhilfe::aktiveTreiber() == 0; });
    ASSERT_NE(beimBefehl, std::numeric_limits<uint64_t>::max()) << "the command never ran";
    EXPECT_EQ(testhilfe::aktiveTreiber(), 0);
    EXPECT_EQ(g_stapel, beimBefehl) << "a batch ran after Anhalten";
    EXPECT_EQ(bild(), bildBeimBefehl);
    // The batch in progress was finished: the orbit stands at a batch end.
    EXPECT_EQ(fraktal::k, 2.0);
    const Punkt p = punktNr(testhilfe::teilchenspur, static_cast<int64_t>(2 * g_stapel));
    EXPECT_TRUE(gleicheBits(fraktal::xn, p.x));
    EXPECT_TRUE(gleicheBits(fraktal::yn, p.y));
}

TEST_F(Antrieb, NeuerLaufUebernimmtVorDerNaechstenScheibe) {
    ansichtSetzen(-20, 20, -20, 20);
    testhilfe::vorgabeLaden(testhilfe::teilchenspur, 1);
    haupt_mod::laeuft = -1;
    fraktal::rechnen();
    ersteScheibe();
    ASSERT_FALSE(testhilfe::gesetztePixel(bild()).empty());
    // Neustart with the gingerbread man, 11 points a batch, as the commands
    // do it: parameters, start point (which clears), rechnen.
    uint64_t beimBefehl = std::numeric_limits<uint64_t>::max();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            testhilfe::vorgabeLaden(testhilfe::pfefferkuchenmann, 10);
            fraktal::startpunktSetzen();
            haupt_mod::laeuft = -1;
            fraktal::rechnen();
            beimBefehl = g_stapel;
        },
        Qt::QueuedConnection);
    drehenBis([&] {
        return beimBefehl != std::numeric_limits<uint64_t>::max() && g_stapel > beimBefehl;
    });
    ASSERT_NE(beimBefehl, std::numeric_limits<uint64_t>::max()) << "the command never ran";
    const uint64_t neu = g_stapel - beimBefehl;
    ASSERT_GT(neu, 0u) << "the new run did not draw";
    EXPECT_EQ(testhilfe::aktiveTreiber(), 1);
    // The orbit is the new one, from its start, batch after batch.
    const auto b = testhilfe::bahn(testhilfe::pfefferkuchenmann, 11 * neu + 1);
    EXPECT_EQ(fraktal::k, 11.0);
    EXPECT_TRUE(gleicheBits(fraktal::xn, b[11 * neu].x));
    EXPECT_TRUE(gleicheBits(fraktal::xAlt, b[11 * neu - 1].x));
    // Only the new orbit is on the canvas: the old run never drew again.
    EXPECT_EQ(testhilfe::gesetztePixel(bild()), erwartetePixel(b, 0, 11 * neu));
}

TEST_F(Antrieb, GezeichneteZeilen) {
    // X stays 0, Y goes 0, 1.5, 1.5, ...: on 400 rows for y from 2 down to
    // -2 (100 rows a unit), y = 0 is row (0 - 2) * -100 = 200, y = 1.5 is
    // row (1.5 - 2) * -100 = 50.
    const testhilfe::Vorgabe hoch{{0, 0, 0, 0, 0, 0, 0, 0, 1.5, 0}, 0, 0};
    fraktal::gezeichneteZeilen(innen);  // whatever came before
    testhilfe::vorgabeLaden(hoch, 1);
    haupt_mod::laeuft = -1;
    ASSERT_TRUE(fraktal::stapel());
    fraktal::Zeilen z = fraktal::gezeichneteZeilen(innen);
    EXPECT_EQ(z.von, 50);
    EXPECT_EQ(z.bis, 201);
    // Asked again: nothing new.
    z = fraktal::gezeichneteZeilen(innen);
    EXPECT_EQ(z.von, z.bis);
    // Points off the image mark no row.
    ansichtSetzen(10, 20, 10, 20);
    ASSERT_TRUE(fraktal::stapel());
    z = fraktal::gezeichneteZeilen(innen);
    EXPECT_EQ(z.von, z.bis);
}

}  // namespace
