// Return and Enter on a focused push button, in any window of the program.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "tests/tabelle.h"
#include "view/knopftaste.h"

namespace {

// A window with a button, a disabled button and a text field, each counting
// what reaches it.
struct Fenster {
    Fenster() {
        gesperrt->setEnabled(false);
        for (QPushButton* b : {knopf, gesperrt}) {
            b->setAutoDefault(false);
            QObject::connect(b, &QPushButton::clicked, b,
                             [this, b] { ++(b == knopf ? klicks : gesperrtKlicks); });
        }
        QObject::connect(feld, &QLineEdit::returnPressed, feld, [this] { ++feldReturn; });
    }
    QWidget fenster;
    QPushButton* knopf = new QPushButton(QStringLiteral("Neustart"), &fenster);
    QPushButton* gesperrt = new QPushButton(QStringLiteral("Anhalten"), &fenster);
    QLineEdit* feld = new QLineEdit(&fenster);
    int klicks = 0, gesperrtKlicks = 0, feldReturn = 0;
};

struct Druck {
    const char* name;
    std::function<QWidget*(Fenster&)> ziel;
    Qt::Key taste;
    Qt::KeyboardModifiers mod;
    bool wiederholt;  // auto-repeat of a held key
    int klicks;       // clicks of the enabled button
};
void PrintTo(const Druck& d, std::ostream* os) { *os << d.name; }

class KnopfTasteFenster : public ::testing::Test {
protected:
    Fenster m_f;
    KnopfTaste* m_taste = new KnopfTaste(&m_f.fenster);  // the window owns it
};

class KnopfTasteTest : public KnopfTasteFenster, public ::testing::WithParamInterface<Druck> {};

QWidget* knopf(Fenster& f) { return f.knopf; }
QWidget* gesperrt(Fenster& f) { return f.gesperrt; }
QWidget* feld(Fenster& f) { return f.feld; }

TEST_P(KnopfTasteTest, DruecktNurDenKnopfMitDemFokus) {
    const Druck& d = GetParam();
    QWidget* ziel = d.ziel(m_f);
    QKeyEvent runter(QEvent::KeyPress, d.taste, d.mod, QString(), d.wiederholt);
    QKeyEvent hoch(QEvent::KeyRelease, d.taste, d.mod, QString(), d.wiederholt);
    QApplication::sendEvent(ziel, &runter);
    QApplication::sendEvent(ziel, &hoch);
    EXPECT_EQ(m_f.klicks, d.klicks);
    EXPECT_EQ(m_f.gesperrtKlicks, 0);
    // The field keeps what Return means to it; no button is pressed for it.
    EXPECT_EQ(m_f.feldReturn, ziel == m_f.feld && d.taste == Qt::Key_Return ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tasten, KnopfTasteTest,
    ::testing::Values(
        Druck{"Return on the button", knopf, Qt::Key_Return, Qt::NoModifier, false, 1},
        Druck{"Enter on the keypad", knopf, Qt::Key_Enter, Qt::KeypadModifier, false, 1},
        Druck{"Space as before", knopf, Qt::Key_Space, Qt::NoModifier, false, 1},
        Druck{"Return held down", knopf, Qt::Key_Return, Qt::NoModifier, true, 0},
        Druck{"Ctrl Return", knopf, Qt::Key_Return, Qt::ControlModifier, false, 0},
        Druck{"Return on a disabled button", gesperrt, Qt::Key_Return, Qt::NoModifier, false, 0},
        Druck{"Return in a text field", feld, Qt::Key_Return, Qt::NoModifier, false, 0}),
    tabelle::NachName{});

// Through the window's focus, as a user types.
TEST_F(KnopfTasteFenster, ReturnDruecktDenFokussiertenKnopf) {
    Fenster& f = m_f;
    f.fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.fenster));
    f.knopf->setFocus();
    QWidget* fokus = nullptr;  // QTest sends to the widget with the focus
    QTest::keyClick(fokus, Qt::Key_Return);
    EXPECT_EQ(f.klicks, 1);
    f.feld->setFocus();
    QTest::keyClick(fokus, Qt::Key_Return);
    EXPECT_EQ(f.klicks, 1);
    EXPECT_EQ(f.feldReturn, 1);
}

}  // namespace
