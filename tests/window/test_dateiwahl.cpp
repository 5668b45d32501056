/*
 * Exercises the save dialog's file picker. It checks that the picker opens modally over the main
 * window and that Abbrechen and OK store the directory and list position in programm.dateiwahl for
 * the next opening. It checks that a stored position past the end of the list, or a vanished
 * directory, falls back without any message, and that closing without a button saves and stores
 * nothing. A second fixture makes the working directory hang and checks that the window still
 * appears at once and that Speichern is refused promptly.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "control/haupt_mod.h"
#include "tests/save/hilfe.h"
#include "mainwindow/zorbel2.h"
#include "tests/window/programm.h"
#include "save/dateiliste.h"
#include "dateizugang/pfade.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "save/laufwerkliste.h"
#include "save/verzeichnisliste.h"

namespace {

// What an opening of the dialog showed.
struct Gesehen {
    QString laufwerk, verzeichnis, datei, pfad;
    // -2 never matches -1 or a real row, so an unfilled Gesehen fails every index expectation.
    int index = -2;
};

// The brace list fills the fields in declaration order: drive, directory, typed name, the path
// label, then the selected row of the file list.
Gesehen ansehen(dlg_Dialog1* d) {
    return {d->txt_Drive1->laufwerk(), d->txt_Dir1->pfad(), d->txt_Datei->text(),
            d->lbl_datei->text(), d->txt_File1->gewaehlt()};
}

// The search runs from the end and returns the last row whose trimmed text matches, or -1 if none
// does.
int zeileVon(QListWidget* liste, const QString& text) {
    for (int i = liste->count() - 1; i >= 0; --i) {
        if (liste->item(i)->text().trimmed() == text) return i;
    }
    return -1;
}

class Gemerkt : public MitProgramm {
protected:
    // bildMalen runs after the base setup, so every test opens the dialog with the same drawing
    // already in place.
    void SetUp() override {
        MitProgramm::SetUp();
        bildMalen();
    }
    // Opens the dialog, looks, lets tun act, and closes it with `schliessen`.
    Gesehen oeffnen(std::function<void(dlg_Dialog1*)> tun,
                    std::function<void(dlg_Dialog1*)> schliessen) {
        Gesehen g;
        // g is taken before tun runs, so it shows what the opening itself showed, not what the
        // test changes afterwards.
        speichernMit([&](dlg_Dialog1* d) {
            g = ansehen(d);
            if (tun) tun(d);
            schliessen(d);
        });
        // Checked after speichernMit returns, so the dialog must be gone whichever way schliessen
        // closed it.
        EXPECT_FALSE(dialogLebt()) << "Der Dialog lebt nach dem Schliessen weiter.";
        return g;
    }
    static void abbrechen(dlg_Dialog1* d) { QTest::mouseClick(d->CancelButton, Qt::LeftButton); }
    static void ok(dlg_Dialog1* d) { QTest::mouseClick(d->OKButton, Qt::LeftButton); }
};

TEST_F(Gemerkt, ErsteOeffnungImArbeitsverzeichnisModalUeberDemHauptfenster) {
    bool modal = false, eltern = false;
    const Gesehen g = oeffnen(
        [&](dlg_Dialog1* d) {
            modal = d->isModal() && QApplication::activeModalWidget() == d;
            eltern = d->parentWidget() == &fenster();
        },
        abbrechen);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(eltern);
    EXPECT_EQ(g.verzeichnis, ort());
    EXPECT_EQ(g.laufwerk,
              dateizugang::laufwerkVon(ort(), programm.zugang.laufwerkWurzeln()));
    // With nothing stored yet, no row is selected and the name defaults to "Unbekannt", shown with
    // a .BMP path in the working directory.
    EXPECT_EQ(g.index, -1);
    EXPECT_EQ(g.datei, QStringLiteral("Unbekannt"));
    EXPECT_EQ(g.pfad, ort("Unbekannt.BMP"));
}

TEST_F(Gemerkt, AbbrechenUndOkMerkenDenOrtFuerDieNaechsteOeffnung) {
    hilfe::anlegen(ort(), {"a.txt", "unter/", "unter/p.txt", "unter/q.txt"});

    // First opening: into "unter", pick q.txt, Abbrechen.
    oeffnen(
        [](dlg_Dialog1* d) {
            // Entering "unter" lists p.txt and q.txt, so row 1 is q.txt.
            hilfe::doppelklicken(d->txt_Dir1, zeileVon(d->txt_Dir1, QStringLiteral("unter")));
            hilfe::klicken(d->txt_File1, 1);
        },
        abbrechen);
    // Abbrechen still stores the directory and row that were showing when it was clicked.
    EXPECT_EQ(programm.dateiwahl.pfad, ort("unter"));
    EXPECT_EQ(programm.dateiwahl.dateiIndex, 1);

    // Second: the same place and entry; the name comes from the entry.
    Gesehen g = oeffnen(
        [](dlg_Dialog1* d) {
            d->txt_Datei->setText(QStringLiteral("anders"));
            hilfe::klicken(d->txt_File1, 0);  // p.txt, saved as p.BMP
        },
        ok);
    // The snapshot was taken before the typed "anders" and the click on p.txt, so it shows the
    // stored row 1 and its name q.txt.
    EXPECT_EQ(g.verzeichnis, ort("unter"));
    EXPECT_EQ(g.index, 1);
    EXPECT_EQ(g.datei, QStringLiteral("q.txt"));
    EXPECT_EQ(g.pfad, ort("unter/q.BMP"));
    // OK saves under the clicked entry's name with its extension replaced: p.txt becomes p.BMP.
    EXPECT_TRUE(QFileInfo::exists(ort("unter/p.BMP")));

    // Third: position 0, which now names the new picture.
    g = oeffnen({}, abbrechen);
    EXPECT_EQ(g.verzeichnis, ort("unter"));
    // The stored row 0 now names p.BMP, which sorts before p.txt.
    EXPECT_EQ(g.index, 0);
    EXPECT_EQ(g.datei, QStringLiteral("p.BMP"));
}

TEST_F(Gemerkt, IndexHinterDemEndeDerGeschrumpftenListeWaehltNichts) {
    struct Fall {
        int uebrig;  // files left of four
    };
    // For 3 files left, only 4.txt goes and rows 0 to 2 remain, so the stored row 3 is one past
    // the end; for 0 files nothing is left at all.
    for (const Fall f : {Fall{3}, Fall{1}, Fall{0}}) {
        SCOPED_TRACE(f.uebrig);
        hilfe::anlegen(ort(), {"1.txt", "2.txt", "3.txt", "4.txt"});
        oeffnen([](dlg_Dialog1* d) { hilfe::klicken(d->txt_File1, 3); }, abbrechen);
        ASSERT_EQ(programm.dateiwahl.dateiIndex, 3);
        for (int i = 4; i > f.uebrig; --i) ASSERT_TRUE(QFile::remove(ort(QString::number(i) + ".txt")));

        const Gesehen g = oeffnen({}, abbrechen);
        EXPECT_EQ(g.verzeichnis, ort());
        EXPECT_EQ(g.index, -1);
        EXPECT_EQ(g.datei, QStringLiteral("Unbekannt"));
        EXPECT_EQ(programm.dateiwahl.dateiIndex, -1);
        // Removes the files that are left, so the next case starts again from the same four files.
        for (int i = 1; i <= f.uebrig; ++i) QFile::remove(ort(QString::number(i) + ".txt"));
    }
}

TEST_F(Gemerkt, VerschwundenerOrtFaelltAufDenNaechstenVorhandenenElternteil) {
    struct Fall {
        const char* name;
        QString laufwerk, pfad, erwartet;
    };
    hilfe::anlegen(ort(), {"bleibt/"});
    const QString wurzel =
        dateizugang::laufwerkVon(ort(), programm.zugang.laufwerkWurzeln());
    // The first case falls back past two missing levels to bleibt. The second names a folder that
    // is no drive root and falls back to the working directory. The third has a file, x.txt, in
    // the middle of the path, so it falls back to bleibt as well.
    const Fall faelle[] = {
        {"Verzeichnis weg", wurzel, ort("bleibt/weg/tiefer"), ort("bleibt")},
        {"Laufwerk ausgehaengt", ort("platte"), ort("platte/bilder"), ort()},
        {"Datei statt Verzeichnis", wurzel, ort("bleibt/x.txt/tiefer"), ort("bleibt")},
    };
    hilfe::anlegen(ort(), {"bleibt/x.txt"});
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        programm.dateiwahl.laufwerk = f.laufwerk;
        programm.dateiwahl.pfad = f.pfad;
        programm.dateiwahl.dateiIndex = 0;
        hilfe::Meldungen meldungen;
        const Gesehen g = oeffnen({}, abbrechen);
        EXPECT_EQ(g.verzeichnis, f.erwartet);
        EXPECT_EQ(g.laufwerk, wurzel);
        // The fallback is silent, and the corrected path is what gets stored.
        EXPECT_TRUE(meldungen.texte.isEmpty());
        EXPECT_EQ(programm.dateiwahl.pfad, f.erwartet);
    }
}

TEST_F(Gemerkt, SchliessenOhneKnopfSpeichertNichtUndMerktNichts) {
    hilfe::anlegen(ort(), {"unter/", "unter/p.txt"});
    const std::pair<const char*, std::function<void(dlg_Dialog1*)>> wege[] = {
        {"Escape", [](dlg_Dialog1* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"Rahmen", [](dlg_Dialog1* d) { d->close(); }},
    };
    for (const auto& [name, schliessen] : wege) {
        SCOPED_TRACE(name);
        oeffnen(
            [](dlg_Dialog1* d) {
                hilfe::doppelklicken(d->txt_Dir1, zeileVon(d->txt_Dir1, QStringLiteral("unter")));
                hilfe::klicken(d->txt_File1, 0);
            },
            schliessen);
        // Neither Escape nor the window frame stores the directory or row, and no picture is
        // written next to p.txt.
        EXPECT_EQ(programm.dateiwahl.pfad, ort());
        EXPECT_EQ(programm.dateiwahl.dateiIndex, -1);
        EXPECT_EQ(hilfe::inhalt(ort("unter")), QStringList{"p.txt"});
    }
}

}  // namespace

namespace {

// The working directory on a drive that does not answer: the window comes
// at once, and the first Speichern says so after the one deadline, or at
// once when it has passed.
class ToterArbeitsort : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_start.isValid());
        m_haenger.haengen(m_start.path());
    }
    QTemporaryDir m_start;
    // Members are built in declaration order, so m_start exists before m_programm takes its path,
    // and m_programm exists before m_haenger takes its zugang.
    haupt_mod::Programm m_programm{hilfe::umgebung(m_start.path())};
    hilfe::Haenger m_haenger{m_programm.zugang};
};

TEST_F(ToterArbeitsort, FensterKommtSofortUndSpeichernSagtEs) {
    hilfe::Meldungen meldungen;
    QElapsedTimer uhr;
    uhr.start();
    m_programm.Main();
    // Main must show the window within a second, although the start directory hangs.
    const qint64 fenster = uhr.elapsed();
    EXPECT_LT(fenster, 1000) << "the load waited for the file system";
    EXPECT_TRUE(m_programm.fenster().isVisible());
    // The helper was asked about the start place, and hangs there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_haenger.aufrufe(m_start.path()) == 1; }, 5000));

    // Once the deadline has passed, Speichern is refused at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_programm.zugang.ausstehend(m_start.path()); }, 5000));
    uhr.restart();
    hilfe::beiDialog([](dlg_Dialog1* d) { d->CancelButton->click(); });
    // beiDialog cancels the dialog if it opens anyway, so a failing refusal cannot block the test.
    m_programm.speichern();
    EXPECT_LT(uhr.elapsed(), 1500);
    ASSERT_EQ(meldungen.texte.size(), 1) << meldungen.texte.join('|').toStdString();
    EXPECT_TRUE(meldungen.texte[0].startsWith(QString::fromUtf8("Das Laufwerk \u201E")));
    EXPECT_TRUE(meldungen.texte[0].endsWith(QString::fromUtf8("\u201C antwortet nicht.")));
    // Still one call, so refusing Speichern did not ask the hanging helper again.
    EXPECT_EQ(m_haenger.aufrufe(m_start.path()), 1);
}

}  // namespace
