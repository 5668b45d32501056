// The canvas -- exclusive-or and copy boxes, clipping, the mapping
// between world and pixels in both directions, and the throttled repaint.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "tests/tabelle.h"
#include "tests/view/hilfen.h"

namespace {

using testhilfe::bitGleich;
using testhilfe::rauschen;
using testhilfe::unterschiede;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

class LeinwandTest : public testhilfe::MitLeinwand {};

// The freshly made image matches the inner size, and after loeschen every pixel holds the
// background's opaque colour; ASSERT_EQ in the loop stops at the first wrong pixel instead of
// reporting thousands.
TEST_F(LeinwandTest, BildFolgtDerInnenflaeche) {
    EXPECT_EQ(leinwand.bild().size(), QSize(breite, hoehe));
    leinwand.loeschen();
    const QImage b = bild();
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x) ASSERT_EQ(b.pixel(x, y), Leinwand::hintergrund().rgb());
    EXPECT_EQ(Leinwand::hintergrund(), QColor(64, 0, 64));
}

// Width and height in twips are pixels times 1440 over the screen's logical DPI; for example, 200
// pixels at 96 dpi give 200 * 1440 / 96 = 3000.
TEST_F(LeinwandTest, ErzeugungsskalaInTwips) {
    // A fresh canvas: twips, origin top left.
    EXPECT_EQ(leinwand.skalaLinks(), 0.0f);
    EXPECT_EQ(leinwand.skalaOben(), 0.0f);
    EXPECT_FLOAT_EQ(leinwand.skalaBreite(), static_cast<float>(breite * 1440.0 /
                                                                QApplication::primaryScreen()->logicalDotsPerInchX()));
    EXPECT_FLOAT_EQ(leinwand.skalaHoehe(), static_cast<float>(hoehe * 1440.0 /
                                                               QApplication::primaryScreen()->logicalDotsPerInchY()));
}

// One row of the box table: two corners in world units and whether the box is expected to change
// any pixel.
struct Kasten {
    const char* name;
    float x1, y1, x2, y2;
    bool sichtbar;  // leaves a mark on the canvas
};

// With the scale (0, 0, breite, hoehe) a world point is its pixel position.
const Kasten kaesten[] = {
    {"inside", 10.5f, 20.5f, 30.5f, 40.5f, true},
    {"corners reversed", 30.5f, 40.5f, 10.5f, 20.5f, true},
    {"partly left and above", -10, -10, 50.5f, 60.5f, true},
    {"partly right and below", 150.5f, 100.5f, 400, 300, true},
    {"zero pixels wide", 50.2f, 10.5f, 50.7f, 90.5f, true},
    {"zero pixels high", 10.5f, 70.3f, 90.5f, 70.9f, true},
    {"one pixel", 60.1f, 60.1f, 60.9f, 60.9f, true},
    {"zero world width", 50.5f, 10.5f, 50.5f, 90.5f, true},
    {"along the edges", 0, 0, 199.5f, 149.5f, true},
    {"last row and column", 199.2f, 149.2f, 199.7f, 149.7f, true},
    {"just around the canvas", -1, -1, 201, 151, false},
    {"two rows across, sides at +-1e30", -1e30f, 5.5f, 1e30f, 9.5f, true},
    {"two columns down, ends at +-1e30", 7.5f, -1e30f, 12.5f, 1e30f, true},
    {"around everything at 1e30", -1e30f, -1e30f, 1e30f, 1e30f, false},
    {"far right", 1e30f, 1e30f, 2e30f, 2e30f, false},
    {"far left", -100, 10, -50, 20, false},
    {"max float", -FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX, false},
    {"NaN corner", nan, 1, 5, 5, false},
    {"NaN corner 2", 1, 1, 5, nan, false},
    {"infinite corner", 10.5f, 10.5f, inf, 20.5f, false},
};

// The outline pixels of a box in the pixel-equals-world scale, worked out
// independently: corners floored, sides clipped to the image.
std::set<std::pair<int, int>> umriss(const Kasten& k, int w, int h) {
    // Rows marked invisible return an empty set at once, so NaN and infinite corners never reach
    // the clamp and integer cast below.
    std::set<std::pair<int, int>> s;
    if (!k.sichtbar) return s;
    // Clamping in double to a band five pixels beyond the image keeps 1e30 and FLT_MAX inside int
    // range. A side that lies off the image stays off it: -10 becomes -5, still left of column 0,
    // so no left side is drawn.
    auto klemmen = [](float v, int n) {
        return static_cast<int>(std::floor(std::clamp(static_cast<double>(v), -5.0, n + 5.0)));
    };
    // Taking min and max makes reversed corners give the same outline. For "inside", x runs from
    // 10 to 30 and y from 20 to 40, a 21 by 21 square with 80 outline pixels.
    const int xa = std::min(klemmen(k.x1, w), klemmen(k.x2, w));
    const int xb = std::max(klemmen(k.x1, w), klemmen(k.x2, w));
    const int ya = std::min(klemmen(k.y1, h), klemmen(k.y2, h));
    const int yb = std::max(klemmen(k.y1, h), klemmen(k.y2, h));
    // Walks the clamped bounding box and keeps only border cells inside the image. For "partly
    // left and above", only column 50 and row 60 remain.
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x)
            if ((x == xa || x == xb || y == ya || y == yb) && x >= 0 && x < w && y >= 0 && y < h)
                s.insert({x, y});
    return s;
}

// Makes failure messages and parameter output show the row's name instead of its bytes.
void PrintTo(const Kasten& k, std::ostream* os) { *os << k.name; }

class LeinwandXor : public testhilfe::MitLeinwand, public ::testing::WithParamInterface<Kasten> {};

// Checks that an exclusive-or box changes exactly the modelled outline, each pixel by the pen, and
// that drawing it again restores the picture bit for bit.
TEST_P(LeinwandXor, ZweimalStelltDasBildWiederHer) {
    const Kasten& k = GetParam();
    // With this scale one world unit is one pixel, so the table's corners can be read as pixel
    // positions.
    leinwand.setzeSkala(0, 0, breite, hoehe);
    leinwand.setzeZeichenmodus(Leinwand::modusXor);
    rauschen(leinwand, 7);
    // The picture before the box is the reference for both the changed-pixel set and the final
    // restore.
    const QImage vorher = bild();
    leinwand.rahmen(k.x1, k.y1, k.x2, k.y2);
    const QImage einmal = bild();
    const auto erwartet = umriss(k, breite, hoehe);
    // Checks the table against the model: a row is visible exactly when its outline has pixels.
    EXPECT_EQ(k.sichtbar, !erwartet.empty());
    // Exactly the outline changed, each pixel by exclusive or with white.
    std::set<std::pair<int, int>> geaendert;
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x)
            if (einmal.pixel(x, y) != vorher.pixel(x, y)) geaendert.insert({x, y});
    EXPECT_EQ(geaendert, erwartet);
    // Only the colour bits flip with the default white pen; the alpha byte is left as it was.
    for (const auto& [x, y] : erwartet)
        EXPECT_EQ(einmal.pixel(x, y), vorher.pixel(x, y) ^ 0x00FFFFFFu) << x << "," << y;
    leinwand.rahmen(k.x1, k.y1, k.x2, k.y2);
    EXPECT_TRUE(bitGleich(bild(), vorher));
}

INSTANTIATE_TEST_SUITE_P(Kaesten, LeinwandXor, ::testing::ValuesIn(kaesten), tabelle::NachName{});

// Left 5 and width -10 run x from 5 down to -5; top 3 and height -7.5 run y from 3 down to -4.5.
// The box then spans about pixels 20 to 166 across and 2 to 142 down, roughly 570 outline pixels,
// well over the 100 required.
TEST_F(LeinwandTest, XorMitAndererFarbeUndAndererSkala) {
    // y growing upwards and x reversed; a coloured pen.
    leinwand.setzeSkala(5, 3, -10, -7.5f);
    leinwand.setzeVordergrund(QColor(0x12, 0x34, 0x56));
    leinwand.setzeZeichenmodus(Leinwand::modusXor);
    rauschen(leinwand, 11);
    const QImage vorher = bild();
    leinwand.rahmen(4.01f, 2.9f, -3.3f, -4.1f);
    const QImage einmal = bild();
    int n = 0;
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x)
            if (einmal.pixel(x, y) != vorher.pixel(x, y)) {
                ++n;
                // Every changed pixel must differ from before by exactly the pen's colour bits
                // 0x123456.
                EXPECT_EQ(einmal.pixel(x, y), vorher.pixel(x, y) ^ 0x00123456u);
            }
    EXPECT_GT(n, 100);
    leinwand.rahmen(4.01f, 2.9f, -3.3f, -4.1f);
    EXPECT_TRUE(bitGleich(bild(), vorher));
}

// Copy mode is run with a white pen and with a coloured one, so the pen colour is really used
// rather than assumed to be white.
TEST_F(LeinwandTest, Kopiermodus) {
    leinwand.setzeSkala(0, 0, breite, hoehe);
    for (QColor stift : {QColor(255, 255, 255), QColor(200, 10, 30)}) {
        leinwand.setzeVordergrund(stift);
        leinwand.setzeZeichenmodus(Leinwand::modusKopie);
        // The mode's numeric value is checked as it stands.
        EXPECT_EQ(leinwand.zeichenmodus(), 13);
        for (const Kasten& k : kaesten) {
            SCOPED_TRACE(k.name);
            rauschen(leinwand, 3);
            const QImage vorher = bild();
            leinwand.rahmen(k.x1, k.y1, k.x2, k.y2);
            const QImage einmal = bild();
            const auto erwartet = umriss(k, breite, hoehe);
            for (int y = 0; y < hoehe; ++y)
                for (int x = 0; x < breite; ++x) {
                    // Outline pixels take the pen colour exactly and every other pixel keeps its
                    // old value; boxes marked invisible must leave the whole picture untouched.
                    if (erwartet.count({x, y}))
                        ASSERT_EQ(einmal.pixel(x, y), stift.rgb()) << x << "," << y;
                    else
                        ASSERT_EQ(einmal.pixel(x, y), vorher.pixel(x, y)) << x << "," << y;
                }
            // Copy twice is copy once.
            leinwand.rahmen(k.x1, k.y1, k.x2, k.y2);
            EXPECT_TRUE(bitGleich(bild(), einmal));
        }
    }
}

// One point case: a world position and the pixel it must land on.
struct PunktFall {
    float x, y;
    int px, py;  // -1: clipped
};

// Positions are floored: 5.99 gives column 5 and 199.99 the last column 199. A value just below 0,
// or equal to the width or height, lies off the image; 3e9 is beyond int range, and NaN and
// infinity are dropped.
const PunktFall punkte[] = {
    {0, 0, 0, 0},
    {5.99f, 7.01f, 5, 7},
    {199.99f, 149.99f, 199, 149},
    {100, 75, 100, 75},
    {-0.001f, 5, -1, -1},
    {5, -0.001f, -1, -1},
    {200, 5, -1, -1},
    {5, 150, -1, -1},
    {-1e-30f, 5, -1, -1},
    {1e30f, 5, -1, -1},
    {-1e30f, 5, -1, -1},
    {5, 1e30f, -1, -1},
    {5, -1e30f, -1, -1},
    {1e30f, 1e30f, -1, -1},
    {-1e30f, -1e30f, -1, -1},
    {FLT_MAX, 5, -1, -1},
    {-FLT_MAX, -FLT_MAX, -1, -1},
    {nan, 5, -1, -1},
    {5, nan, -1, -1},
    {nan, nan, -1, -1},
    {inf, 5, -1, -1},
    {5, -inf, -1, -1},
    {3e9f, 3e9f, -1, -1},
    {-3e9f, 5, -1, -1},
};

void PrintTo(const PunktFall& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

class LeinwandPunkt : public testhilfe::MitLeinwand,
                      public ::testing::WithParamInterface<PunktFall> {};

// A point off the image, or one that cannot be mapped, must change nothing and must not fail.
TEST_P(LeinwandPunkt, AusserhalbWirdStillAbgeschnitten) {
    const PunktFall& p = GetParam();
    leinwand.setzeSkala(0, 0, breite, hoehe);
    rauschen(leinwand, 5);
    const QImage vorher = bild();
    leinwand.punkt(p.x, p.y, qRgb(1, 2, 3));
    const QImage nachher = bild();
    if (p.px < 0) {
        EXPECT_TRUE(bitGleich(nachher, vorher));
    } else {
        // If noise already put the target colour on that pixel, no pixel differs; otherwise
        // exactly one does.
        EXPECT_EQ(unterschiede(nachher, vorher), vorher.pixel(p.px, p.py) == qRgb(1, 2, 3) ? 0 : 1);
        EXPECT_EQ(nachher.pixel(p.px, p.py), qRgb(1, 2, 3));
    }
}

// Named by position: x and y, with "m" for minus, "e" for the exponent.
std::string punktName(const ::testing::TestParamInfo<PunktFall>& i) {
    // Builds "index_x_y" with the stream's default formatting; index 9 with x 1e30 prints
    // "9_1e+30_5".
    std::ostringstream s;
    s << i.index << "_" << i.param.x << "_" << i.param.y;
    std::string n;
    // The characters '-', '.' and '+' are replaced because test names allow only letters, digits
    // and underscores: "4_-0.001_5" becomes "4_m0p001_5", and "1e+30" becomes "1eP30".
    for (char c : s.str()) n += c == '-' ? 'm' : c == '.' ? 'p' : c == '+' ? 'P' : c;
    return tabelle::zeilenName(n);
}

INSTANTIATE_TEST_SUITE_P(Punkte, LeinwandPunkt, ::testing::ValuesIn(punkte), punktName);

// With left -1e35 and width 2e35, x = 1e30 maps to (1e30 + 1e35) / 2e35 * 200 = 100.001, column
// 100. The flipped y gives row 75, the centre pixel that is checked below. FLT_MAX and NaN change
// nothing.
TEST_F(LeinwandTest, AbschneidenAuchBeiRiesigerUndWinzigerSkala) {
    // Huge world scale: 1e30 lies inside, FLT_MAX outside.
    leinwand.setzeSkala(-1e35f, 1e35f, 2e35f, -2e35f);
    leinwand.loeschen();
    leinwand.punkt(1e30f, -1e30f, qRgb(9, 9, 9));
    leinwand.punkt(FLT_MAX, 0, qRgb(9, 9, 9));
    leinwand.punkt(0, -FLT_MAX, qRgb(9, 9, 9));
    leinwand.punkt(nan, 0, qRgb(9, 9, 9));
    QImage b = bild();
    int gesetzt = 0;
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x) gesetzt += b.pixel(x, y) == qRgb(9, 9, 9);
    EXPECT_EQ(gesetzt, 1);
    EXPECT_EQ(b.pixel(breite / 2, hoehe / 2), qRgb(9, 9, 9));

    // Tiny scale: 1e30 is 1e36 pixels away.
    leinwand.setzeSkala(0, 0, 1e-6f, 1e-6f);
    leinwand.loeschen();
    leinwand.punkt(1e30f, 1e30f, qRgb(9, 9, 9));
    leinwand.punkt(-1e30f, 1e-7f, qRgb(9, 9, 9));
    leinwand.punkt(5e-7f, 5e-7f, qRgb(9, 9, 9));
    b = bild();
    gesetzt = 0;
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x) gesetzt += b.pixel(x, y) == qRgb(9, 9, 9);
    EXPECT_EQ(gesetzt, 1);
    leinwand.setzeZeichenmodus(Leinwand::modusXor);
    rauschen(leinwand, 1);
    const QImage vorher = bild();
    // The box mixes corners billions of pixels away with ones about 20 and 30 pixels in; whatever
    // survives clipping, drawing it twice must restore the picture.
    leinwand.rahmen(-1e30f, 1e30f, 1e-7f, 2e-7f);
    leinwand.rahmen(-1e30f, 1e30f, 1e-7f, 2e-7f);
    EXPECT_TRUE(bitGleich(bild(), vorher));
}

// ---- world <-> pixel through the mouse ----

struct Skala {
    // The arguments to setzeSkala, in order: left edge, top edge, width and height, where negative
    // sizes reverse an axis.
    const char* name;
    float links, oben, w, h;
};

// Scales cover plain pixels, flipped axes, cells smaller than one unit, and sizes in the millions.
const Skala skalen[] = {
    {"pixels", 0, 0, 200, 150},
    {"y up", -20, 20, 40, -40},
    {"x reversed", 5, -3, -10, 7},
    {"both reversed", 20, -20, -40, 40},
    {"small cells", 1000, 2000, 0.5f, -0.25f},
    {"large", -3e6f, 1e7f, 6e6f, -2e7f},
};

// The four corner pixels, the centre and a few scattered ones.
const QPoint pixelListe[] = {{0, 0},     {199, 149}, {199, 0},  {0, 149},
                             {100, 75},  {13, 141},  {187, 3}, {57, 88}};

class LeinwandMaus : public testhilfe::MitLeinwand {
protected:
    // The widget must be shown and exposed before QTest mouse events reach it.
    void SetUp() override {
        leinwand.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&leinwand));
    }

    // Draws a zero-size box at the world position and returns the pixels
    // that changed.
    std::set<std::pair<int, int>> kastenBei(float x, float y) {
        // Draws the box twice in exclusive-or mode so the picture is restored, then leaves the
        // canvas in copy mode. A zero-size box must mark the one pixel its world point falls in.
        leinwand.setzeZeichenmodus(Leinwand::modusXor);
        const QImage vorher = bild();
        leinwand.rahmen(x, y, x, y);
        const QImage nachher = bild();
        leinwand.rahmen(x, y, x, y);
        leinwand.setzeZeichenmodus(Leinwand::modusKopie);
        std::set<std::pair<int, int>> s;
        for (int py = 0; py < hoehe; ++py)
            for (int px = 0; px < breite; ++px)
                if (nachher.pixel(px, py) != vorher.pixel(px, py)) s.insert({px, py});
        return s;
    }

    // For each pixel, it maps the window position to world through the move and press signals,
    // then back to pixels through a box. The round trip must hit the same single pixel.
    void pruefeSkala(const char* name) {
        SCOPED_TRACE(name);
        QSignalSpy runter(&leinwand, &Leinwand::mausRunter);
        QSignalSpy bewegt(&leinwand, &Leinwand::mausBewegt);
        for (const QPoint& p : pixelListe) {
            SCOPED_TRACE(testing::Message() << "pixel " << p.x() << "," << p.y());
            // Window coordinates are offset by the border rand around the image.
            const QPoint fenster = p + QPoint(Leinwand::rand, Leinwand::rand);
            QTest::mouseMove(&leinwand, fenster);
            ASSERT_FALSE(bewegt.isEmpty());
            // Arguments 1 and 2 of the signal are the world x and y; only the latest move counts.
            const QList<QVariant> m = bewegt.takeLast();
            bewegt.clear();
            const std::set<std::pair<int, int>> genau{{p.x(), p.y()}};
            EXPECT_EQ(kastenBei(m[1].toFloat(), m[2].toFloat()), genau);

            QTest::mousePress(&leinwand, Qt::LeftButton, Qt::NoModifier, fenster);
            ASSERT_EQ(runter.size(), 1);
            const QList<QVariant> r = runter.takeFirst();
            // Argument 0 is the button mask, where the left button alone gives 1.
            EXPECT_EQ(r[0].toInt(), 1);
            EXPECT_EQ(kastenBei(r[1].toFloat(), r[2].toFloat()), genau);
            // A press and a move at the same window position must report bit-identical world
            // coordinates.
            EXPECT_EQ(r[1].toFloat(), m[1].toFloat());
            EXPECT_EQ(r[2].toFloat(), m[2].toFloat());
            QTest::mouseRelease(&leinwand, Qt::LeftButton, Qt::NoModifier, fenster);
            // Signals left over from press and release are dropped, so the next pixel's takeLast
            // sees only its own move.
            bewegt.clear();
        }
    }
};

class LeinwandMausSkala : public LeinwandMaus, public ::testing::WithParamInterface<Skala> {};

TEST_P(LeinwandMausSkala, WeltpositionLiegtAufDemPixel) {
    const Skala& s = GetParam();
    leinwand.setzeSkala(s.links, s.oben, s.w, s.h);
    pruefeSkala(s.name);
}

INSTANTIATE_TEST_SUITE_P(Skalen, LeinwandMausSkala, ::testing::ValuesIn(skalen),
                         tabelle::NachName{});

TEST_F(LeinwandMaus, WeltpositionInDerErzeugungsskala) {
    // No scale set: twips from the top left.
    pruefeSkala("twips");
    QSignalSpy runter(&leinwand, &Leinwand::mausRunter);
    QTest::mousePress(&leinwand, Qt::LeftButton, Qt::NoModifier,
                      QPoint(10 + Leinwand::rand, 20 + Leinwand::rand));
    ASSERT_EQ(runter.size(), 1);
    const double tx = 1440.0 / QApplication::primaryScreen()->logicalDotsPerInchX();
    const double ty = 1440.0 / QApplication::primaryScreen()->logicalDotsPerInchY();
    // The reported position is the pixel's centre, 10.5 and 20.5 pixels, in twips; at 96 dpi that
    // is 157.5 and 307.5.
    EXPECT_NEAR(runter[0][1].toFloat(), 10.5 * tx, 1e-3);
    EXPECT_NEAR(runter[0][2].toFloat(), 20.5 * ty, 1e-3);
    QTest::mouseRelease(&leinwand, Qt::LeftButton);
}

TEST_F(LeinwandMaus, KnopfMaske) {
    leinwand.setzeSkala(0, 0, breite, hoehe);
    QSignalSpy runter(&leinwand, &Leinwand::mausRunter);
    QSignalSpy bewegt(&leinwand, &Leinwand::mausBewegt);
    // The events are built directly so the set of held buttons can be chosen freely. The world
    // position equals the image position under this scale.
    const QPointF p(40.5 + Leinwand::rand, 30.5 + Leinwand::rand);
    struct Fall {
        Qt::MouseButton knopf;
        Qt::MouseButtons gehalten;
        int maske;
    };
    for (const Fall f : {Fall{Qt::LeftButton, Qt::LeftButton, 1}, Fall{Qt::RightButton, Qt::RightButton, 2},
                         Fall{Qt::MiddleButton, Qt::MiddleButton, 4},
                         Fall{Qt::RightButton, Qt::LeftButton | Qt::RightButton, 3}}) {
        QMouseEvent druck(QEvent::MouseButtonPress, p, leinwand.mapToGlobal(p), f.knopf, f.gehalten,
                          Qt::NoModifier);
        QApplication::sendEvent(&leinwand, &druck);
        ASSERT_EQ(runter.size(), 1);
        EXPECT_EQ(runter.takeFirst()[0].toInt(), f.maske);
        QMouseEvent zug(QEvent::MouseMove, p + QPointF(3, 2), leinwand.mapToGlobal(p + QPointF(3, 2)),
                        Qt::NoButton, f.gehalten, Qt::NoModifier);
        QApplication::sendEvent(&leinwand, &zug);
        ASSERT_EQ(bewegt.size(), 1);
        const QList<QVariant> m = bewegt.takeFirst();
        EXPECT_EQ(m[0].toInt(), f.maske);
        // The move adds 3 and 2 to the start point 40.5, 30.5.
        EXPECT_FLOAT_EQ(m[1].toFloat(), 43.5f);
        EXPECT_FLOAT_EQ(m[2].toFloat(), 32.5f);
        QMouseEvent los(QEvent::MouseButtonRelease, p, leinwand.mapToGlobal(p), f.knopf, Qt::NoButton,
                        Qt::NoModifier);
        // Each case releases its button, so the next case starts with nothing held.
        QApplication::sendEvent(&leinwand, &los);
    }
    // Moving with no button held.
    QMouseEvent zug(QEvent::MouseMove, p, leinwand.mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
    QApplication::sendEvent(&leinwand, &zug);
    ASSERT_EQ(bewegt.size(), 1);
    EXPECT_EQ(bewegt.takeFirst()[0].toInt(), 0);
}

// ---- throttled repaint ----

// Records what the canvas image held at each paint event.
class MalProtokoll : public QObject {
public:
    // Installing the filter in the constructor starts counting from construction on.
    explicit MalProtokoll(Leinwand* l) : m_l(l) { l->installEventFilter(this); }
    int anzahl = 0;
    QImage zuletzt;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Only paint events of this canvas are counted; copy() detaches the stored picture from
        // later drawing.
        if (o == m_l && e->type() == QEvent::Paint) {
            ++anzahl;
            zuletzt = m_l->bild().copy();
        }
        // Returning false lets the paint go ahead.
        return false;
    }

private:
    Leinwand* m_l;
};

using LeinwandNeuzeichnen = testhilfe::MitGezeigterLeinwand;

// A thousand plots made without processing events in between must lead to one or two paints at
// most, and the last paint must show the final image.
TEST_F(LeinwandNeuzeichnen, EinzelnePunkteErscheinenGedrosselt) {
    leinwand.setzeSkala(0, 0, breite, hoehe);
    testhilfe::ereignisseFuer(60);
    MalProtokoll mal(&leinwand);
    // Positions repeat every 600 plots, since 600 is the least common multiple of 200 and 150, so
    // later colours overwrite earlier ones; qRgb masks i to its low byte.
    for (int i = 0; i < 1000; ++i) leinwand.punkt(i % breite + 0.5f, i % hoehe + 0.5f, qRgb(i, 0, 0));
    testhilfe::ereignisseFuer(100);
    // No events are processed between the plots: one repaint shows them all.
    EXPECT_GE(mal.anzahl, 1);
    EXPECT_LE(mal.anzahl, 2);
    EXPECT_TRUE(bitGleich(mal.zuletzt, bild()));
}

// F1 = 1, F4 = 1: X runs 0, 1, 2, 5, 26, ... and leaves single precision at
// the tenth point.
constexpr testhilfe::Vorgabe weg{{1, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 0, 0};

// One way a run ends. n goes to vorgabeLaden, and the table pairs n = 1 with two-point batches and
// n = 1000 with 1001-point batches.
struct LaufEnde {
    const char* name;
    testhilfe::Vorgabe vorgabe;
    int32_t n;
    bool anhalten;  // stopped by Anhalten, else by divergence
};

void PrintTo(const LaufEnde& f, std::ostream* os) { *os << f.name; }

class LeinwandLaufEnde : public LeinwandNeuzeichnen,
                         public ::testing::WithParamInterface<LaufEnde> {};

TEST_P(LeinwandLaufEnde, LetztesBildIstGezeigt) {
    const LaufEnde& fall = GetParam();
    // The divergence case needs a very wide rectangle: X goes 26, 677, 458330, about 2.1e11 and
    // then about 4.4e22, which still lies within ±1e23.
    skala.skalaSetzen(fall.anhalten ? skala::rechteck(-2, 2, -2, 2)
                                    : skala::rechteck(-1e23, 1e23, -1e23, 1e23));
    leinwand.loeschen();
    testhilfe::ereignisseFuer(40);
    MalProtokoll mal(&leinwand);
    QSignalSpy divergenz(&lauf, &fraktal::Lauf::divergiert);
    testhilfe::vorgabeLaden(lauf, fall.vorgabe, fall.n);
    lauf.laeuftSetzen(-1);
    lauf.rechnen();
    // The driver is found by its object name; its timeouts are counted as batches.
    QTimer* antrieb = lauf.findChild<QTimer*>(QStringLiteral("fraktal::antrieb"));
    ASSERT_NE(antrieb, nullptr);
    int stapel = 0;
    auto verbindung = QObject::connect(antrieb, &QTimer::timeout, [&stapel] { ++stapel; });
    // The event loop kept turning, so the driver runs as in the program.
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < 150 && lauf.laeuftWert()) QCoreApplication::processEvents();
    if (fall.anhalten) {
        // A stopped case must still be running, with no divergence, when the time is up.
        EXPECT_EQ(lauf.laeuftWert(), -1);
        EXPECT_EQ(divergenz.size(), 0);
        lauf.laeuftSetzen(0);  // Anhalten between batches
    } else {
        // The divergence case must have reset the run to 0 and signalled exactly once.
        EXPECT_EQ(lauf.laeuftWert(), 0);
        EXPECT_EQ(divergenz.size(), 1);
    }
    // The driver sees the run ended on its next turn and stops; from then
    // the final picture must be painted at once, not on a tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lauf.antriebAktiv(); }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bitGleich(mal.zuletzt, leinwand.bild()); },
                                testhilfe::sofortMs));
    // Disconnecting freezes the batch count at the run's end.
    QObject::disconnect(verbindung);
    const QImage ende = bild();
    // A background-filled image of the same size and format shows whether anything at all was
    // drawn.
    QImage leer(ende.size(), ende.format());
    leer.fill(Leinwand::hintergrund());
    EXPECT_GT(testhilfe::unterschiede(ende, leer), 0) << "nothing was drawn";
    EXPECT_GE(mal.anzahl, 1);
    EXPECT_TRUE(bitGleich(mal.zuletzt, ende)) << "the final picture was not painted";
    if (fall.n == 1 && fall.anhalten) {
        // Thousands of batches ran; the repaints follow the ticker, at
        // most one per 16 ms of the run (and the final one).
        EXPECT_GT(stapel, 20);
        // uhr keeps running through the waits above, so the bound allows for them; after 160 ms,
        // for example, at most 12 paints are allowed.
        EXPECT_LE(mal.anzahl, uhr.elapsed() / 16 + 2) << "repaints are not throttled";
    }
    // And nothing keeps painting afterwards.
    testhilfe::ereignisseFuer(60);
    const int danach = mal.anzahl;
    testhilfe::ereignisseFuer(60);
    EXPECT_EQ(mal.anzahl, danach);
}

// Three batch sizes stopped by hand, and one run that stops by itself when it diverges.
const LaufEnde laufEnden[] = {
    {"stopped, 2-point batches", testhilfe::teilchenspur, 1, true},
    {"stopped, 1001-point batches", testhilfe::teilchenspur, 1000, true},
    {"stopped, big batches", testhilfe::teilchenspur, 200000, true},
    {"divergence", weg, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Enden, LeinwandLaufEnde, ::testing::ValuesIn(laufEnden),
                         tabelle::NachName{});

}  // namespace
