// The canvas's repaints during a run: only the rows the engine drew in,
// at an interval that follows their measured cost; the marking rectangle
// at once.
#include <QBackingStore>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "tests/tabelle.h"
#include "tests/view/hilfen.h"

namespace {

struct AbstandFall {
    const char* name;
    double malMs;
    int abstand;
};

void PrintTo(const AbstandFall& f, std::ostream* os) { *os << f.name; }

class NeuzeichnenAbstand : public ::testing::TestWithParam<AbstandFall> {};

TEST_P(NeuzeichnenAbstand, FolgtDenKosten) {
    EXPECT_EQ(Leinwand::abstandFuer(GetParam().malMs), GetParam().abstand);
}

// The cost kept at 1.5% of the interval, between 16 and 45 ms:
// 0.31 / 0.015 = 20.7 -> 21, 0.46 / 0.015 = 30.7 -> 31, 0.64 / 0.015 = 42.7 -> 43,
// 0.74 / 0.015 = 49.3 -> 45.
const AbstandFall abstandFaelle[] = {
    {"nothing measured", 0.0, 16},
    {"0.1 ms held at 16", 0.1, 16},
    {"0.31 ms gives 21", 0.31, 21},
    {"0.46 ms gives 31", 0.46, 31},
    {"0.64 ms gives 43", 0.64, 43},
    {"0.74 ms held at 45", 0.74, 45},
    {"2 ms held at 45", 2.0, 45},
    {"40 ms held at 45", 40.0, 45},
};

INSTANTIATE_TEST_SUITE_P(Faelle, NeuzeichnenAbstand, ::testing::ValuesIn(abstandFaelle),
                         tabelle::NachName{});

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

using Neuzeichnen = testhilfe::MitGezeigterLeinwand;

TEST_F(Neuzeichnen, NurDieGezeichnetenZeilen) {
    // 200 x 150 pixels for x from -2 to 2 and y from 1.5 down to -1.5: the
    // Henon attractor (|y| < 0.4) lies within rows 55 to 95.
    skala.skalaSetzen(skala::rechteck(-2, 2, -1.5, 1.5));
    leinwand.loeschen();
    testhilfe::ereignisseFuer(40);
    // Nothing drawn by a run yet.
    const Leinwand::Zeilen keine = leinwand.gezeichneteZeilen();
    EXPECT_EQ(keine.von, keine.bis);
    Maler maler(&leinwand);
    testhilfe::vorgabeLaden(lauf, testhilfe::teilchenspur, 999);
    lauf.laeuftSetzen(-1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(lauf.stapel());
    lauf.laeuftSetzen(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !maler.rechtecke.empty(); }, 2000)) << "no repaint";
    testhilfe::ereignisseFuer(60);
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
    testhilfe::ereignisseFuer(40);
    leinwand.setzeZeichenmodus(Leinwand::modusXor);
    leinwand.rahmen(20.5f, 30.5f, 120.5f, 90.5f);
    // Within the ticker's 16 ms: the box does not wait for a tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gleichesBild(aufDemSchirm(leinwand), bild()); },
                                testhilfe::sofortMs));
    leinwand.rahmen(20.5f, 30.5f, 120.5f, 90.5f);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gleichesBild(aufDemSchirm(leinwand), bild()); },
                                testhilfe::sofortMs));
}

// The canvas keeps the rows a run draws in. F9 = 1 and every other factor
// 0: X stays 0, Y goes 0, 1, 1, ... On 150 rows for y from 1.5 down to -1.5
// (50 rows a unit), y = 0 is row (0 - 1.5) * -50 = 75 and y = 1 is row
// (1 - 1.5) * -50 = 25; a two-point batch marks just these.
TEST_F(Neuzeichnen, GezeichneteZeilenDesLaufs) {
    skala.skalaSetzen(skala::rechteck(-2, 2, -1.5, 1.5));
    leinwand.loeschen();
    const testhilfe::Vorgabe hoch{{0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 0, 0};
    testhilfe::vorgabeLaden(lauf, hoch, 1);
    lauf.laeuftSetzen(-1);
    ASSERT_TRUE(lauf.stapel());
    Leinwand::Zeilen z = leinwand.gezeichneteZeilen();
    EXPECT_EQ(z.von, 25);
    EXPECT_EQ(z.bis, 76);
    // Asked again: the marks were cleared.
    z = leinwand.gezeichneteZeilen();
    EXPECT_EQ(z.von, z.bis);
    // Points off the image mark no row.
    skala.skalaSetzen(skala::rechteck(10, 20, 10, 20));
    ASSERT_TRUE(lauf.stapel());
    z = leinwand.gezeichneteZeilen();
    EXPECT_EQ(z.von, z.bis);
    // Another canvas keeps marks of its own: a run drawing there leaves
    // these alone.
    Leinwand andere;
    andere.resize(breite + 2 * Leinwand::rand, hoehe + 2 * Leinwand::rand);
    andere.setzeSkala(-2, 1.5f, 4, -3);
    lauf.zielSetzen(&andere);
    lauf.xn = lauf.yn = 0;
    ASSERT_TRUE(lauf.stapel());
    z = leinwand.gezeichneteZeilen();
    EXPECT_EQ(z.von, z.bis);
    z = andere.gezeichneteZeilen();
    EXPECT_EQ(z.von, 25);
    EXPECT_EQ(z.bis, 76);
}

// The cost of the repaints is measured and sets the ticker's interval.
TEST_F(Neuzeichnen, KostenDerNeuzeichnungen) {
    // Nothing repainted by the ticker yet: no cost, the shortest interval.
    EXPECT_EQ(leinwand.malKosten(), 0.0);
    EXPECT_EQ(leinwand.neuzeichnenAbstand(), 16);
    leinwand.setzeSkala(0, 0, breite, hoehe);
    Maler maler(&leinwand);
    // A point now and then keeps the ticker going for more than five ticks.
    QElapsedTimer uhr;
    uhr.start();
    int i = 0;
    while (uhr.elapsed() < 400) {
        leinwand.punkt(static_cast<float>(i % breite) + 0.5f, 0.5f, qRgb(i & 255, 1, 1));
        ++i;
        QTest::qWait(5);
    }
    EXPECT_GT(maler.rechtecke.size(), 5u);
    EXPECT_GT(leinwand.malKosten(), 0.0);
    EXPECT_GE(leinwand.neuzeichnenAbstand(), 16);
    EXPECT_LE(leinwand.neuzeichnenAbstand(), 45);
}

// Makes every paint event of a widget take at least `ms` milliseconds on
// the clock the canvas measures with: it waits, busy, before the widget
// paints.
class TeuresMalen : public QObject {
public:
    TeuresMalen(QWidget* w, double ms) : m_ns(static_cast<qint64>(ms * 1e6)) {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            QElapsedTimer uhr;
            uhr.start();
            while (uhr.nsecsElapsed() < m_ns) {
            }
        }
        return false;
    }

private:
    qint64 m_ns;
};

// Draws a point in the top row every millisecond, so the canvas's ticker
// keeps running.
class Pinsel {
public:
    Pinsel(Leinwand& l, int breite) {
        m_takt.setInterval(1);
        QObject::connect(&m_takt, &QTimer::timeout, [this, &l, breite] {
            l.punkt(static_cast<float>(m_n % breite) + 0.5f, 0.5f, qRgb(m_n & 255, 1, 1));
            ++m_n;
        });
        m_takt.start();
    }

private:
    QTimer m_takt;
    int m_n = 0;
};

// The ticker's interval follows the measured cost. Repaints of at least
// 1 ms ask for 1 / 0.015 = 66.7 -> 67 ms, held at the longest interval, 45 ms;
// once they are cheap again (a 200 x 150 canvas offscreen takes far less
// than 16 * 0.015 = 0.24 ms) it is back at 16 ms.
TEST_F(Neuzeichnen, AbstandFolgtDenKosten) {
    constexpr int frist = 20000;  // only a failing test waits that long
    leinwand.setzeSkala(0, 0, breite, hoehe);
    ASSERT_EQ(leinwand.neuzeichnenAbstand(), 16);
    auto teuer = std::make_unique<TeuresMalen>(&leinwand, 1.0);
    const Pinsel pinsel(leinwand, breite);
    ASSERT_TRUE(QTest::qWaitFor([&] { return leinwand.malKosten() >= 1.0; }, frist))
        << "the ticker repainted too seldom";
    EXPECT_EQ(leinwand.neuzeichnenAbstand(), 45);
    teuer.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return leinwand.malKosten() < 0.24; }, frist))
        << "repaints still cost " << leinwand.malKosten() << " ms";
    EXPECT_EQ(leinwand.neuzeichnenAbstand(), 16);
}

}  // namespace
