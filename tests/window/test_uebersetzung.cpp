// Qt's own texts in the window come in German.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <memory>

#include "control/uebersetzung.h"
#include "tests/window/fenster_hilfe.h"

namespace {

class Uebersetzung : public hilfe::MitFenster {
protected:
    DeutscheTexte deutsch;
};

// What a menu entry reads, without its accelerator mark and its shortcut.
QString eintrag(const QAction* a) {
    QString t = a->text().section(QLatin1Char('\t'), 0, 0);
    t.remove(QLatin1Char('&'));
    return t;
}

TEST_F(Uebersetzung, KontextmenueEinesParameterfeldsAufDeutsch) {
    ASSERT_TRUE(deutsch.geladen()) << "Qt's German translation (qtbase_de) is not installed";
    const std::unique_ptr<QMenu> menue(fenster().txtF01[0]->createStandardContextMenu());
    QStringList texte;
    for (const QAction* a : menue->actions())
        if (!a->isSeparator()) texte << eintrag(a);
    EXPECT_EQ(texte, (QStringList{"R\u00FCckg\u00E4ngig", "Wiederherstellen", "Ausschneiden",
                                  "Kopieren", "Einf\u00FCgen", "L\u00F6schen",
                                  "Alles ausw\u00E4hlen"}));
}

}  // namespace
