// The save dialog's lists and keys: what it read is shown, an entry opens
// by double click or Return, a place that cannot be read is said, and the
// choice is kept on OK and on Cancel.
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

#include "tests/save/hilfe.h"
#include "tests/tabelle.h"
#include "save/dateiliste.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "save/laufwerkliste.h"
#include "save/verzeichnisliste.h"
#include "view/twips.h"

namespace {

// --- Lists ---------------------------------------------------------------

class DialogListen : public ::testing::Test, protected hilfe::Testordner {
protected:
    // The trailing slash in the names given to hilfe::anlegen marks a folder, and the rest are
    // files. The tests below count on two hidden entries and on a file that lies only inside B.c.
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        hilfe::anlegen(m_tmp.path(), {"a/", ".versteckt/", "B.c/", "B.c/innen.txt", "x.txt",
                                      ".hidden", "Y.png"});
        // The dialog is shown before the place is opened, so the clicks and keys of the tests
        // reach lists that are on screen.
        m_d.show();
        // A failed opening stops the test here, before any list is compared.
        ASSERT_TRUE(m_d.ortOeffnen(ort()));
    }
    // The directory list's entries without their indentation.
    QStringList eintraege() const {
        QStringList t;
        // Entries are indented by their depth, so trimming leaves the bare names that the
        // expectations use.
        for (int i = 0; i < m_d.txt_Dir1->count(); ++i) t << m_d.txt_Dir1->item(i)->text().trimmed();
        return t;
    }
    QStringList dateien() const {
        QStringList t;
        for (int i = 0; i < m_d.txt_File1->count(); ++i) t << m_d.txt_File1->item(i)->text();
        return t;
    }
    // The path parts come first and the subdirectories after them. lastIndexOf therefore picks the
    // later entry where a name occurs twice. It returns -1 when the name is not listed.
    int zeile(const QString& eintrag) const { return static_cast<int>(eintraege().lastIndexOf(eintrag)); }

    dateizugang::Zugang m_zugang{hilfe::umgebung(m_tmp.path())};
    Dateiwahl m_wahl;
    // Declared last so that m_zugang and m_wahl, which it is built from, already exist.
    dlg_Dialog1 m_d{m_wahl, m_zugang};
};

// Worked example: for ort() = /tmp/q, weg is {"/", "tmp", "q"}, and the current row is 2. The
// subdirectories come in an order that ignores case, so ".versteckt" precedes "a", and "a"
// precedes "B.c".
TEST_F(DialogListen, VerzeichnislisteZeigtDenWegUndDieUnterverzeichnisse) {
    QStringList weg{QStringLiteral("/")};
    for (const QString& teil : ort().split(QLatin1Char('/'), Qt::SkipEmptyParts)) weg << teil;
    EXPECT_EQ(eintraege(), weg + QStringList({".versteckt", "a", "B.c"}));
    EXPECT_EQ(m_d.txt_Dir1->currentRow(), weg.size() - 1);  // the current directory
    // The file list follows, with every file and no filter.
    EXPECT_EQ(m_d.txt_File1->pfad(), ort());
    // The hidden file is listed too, and innen.txt is not, for it lies in B.c. Again case is
    // ignored, so "x.txt" precedes "Y.png".
    EXPECT_EQ(dateien(), (QStringList{".hidden", "x.txt", "Y.png"}));
    EXPECT_EQ(m_d.lbl_path->text(), ort());
    // The default name gets the ending .BMP.
    EXPECT_EQ(m_d.lbl_datei->text(), ort("Unbekannt.BMP"));
}

TEST_F(DialogListen, OeffnenPerDoppelklickUndEnterBewegtDieListen) {
    // A double click opens the subdirectory, and the file list follows it.
    hilfe::doppelklicken(m_d.txt_Dir1, zeile("B.c"));
    EXPECT_EQ(m_d.txt_Dir1->pfad(), ort("B.c"));
    EXPECT_EQ(dateien(), QStringList{"innen.txt"});
    EXPECT_EQ(m_d.lbl_path->text(), ort("B.c"));
    // The dot of the directory is no ending.
    EXPECT_EQ(m_d.lbl_datei->text(), ort("B.c/Unbekannt.BMP"));

    // Up again with the keyboard: a single click only selects.
    const int oben = zeile(QFileInfo(ort()).fileName());
    // Clicking the parent only selects it, so the path stays in B.c until Return opens the
    // selected entry.
    hilfe::klicken(m_d.txt_Dir1, oben);
    EXPECT_EQ(m_d.txt_Dir1->pfad(), ort("B.c"));
    QTest::keyClick(m_d.txt_Dir1, Qt::Key_Return);
    EXPECT_EQ(m_d.txt_Dir1->pfad(), ort());
    EXPECT_EQ(m_d.lbl_datei->text(), ort("Unbekannt.BMP"));
}

TEST_F(DialogListen, KlickInDieDateilisteSetztDenNamen) {
    // Row 2 is "Y.png" in the order checked above. Its name goes into the box, and the label swaps
    // the ending for BMP.
    hilfe::klicken(m_d.txt_File1, 2);
    EXPECT_EQ(m_d.txt_File1->gewaehlt(), 2);
    EXPECT_EQ(m_d.txt_Datei->text(), QStringLiteral("Y.png"));
    EXPECT_EQ(m_d.lbl_datei->text(), ort("Y.BMP"));

    // Typing replaces it; clicking the same entry again brings it back.
    QTest::keyClicks(m_d.txt_Datei, QStringLiteral(".bmp"));
    EXPECT_EQ(m_d.lbl_datei->text(), ort("Y.BMP"));
    m_d.txt_Datei->setText(QStringLiteral("Birne.bmp"));
    // A name that ends in bmp is kept in the case it was typed.
    EXPECT_EQ(m_d.lbl_datei->text(), ort("Birne.bmp"));
    hilfe::klicken(m_d.txt_File1, 2);
    EXPECT_EQ(m_d.txt_Datei->text(), QStringLiteral("Y.png"));
}

struct Unlesbar {
    const char* name;
    // Not meant for a test run as root, whose rights would still let it read the folder.
    bool nurOhneRoot;  // permissions do not stop root
    // Makes the given directory unreadable. grund is the last line of the message this must cause.
    std::function<void(const QString&)> verderben;
    const char* grund;
};
void PrintTo(const Unlesbar& u, std::ostream* os) { *os << u.name; }

class UnlesbaresVerzeichnis : public DialogListen, public ::testing::WithParamInterface<Unlesbar> {};

TEST_P(UnlesbaresVerzeichnis, MeldetUndLaesstDieListenStehen) {
    const Unlesbar& u = GetParam();
    // Skipped for effective user 0, since the permissions would not stop it.
    if (u.nurOhneRoot && geteuid() == 0) GTEST_SKIP() << "als root lesbar";
    // The row is taken while the list still shows "a".
    const int z = zeile("a");
    u.verderben(ort("a"));
    const QStringList vorher = eintraege();

    hilfe::Meldungen meldungen;
    hilfe::doppelklicken(m_d.txt_Dir1, z);
    // Owner rights are put back at once, before any assertion can end the test. For "verschwunden"
    // there is nothing left to set.
    QFile::setPermissions(ort("a"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The one message has three lines: the fixed text, the path and the reason.
    ASSERT_EQ(meldungen.texte.size(), 1);
    EXPECT_EQ(meldungen.texte[0], QString::fromUtf8("Das Verzeichnis kann nicht geöffnet werden:\n") +
                                      ort("a") + "\n" + QString::fromUtf8(u.grund));
    // After the failure, both lists, their paths and the target label are all unchanged.
    EXPECT_EQ(m_d.txt_Dir1->pfad(), ort());
    EXPECT_EQ(eintraege(), vorher);
    EXPECT_EQ(m_d.txt_File1->pfad(), ort());
    EXPECT_EQ(m_d.lbl_datei->text(), ort("Unbekannt.BMP"));
}

INSTANTIATE_TEST_SUITE_P(
    Verzeichnis, UnlesbaresVerzeichnis,
    ::testing::Values(
        Unlesbar{"verschwunden", false, [](const QString& p) { QDir(p).removeRecursively(); },
                 "Das Verzeichnis gibt es nicht."},
        Unlesbar{"ohneRechte", true,
                 [](const QString& p) { QFile::setPermissions(p, QFile::Permissions()); },
                 "Keine Berechtigung, das Verzeichnis zu lesen."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogListen, LaufwerkWechselStelltDieListenAufSeineWurzel) {
    // A volume mounted at the temporary directory.
    m_d.txt_Drive1->addItem(ort("B.c"), ort("B.c"));
    m_d.txt_Drive1->setCurrentIndex(m_d.txt_Drive1->count() - 1);
    EXPECT_EQ(m_d.txt_Dir1->wurzel(), ort("B.c"));
    EXPECT_EQ(m_d.txt_Dir1->pfad(), ort("B.c"));
    EXPECT_EQ(eintraege(), QStringList{ort("B.c")});
    EXPECT_EQ(dateien(), QStringList{"innen.txt"});
    EXPECT_EQ(m_d.lbl_datei->text(), ort("B.c/Unbekannt.BMP"));
}

TEST_F(DialogListen, UnlesbaresLaufwerkMeldetUndBleibtBeimAlten) {
    const QString vorher = m_d.txt_Drive1->laufwerk();
    const QString weg = ort("ausgehaengt");
    // The path does not exist, so opening it must fail.
    m_d.txt_Drive1->addItem(weg, weg);  // listed, then unmounted

    hilfe::Meldungen meldungen;
    // One message naming the path is expected. The combo box falls back to the drive it showed
    // before.
    m_d.txt_Drive1->setCurrentIndex(m_d.txt_Drive1->count() - 1);

    ASSERT_EQ(meldungen.texte.size(), 1);
    EXPECT_TRUE(meldungen.texte[0].contains(weg));
    EXPECT_EQ(m_d.txt_Drive1->laufwerk(), vorher);
    EXPECT_EQ(m_d.txt_Dir1->pfad(), ort());
    EXPECT_EQ(m_d.txt_File1->pfad(), ort());
}

// OK and Abbrechen remember the place reached in the choice the dialog was
// opened on; OK before the caller saves.
TEST_F(DialogListen, OkMerktDieWahlBevorGespeichertWird) {
    hilfe::doppelklicken(m_d.txt_Dir1, zeile("B.c"));
    hilfe::klicken(m_d.txt_File1, 0);
    QString gemerktBeimSpeichern;
    // The slot reads m_wahl.pfad when okGedrueckt fires. An equal value proves the choice was
    // stored before the signal went out.
    QObject::connect(&m_d, &dlg_Dialog1::okGedrueckt, &m_d,
                     [this, &gemerktBeimSpeichern] { gemerktBeimSpeichern = m_wahl.pfad; });
    QTest::mouseClick(m_d.OKButton, Qt::LeftButton);
    EXPECT_EQ(gemerktBeimSpeichern, ort("B.c"));
    EXPECT_EQ(m_wahl.pfad, ort("B.c"));
    EXPECT_EQ(m_wahl.laufwerk, m_d.txt_Drive1->laufwerk());
    // Index 0 is the file clicked in B.c, innen.txt.
    EXPECT_EQ(m_wahl.dateiIndex, 0);
    EXPECT_EQ(m_d.result(), QDialog::Accepted);
}

TEST_F(DialogListen, AbbrechenMerktDieWahlAuch) {
    hilfe::klicken(m_d.txt_File1, 2);
    bool gespeichert = false;
    // Cancel stores the choice as well, but it must not emit okGedrueckt.
    QObject::connect(&m_d, &dlg_Dialog1::okGedrueckt, &m_d, [&gespeichert] { gespeichert = true; });
    QTest::mouseClick(m_d.CancelButton, Qt::LeftButton);
    EXPECT_FALSE(gespeichert);
    EXPECT_EQ(m_wahl.pfad, ort());
    EXPECT_EQ(m_wahl.dateiIndex, 2);
    EXPECT_EQ(m_d.result(), QDialog::Rejected);
}

// --- Keyboard and screen reader ----------------------------------------------

// The path OK writes to is told by the button itself, so a screen reader says
// it whenever OK is focused; it follows every change of the name.
TEST_F(DialogListen, OkSagtWohinGespeichertWird) {
    QAccessibleInterface* ok = QAccessible::queryAccessibleInterface(m_d.OKButton);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(QAccessible::Description),
              "Gespeichert wird unter " + ort("Unbekannt.BMP"));
    // Selecting everything first makes the typed name replace "Unbekannt" instead of being
    // appended to it.
    m_d.txt_Datei->selectAll();
    QTest::keyClicks(m_d.txt_Datei, QStringLiteral("bild.png"));
    EXPECT_EQ(ok->text(QAccessible::Description), "Gespeichert wird unter " + ort("bild.BMP"));
    // The typed name is kept when the directory changes, and only the path before it moves.
    hilfe::doppelklicken(m_d.txt_Dir1, zeile("a"));
    EXPECT_EQ(ok->text(QAccessible::Description), "Gespeichert wird unter " + ort("a/bild.BMP"));
    // The name a screen reader gives is still the caption, and the path is in the description
    // alone.
    EXPECT_EQ(ok->text(QAccessible::Name), QStringLiteral("OK"));
}

struct Eingabe {
    const char* name;
    // The widget that gets the focus before the key is sent.
    std::function<QWidget*(dlg_Dialog1&)> fokus;
    Qt::Key taste;
    // Keys from the numeric keypad carry KeypadModifier, as in the Enter rows.
    Qt::KeyboardModifiers mod;
    bool gespeichert;
    bool offen;    // the dialog stays open
    int ergebnis;  // QDialog::result()
};
void PrintTo(const Eingabe& e, std::ostream* os) { *os << e.name; }

class DialogTasten : public DialogListen, public ::testing::WithParamInterface<Eingabe> {};

// Return and Enter press the focused button as Space does; in the name box
// Return presses nothing, for the dialog has no default button.
TEST_P(DialogTasten, ReturnDruecktDenKnopfMitDemFokus) {
    const Eingabe& e = GetParam();
    bool gespeichert = false;
    QObject::connect(&m_d, &dlg_Dialog1::okGedrueckt, &m_d, [&gespeichert] { gespeichert = true; });
    // The window must be active, or setFocus would not make w the application's focus widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_d));
    QWidget* w = e.fokus(m_d);
    w->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w);
    QWidget* zurFokus = nullptr;  // QTest sends to the widget with the focus
    QTest::keyClick(zurFokus, e.taste, e.mod);
    // A dialog left open keeps the result it had before, which is Rejected in these rows.
    EXPECT_EQ(gespeichert, e.gespeichert);
    EXPECT_EQ(m_d.result(), e.ergebnis);
    EXPECT_EQ(m_d.isVisible(), e.offen);
}

// There are five rows: Return and Enter on OK, Return on Abbrechen, and Return and Enter in the
// name box, which close nothing.
INSTANTIATE_TEST_SUITE_P(
    SpeicherDialog, DialogTasten,
    ::testing::Values(
        Eingabe{"Return on OK", [](dlg_Dialog1& d) -> QWidget* { return d.OKButton; },
                Qt::Key_Return, Qt::NoModifier, true, false, QDialog::Accepted},
        Eingabe{"Enter on OK", [](dlg_Dialog1& d) -> QWidget* { return d.OKButton; },
                Qt::Key_Enter, Qt::KeypadModifier, true, false, QDialog::Accepted},
        Eingabe{"Return on Abbrechen", [](dlg_Dialog1& d) -> QWidget* { return d.CancelButton; },
                Qt::Key_Return, Qt::NoModifier, false, false, QDialog::Rejected},
        Eingabe{"Return in Dateiname", [](dlg_Dialog1& d) -> QWidget* { return d.txt_Datei; },
                Qt::Key_Return, Qt::NoModifier, false, true, QDialog::Rejected},
        Eingabe{"Enter in Dateiname", [](dlg_Dialog1& d) -> QWidget* { return d.txt_Datei; },
                Qt::Key_Enter, Qt::KeypadModifier, false, true, QDialog::Rejected}),
    tabelle::NachName{});

}  // namespace
