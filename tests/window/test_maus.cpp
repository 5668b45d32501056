// The mouse on the canvas: coordinate display, bounds, and marking.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <limits>

#include <QGroupBox>

#include "view/zahltext.h"
#include "engine/lauf.h"
#include "engine/fraktal.h"
#include "tests/window/fenster_hilfe.h"
#include "view/leinwand.h"
#include "view/skala.h"

TEST(KurzText, EinfacheGenauigkeitInvariant) {
    struct Fall {
        float wert;
        const char* text;
    };
    const Fall faelle[] = {
        {0.5f, " .5"},          {-0.25f, "-.25"},       {0.0f, " 0"},
        {-0.0f, " 0"},          {1.0f, " 1"},           {-1.0f, "-1"},
        {1234567.0f, " 1234567"}, {12345678.0f, " 1.234568E+07"},
        {1e-05f, " 1E-05"},     {0.0001f, " .0001"},    {1e20f, " 1E+20"},
        {-3.4e38f, "-3.4E+38"}, {1.5e-30f, " 1.5E-30"}, {0.1f, " .1"},
        {-123.456f, "-123.456"}, {1.0f / 3, " .3333333"}, {9999999.0f, " 9999999"},
        {16777216.0f, " 1.677722E+07"}, {-0.000123f, "-.000123"},
    };
    for (const Fall& f : faelle) EXPECT_EQ(kurzText(f.wert).toStdString(), f.text) << f.wert;
}

TEST(KurzText, UnabhaengigVomGebietsschema) {
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(kurzText(-1.5f), QStringLiteral("-1.5"));
    EXPECT_EQ(kurzText(1234.5f), QStringLiteral(" 1234.5"));
    QLocale::setDefault(vorher);
}

namespace {

// The window fixture with the pointer and the coordinate fields.
class MitMaus : public hilfe::MitFenster {
protected:
    QString mx() { return fenster().txt_X->text(); }
    QString my() { return fenster().txt_Y->text(); }

    // A move of the pointer to window point p, delivered through the window
    // system like a real one, so it goes to whatever control lies under p.
    // QTest delivers it before it returns.
    void zeigerAuf(QPoint p) {
        zorbel2& f = fenster();
        // The window system drops a move that does not change the position.
        QTest::mouseMove(f.windowHandle(), p + QPoint(1, 0));
        QTest::mouseMove(f.windowHandle(), p);
    }

    // A point on the main window itself, where no control lies.
    QPoint hintergrund() {
        zorbel2& f = fenster();
        const QPoint p(3, f.pct01->y() + 50);
        EXPECT_EQ(f.childAt(p), nullptr);
        return p;
    }

    void anhalten() {
        klick(Befehl::Anhalten);
        ASSERT_TRUE(bisGestoppt());
    }
};

using Markierung = MitMaus;
using MausKoordinaten = MitMaus;
}  // namespace

// Before the first Neustart the canvas measures twips, 0 at the bottom edge.
TEST_F(MausKoordinaten, ZeigenWeltpunktUnterDemZeiger) {
    zorbel2& f = fenster();
    const int unten = f.pct01->bild().height() - 1;
    mausZiehen(innen(0, unten), Qt::NoButton);
    EXPECT_EQ(mx(), kurzText(weltX(0)));
    EXPECT_EQ(my(), kurzText(weltY(unten)));
    EXPECT_GT(weltY(unten), 0);
    EXPECT_LT(weltY(unten), 15) << "0 should be at the bottom edge";
    mausZiehen(innen(100, 0), Qt::NoButton);
    EXPECT_EQ(mx(), kurzText(weltX(100)));
    EXPECT_GT(my().toDouble(), skala().ansicht[3] - 15);
}

// The bounds are compared in single precision, and a bound itself is inside.
TEST_F(MausKoordinaten, GrenzenInEinfacherGenauigkeit) {
    zorbel2& f = fenster();
    // 0.1 rounds outward to single precision on all four sides.
    skala().skalaSetzen({-0.1, 0.1, -0.1, 0.1});
    const float lo = static_cast<float>(-0.1), hi = static_cast<float>(0.1);
    const float inf = std::numeric_limits<float>::infinity();
    struct Fall {
        float x, y;
        bool innen;
    };
    const Fall faelle[] = {
        {0, 0, true},
        {lo, 0, true},
        {hi, 0, true},
        {0, lo, true},
        {0, hi, true},
        {lo, hi, true},
        {std::nextafter(lo, -inf), 0, false},
        {std::nextafter(hi, inf), 0, false},
        {0, std::nextafter(lo, -inf), false},
        {0, std::nextafter(hi, inf), false},
        {5, 5, false},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        f.pctMausBewegt(0, c.x, c.y);
        EXPECT_EQ(mx(), c.innen ? kurzText(c.x) : QString());
        EXPECT_EQ(my(), c.innen ? kurzText(c.y) : QString());
    }
}

TEST_F(MausKoordinaten, NegativerZoomZeigtNie) {
    zorbel2& f = fenster();
    f.txtF01[13]->setText(QStringLiteral("-0.1"));
    klick(Befehl::Neustart);
    ASSERT_TRUE(stapelAbwarten(2));
    anhalten();
    ASSERT_GT(skala().ansicht[0], skala().ansicht[1]);
    const int n = f.pct01->bild().width();
    for (int p : {0, n / 3, n / 2, n - 1}) {
        mausZiehen(innen(p, n - 1 - p), Qt::NoButton);
        EXPECT_EQ(mx(), QString());
        EXPECT_EQ(my(), QString());
    }
}

TEST_F(MausKoordinaten, ImLaufEingefrorenHintergrundLeertImmer) {
    zorbel2& f = fenster();
    mausZiehen(innen(10, 20), Qt::NoButton);
    const QString x = mx(), y = my();
    ASSERT_FALSE(x.isEmpty());
    klick(Befehl::Neustart);
    ASSERT_TRUE(stapelAbwarten(2));
    mausZiehen(innen(200, 100), Qt::NoButton);
    EXPECT_EQ(mx(), x);
    EXPECT_EQ(my(), y);
    // Controls are not the background: neither a label nor a frame empties.
    for (QWidget* w : std::initializer_list<QWidget*>{f.lbl_anl, f.frm03, f.fr01, f.lbl01[3]}) {
        zeigerAuf(w->mapTo(&f, QPoint(2, w->height() - 2)));
        EXPECT_EQ(mx(), x) << w->metaObject()->className();
    }
    zeigerAuf(hintergrund());
    EXPECT_EQ(mx(), QString());
    EXPECT_EQ(my(), QString());
    anhalten();
    mausZiehen(innen(200, 100), Qt::NoButton);
    EXPECT_EQ(mx(), kurzText(weltX(200)));
    zeigerAuf(hintergrund());
    EXPECT_EQ(mx(), QString());
    EXPECT_EQ(my(), QString());
}

// The same two corners give the same ordered rectangle from any direction.
TEST_F(Markierung, JedeZiehrichtungGibtDasselbeRechteck) {
    const QPoint a(40, 250), b(300, 60);
    const skala::Bereich erwartet{weltX(a.x()), weltX(b.x()), weltY(a.y()),
                                  weltY(b.y())};
    const QImage leer = bild();
    const struct {
        QPoint von, bis;
    } richtungen[] = {
        {a, b}, {b, a}, {QPoint(a.x(), b.y()), QPoint(b.x(), a.y())},
        {QPoint(b.x(), a.y()), QPoint(a.x(), b.y())}};
    for (const auto& r : richtungen) {
        SCOPED_TRACE(testing::Message() << r.von.x() << "," << r.von.y());
        mausRunter(innen(r.von.x(), r.von.y()), Qt::LeftButton);
        mausZiehen(innen(170, 170), Qt::LeftButton);
        mausZiehen(innen(r.bis.x(), r.bis.y()), Qt::LeftButton);
        mausLos(innen(r.bis.x(), r.bis.y()), Qt::LeftButton);
        EXPECT_EQ(skala().rahmenGezeichnet, -1);
        EXPECT_EQ(skala().rahmenRechteck(), erwartet);
        // Exactly the outline differs from the picture, through the pixels
        // under the pointer; the intermediate box left no trace.
        const QImage mit = bild();
        const int umfang = 2 * (b.x() - a.x() + 1) + 2 * (a.y() - b.y() + 1) - 4;
        int anders = 0;
        for (int y = 0; y < mit.height(); ++y)
            for (int x = 0; x < mit.width(); ++x) anders += mit.pixel(x, y) != leer.pixel(x, y);
        EXPECT_EQ(anders, umfang);
        EXPECT_NE(mit.pixel(a.x(), a.y()), leer.pixel(a.x(), a.y()));
        EXPECT_NE(mit.pixel(b.x(), b.y()), leer.pixel(b.x(), b.y()));
    }
    // A fresh click erases the outline and leaves nothing drawn.
    mausRunter(innen(90, 90), Qt::LeftButton);
    mausLos(innen(90, 90), Qt::LeftButton);
    EXPECT_EQ(skala().rahmenGezeichnet, 0);
    EXPECT_EQ(bild(), leer);
}

TEST_F(Markierung, ZurueckAufDenAnkerLoescht) {
    const QImage leer = bild();
    mausRunter(innen(50, 50), Qt::LeftButton);
    mausZiehen(innen(150, 120), Qt::LeftButton);
    ASSERT_EQ(skala().rahmenGezeichnet, -1);
    mausZiehen(innen(50, 200), Qt::LeftButton);  // back onto the anchor's X
    EXPECT_EQ(skala().rahmenGezeichnet, 0);
    EXPECT_EQ(bild(), leer);
}

// Any button starts a rectangle; only the left button alone extends it.
TEST_F(Markierung, NurDieLinkeTasteAlleinZiehtAuf) {
    struct Fall {
        Qt::MouseButton runter;
        Qt::MouseButtons ziehen;
        bool zieht;
    };
    const Fall faelle[] = {
        {Qt::LeftButton, Qt::LeftButton, true},
        {Qt::RightButton, Qt::LeftButton, true},
        {Qt::MiddleButton, Qt::LeftButton, true},
        {Qt::LeftButton, Qt::LeftButton | Qt::RightButton, false},
        {Qt::RightButton, Qt::RightButton, false},
        {Qt::MiddleButton, Qt::MiddleButton, false},
        {Qt::LeftButton, Qt::LeftButton | Qt::MiddleButton, false},
        {Qt::LeftButton, Qt::NoButton, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << int(f.runter) << " then " << int(f.ziehen));
        // An old rectangle is erased by any button going down.
        mausRunter(innen(10, 10), Qt::LeftButton);
        mausZiehen(innen(30, 30), Qt::LeftButton);
        ASSERT_EQ(skala().rahmenGezeichnet, -1);
        mausRunter(innen(100, 100), f.runter);
        EXPECT_EQ(skala().rahmenGezeichnet, 0);
        EXPECT_EQ(skala().rahmen[0], weltX(100));
        EXPECT_EQ(skala().rahmen[2], weltY(100));
        mausZiehen(innen(180, 160), f.ziehen);
        EXPECT_EQ(skala().rahmenGezeichnet, f.zieht ? -1 : 0);
        EXPECT_EQ(skala().rahmen[1], f.zieht ? weltX(180) : weltX(100));
    }
}

TEST_F(Markierung, ImLaufIgnoriertDieLeinwandDieMaus) {
    klick(Befehl::Neustart);
    ASSERT_TRUE(stapelAbwarten(2));
    const skala::Bereich rahmen = skala().rahmen;
    mausRunter(innen(40, 40), Qt::LeftButton);
    mausZiehen(innen(140, 140), Qt::LeftButton);
    EXPECT_EQ(skala().rahmenGezeichnet, 0);
    EXPECT_EQ(skala().rahmen, rahmen);
    anhalten();
    // A click without movement: nothing marked, Restart resumes.
    mausRunter(innen(40, 40), Qt::LeftButton);
    mausLos(innen(40, 40), Qt::LeftButton);
    EXPECT_EQ(skala().rahmenGezeichnet, 0);
    const skala::Bereich ansicht = skala().ansicht;
    klick(Befehl::Restart);
    EXPECT_EQ(skala().ansicht, ansicht);
    anhalten();
}

// Dragged past the canvas edge, the fields go empty but the corner follows.
TEST_F(Markierung, UeberDenRandHinaus) {
    klick(Befehl::Neustart);
    ASSERT_TRUE(stapelAbwarten(2));
    anhalten();
    const int n = bild().width();
    mausRunter(innen(n / 2, n / 2), Qt::LeftButton);
    mausZiehen(innen(n + 40, n + 30), Qt::LeftButton);
    EXPECT_EQ(mx(), QString());
    EXPECT_EQ(skala().rahmenGezeichnet, -1);
    mausLos(innen(n + 40, n + 30), Qt::LeftButton);
    const skala::Bereich alt = skala().ansicht;
    klick(Befehl::Restart);
    EXPECT_GT(skala().ansicht[1], alt[1]);
    EXPECT_LT(skala().ansicht[2], alt[2]);
    anhalten();
}
