/*
 * Checks how text fields are read as numbers. Each Fall pairs an input text with the value it must
 * give: one suite checks the value and that no overflow is flagged, and another checks that
 * overflow is flagged. Single tests cover a long hex input, and how the plain reading and the
 * field reading differ on a comma.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/zahl_lesen.h"

namespace {

// name becomes the test's suffix through the naming lambda, so each name must be unique and use
// only letters, digits or underscores; wert is compared exactly.
struct Fall {
    const char* name;
    const char* text;
    double wert;
};

// Makes gtest print the input text in failure messages instead of the struct's raw bytes.
void PrintTo(const Fall& f, std::ostream* os) { *os << '"' << f.text << '"'; }

class ZahlLesen : public ::testing::TestWithParam<Fall> {};

// Field texts as Neustart reads them (commas become points first).
TEST_P(ZahlLesen, Feldtext) {
    const Fall& f = GetParam();
    const fraktal::Gelesen g = fraktal::feldLesen(QString::fromUtf8(f.text));
    EXPECT_FALSE(g.ueberlauf);
    // Exact double equality works because the expected values are the same decimal literals,
    // parsed to the nearest double.
    EXPECT_EQ(g.wert, f.wert);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, ZahlLesen,
    ::testing::Values(
        Fall{"KommaAlsPunkt", "0,25", 0.25}, Fall{"KommaMitExponent", "1,5e2", 150},
        Fall{"Negativ", "-1.4", -1.4}, Fall{"NurBuchstaben", "abc", 0},
        Fall{"LeerzeichenInDerZahl", "1 000", 1000}, Fall{"ZweiterPunktEndet", "1.000,5", 1},
        Fall{"Leer", "", 0}, Fall{"NurMinus", "-", 0}, Fall{"NurPlus", "+", 0},
        Fall{"ZweiVorzeichen", "+-5", 0}, Fall{"OhneNullVorPunkt", ".5", 0.5},
        Fall{"PunktAmEnde", "5.", 5}, Fall{"MinusPunkt", "-.5", -0.5}, Fall{"NurPunkt", ".", 0},
        Fall{"ExponentOhneZiffern", "1e", 1}, Fall{"ExponentNurVorzeichen", "1e+", 1},
        Fall{"GrossesE", "1E-2", 0.01}, Fall{"LeerzeichenImExponent", "1e 3", 1000},
        Fall{"HexOhneZiffern", "&H", 0}, Fall{"Hex", "&HFF", 255}, Fall{"HexKlein", "&hff", 255},
        Fall{"Oktal", "&O17", 15}, Fall{"OktalEndetBei8", "&O18", 1},
        Fall{"UnbekanntesPraefix", "&X1", 0}, Fall{"LeerzeichenNachMinus", "- 5", -5},
        Fall{"VerstreuteLeerzeichen", "  -  1 2", -12}, Fall{"TabUndZeilenende", "\t3\n4", 34},
        Fall{"BuchstabenDanach", "12abc", 12}, Fall{"ExponentDannBuchstabe", "3e2x", 300},
        Fall{"NurExponent", "e5", 0}, Fall{"ZuKleinWirdNull", "1e-400", 0},
        Fall{"Zehntel", "0.1", 0.1}, Fall{"DritterTeil", "2.5.3", 2.5},
        Fall{"PlusVorzeichen", "+7", 7}, Fall{"Komma", "1,5", 1.5},
        Fall{"NegativesKomma", "-0,1", -0.1}),
    [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

class ZahlUeberlauf : public ::testing::TestWithParam<Fall> {};

TEST_P(ZahlUeberlauf, WirdGemeldet) {
    EXPECT_TRUE(fraktal::feldLesen(QString::fromUtf8(GetParam().text)).ueberlauf);
}

// wert is unused here: only the overflow flag is checked.
INSTANTIATE_TEST_SUITE_P(
    Faelle, ZahlUeberlauf,
    ::testing::Values(Fall{"Exponent400", "1E400", 0}, Fall{"NegativExponent999", "-1e999", 0},
                      Fall{"RiesigerExponent", "1e99999999999999999999", 0}),
    [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

TEST(ZahlLesenHex, LangesHexLaeuftUeber) {
    // 300 hex digits carry 1200 bits, more than a double's exponent range of about 2^1024 can
    // hold.
    const QString langesHex = QStringLiteral("&H") + QString(300, u'F');
    EXPECT_TRUE(fraktal::zahlLesen(langesHex).ueberlauf);
}

TEST(ZahlLesenKomma, NurImFeldLesen) {
    // The plain reading stops at a comma; the field reading turns it into a point.
    EXPECT_EQ(fraktal::zahlLesen(QStringLiteral("0,25")).wert, 0);
    EXPECT_EQ(fraktal::feldLesen(QStringLiteral("0,25")).wert, 0.25);
}

}  // namespace
