// Ending the program, and what does not end it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "engine/lauf.h"
#include "tests/tabelle.h"
#include "tests/window/fenster_hilfe.h"
#include "view/skala.h"

namespace {

class Ende : public hilfe::MitFenster {
protected:
    // Runs the application's event loop as main() does, with a run in
    // progress; returns its exit code.
    int programmLaufen(std::function<void()> waehrendDesLaufs, QImage& beimEnde) {
        klick(Befehl::Neustart);
        QTimer::singleShot(50, [&] {
            EXPECT_EQ(lauf().laeuftWert(), -1);
            EXPECT_GT(gezeichnet(bild()), 0);
            waehrendDesLaufs();
            beimEnde = bild();
        });
        return mitNotbremse();
    }

    // QApplication::exec(); a loop that never ends fails instead of hanging.
    static int mitNotbremse() {
        QTimer notbremse;
        notbremse.setSingleShot(true);
        QObject::connect(&notbremse, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        notbremse.start(hilfe::frist);
        return QApplication::exec();
    }
};

TEST_F(Ende, SchliessenAmRahmenImLaufBeendetSauber) {
    zorbel2& f = fenster();
    QImage beimEnde;
    const int code = programmLaufen([&] { f.close(); }, beimEnde);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lauf().laeuftWert(), 0);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(stillstand(100)) << "the run went on after the window closed";
    EXPECT_EQ(bild(), beimEnde) << "the run went on after the window closed";
}

TEST_F(Ende, ProgEndeImLaufBeendetSofort) {
    QImage beimEnde;
    const int code = programmLaufen([this] { programm.befehl(Befehl::ProgEnde); }, beimEnde);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lauf().laeuftWert(), 0);
    // Not one more batch after Prog. Ende.
    EXPECT_EQ(bild(), beimEnde);
    EXPECT_TRUE(stillstand(100));
    EXPECT_EQ(bild(), beimEnde);
}

TEST_F(Ende, ProgEndeImHaltBeendetMitNull) {
    QTimer::singleShot(0, [this] { klick(Befehl::ProgEnde); });
    EXPECT_EQ(QApplication::exec(), 0);
}

// A value that names no command does nothing: the event loop runs on until
// the test ends it, and the window, the run and the view are as before.
struct Unbekannt {
    const char* name;
    int wert;
    bool imLauf;
};
void PrintTo(const Unbekannt& u, std::ostream* os) { *os << u.name; }

class UnbekannterBefehl : public Ende, public ::testing::WithParamInterface<Unbekannt> {};

TEST_P(UnbekannterBefehl, AendertNichtsUndBeendetNicht) {
    const Unbekannt& u = GetParam();
    if (u.imLauf) {
        klick(Befehl::Neustart);
        ASSERT_TRUE(stapelAbwarten(3));
    }
    const std::array<bool, 7> freigabenVorher = freigaben();
    const QString hinweisVorher = hinweisText();
    const skala::Bereich ansichtVorher = skala().ansicht;
    const QStringList felderVorher = felderLesen();
    QStringList grenzenVorher;
    for (QLineEdit* e : fenster().txt_text1) grenzenVorher << e->text();
    const QImage bildVorher = bild();

    // The test's own exit code comes only if the command did not end the loop.
    hilfe::Beantworter antwort;
    QTimer::singleShot(0, [this, &u] {
        programm.befehl(static_cast<Befehl>(u.wert));
        QTimer::singleShot(200, [] { QCoreApplication::exit(42); });
    });
    EXPECT_EQ(mitNotbremse(), 42) << "the program ended";

    EXPECT_TRUE(antwort.boxen.isEmpty());
    EXPECT_TRUE(fenster().isVisible());
    EXPECT_EQ(freigaben(), freigabenVorher);
    EXPECT_EQ(hinweisText(), hinweisVorher);
    EXPECT_EQ(skala().ansicht, ansichtVorher);
    EXPECT_EQ(felderLesen(), felderVorher);
    QStringList grenzen;
    for (QLineEdit* e : fenster().txt_text1) grenzen << e->text();
    EXPECT_EQ(grenzen, grenzenVorher);
    if (u.imLauf) {
        // The run went on: more batches, nothing cleared.
        EXPECT_EQ(lauf().laeuftWert(), -1);
        EXPECT_TRUE(stapelAbwarten(3));
        EXPECT_TRUE(teilmenge(bildVorher, bild()));
        klick(Befehl::Anhalten);
        EXPECT_TRUE(bisGestoppt());
    } else {
        EXPECT_EQ(lauf().laeuftWert(), 0);
        EXPECT_TRUE(stillstand());
        EXPECT_EQ(bild(), bildVorher);
    }
}

INSTANTIATE_TEST_SUITE_P(Werte, UnbekannterBefehl,
                         ::testing::Values(Unbekannt{"sieben im Halt", 7, false},
                                           Unbekannt{"minus eins im Halt", -1, false},
                                           Unbekannt{"sieben im Lauf", 7, true},
                                           Unbekannt{"minus eins im Lauf", -1, true}),
                         tabelle::NachName{});

}  // namespace
