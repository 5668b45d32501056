// The parameter set -- reading the fields, handing them to the
// engine, and the fresh start.
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "tests/engine/hilfen.h"

namespace {

using testhilfe::MitZiel;

// One row of the colour index table: c is the Farbindex value handed in, n the points per colour
// expected back, name the suffix gtest gives the test.
struct FarbFall {
    const char* name;
    double c;
    int32_t n;
};

// gtest prints a failing parameter with this, so a failure shows c rather than the struct's raw
// bytes.
void PrintTo(const FarbFall& f, std::ostream* os) { *os << "c = " << f.c; }

class PunkteJeFarbe : public ::testing::TestWithParam<FarbFall> {};

// N = 10^c, to the nearest integer.
TEST_P(PunkteJeFarbe, AusFarbindex) {
    const auto n = fraktal::punkteAusFarbindex(GetParam().c);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(*n, GetParam().n);
}

// Worked rows: 10^0.5 = 3.16 gives 3, 10^4.5 = 31622.8 gives 31623, 10^-0.3 = 0.501 gives 1 but
// 10^-0.31 = 0.490 gives 0, and 10^9.33 lands just under the 32-bit limit of 2147483647.
const FarbFall farbFaelle[] = {
    {"Drei", 3, 1000},           {"Null", 0, 1},
    {"MinusFuenf", -5, 0},       {"EinHalb", 0.5, 3},
    {"Eins", 1, 10},             {"Zwei", 2, 100},
    {"Sechs", 6, 1000000},       {"Neun", 9, 1000000000},
    {"MinusNullKommaDrei", -0.3, 1}, {"MinusNullKommaDreiEins", -0.31, 0},
    {"LogZwei", 0.30103, 2},     {"MinusEins", -1, 0},
    {"Minus400", -400, 0},       {"VierKommaFuenf", 4.5, 31623},
    {"NeunKommaDreiDrei", 9.33, 2137962090},
};

// Test names come from the name field, so each must be unique and a valid identifier.
std::string farbName(const ::testing::TestParamInfo<FarbFall>& i) { return i.param.name; }

// The same table also drives UebernehmenFarbindex further down, so a row added here is checked in
// both places.
INSTANTIATE_TEST_SUITE_P(Faelle, PunkteJeFarbe, ::testing::ValuesIn(farbFaelle), farbName);

// A c whose power of ten is exactly the half-way value v, if the library's
// pow gives one near log10(v).
std::optional<double> exponentFuer(double v) {
    // Starts 64 doubles below log10(v), then walks up through 128 neighbours and takes the first c
    // whose pow lands exactly on v; if pow skips v over that span, there is no c.
    double c = std::log10(v);
    for (int i = 0; i < 64; ++i) c = std::nextafter(c, -1e9);
    for (int i = 0; i < 128; ++i) {
        if (std::pow(10.0, c) == v) return c;
        c = std::nextafter(c, 1e9);
    }
    return std::nullopt;
}

// Half-way values must round to the even neighbour: 2.5 gives 2, 13.5 gives 14, 1001.5 gives 1002.
TEST(Parameter, HalbeRundenZurGeradenZahl) {
    struct Halb {
        double v;
        int32_t n;
    };
    // Counts only the cases where exponentFuer found an exact c; the others are skipped.
    int geprueft = 0;
    for (const Halb h : {Halb{0.5, 0}, Halb{1.5, 2}, Halb{2.5, 2}, Halb{3.5, 4}, Halb{4.5, 4},
                         Halb{12.5, 12}, Halb{13.5, 14}, Halb{1000.5, 1000}, Halb{1001.5, 1002}}) {
        const auto c = exponentFuer(h.v);
        if (!c) continue;
        ++geprueft;
        EXPECT_EQ(fraktal::punkteAusFarbindex(*c), h.n) << "10^c = " << h.v;
    }
    // The library's pow hits most of these exactly; the rule must have been seen.
    EXPECT_GE(geprueft, 3);
}

// log10(2147483647.6) rounds to 2147483648, one past the limit, so it is refused; NaN and infinity
// are refused as well.
TEST(Parameter, JenseitsVon32BitAbgelehnt) {
    for (double c : {9.34, 9.4, 10.0, 20.0, 1e300, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN(), std::log10(2147483647.6)}) {
        EXPECT_FALSE(fraktal::punkteAusFarbindex(c).has_value()) << "c = " << c;
    }
    // The largest value that still fits.
    EXPECT_EQ(fraktal::punkteAusFarbindex(std::log10(2147483647.4)), 2147483647);
}

// Fourteen valid texts in field order; a decimal comma is accepted ("0,5"), and the zoom in field
// 13 is non-zero, so the set reads without error.
QStringList felder() {
    return {QStringLiteral("1"),  QStringLiteral("2"),   QStringLiteral("3"),
            QStringLiteral("4"),  QStringLiteral("5"),   QStringLiteral("6"),
            QStringLiteral("7"),  QStringLiteral("8"),   QStringLiteral("9"),
            QStringLiteral("10"), QStringLiteral("0,5"), QStringLiteral("-1.5e1"),
            QStringLiteral("3"),  QStringLiteral("0,1")};
}

// Unreadable text is no error: "abc", "" and the underflowing "1e-400" read as 0, "1 000" as 1000,
// "1.000,5" as 1, "&HFF" as 255.
TEST(Parameter, LesenLiestAlleVierzehnFelder) {
    QStringList t = felder();
    t[0] = QStringLiteral("-1.4");
    t[1] = QStringLiteral("1 000");
    t[2] = QStringLiteral("abc");
    t[3] = QStringLiteral("1.000,5");
    t[4] = QStringLiteral("&HFF");
    t[5] = QStringLiteral("");
    t[6] = QStringLiteral("1e-400");
    double w[14];
    // Every slot is pre-filled with 12345, so each expected value shows that its field really was
    // written.
    for (double& x : w) x = 12345;
    ASSERT_FALSE(fraktal::parameterLesen(t, w).has_value());
    const double erwartet[14] = {-1.4, 1000, 0, 1, 255, 0, 0, 8, 9, 10, 0.5, -15, 3, 0.1};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(w[i], erwartet[i]) << "field " << i;
}

// The field names in field order, as the error text is expected to quote them.
const char* const feldNamen[14] = {"Faktor1", "Faktor2", "Faktor3", "Faktor4", "Faktor5",
                                   "Faktor6", "Faktor7", "Faktor8", "Faktor9", "Faktor10",
                                   "Start X", "Start Y", "Farbindex", "Grundzoom"};

// Wraps a name in the low and high German quotes U+201E and U+201C, so a check cannot match a name
// that merely occurs inside another.
QString inAnfuehrung(const char* name) {
    return QStringLiteral("\u201E") + QString::fromUtf8(name) + QStringLiteral("\u201C");
}

// An overflow in any one field, written three ways, must produce an error naming that field and no
// other.
TEST(Parameter, UeberlaufNenntDasFeld) {
    for (int i = 0; i < 14; ++i) {
        for (const char* zuGross : {"1E400", "-1e999", "1,5E+400"}) {
            QStringList t = felder();
            t[i] = QString::fromUtf8(zuGross);
            double w[14];
            const auto fehler = fraktal::parameterLesen(t, w);
            ASSERT_TRUE(fehler.has_value()) << "field " << i << ": " << zuGross;
            EXPECT_TRUE(fehler->contains(inAnfuehrung(feldNamen[i])))
                << "field " << i << ": " << fehler->toStdString();
            for (int j = 0; j < 14; ++j) {
                if (j != i) {
                    EXPECT_FALSE(fehler->contains(inAnfuehrung(feldNamen[j])))
                        << "names field " << j << " too: " << fehler->toStdString();
                }
            }
        }
    }
}

// Fields 3 and 8 overflow and the zoom is 0; the message must name Faktor4, the first bad field.
TEST(Parameter, ErstesFehlerhaftesFeldZaehlt) {
    QStringList t = felder();
    t[3] = QStringLiteral("1E400");
    t[8] = QStringLiteral("1E400");
    t[13] = QStringLiteral("0");
    double w[14];
    const auto fehler = fraktal::parameterLesen(t, w);
    ASSERT_TRUE(fehler.has_value());
    EXPECT_TRUE(fehler->contains(inAnfuehrung("Faktor4"))) << fehler->toStdString();
}

// 10^9.34 is about 2.19e9, beyond 32 bits, so it fails; 9.33 still fits, -50 gives 0 points, and
// an empty field reads as 0 and passes.
TEST(Parameter, FarbindexZuGrossNenntDasFeld) {
    for (const char* c : {"9,4", "9.4", "10", "1e3", "9,34"}) {
        QStringList t = felder();
        t[12] = QString::fromUtf8(c);
        double w[14];
        const auto fehler = fraktal::parameterLesen(t, w);
        ASSERT_TRUE(fehler.has_value()) << c;
        EXPECT_TRUE(fehler->contains(inAnfuehrung("Farbindex"))) << fehler->toStdString();
    }
    for (const char* c : {"9,33", "9.3", "-50", "0", ""}) {
        QStringList t = felder();
        t[12] = QString::fromUtf8(c);
        double w[14];
        EXPECT_FALSE(fraktal::parameterLesen(t, w).has_value()) << c;
    }
}

// Each of these texts reads as zero, and a zero zoom must be refused with the field named.
TEST(Parameter, ZoomNullNenntDasFeld) {
    for (const char* z : {"0", "", "abc", "0,0", "-0", "0e5", "  "}) {
        QStringList t = felder();
        t[13] = QString::fromUtf8(z);
        double w[14];
        const auto fehler = fraktal::parameterLesen(t, w);
        ASSERT_TRUE(fehler.has_value()) << "zoom \"" << z << "\"";
        EXPECT_TRUE(fehler->contains(inAnfuehrung("Grundzoom"))) << fehler->toStdString();
    }
    // A negative zoom is a valid view (turned by half a turn).
    QStringList t = felder();
    t[13] = QStringLiteral("-0,1");
    double w[14];
    EXPECT_FALSE(fraktal::parameterLesen(t, w).has_value());
    EXPECT_EQ(w[13], -0.1);
}

// Here only field 0 has text, so fields 1 to 13 read as empty and the error names the zoom.
TEST(Parameter, FehlendeFelderSindLeer) {
    // Fewer texts than fields: the missing ones read as empty, so the zoom is 0.
    double w[14];
    const auto fehler = fraktal::parameterLesen(QStringList{QStringLiteral("1")}, w);
    ASSERT_TRUE(fehler.has_value());
    EXPECT_TRUE(fehler->contains(inAnfuehrung("Grundzoom")));
}

using ParameterMitLeinwand = MitZiel;

// Copies all fourteen values bit for bit, turns Farbindex 3 into 1000 points per colour, sets the
// current point to Start X/Y, and clears the canvas.
TEST_F(ParameterMitLeinwand, UebernehmenKopiertSetztNUndStartpunkt) {
    // The pixel and the odd xn/yn set beforehand make the clear and the point reset visible.
    leinwand.punkt(0.5f, 0.5f, qRgb(255, 255, 0));
    ASSERT_FALSE(testhilfe::gesetztePixel(bild()).empty());
    lauf.xn = 77;
    lauf.yn = 88;

    const double werte[14] = {1.5, -2, 0.25, 3e-7, -4, 5, 6e10, -7, 8, 9, -0.1, 0.2, 3, 0.01};
    lauf.parameterUebernehmen(werte);
    for (int i = 0; i < 14; ++i) EXPECT_TRUE(testhilfe::gleicheBits(lauf.faktor[i], werte[i])) << i;
    EXPECT_EQ(lauf.punkteJeFarbe, 1000);
    EXPECT_TRUE(testhilfe::gleicheBits(lauf.xn, -0.1));
    EXPECT_TRUE(testhilfe::gleicheBits(lauf.yn, 0.2));
    EXPECT_TRUE(testhilfe::gesetztePixel(bild()).empty()) << "canvas not cleared";
}

// Runs the shared table through parameterUebernehmen, so punkteJeFarbe follows the same rounding
// and limits.
class UebernehmenFarbindex : public MitZiel, public ::testing::WithParamInterface<FarbFall> {};

TEST_P(UebernehmenFarbindex, SetztN) {
    // Every other value is zero; only the zoom is set to 1.
    double werte[14] = {};
    werte[fraktal::Grundzoom] = 1;
    werte[fraktal::Farbindex] = GetParam().c;
    lauf.parameterUebernehmen(werte);
    EXPECT_EQ(lauf.punkteJeFarbe, GetParam().n);
}

INSTANTIATE_TEST_SUITE_P(Faelle, UebernehmenFarbindex, ::testing::ValuesIn(farbFaelle), farbName);

// startpunktSetzen clears the canvas exactly once and puts xn/yn back to Start X/Y (0.125,
// -0.375); Farbindex 0 gives N = 1.
TEST_F(ParameterMitLeinwand, StartpunktSetzenLeertUndSetztZurueck) {
    const double werte[14] = {1, 1, 0, -1.4, 0, 0, 0, 1, 0, 0.3, 0.125, -0.375, 0, 0.01};
    lauf.parameterUebernehmen(werte);
    lauf.xn = 1.25;
    lauf.yn = -1.25;
    leinwand.punkt(1.0f, 1.0f, qRgb(1, 2, 3));
    leinwand.punkt(-1.0f, -1.0f, qRgb(4, 5, 6));
    ASSERT_EQ(testhilfe::gesetztePixel(bild()).size(), 2u);

    // loeschungen counts the clears, so one extra clear or one missing clear is caught.
    const int vorher = leinwand.loeschungen;
    lauf.startpunktSetzen();
    EXPECT_EQ(leinwand.loeschungen, vorher + 1);
    EXPECT_EQ(lauf.xn, 0.125);
    EXPECT_EQ(lauf.yn, -0.375);
    EXPECT_TRUE(testhilfe::gesetztePixel(bild()).empty());
    // The parameters and N stay as they were.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(lauf.faktor[i], werte[i]);
    EXPECT_EQ(lauf.punkteJeFarbe, 1);
    // The whole image is the back colour.
    const QImage b = bild();
    // Two opposite corners are checked against the background colour.
    EXPECT_EQ(b.pixel(0, 0), testhilfe::Testziel::hintergrund());
    EXPECT_EQ(b.pixel(innen - 1, innen - 1), testhilfe::Testziel::hintergrund());
}

// 10^10 exceeds 32 bits; the preset 77 shows that the field is overwritten with 0, not left as it
// was.
TEST_F(ParameterMitLeinwand, FarbindexJenseitsVon32BitGibtLeereStapel) {
    // Callers refuse it first; handed over anyway, it gives batches of no
    // point rather than an undefined conversion.
    double werte[14] = {};
    werte[fraktal::Grundzoom] = 1;
    werte[fraktal::Farbindex] = 10;
    lauf.punkteJeFarbe = 77;
    lauf.parameterUebernehmen(werte);
    EXPECT_EQ(lauf.punkteJeFarbe, 0);
}

using ParameterOhneZiel = testhilfe::OhneZiel;

// With no target nothing is cleared, yet Start X/Y still become the point and Farbindex 2 gives
// 100.
TEST_F(ParameterOhneZiel, StartpunktSetztNurDenPunkt) {
    // Without a target there is nothing to clear; the start point is still set.
    ASSERT_EQ(lauf.ziel(), nullptr);
    const double werte[14] = {1, 1, 0, -1.4, 0, 0, 0, 1, 0, 0.3, 0.5, -0.75, 2, 0.01};
    lauf.parameterUebernehmen(werte);
    EXPECT_EQ(lauf.xn, 0.5);
    EXPECT_EQ(lauf.yn, -0.75);
    EXPECT_EQ(lauf.punkteJeFarbe, 100);
}

}  // namespace
