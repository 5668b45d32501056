// The running state as the user sees it: which commands respond and what the
// hint says, after start-up and after each way of starting and stopping.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "engine/lauf.h"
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
    EXPECT_EQ(freigaben(), nachStart);
    EXPECT_EQ(hinweisText(), haltText);
    EXPECT_EQ(lauf().laeuftWert(), 0);
    EXPECT_EQ(skala().rahmenGezeichnet, 0);
    // Disabled buttons ignore clicks.
    klick(Befehl::Restart);
    klick(Befehl::VerkleinernHalb);
    EXPECT_EQ(lauf().laeuftWert(), 0);
    EXPECT_EQ(gezeichnet(bild()), 0);
}

// Each step is a real click; the table follows every transition a user can make.
TEST_F(Laufzustand, FolgtDenKlicks) {
    struct Schritt {
        const char* was;
        Befehl knopf;
        int16_t laeuft;
        Freigaben erwartet;
        const QString* hinweis;
    };
    const Schritt schritte[] = {
        {"Neustart", Befehl::Neustart, -1, laufNachNeustart, &laufText},
        {"Anhalten", Befehl::Anhalten, 0, angehalten, &haltText},
        {"Restart", Befehl::Restart, -1, laufNachNeustart, &laufText},
        {"Anhalten", Befehl::Anhalten, 0, angehalten, &haltText},
        {"Verkl. 1/2 aus dem Halt", Befehl::VerkleinernHalb, -1, laufNachNeustart, &laufText},
        {"Verkl. 1/10 im Lauf", Befehl::VerkleinernZehntel, -1, laufNachNeustart, &laufText},
        {"Neustart im Lauf", Befehl::Neustart, -1, laufNachNeustart, &laufText},
        {"Anhalten", Befehl::Anhalten, 0, angehalten, &haltText},
        {"Verkl. 1/10 aus dem Halt", Befehl::VerkleinernZehntel, -1, laufNachNeustart, &laufText},
    };
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.was);
        klick(s.knopf);
        if (s.laeuft == -1) {
            EXPECT_TRUE(stapelAbwarten());
        }
        EXPECT_EQ(lauf().laeuftWert(), s.laeuft);
        EXPECT_EQ(freigaben(), s.erwartet);
        EXPECT_EQ(hinweisText(), *s.hinweis);
    }
}

TEST_F(Laufzustand, AnhaltenWirktNachDemLaufendenStapel) {
    klick(Befehl::Neustart);
    ASSERT_TRUE(stapelAbwarten(5));
    klick(Befehl::Anhalten);
    ASSERT_TRUE(bisGestoppt());
    const QImage danach = bild();
    const uint64_t stapel = lauf().naechsterSamen();
    // Time for a run that wrongly went on to take a few more slices.
    QTest::qWait(100);
    EXPECT_EQ(lauf().naechsterSamen(), stapel) << "a stopped run took another batch";
    EXPECT_EQ(bild(), danach) << "a stopped run drew again";
}

TEST_F(Laufzustand, DivergenzMeldetUndSperrt) {
    felder(divergent);
    hilfe::Beantworter antwort;
    klick(Befehl::Neustart);
    ASSERT_TRUE(bisGestoppt());
    ASSERT_EQ(antwort.boxen.size(), 1);
    EXPECT_EQ(antwort.boxen[0].text,
              QStringLiteral("Kein Fraktal, bitte andere Faktoren w\u00E4hlen!"));
    EXPECT_EQ(antwort.boxen[0].symbol, QMessageBox::NoIcon);
    EXPECT_TRUE(antwort.boxen[0].nurOk);
    EXPECT_EQ(antwort.boxen[0].titel, QStringLiteral("Varnoth"));
    EXPECT_EQ(freigaben(), nachDivergenz);
    EXPECT_EQ(hinweisText(), laufText);  // the hint keeps its running text

    // The locked buttons do not respond; Neustart does.
    for (Befehl b : {Befehl::VerkleinernHalb, Befehl::VerkleinernZehntel, Befehl::Restart,
                     Befehl::Anhalten}) {
        klick(b);
        EXPECT_EQ(lauf().laeuftWert(), 0) << "cmd " << static_cast<int>(b);
    }
    QTest::mouseClick(fenster().opt[4], Qt::LeftButton);
    klick(Befehl::Neustart);
    EXPECT_TRUE(stapelAbwarten());
    EXPECT_EQ(lauf().laeuftWert(), -1);
    EXPECT_EQ(freigaben(), laufNachNeustart);
    EXPECT_EQ(antwort.boxen.size(), 1);
    klick(Befehl::Anhalten);
    EXPECT_TRUE(bisGestoppt());
}
