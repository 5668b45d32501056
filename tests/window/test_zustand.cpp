// The running state as the user sees it: which commands respond and what the
// hint says, after start-up and after each way of starting and stopping.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "engine/zustand.h"
#include "engine/fraktal.h"
#include "tests/window/fenster_hilfe.h"

using Freigaben = std::array<bool, 7>;
namespace {

using Laufzustand = hilfe::MitFenster;
// Neustart, Verkl. 1/2, Verkl. 1/10, Restart, Anhalten, Speichern, Prog. Ende
constexpr Freigaben nachStart{true, false, false, false, false, false, true};
constexpr Freigaben laufNachNeustart{true, true, true, false, true, false, true};
constexpr Freigaben angehalten{true, true, true, true, false, true, true};
constexpr Freigaben nachDivergenz{true, false, false, false, false, false, true};

const QString laufText = QStringLiteral(
    "Bild vergr\u00F6\u00DFern oder Bild speichern: Button Anhalten anklicken");
const QString haltText = QStringLiteral(
    "Bild verg\u00F6\u00DFern: Mit Maus einen Bildabschnitt markieren (linke Maustaste), "
    "dann Restart anklicken");

// X runs 0, 1, 2, 5, 26, 677, ... and leaves single precision quickly.
const QStringList divergent{"1", "0", "0", "1", "0", "0", "0", "0", "0", "0",
                            "0", "0", "3", "0.1"};
}  // namespace

TEST_F(Laufzustand, NachDemStartNurNeustartUndEnde) {
    EXPECT_EQ(hilfe::freigaben(), nachStart);
    EXPECT_EQ(hilfe::hinweisText(), haltText);
    EXPECT_EQ(haupt_mod::laeuft, 0);
    EXPECT_EQ(haupt_mod::rahmenGezeichnet, 0);
    // Disabled buttons ignore clicks.
    hilfe::klick(3);
    hilfe::klick(1);
    EXPECT_EQ(haupt_mod::laeuft, 0);
    EXPECT_EQ(hilfe::gezeichnet(hilfe::bild()), 0);
}

// Each step is a real click; the table follows every transition a user can make.
TEST_F(Laufzustand, FolgtDenKlicks) {
    struct Schritt {
        const char* was;
        int knopf;
        int16_t laeuft;
        Freigaben erwartet;
        const QString* hinweis;
    };
    const Schritt schritte[] = {
        {"Neustart", 0, -1, laufNachNeustart, &laufText},
        {"Anhalten", 4, 0, angehalten, &haltText},
        {"Restart", 3, -1, laufNachNeustart, &laufText},
        {"Anhalten", 4, 0, angehalten, &haltText},
        {"Verkl. 1/2 aus dem Halt", 1, -1, laufNachNeustart, &laufText},
        {"Verkl. 1/10 im Lauf", 2, -1, laufNachNeustart, &laufText},
        {"Neustart im Lauf", 0, -1, laufNachNeustart, &laufText},
        {"Anhalten", 4, 0, angehalten, &haltText},
        {"Verkl. 1/10 aus dem Halt", 2, -1, laufNachNeustart, &laufText},
    };
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.was);
        hilfe::klick(s.knopf);
        hilfe::takte(3);
        EXPECT_EQ(haupt_mod::laeuft, s.laeuft);
        EXPECT_EQ(hilfe::freigaben(), s.erwartet);
        EXPECT_EQ(hilfe::hinweisText(), *s.hinweis);
    }
}

TEST_F(Laufzustand, AnhaltenWirktNachDemLaufendenStapel) {
    hilfe::klick(0);
    hilfe::takte(5);
    hilfe::klick(4);
    ASSERT_TRUE(hilfe::bisGestoppt());
    const QImage danach = hilfe::bild();
    hilfe::takte(50);
    EXPECT_EQ(hilfe::bild(), danach) << "a stopped run drew again";
}

TEST_F(Laufzustand, DivergenzMeldetUndSperrt) {
    hilfe::felder(divergent);
    hilfe::Beantworter antwort;
    hilfe::klick(0);
    ASSERT_TRUE(hilfe::bisGestoppt());
    ASSERT_EQ(antwort.boxen.size(), 1);
    EXPECT_EQ(antwort.boxen[0].text,
              QStringLiteral("Kein Fraktal, bitte andere Faktoren w\u00E4hlen!"));
    EXPECT_EQ(antwort.boxen[0].symbol, QMessageBox::NoIcon);
    EXPECT_TRUE(antwort.boxen[0].nurOk);
    EXPECT_EQ(antwort.boxen[0].titel, QStringLiteral("Varnoth"));
    EXPECT_EQ(hilfe::freigaben(), nachDivergenz);
    EXPECT_EQ(hilfe::hinweisText(), laufText);  // the hint keeps its running text

    // The locked buttons do not respond; Neustart does.
    for (int i : {1, 2, 3, 4}) {
        hilfe::klick(i);
        EXPECT_EQ(haupt_mod::laeuft, 0) << "cmd " << i;
    }
    QTest::mouseClick(haupt_mod::fenster().opt[4], Qt::LeftButton);
    hilfe::klick(0);
    hilfe::takte(3);
    EXPECT_EQ(haupt_mod::laeuft, -1);
    EXPECT_EQ(hilfe::freigaben(), laufNachNeustart);
    EXPECT_EQ(antwort.boxen.size(), 1);
    hilfe::klick(4);
    hilfe::bisGestoppt();
}
