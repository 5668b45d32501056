// The canvas on a high-DPI screen (run with QT_SCALE_FACTOR=2): the image
// has the device pixels, a point and a box line are one device pixel, the
// saved file has the device pixels, the mouse hits the device pixel under
// it, and the screen shows the image 1:1.
#include <QApplication>
#include <QBackingStore>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "save/bitmapdatei.h"
#include "tests/save/hilfe.h"
#include "tests/view/hilfen.h"

namespace {

using testhilfe::bitGleich;

class Hochaufloesend : public testhilfe::MitLeinwand {
protected:
    void SetUp() override {
        ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
        // World units are logical pixels: 200 x 150 logical, 400 x 300 device.
        leinwand.setzeSkala(0, 0, breite, hoehe);
        leinwand.loeschen();
    }
    std::set<std::pair<int, int>> geaendert(const QImage& a, const QImage& b) {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) s.insert({x, y});
        return s;
    }
};

TEST_F(Hochaufloesend, BildHatDieGeraetepixel) {
    const QImage& b = leinwand.bild();
    EXPECT_EQ(b.size(), QSize(2 * breite, 2 * hoehe));
    EXPECT_EQ(b.devicePixelRatio(), 2.0);
    // The widget and its framing stay logical.
    EXPECT_EQ(leinwand.size(), QSize(breite + 2 * Leinwand::rand, hoehe + 2 * Leinwand::rand));
}

TEST_F(Hochaufloesend, PunktIstEinGeraetepixel) {
    // x 10.25 -> device 20.5 -> column 20; y 20.75 -> 41.5 -> row 41.
    const QImage vorher = bild();
    leinwand.punkt(10.25f, 20.75f, qRgb(1, 2, 3));
    const std::set<std::pair<int, int>> eins{{20, 41}};
    EXPECT_EQ(geaendert(vorher, bild()), eins);
    EXPECT_EQ(bild().pixel(20, 41), qRgb(1, 2, 3));
    // The world's far corner is the last device pixel.
    leinwand.punkt(199.9f, 149.9f, qRgb(1, 2, 3));
    EXPECT_EQ(bild().pixel(399, 299), qRgb(1, 2, 3));
}

TEST_F(Hochaufloesend, GespeicherteDateiHatDieGeraetepixel) {
    leinwand.punkt(10.25f, 20.75f, qRgb(10, 20, 30));
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString datei = ordner.filePath(QStringLiteral("bild.bmp"));
    dateizugang::Zugang zugang(hilfe::umgebung(ordner.path()));
    const Bildspeicherung s = bitmapSchreiben(zugang, leinwand.bild(), datei);
    ASSERT_EQ(s.art, dateizugang::Speicherung::gespeichert) << s.grund.toStdString();
    const QImage gelesen(datei);
    EXPECT_EQ(gelesen.size(), QSize(400, 300));
    EXPECT_EQ(gelesen.pixel(20, 41), qRgb(10, 20, 30));
    EXPECT_EQ(gelesen.pixel(21, 41), Leinwand::hintergrund().rgb());
}

TEST_F(Hochaufloesend, XorRahmenEinGeraetepixelBreit) {
    // Corners (10.1, 10.1) and (20.1, 15.1): device (20.2, 20.2) and
    // (40.2, 30.2), so columns 20 to 40 and rows 20 to 30, one pixel wide:
    // 2 * 21 + 2 * 9 = 60 pixels.
    testhilfe::rauschen(leinwand, 17);
    const QImage vorher = bild();
    leinwand.setzeZeichenmodus(Leinwand::modusXor);
    leinwand.rahmen(10.1f, 10.1f, 20.1f, 15.1f);
    const QImage einmal = bild();
    std::set<std::pair<int, int>> umriss;
    for (int x = 20; x <= 40; ++x) umriss.insert({x, 20}), umriss.insert({x, 30});
    for (int y = 21; y <= 29; ++y) umriss.insert({20, y}), umriss.insert({40, y});
    ASSERT_EQ(umriss.size(), 60u);
    EXPECT_EQ(geaendert(vorher, einmal), umriss);
    for (const auto& [x, y] : umriss) EXPECT_EQ(einmal.pixel(x, y), vorher.pixel(x, y) ^ 0x00ffffffu);
    leinwand.rahmen(10.1f, 10.1f, 20.1f, 15.1f);
    EXPECT_TRUE(bitGleich(bild(), vorher));
}

TEST_F(Hochaufloesend, MausTrifftDasGeraetepixel) {
    leinwand.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&leinwand));
    QSignalSpy bewegt(&leinwand, &Leinwand::mausBewegt);
    struct Fall {
        QPointF logisch;  // inside the image
        float x, y;       // centre of the device pixel, in world units
    };
    // (10.75, 20.25) -> device (21.5, 40.5) -> pixel (21, 40) -> centre
    // (21.5, 40.5) / 2; (10.2, 20.9) -> pixel (20, 41) -> (20.5, 41.5) / 2.
    for (const Fall& f : {Fall{{10.75, 20.25}, 10.75f, 20.25f}, Fall{{10.2, 20.9}, 10.25f, 20.75f}}) {
        const QPointF p = f.logisch + QPointF(Leinwand::rand, Leinwand::rand);
        QMouseEvent zug(QEvent::MouseMove, p, leinwand.mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                        Qt::NoModifier);
        QApplication::sendEvent(&leinwand, &zug);
        ASSERT_EQ(bewegt.size(), 1);
        const QList<QVariant> m = bewegt.takeFirst();
        EXPECT_EQ(m[1].toFloat(), f.x);
        EXPECT_EQ(m[2].toFloat(), f.y);
    }
}

TEST_F(Hochaufloesend, SchirmZeigtDasBildEinsZuEins) {
    leinwand.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&leinwand));
    leinwand.punkt(10.25f, 20.75f, qRgb(200, 100, 50));
    // The ticker repaints within 50 ms; the border is 2 logical pixels, 4
    // device pixels.
    auto schirmBild = [this]() -> const QImage* {
        QPaintDevice* g = leinwand.backingStore()->paintDevice();
        return g && g->devType() == QInternal::Image ? static_cast<QImage*>(g) : nullptr;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QImage* s = schirmBild();
        return s && (s->pixel(4 + 20, 4 + 41) | 0xff000000u) == qRgb(200, 100, 50);
    }, 200));
    QPaintDevice* g = leinwand.backingStore()->paintDevice();
    ASSERT_TRUE(g && g->devType() == QInternal::Image);
    const QImage& schirm = *static_cast<QImage*>(g);
    const QImage innen = schirm.copy(4, 4, 400, 300).convertToFormat(QImage::Format_RGB32);
    const QImage b = bild();
    int anders = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if ((innen.pixel(x, y) | 0xff000000u) != (b.pixel(x, y) | 0xff000000u)) ++anders;
    EXPECT_EQ(anders, 0);
    EXPECT_EQ(innen.pixel(20, 41) | 0xff000000u, qRgb(200, 100, 50));
    EXPECT_EQ(innen.pixel(21, 41) | 0xff000000u, Leinwand::hintergrund().rgb());
}

TEST_F(Hochaufloesend, LaufZeichnetUndMarktGeraetezeilen) {
    // A map that stays on its start point, one point a batch: (150.25,
    // 140.25) is device (300.5, 280.5), pixel (300, 280), in a row beyond
    // the 150 logical ones.
    lauf.zielSetzen(&leinwand);
    const testhilfe::Vorgabe fest{{150.25, 0, 0, 0, 0, 0, 0, 0, 140.25, 0}, 150.25, 140.25};
    testhilfe::vorgabeLaden(lauf, fest, 0);
    lauf.laeuftSetzen(-1);
    const QImage vorher = bild();
    ASSERT_TRUE(lauf.stapel());
    const std::set<std::pair<int, int>> eins{{300, 280}};
    EXPECT_EQ(geaendert(vorher, bild()), eins);
    const Leinwand::Zeilen z = leinwand.gezeichneteZeilen();
    EXPECT_EQ(z.von, 280);
    EXPECT_EQ(z.bis, 281);
}

}  // namespace
