#include <gtest/gtest.h>

#include <cmath>

#include "engine/zahl_lesen.h"

namespace {

struct Fall {
    const char* text;
    double wert;
};

// Field texts as Neustart reads them (commas become points first).
const Fall faelle[] = {
    {"0,25", 0.25},      {"1,5e2", 150},     {"-1.4", -1.4},       {"abc", 0},
    {"1 000", 1000},     {"1.000,5", 1},     {"", 0},              {"-", 0},
    {"+", 0},            {"+-5", 0},         {".5", 0.5},          {"5.", 5},
    {"-.5", -0.5},       {".", 0},           {"1e", 1},            {"1e+", 1},
    {"1E-2", 0.01},      {"1e 3", 1000},     {"&H", 0},            {"&HFF", 255},
    {"&hff", 255},       {"&O17", 15},       {"&O18", 1},          {"&X1", 0},
    {"- 5", -5},         {"  -  1 2", -12},  {"\t3\n4", 34},       {"12abc", 12},
    {"3e2x", 300},       {"e5", 0},          {"1e-400", 0},        {"0.1", 0.1},
    {"2.5.3", 2.5},      {"+7", 7},          {"1,5", 1.5},         {"-0,1", -0.1},
};

TEST(ZahlLesen, TabelleDerFaelle) {
    for (const Fall& f : faelle) {
        const fraktal::Gelesen g = fraktal::feldLesen(QString::fromUtf8(f.text));
        EXPECT_FALSE(g.ueberlauf) << f.text;
        EXPECT_EQ(g.wert, f.wert) << "Text: \"" << f.text << "\"";
    }
}

TEST(ZahlLesen, UeberlaufWirdGemeldet) {
    for (const char* t : {"1E400", "-1e999", "1e99999999999999999999"}) {
        const fraktal::Gelesen g = fraktal::feldLesen(QString::fromUtf8(t));
        EXPECT_TRUE(g.ueberlauf) << t;
    }
    const QString langesHex = QStringLiteral("&H") + QString(300, u'F');
    EXPECT_TRUE(fraktal::zahlLesen(langesHex).ueberlauf);
}

TEST(ZahlLesen, KommaNurImFeldLesen) {
    // The plain reading stops at a comma; the field reading turns it into a point.
    EXPECT_EQ(fraktal::zahlLesen(QStringLiteral("0,25")).wert, 0);
    EXPECT_EQ(fraktal::feldLesen(QStringLiteral("0,25")).wert, 0.25);
}

}  // namespace
