// The canvas's repaints during a run: only the rows the engine drew in,
// at an interval that follows their measured cost; the marking rectangle
// at once.
#include <QBackingStore>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "engine/fraktal.h"
#include "tests/view/hilfen.h"

namespace {

struct AbstandFall {
    double malMs;
    int abstand;
};

// The cost kept at 1.5% of the interval, between 16 and 45 ms:
// 0.31 / 0.015 = 20.7 -> 21, 0.46 / 0.015 = 30.7 -> 31, 0.64 / 0.015 = 42.7 -> 43,
// 0.74 / 0.015 = 49.3 -> 45.
TEST(NeuzeichnenAbstand, FolgtDenKosten) {
    const AbstandFall faelle[] = {{0.0, 16}, {0.1, 16}, {0.31, 21}, {0.46, 31}, {0.64, 43},
                                  {0.74, 45}, {2.0, 45}, {40.0, 45}};
    for (const AbstandFall& f : faelle)
        EXPECT_EQ(Leinwand::abstandFuer(f.malMs), f.abstand) << f.malMs << " ms";
}

// What the platform shows: the window's backing store, cut to the image.
QImage aufDemSchirm(Leinwand& l) {
    QPaintDevice* g = l.backingStore()->paintDevice();
    if (!g || g->devType() != QInternal::Image) return {};
    const QImage& schirm = *static_cast<QImage*>(g);
    const QImage& b = l.bild();
    const int r = qRound(Leinwand::rand * b.devicePixelRatio());
    return schirm.copy(r, r, b.width(), b.height()).convertToFormat(QImage::Format_RGB32);
}

bool gleichesBild(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) | 0xff000000u) != (b.pixel(x, y) | 0xff000000u)) return false;
    return true;
}

// Records the rectangles of the canvas's paint events.
class Maler : public QObject {
public:
    explicit Maler(QWidget* w) { w->installEventFilter(this); }
    std::vector<QRect> rechtecke;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) rechtecke.push_back(static_cast<QPaintEvent*>(e)->rect());
        return false;
    }
};

// Pixels that differ from the back colour.
std::vector<QPoint> gesetzt(const QImage& b) {
    std::vector<QPoint> s;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if ((b.pixel(x, y) | 0xff000000u) != Leinwand::hintergrund().rgb()) s.push_back({x, y});
    return s;
}

void warten(int ms) {
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < ms) QCoreApplication::processEvents();
}

class Neuzeichnen : public testhilfe::MitLeinwand {
protected:
    void SetUp() override {
        MitLeinwand::SetUp();
        leinwand.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&leinwand));
    }
};

TEST_F(Neuzeichnen, NurDieGezeichnetenZeilen) {
    // 200 x 150 pixels for x from -2 to 2 and y from 1.5 down to -1.5: the
    // Henon attractor (|y| < 0.4) lies within rows 55 to 95.
    skala::skalaSetzen(skala::rechteck(-2, 2, -1.5, 1.5));
    leinwand.loeschen();
    warten(40);
    fraktal::gezeichneteZeilen(leinwand.bild().height());
    Maler maler(&leinwand);
    const double f[10] = {1, 1, 0, -1.4, 0, 0, 0, 1, 0, 0.3};
    for (int i = 0; i < 10; ++i) fraktal::faktor[i] = f[i];
    fraktal::punkteJeFarbe = 999;
    fraktal::xn = fraktal::yn = 0;
    haupt_mod::laeuft = -1;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(fraktal::stapel());
    haupt_mod::laeuft = 0;
    QElapsedTimer uhr;
    uhr.start();
    while (maler.rechtecke.empty() && uhr.elapsed() < 2000) QCoreApplication::processEvents();
    ASSERT_FALSE(maler.rechtecke.empty()) << "no repaint";
    warten(60);
    QRect gemalt;
    for (const QRect& r : maler.rechtecke) gemalt |= r;
    EXPECT_GE(gemalt.top(), Leinwand::rand + 50);
    EXPECT_LE(gemalt.bottom(), Leinwand::rand + 100);
    // Every drawn point is within, and the screen shows the picture.
    const std::vector<QPoint> punkte = gesetzt(bild());
    EXPECT_GT(punkte.size(), 100u);
    for (const QPoint& p : punkte)
        EXPECT_TRUE(gemalt.contains(p + QPoint(Leinwand::rand, Leinwand::rand))) << p.x() << "," << p.y();
    EXPECT_TRUE(gleichesBild(aufDemSchirm(leinwand), bild()));
}

TEST_F(Neuzeichnen, RahmenErscheintSofort) {
    leinwand.setzeSkala(0, 0, breite, hoehe);
    leinwand.loeschen();
    warten(40);
    leinwand.setzeZeichenmodus(Leinwand::modusXor);
    leinwand.rahmen(20.5f, 30.5f, 120.5f, 90.5f);
    // Two turns of the event loop, well within the ticker's 16 ms.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(gleichesBild(aufDemSchirm(leinwand), bild()));
    leinwand.rahmen(20.5f, 30.5f, 120.5f, 90.5f);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(gleichesBild(aufDemSchirm(leinwand), bild()));
}

}  // namespace
