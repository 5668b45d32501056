// The layout on an 800 x 600 screen at 96 DPI, 15 twips per pixel.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "engine/lauf.h"
#include "tests/window/fenster_hilfe.h"
#include "tests/window/layout_pruefen.h"
#include "view/twips.h"

namespace {

using Layout800 = hilfe::MitFenster;
// Tolerances are 1 px because expected values such as 36.4 are fractional and the widget positions
// are whole pixels.
struct Platz {
    const char* name;
    const QWidget* w;
    // links and oben are always compared.
    double links, oben, breite, hoehe;  // < 0: not checked
};

void pruefen(const Platz& p) {
    SCOPED_TRACE(p.name);
    const QRect g = p.w->geometry();
    EXPECT_NEAR(g.x(), p.links, 1);
    EXPECT_NEAR(g.y(), p.oben, 1);
    if (p.breite >= 0) {
        EXPECT_NEAR(g.width(), p.breite, 1);
    }
    if (p.hoehe >= 0) {
        EXPECT_NEAR(g.height(), p.hoehe, 1);
    }
}
}  // namespace

TEST_F(Layout800, Bildschirm) {
    QScreen* s = QGuiApplication::primaryScreen();
    ASSERT_EQ(s->geometry().size(), QSize(800, 600)) << "run with the 800x600 screen file";
    // At 96 DPI, 1440 twips per inch gives 1440 / 96 = 15 twips per pixel.
    ASSERT_EQ(twips::proPixelX(), 15);
    ASSERT_EQ(twips::proPixelY(), 15);
}

TEST_F(Layout800, PixelTabelle) {
    zorbel2& f = fenster();
    EXPECT_TRUE(startMeldungen.isEmpty()) << "no warning at 800x600";
    // The row unit is 45 twips, which is 3 px at 15 twips per pixel.
    EXPECT_DOUBLE_EQ(f.zeilenEinheit / 15, 3);

    std::vector<Platz> tabelle{
        {"lbl_anl", f.lbl_anl, 8, 3, 784, 17},
        {"fr01", f.fr01, 36.4, 90, 711.5, 39},
        {"pct01", f.pct01, 36.4, 174, 400, 400},
        {"frm02", f.frm02, 476.4, 174, 144, 164.9},
        {"frm03", f.frm03, 476.4, 477.1, 144, 96.9},
        {"txt_hinweis", f.txt_hinweis, 476.4, 358, 144, 100},
    };
    for (int i = 0; i <= 9; ++i) {
        // The ten upper columns step 72.7 px apart starting at 36.4, so column 9 sits at 690.7.
        tabelle.push_back({"lbl01", f.lbl01[i], 36.4 + i * 72.7, 24, 57, 17});
        tabelle.push_back({"txtF01", f.txtF01[i], 36.4 + i * 72.7, 36, 57, 17});
    }
    for (int k = 0; k <= 3; ++k) {
        tabelle.push_back({"lbl01 unten", f.lbl01[10 + k], 80.0 + k * 160, 60, 57, 17});
        tabelle.push_back({"txtF01 unten", f.txtF01[10 + k], 80.0 + k * 160, 72, 57, 17});
    }
    // Option widths are given in twips and divided by 15, so 1815 becomes 121 px and 1095 becomes
    // 73 px.
    const double optBreite[5] = {1815, 1095, 1095, 1575, 1575};
    for (int i = 0; i <= 4; ++i)
        tabelle.push_back({"opt", f.opt[i], 35.6 + i * 142.3, 15, optBreite[i] / 15, 17});
    for (int i = 0; i <= 6; ++i)
        tabelle.push_back({"cmd", f.cmd[i], 36.4 + i * 106.7, 141, 71.2, 24});
    for (const Platz& p : tabelle) pruefen(p);

    // Inside the frames: F = 2160 twips, so the fields start 15.6 px in.
    for (int i = 0; i <= 3; ++i) {
        // Rows inside the frame are 34 px apart: 25.5, 59.5, 93.5 and 127.5.
        pruefen({"Label1", f.Label1[i], 7.2, 25.5 + 34 * i, 40, 17});
        // Taller than 4 u = 12 px: as high as their text needs (a test of its own).
        pruefen({"txt_text1", f.txt_text1[i], 54.4, 25.5 + 34 * i, 80, -1});
    }
    pruefen({"lbl_Mx", f.lbl_Mx, 7.2, 25.5, 40, 17});
    pruefen({"txt_X", f.txt_X, 54.4, 25.5, 80, 17});
    pruefen({"lbl_My", f.lbl_My, 7.2, 59.5, 40, 17});
    pruefen({"txt_Y", f.txt_Y, 54.4, 59.5, 80, 17});

    gemeinsameKanten(f, 800);
    // The 400 x 400 picture matches pct01's size in the table.
    EXPECT_EQ(programm.grundBreite, 400);
    EXPECT_EQ(programm.grundHoehe, 400);
}

// Placed once at load: restoring or resizing the window moves nothing.
TEST_F(Layout800, NichtsBewegtSichDanach) {
    zorbel2& f = fenster();
    QList<QRect> vorher;
    // The same list is reused for the comparison, so vorher[i] and alle[i] always refer to the
    // same widget.
    const QList<QWidget*> alle = f.findChildren<QWidget*>();
    for (QWidget* w : alle) vorher << w->geometry();
    f.showNormal();
    f.resize(300, 200);
    // The test waits for each size change to take effect before moving on, since showNormal,
    // resize and showMaximized may take effect only later in the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.size() == QSize(300, 200); }, hilfe::frist));
    f.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.isMaximized() && f.size() != QSize(300, 200); }, hilfe::frist));
    for (int i = 0; i < alle.size(); ++i)
        EXPECT_EQ(alle[i]->geometry(), vorher[i]) << alle[i]->metaObject()->className();
}
