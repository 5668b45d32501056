// Qt's own texts in the window come in German.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <memory>
#include <string>

#include "control/anwendung.h"
#include "control/uebersetzung.h"
#include "tests/window/fenster_hilfe.h"

namespace {

// What a menu entry reads, without its accelerator mark and its shortcut.
QString eintrag(const QAction* a) {
    QString t = a->text().section(QLatin1Char('\t'), 0, 0);
    t.remove(QLatin1Char('&'));
    return t;
}

// The entries of a field's context menu, separators left out, one line
// (readable when a test fails).
std::string kontextmenue(QLineEdit* feld) {
    const std::unique_ptr<QMenu> menue(feld->createStandardContextMenu());
    QStringList texte;
    for (const QAction* a : menue->actions())
        if (!a->isSeparator()) texte << eintrag(a);
    return texte.join(QStringLiteral(" | ")).toStdString();
}

// Qt's German translation of a line edit's context menu (qtbase_de).
const char* const deutschesMenue =
    "R\u00FCckg\u00E4ngig | Wiederherstellen | Ausschneiden | Kopieren | Einf\u00FCgen | "
    "L\u00F6schen | Alles ausw\u00E4hlen";

class Uebersetzung : public hilfe::MitFenster {
protected:
    DeutscheTexte deutsch;
};

TEST_F(Uebersetzung, KontextmenueEinesParameterfeldsAufDeutsch) {
    ASSERT_TRUE(deutsch.geladen()) << "Qt's German translation (qtbase_de) is not installed";
    EXPECT_EQ(kontextmenue(fenster().txtF01[0]), deutschesMenue);
}

// The program as main() builds it after the QApplication, with no
// translator of the test's own: the German texts must come with it.
class UebersetzungDerAnwendung : public ::testing::Test {
protected:
    void SetUp() override {
        hilfe::Beantworter still;  // a small screen's warning must not block the start
        ASSERT_TRUE(anwendung.starten()) << "the start-up asks not to run the main loop";
    }
    haupt_mod::Anwendung anwendung;
};

TEST_F(UebersetzungDerAnwendung, KontextmenueEinesParameterfeldsAufDeutsch) {
    EXPECT_EQ(kontextmenue(anwendung.programm().fenster().txtF01[0]), deutschesMenue);
}

}  // namespace
