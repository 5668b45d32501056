// A 640 x 480 screen: the warning, then the load goes on with the same formulas.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "engine/lauf.h"
#include "tests/window/fenster_hilfe.h"
#include "tests/window/layout_pruefen.h"

using Layout640 = hilfe::MitFenster;

TEST_F(Layout640, WarnungDannGehtDasLadenWeiter) {
    // The expected geometry below only holds on a 640 x 480 screen, so the test stops at once on
    // any other screen.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(640, 480))
        << "run with the 640x480 screen file";
    zorbel2& f = fenster();
    ASSERT_EQ(startMeldungen.size(), 1);
    EXPECT_EQ(startMeldungen[0].text,
              QStringLiteral(
                  "Bildschirme mit Aufl\u00F6sung kleiner 800x600 geh\u00F6ren ins M\u00FCll"));
    EXPECT_EQ(startMeldungen[0].symbol, QMessageBox::Warning);
    EXPECT_TRUE(startMeldungen[0].titel.trimmed().isEmpty())
        << startMeldungen[0].titel.toStdString();
    EXPECT_TRUE(startMeldungen[0].nurOk);

    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.isMaximized());
    EXPECT_TRUE(f.opt[0]->isChecked());
    EXPECT_EQ(f.txtF01[10]->text(), QStringLiteral("-0.1"));
    EXPECT_TRUE(f.knopf(Befehl::Neustart)->isEnabled());
    EXPECT_FALSE(f.knopf(Befehl::Restart)->isEnabled());

    // u = 2.4 px: the formulas still apply at this size.
    EXPECT_NEAR(f.txtF01[0]->y(), 28.8, 1);
    EXPECT_NEAR(f.knopf(Befehl::Neustart)->y(), 112.8, 1);
    EXPECT_NEAR(f.knopf(Befehl::Neustart)->height(), 19.2, 1);
    EXPECT_NEAR(f.pct01->y(), 139.2, 1);
    // The picture is half the screen width: 640 / 2 = 320, the same value as grundBreite.
    EXPECT_EQ(f.pct01->height(), 320);
    EXPECT_NEAR(f.lbl_anl->x(), 6.4, 1);
    gemeinsameKanten(f, 640);
    EXPECT_EQ(programm.grundBreite, 320);

    // The window works as usual after the warning.
    hilfe::Beantworter antwort;
    klick(Befehl::Neustart);
    ASSERT_TRUE(stapelAbwarten(3));
    EXPECT_GT(gezeichnet(bild()), 0);
    klick(Befehl::Anhalten);
    EXPECT_TRUE(bisGestoppt());
    EXPECT_TRUE(antwort.boxen.isEmpty()) << "a message after the warning";
}
