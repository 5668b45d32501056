// What a screen reader announces for the main window's controls.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGroupBox>
#include <QLineEdit>
#include <functional>
#include <ostream>

#include "tests/tabelle.h"
#include "tests/window/fenster_hilfe.h"
#include "view/leinwand.h"

namespace {

// One row of the table: the widget to ask for, and the accessible name that widget must report.
struct Ansage {
    std::string name;                      // the row's name
    // Picks the widget out of the test's own window, so the rows can be built before any window
    // exists.
    std::function<QWidget*(zorbel2&)> feld;
    const char* text;                      // the announced name
};
// Lets gtest print a failing row by its name rather than as the struct's raw bytes.
void PrintTo(const Ansage& a, std::ostream* os) { *os << a.name; }

std::vector<Ansage> ansagen() {
    // The fourteen txtF01 fields in index order; field i must announce faktoren[i].
    const char* const faktoren[14] = {"Faktor1", "Faktor2",  "Faktor3", "Faktor4",  "Faktor5",
                                      "Faktor6", "Faktor7",  "Faktor8", "Faktor9",  "Faktor10",
                                      "Start X", "Start Y",  "Farbindex", "Grundzoom"};
    std::vector<Ansage> z;
    // Each lambda captures i by value, so every row keeps its own index after the loop ends.
    for (int i = 0; i < 14; ++i)
        z.push_back({std::string("txtF01 ") + faktoren[i],
                     [i](zorbel2& f) -> QWidget* { return f.txtF01[i]; }, faktoren[i]});
    const char* const grenzen[4] = {"Xmin", "Xmax", "Ymin", "Ymax"};
    for (int i = 0; i < 4; ++i)
        z.push_back({std::string("txt_text1 ") + grenzen[i],
                     [i](zorbel2& f) -> QWidget* { return f.txt_text1[i]; }, grenzen[i]});
    // The mouse-position fields announce names that differ from their row names.
    z.push_back({"txt X", [](zorbel2& f) -> QWidget* { return f.txt_X; }, "Maus_X"});
    z.push_back({"txt Y", [](zorbel2& f) -> QWidget* { return f.txt_Y; }, "Maus_Y"});
    z.push_back({"pct01 Leinwand", [](zorbel2& f) -> QWidget* { return f.pct01; },
                 "Zeichenfl\u00E4che"});
    // The presets' frame, announced before its first option button.
    z.push_back({"fr01 Vorgaben", [](zorbel2& f) -> QWidget* { return f.fr01; }, "Vorgaben"});
    return z;
}

// Each test takes its window from MitFenster and its row from GetParam().
class Vorleser : public hilfe::MitFenster, public ::testing::WithParamInterface<Ansage> {};

TEST_P(Vorleser, NenntDasFeldWieSeineBeschriftung) {
    QWidget* w = GetParam().feld(fenster());
    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(w);
    // ASSERT rather than EXPECT, because the next line dereferences the interface.
    ASSERT_NE(zugang, nullptr);
    EXPECT_EQ(zugang->text(QAccessible::Name), QString::fromUtf8(GetParam().text));
}

// Each row becomes one test, and tabelle::NachName names it.
INSTANTIATE_TEST_SUITE_P(Felder, Vorleser, ::testing::ValuesIn(ansagen()), tabelle::NachName{});

using VorleserLeinwand = hilfe::MitFenster;

// The canvas has no caption to read beside it: it describes itself, what it
// shows and how to mark a part of it.
TEST_F(VorleserLeinwand, BeschreibtSich) {
    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(fenster().pct01);
    ASSERT_NE(zugang, nullptr);
    // The description is compared as std::string, so a mismatch prints readable text.
    EXPECT_EQ(zugang->text(QAccessible::Description).toStdString(),
              "Zeigt die Bahn der Abbildung als farbige Punkte. Bei angehaltener Rechnung "
              "markiert Ziehen mit der linken Maustaste einen Ausschnitt zum "
              "Vergr\u00F6\u00DFern.");
}

}  // namespace
