// Presets and the window's fixed appearance.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "engine/lauf.h"
#include "engine/fraktal.h"
#include "tests/window/fenster_hilfe.h"
#include "view/leinwand.h"
#include "view/skala.h"

namespace {

using Fenster = hilfe::MitFenster;
using Vorgaben = hilfe::MitFenster;

// The program started under a German locale, which writes "," for the
// decimal point.
class VorgabenDeutsch : public hilfe::MitFenster {
protected:
    // Only the base SetUp, which builds the window, runs under the German default; the previous
    // default is put back at once, so the comparisons and later tests run under it again.
    void SetUp() override {
        const QLocale vorher;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        MitFenster::SetUp();
        QLocale::setDefault(vorher);
    }
};
// Row r belongs to the radio button opt[r]: column 0 is its text, and columns 1 to 14 are the
// texts of fields 0 to 13. The numbers stay text and are compared as written, "." included.
const char* const vorgaben[5][15] = {
    {"Pfefferkuchenmann", "2", "-1", "1", "0", "0", "0", "0", "0", "0", "1", "-0.1", "0", "3",
     "0.1"},
    {"Muster1", "0", "1", "0", "0", "0", "-1", "10", "0", "-5", "-1", "0", "0", "4", "0.25"},
    {"Muster2", "0", "1", "0", "0", "0", "-1", "20", "-5", "0", "-1", "0", "0", "4", "3"},
    {"Stengel", "0", "1", "0", "0", "0", "-1", "-6", "-100", "1", "-1", "0", "0", "3", "9"},
    {"Teilchenspur", "1", "1", "0", "-1.4", "0", "0", "0", "1", "0", "0.3", "0", "0", "3",
     "0.01"},
};
// Gives the 14 field texts of row r without the name in column 0. Nothing checks r, which must lie
// in 0 to 4.
QStringList zeile(int r) {
    QStringList l;
    for (int i = 1; i <= 14; ++i) l << QString::fromUtf8(vorgaben[r][i]);
    return l;
}
}  // namespace

// The preset texts keep their "." whatever the user's locale.
TEST_F(VorgabenDeutsch, NachDemStartZeileNullGewaehlt) {
    // Right after start the fields hold row 0, only opt[0] is checked and the run value is still
    // 0.
    zorbel2& f = fenster();
    EXPECT_EQ(felderLesen(), zeile(0));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.opt[i]->text(), QString::fromUtf8(vorgaben[i][0]));
        EXPECT_EQ(f.opt[i]->isChecked(), i == 0) << i;
    }
    EXPECT_EQ(lauf().laeuftWert(), 0);
}

TEST_F(Vorgaben, KlickFuelltNurDieFelder) {
    zorbel2& f = fenster();
    // The rows come in mixed order and end on 0, so each click moves the selection away from a
    // different row. Field 5 is edited before each click to show that choosing a preset overwrites
    // an edited field.
    for (int r : {3, 1, 4, 2, 0}) {
        SCOPED_TRACE(vorgaben[r][0]);
        f.txtF01[5]->setText(QStringLiteral("bearbeitet"));
        // The click goes 5 px in from the button's left edge at half its height, so it lands on
        // the button itself.
        QTest::mouseClick(f.opt[r], Qt::LeftButton, {}, QPoint(5, f.opt[r]->height() / 2));
        EXPECT_TRUE(f.opt[r]->isChecked());
        EXPECT_EQ(felderLesen(), zeile(r));
        EXPECT_EQ(lauf().laeuftWert(), 0);
        // The picture stays empty, because choosing a preset starts nothing.
        EXPECT_EQ(gezeichnet(bild()), 0);
    }
}

// Arrow keys move the selection within the frame, and that fills the fields too.
TEST_F(Vorgaben, PfeiltastenWaehlenAus) {
    zorbel2& f = fenster();
    // The window must be active before key clicks reach the focused radio button.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.opt[0]->setFocus();
    // Right arrow moves the check from opt[0] to opt[1] within the frame, and the check change
    // fills the fields as a click does.
    QTest::keyClick(f.opt[0], Qt::Key_Right);
    EXPECT_TRUE(f.opt[1]->isChecked());
    EXPECT_EQ(felderLesen(), zeile(1));
    QTest::keyClick(f.opt[1], Qt::Key_Right);
    EXPECT_EQ(felderLesen(), zeile(2));
}

// A preset chosen during a run waits for the next Neustart.
TEST_F(Vorgaben, TeilchenspurImLaufAendertNurDieFelder) {
    // The run is started and given 3 batches. Factors, inputs, view and picture are then saved to
    // show that a preset chosen now leaves them alone.
    zorbel2& f = fenster();
    klick(Befehl::Neustart);
    ASSERT_TRUE(stapelAbwarten(3));
    double faktorVorher[14], eingabeVorher[14];
    std::copy(std::begin(lauf().faktor), std::end(lauf().faktor), faktorVorher);
    std::copy(std::begin(programm.eingabe), std::end(programm.eingabe), eingabeVorher);
    const skala::Bereich ansicht = skala().ansicht;
    const QImage bildVorher = bild();

    QTest::mouseClick(f.opt[4], Qt::LeftButton, {}, QPoint(5, f.opt[4]->height() / 2));
    EXPECT_EQ(felderLesen(), zeile(4));
    // Waiting for 3 more batches shows that the run goes on (value -1) after the preset click.
    EXPECT_TRUE(stapelAbwarten(3));
    EXPECT_TRUE(std::equal(std::begin(faktorVorher), std::end(faktorVorher), lauf().faktor));
    EXPECT_TRUE(std::equal(std::begin(eingabeVorher), std::end(eingabeVorher), programm.eingabe));
    EXPECT_EQ(skala().ansicht, ansicht);
    EXPECT_EQ(lauf().laeuftWert(), -1);
    // While the run goes on the picture only gains pixels, so the earlier picture must stay a
    // subset of the later one.
    EXPECT_TRUE(teilmenge(bildVorher, bild()));

    // The next Neustart takes the new texts: field 3 holds "-1.4" and field 13 holds "0.01" in row
    // 4, and they turn up as faktor[3] and faktor[13].
    klick(Befehl::Neustart);
    EXPECT_EQ(lauf().faktor[3], -1.4);
    EXPECT_EQ(lauf().faktor[13], 0.01);
    // The run is stopped and the stop awaited, so the run does not outlive the test.
    klick(Befehl::Anhalten);
    EXPECT_TRUE(bisGestoppt());
}

TEST_F(Fenster, TexteUndFarben) {
    zorbel2& f = fenster();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Varnoth"));
    EXPECT_TRUE(f.isMaximized());
    EXPECT_EQ(f.lbl_anl->text(),
              QStringLiteral("X(n+1) = F1 + F2*Yn + F3*|Xn| + F4*(Xn^2+F5) + "
                             "sign(Xn)*F6*(|F7*Xn+F8|)^2   Y(n+1) = F9 + F10*Xn"));
    const char* const feld[14] = {"Faktor1", "Faktor2", "Faktor3",  "Faktor4",  "Faktor5",
                                  "Faktor6", "Faktor7", "Faktor8",  "Faktor9",  "Faktor10",
                                  "Start X", "Start Y", "Farbindex", "Grundzoom"};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(f.lbl01[i]->text(), QString::fromUtf8(feld[i]));
    const char* const befehl[7] = {"Neustart", "Verkl.  1/2", "Verkl. 1/10", "Restart",
                                   "Anhalten", "Speichern",   "Prog. Ende"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(f.cmd[i]->text(), QString::fromUtf8(befehl[i]));
    const char* const grenze[4] = {"Xmin", "Xmax", "Ymin", "Ymax"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.Label1[i]->text(), QString::fromUtf8(grenze[i]));
    EXPECT_EQ(f.frm02->title(), QStringLiteral("Abmessungen"));
    EXPECT_EQ(f.frm03->title(), QStringLiteral("Mauskoordinaten"));
    EXPECT_EQ(f.lbl_Mx->text(), QStringLiteral("Maus_X"));
    EXPECT_EQ(f.lbl_My->text(), QStringLiteral("Maus_Y"));
    EXPECT_EQ(f.fr01->title(), QString());

    const std::pair<QWidget*, const char*> tipps[] = {
        {f.txtF01[10], " Mit diesem X - Wert wird die Berechnung gestartet "},
        {f.txtF01[11], " Mit diesem Y - Wert wird die Berechnung gestartet "},
        {f.txtF01[12], " Nach 10^Farbindex Iterationen kommt ein Farbwechsel "},
        {f.txtF01[13], " Abmessungen = Grundzoom * Grundabmessungen "},
        {f.frm02, "Zeigt Abmessungen der Zeichnungsebene an"},
        {f.frm03, "Zeigt aktuelle Mausposition an"},
    };
    for (const auto& [w, t] : tipps) EXPECT_EQ(w->toolTip(), QString::fromUtf8(t));

    // The canvas starts in its back colour, the box pen is white.
    const QImage b = bild();
    // The centre pixel has the canvas's back colour, and gezeichnet finds no drawn pixel.
    EXPECT_EQ(b.pixelColor(b.width() / 2, b.height() / 2), QColor(64, 0, 64));
    EXPECT_EQ(gezeichnet(b), 0);

    // The hint is disabled (see below), so its Disabled colours are the ones it shows.
    const QPalette hp = f.txt_hinweis->palette();
    EXPECT_EQ(hp.color(QPalette::Disabled, QPalette::Base), QColor(192, 255, 255));
    EXPECT_EQ(hp.color(QPalette::Disabled, QPalette::Text), QColor(64, 0, 64));
    EXPECT_FALSE(f.txt_hinweis->isEnabled());
    EXPECT_TRUE(f.txt_hinweis->font().bold());
    EXPECT_EQ(f.txt_hinweis->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(f.txt_hinweis->font().pointSizeF(), 9.75);
    EXPECT_EQ(f.lbl_anl->palette().color(QPalette::Window), QColor(255, 255, 255));

    // Every other control takes the formula label's face at 8.25 point.
    const QList<QWidget*> kopiert{f.lbl01[0], f.txtF01[13], f.opt[2], f.knopf(Befehl::ProgEnde), f.frm02,
                                  f.Label1[3], f.txt_text1[0], f.frm03, f.lbl_Mx, f.txt_Y};
    for (QWidget* w : kopiert) {
        EXPECT_EQ(w->font().family(), f.lbl_anl->font().family()) << w->metaObject()->className();
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 8.25);
        EXPECT_FALSE(w->font().bold());
    }
}

TEST_F(Fenster, FokusReihenfolge) {
    zorbel2& f = fenster();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // When the window becomes active, the focus starts on the first parameter field.
    EXPECT_EQ(QApplication::focusWidget(), f.txtF01[0]);

    QList<QWidget*> erwartet;
    for (int i = 0; i <= 9; ++i) erwartet << f.txtF01[i];
    // The expected order goes by tab stops and not by the rows on screen. A widget's index in this
    // list is the name it gets in the comparison below.
    erwartet << f.pct01 << f.opt[0] << f.opt[1] << f.opt[2] << f.txtF01[10] << f.txtF01[11]
             << f.txtF01[12] << f.knopf(Befehl::Neustart) << f.txtF01[13] << f.opt[4] << f.txt_Y << f.txt_X;
    for (QLineEdit* e : f.txt_text1) erwartet << e;
    erwartet << f.opt[3];
    for (int i = 1; i <= 6; ++i) erwartet << f.cmd[i];

    // The focus chain, restricted to what takes focus by Tab (the commands
    // count even while disabled; the hint never takes focus).
    EXPECT_TRUE(f.opt[3]->isEnabled());
    // The walk follows nextInFocusChain from the first field until it comes back to it. The cap of
    // 100 ends the loop if the chain never returns.
    QList<QWidget*> kette;
    QWidget* w = f.txtF01[0];
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && (w->isEnabled() || qobject_cast<QPushButton*>(w))) kette << w;
        w = w->nextInFocusChain();
    } while (w != f.txtF01[0] && kette.size() < 100);
    // An expected widget prints as its index, any other as its class name. A correct chain
    // therefore reads "0 1 2 ... n-1", and a wrong one shows which widget is out of place.
    auto name = [&](QWidget* x) {
        const int i = erwartet.indexOf(x);
        return i >= 0 ? std::to_string(i) : std::string(x->metaObject()->className());
    };
    std::string ist, soll;
    for (QWidget* x : kette) ist += name(x) + " ";
    for (int i = 0; i < erwartet.size(); ++i) soll += std::to_string(i) + " ";
    EXPECT_EQ(ist, soll);

    // With no default or auto-default button, Return in a line edit presses no button.
    for (QPushButton* b : f.cmd) {
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
    // Enter in a field presses no button.
    f.txtF01[0]->setFocus();
    QTest::keyClick(f.txtF01[0], Qt::Key_Return);
    // The run value stays 0: the Return key started no run.
    EXPECT_EQ(lauf().laeuftWert(), 0);
}
