#pragma once
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "mainwindow/zorbel2.h"
#include "view/leinwand.h"

// Edges the layout shares at any screen size, in pixels, to within one pixel
// of rounding. b is the screen width in pixels.
inline void gemeinsameKanten(const zorbel2& f, double b) {
    auto rechts = [](const QWidget* w) { return w->x() + w->width(); };
    const double links = b / 22;
    const double l = 9 * b / 11 + 855.0 / 15;  // the preset frame's width
    EXPECT_NEAR(f.lbl01[0]->x(), links, 1);
    EXPECT_NEAR(f.txtF01[0]->x(), links, 1);
    EXPECT_NEAR(f.fr01->x(), links, 1);
    EXPECT_NEAR(f.knopf(Befehl::Neustart)->x(), links, 1);
    EXPECT_NEAR(f.pct01->x(), links, 1);
    EXPECT_NEAR(rechts(f.txtF01[9]), links + l, 1);
    EXPECT_NEAR(rechts(f.lbl01[9]), links + l, 1);
    EXPECT_NEAR(rechts(f.fr01), links + l, 1);
    EXPECT_NEAR(rechts(f.knopf(Befehl::ProgEnde)), links + l, 1);

    const double neben = rechts(f.pct01) + 0.1 * f.pct01->width();
    EXPECT_NEAR(f.frm02->x(), neben, 1);
    EXPECT_EQ(f.frm03->x(), f.frm02->x());
    EXPECT_EQ(f.txt_hinweis->x(), f.frm02->x());
    EXPECT_EQ(f.txt_hinweis->width(), f.frm02->width());
    EXPECT_EQ(f.frm02->y(), f.pct01->y());
    EXPECT_EQ(f.frm03->y() + f.frm03->height(), f.pct01->y() + f.pct01->height());
    EXPECT_EQ(f.pct01->width(), f.pct01->height());
    // The hint sits in the middle of the gap between the two frames.
    const int oben = f.txt_hinweis->y() - (f.frm02->y() + f.frm02->height());
    const int unten = f.frm03->y() - (f.txt_hinweis->y() + f.txt_hinweis->height());
    EXPECT_LE(std::abs(oben - unten), 1);
}
