// The layout for screens and the client areas their desktops give a
// maximised window, at 15 twips per pixel: the formulas' places where they
// fit, a canvas just small enough where they do not. Expected pixels worked
// out by hand: top = 0.29 H, left = W / 22, side = 2 H / 3, the column one
// tenth of the side right of the canvas and 144 px wide.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "engine/lauf.h"
#include "mainwindow/zorbel2.h"
#include "view/leinwand.h"

namespace {

struct Flaeche {
    const char* name;
    int schirmB, schirmH;    // the screen, logical pixels
    int fensterB, fensterH;  // the maximised window's client area
    int links, oben, seite;  // the canvas
    int spalte;              // left of the frames and the hint
};

void PrintTo(const Flaeche& f, std::ostream* os) { *os << f.name; }

class Flaechen : public ::testing::TestWithParam<Flaeche> {
protected:
    fraktal::Lauf lauf;
    zorbel2 fenster{lauf};
};

TEST_P(Flaechen, LeinwandUndSpalteImFenster) {
    const Flaeche& p = GetParam();
    fenster.anordnen(p.schirmB * 15.0, p.schirmH * 15.0, p.fensterB * 15.0, p.fensterH * 15.0);
    const QRect bild = fenster.pct01->geometry();
    EXPECT_EQ(bild, QRect(p.links, p.oben, p.seite, p.seite));
    EXPECT_EQ(fenster.frm02->x(), p.spalte);
    EXPECT_EQ(fenster.frm03->x(), p.spalte);
    EXPECT_EQ(fenster.txt_hinweis->x(), p.spalte);

    // Everything inside the client area, the frames' bottom on the canvas's.
    const QRect flaeche(0, 0, p.fensterB, p.fensterH);
    for (QWidget* w : fenster.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(flaeche.contains(w->geometry()))
            << w->metaObject()->className() << " " << w->objectName().toStdString() << " at "
            << w->x() << "," << w->y() << " " << w->width() << "x" << w->height();
    }
    EXPECT_EQ(fenster.frm03->geometry().bottom(), bild.bottom());
    EXPECT_EQ(fenster.frm02->y(), bild.y());

    // The first view is that of the canvas placed: its inside (2 px border),
    // in its own twips.
    EXPECT_FLOAT_EQ(static_cast<float>(fenster.skala().ansicht[1]), (p.seite - 4) * 15.0f);

    // The bound fields lie one below the other, none over the next.
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(fenster.txt_text1[i]->geometry().bottom(), fenster.txt_text1[i + 1]->y())
            << "Feld " << i;
}

// The rows where the formulas fit keep the formulas' places exactly.
INSTANTIATE_TEST_SUITE_P(
    Schirme, Flaechen,
    ::testing::Values(
        Flaeche{"s800x600", 800, 600, 800, 600, 36, 174, 400, 476},
        Flaeche{"s1024x768", 1024, 768, 1024, 768, 47, 223, 512, 610},
        // icewm's bar and a title bar: the window ends 45 px short.
        Flaeche{"s1024x768Taskleiste", 1024, 768, 1024, 723, 47, 223, 500, 597},
        Flaeche{"s1920x1080", 1920, 1080, 1920, 1080, 87, 313, 720, 879},
        // A 40 px panel still leaves the canvas's bottom (1033) inside.
        Flaeche{"s1920x1080Leiste40", 1920, 1080, 1920, 1040, 87, 313, 720, 879},
        Flaeche{"s1920x1080LeisteUndTitel", 1920, 1080, 1920, 1010, 87, 313, 697, 854},
        // Upright: the column ends on the window's right edge (936 + 144).
        Flaeche{"s1080x1920Hochkant", 1080, 1920, 1080, 1920, 49, 557, 806, 936},
        Flaeche{"s1200x1920Hochkant", 1200, 1920, 1200, 1920, 55, 557, 910, 1056},
        // 3840x2160 at scale 2: 1920x1080 logical, less GNOME's top bar and
        // the title bar Qt draws.
        Flaeche{"s3840x2160Faktor2", 1920, 1080, 1920, 1016, 87, 313, 703, 860},
        Flaeche{"s640x480Openbox", 640, 480, 640, 461, 29, 139, 320, 381}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The desktop gives the shown window less room than expected (a Wayland
// compositor tells it only when it configures the window): until the window
// is first drawn the canvas follows, with the first view of the canvas
// placed; from then on nothing moves.
class Nachgereicht : public ::testing::Test {
protected:
    fraktal::Lauf lauf;
    zorbel2 fenster{lauf};
};

TEST_F(Nachgereicht, LeinwandFolgtBisZumErstenBild) {
    fenster.anordnen(800 * 15.0, 600 * 15.0, 800 * 15.0, 600 * 15.0);
    ASSERT_EQ(fenster.pct01->geometry(), QRect(36, 174, 400, 400));
    int gelegt = 0;
    QObject::connect(&fenster, &zorbel2::leinwandGelegt, [&] { ++gelegt; });
    fenster.resize(800, 600);
    fenster.show();
    fenster.resize(800, 560);  // not yet drawn: 560 - 174 = 386 for the canvas
    EXPECT_EQ(fenster.pct01->geometry(), QRect(36, 174, 386, 386));
    EXPECT_EQ(gelegt, 1);
    // The first view: the inside of the canvas (2 px border) in twips, y
    // growing downwards from 0 as the control's own scale has it.
    const skala::Bereich erwartet{0, 382 * 15.0, 0, 382 * 15.0};
    EXPECT_EQ(fenster.skala().ansicht, erwartet);
    EXPECT_EQ(fenster.txt_text1[3]->text(), QStringLiteral("5730"));
    // The column moved with the canvas: 36 + 386 + 38.6 = 460.6.
    EXPECT_EQ(fenster.frm02->x(), 461);
    EXPECT_EQ(fenster.frm03->geometry().bottom(), fenster.pct01->geometry().bottom());

    // Drawn: from now on a new size moves nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    QTRY_VERIFY_WITH_TIMEOUT(fenster.pct01->isVisible(), 5000);
    QCoreApplication::processEvents();
    fenster.resize(800, 500);
    EXPECT_EQ(fenster.pct01->geometry(), QRect(36, 174, 386, 386));
    EXPECT_EQ(gelegt, 1);
}

}  // namespace
