// The four bound fields: the view shown beside the canvas.
#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

#include "control/haupt_mod.h"
#include "tests/window/fenster_hilfe.h"

namespace {

using Abmessungen = hilfe::MitFenster;

QStringList grenzfelder() {
    QStringList t;
    for (QLineEdit* e : haupt_mod::fenster().txt_text1) t << e->text();
    return t;
}

TEST_F(Abmessungen, NachDemStartDieTwipsDerLeinwand) {
    // 800 x 600 at 96 dpi: a canvas of 6000 twips, 400 pixels, whose inner
    // area of 396 pixels is 5940 twips; y counts up from the bottom edge.
    ASSERT_EQ(haupt_mod::grundBreite, 400);
    EXPECT_EQ(grenzfelder(), (QStringList{"0", "5940", "0", "5940"}));
}

TEST_F(Abmessungen, ZeigenJedeGrenzeVonIhremAnfangAn) {
    const QLocale vorher;
    QLocale::setDefault(QLocale::c());
    haupt_mod::abmessungenZeigen(skala::rechteck(-20, 20, 0.5, -1e20));
    QLocale::setDefault(vorher);
    EXPECT_EQ(grenzfelder(), (QStringList{"-20", "20", "0.5", "-1E+20"}));
    for (QLineEdit* e : fenster().txt_text1) EXPECT_EQ(e->cursorPosition(), 0);
}

}  // namespace
