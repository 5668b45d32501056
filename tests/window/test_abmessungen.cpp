// The four bound fields: the view shown beside the canvas.
#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

#include "control/haupt_mod.h"
#include "engine/fraktal.h"
#include "tests/window/fenster_hilfe.h"

namespace {

class Abmessungen : public hilfe::MitFenster {
protected:
    QStringList grenzfelder() {
        QStringList t;
        for (QLineEdit* e : fenster().txt_text1) t << e->text();
        return t;
    }
};

TEST_F(Abmessungen, NachDemStartDieTwipsDerLeinwand) {
    // 800 x 600 at 96 dpi: a canvas of 6000 twips, 400 pixels, whose inner
    // area of 396 pixels is 5940 twips; y counts up from the bottom edge.
    ASSERT_EQ(programm.grundBreite, 400);
    EXPECT_EQ(grenzfelder(), (QStringList{"0", "5940", "0", "5940"}));
}

TEST_F(Abmessungen, ZeigenJedeGrenzeVonIhremAnfangAn) {
    const QLocale vorher;
    QLocale::setDefault(QLocale::c());
    programm.abmessungenZeigen(skala::rechteck(-20, 20, 0.5, -1e20));
    QLocale::setDefault(vorher);
    EXPECT_EQ(grenzfelder(), (QStringList{"-20", "20", "0.5", "-1E+20"}));
    for (QLineEdit* e : fenster().txt_text1) EXPECT_EQ(e->cursorPosition(), 0);
}

TEST_F(Abmessungen, GrenzeInsParameterfeldKopiertGiltUnveraendert) {
    // A Swedish locale writes its minus as U+2212; the bounds keep "-" and
    // take only the ",". Copied into the zoom field, a bound reads back as
    // itself, so Neustart makes a view of it.
    const QLocale vorher;
    QLocale::setDefault(QLocale(QStringLiteral("sv_SE")));
    programm.abmessungenZeigen(skala::rechteck(-0.25, 20, -1e-20, 1.5e20));
    QLocale::setDefault(vorher);
    EXPECT_EQ(grenzfelder(), (QStringList{"-0,25", "20", "-1E-20", "1,5E+20"}));

    QStringList texte = felderLesen();
    texte[fraktal::Grundzoom] = fenster().txt_text1[0]->text();
    felder(texte);
    klick(Befehl::Neustart);
    // 400 pixels at -0.25: the view turned by half a turn, 50 on each side.
    EXPECT_EQ(skala().ansicht, (skala::Bereich{50, -50, 50, -50}));
    klick(Befehl::Anhalten);
    EXPECT_TRUE(bisGestoppt());
}

}  // namespace
