// The default text form of a double that shows the view's bounds.
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "engine/zahl_lesen.h"
#include "tests/tabelle.h"
#include "view/zahltext.h"

namespace {

// One case of the table: a value and the text it must show with "." as separator; the comma test
// derives its expected text by turning every "." into ",".
struct Fall {
    double wert;
    const char* punkt;  // with "." as the separator; the German form has ","
};

// The expected texts show the rules: whole numbers have no separator or grouping, fractions round
// to 15 significant digits (1/3 gives 0.333333333333333, 0.1 + 0.2 gives 0.3), and -0.0 shows as
// "0". 999999999999999 with 15 digits is still written out, while 1e15 and above, and 1e-5 and
// below, take the "E" form with a signed exponent of at least two digits ("1E-05").
const Fall faelle[] = {
    {0.5, "0.5"},
    {-0.5, "-0.5"},
    {0, "0"},
    {-0.0, "0"},
    {20, "20"},
    {-20, "-20"},
    {400, "400"},
    {-400, "-400"},
    {6000, "6000"},
    {1234567, "1234567"},
    {1234567.25, "1234567.25"},
    {-12345.678, "-12345.678"},
    {1.0 / 3, "0.333333333333333"},
    {2.0 / 3, "0.666666666666667"},
    {0.1 + 0.2, "0.3"},
    {40.000000000000014, "40"},
    {123456789012345, "123456789012345"},
    {999999999999999, "999999999999999"},
    {1e15, "1E+15"},
    {1234567890123456, "1.23456789012346E+15"},
    {1e20, "1E+20"},
    {-1.5e300, "-1.5E+300"},
    {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
    {0.0001, "0.0001"},
    {0.000123, "0.000123"},
    {1e-5, "1E-05"},
    {1e-10, "1E-10"},
    {0.25, "0.25"},
    {-0.001, "-0.001"},
};

class ZahlText : public ::testing::Test {
protected:
    // The tests change the process-wide default locale that zahlText's output depends on;
    // restoring it keeps one test's locale out of the next.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// Each dot locale must give the table's text unchanged; a failure names the locale and the value.
TEST_F(ZahlText, PunktAlsTrenner) {
    for (QLocale l : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                      QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
        QLocale::setDefault(l);
        for (const Fall& f : faelle)
            EXPECT_EQ(zahlText(f.wert), QString::fromLatin1(f.punkt))
                << l.name().toStdString() << ": " << f.wert;
    }
}

// In comma locales only the separator changes: "-12345.678" becomes "-12345,678" and
// "1.23456789012346E+15" becomes "1.23456789012346E+15" with ",", while "1E+15" has no "." and
// stays as it is.
TEST_F(ZahlText, KommaAlsTrenner) {
    for (QLocale l : {QLocale(QLocale::German), QLocale(QLocale::German, QLocale::Austria),
                      QLocale(QLocale::French)}) {
        QLocale::setDefault(l);
        for (const Fall& f : faelle) {
            const QString erwartet = QString::fromLatin1(f.punkt).replace(u'.', u',');
            EXPECT_EQ(zahlText(f.wert), erwartet) << l.name().toStdString() << ": " << f.wert;
        }
    }
}

// Spaces, no-break spaces (U+00A0, U+202F) and apostrophes are the group separators ruled out
// here, so a test fails if any appears in any case of the table.
TEST_F(ZahlText, KeinLeerzeichenKeineGruppen) {
    for (QLocale l : {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::English)}) {
        QLocale::setDefault(l);
        for (const Fall& f : faelle) {
            const QString t = zahlText(f.wert);
            EXPECT_FALSE(t.startsWith(u' ')) << t.toStdString();
            EXPECT_FALSE(t.contains(u'\u00A0')) << t.toStdString();
            EXPECT_FALSE(t.contains(u'\u202F')) << t.toStdString();
            EXPECT_FALSE(t.contains(u'\'')) << t.toStdString();
            // The only separator is the decimal one.
            EXPECT_LE(t.count(l.decimalPoint()), 1) << t.toStdString();
        }
    }
    // A value with ten whole digits, large enough that any grouping would show, is checked whole
    // in English and German.
    QLocale::setDefault(QLocale(QLocale::English));
    EXPECT_EQ(zahlText(1234567890.5), QStringLiteral("1234567890.5"));
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(zahlText(1234567890.5), QStringLiteral("1234567890,5"));
}

// After removing the exponent, sign, point and leading zeros, only significant digits are left,
// and their count must be 14 or 15.
TEST_F(ZahlText, HoechstensFuenfzehnStellen) {
    QLocale::setDefault(QLocale::c());
    for (double v : {1.0 / 7, 22.0 / 7, 1e14 / 7, 3.141592653589793, -2.718281828459045,
                     123.456789012345678}) {
        QString t = zahlText(v);
        const int e = static_cast<int>(t.indexOf(u'E'));
        if (e >= 0) t.truncate(e);
        t.remove(u'-');
        t.remove(u'.');
        while (t.startsWith(u'0')) t.remove(0, 1);
        EXPECT_LE(t.size(), 15) << v;
        EXPECT_GE(t.size(), 14) << v;
    }
    // At 15 significant digits, 3.141592653589793 loses its last two digits "93" and rounds down
    // to 3.14159265358979.
    EXPECT_EQ(zahlText(3.141592653589793), QStringLiteral("3.14159265358979"));
}

// Whatever the locale writes for whole numbers, the bounds keep ASCII
// digits and "-": of the locale only the decimal separator is taken, and
// only "," or "." (the separators a parameter field reads back).
struct LandFall {
    // Shown in place of the parameter through PrintTo.
    const char* name;
    // A locale name, passed to the QLocale constructor that takes a string.
    const char* land;
    double wert;
    const char* text;
};

// Makes gtest print a case by its name and not as raw bytes.
void PrintTo(const LandFall& f, std::ostream* os) { *os << f.name; }

class ZahlTextLand : public ::testing::TestWithParam<LandFall> {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_P(ZahlTextLand, NurAsciiUndDasDezimalzeichen) {
    const LandFall& f = GetParam();
    // Each case sets the locale named in the table, so the cases are independent of one another.
    QLocale::setDefault(QLocale(QString::fromLatin1(f.land)));
    EXPECT_EQ(zahlText(f.wert), QString::fromLatin1(f.text));
}

// The expected texts keep ASCII digits and "-" in every locale, including ar_EG and ar_SA; sv_SE
// and de_DE give ",", the Arabic locales and C give ".".
const LandFall landFaelle[] = {
    {"Swedish minus", "sv_SE", -0.5, "-0,5"},
    {"Swedish whole", "sv_SE", -400, "-400"},
    {"Swedish thousands", "sv_SE", -1234567.25, "-1234567,25"},
    {"Swedish large", "sv_SE", -1e20, "-1E+20"},
    {"Swedish small", "sv_SE", -2.5e-7, "-2,5E-07"},
    {"Swedish third", "sv_SE", 1.0 / 3, "0,333333333333333"},
    {"Swedish zero", "sv_SE", -0.0, "0"},
    {"Egyptian digits", "ar_EG", 1234567, "1234567"},
    {"Egyptian fraction", "ar_EG", -1234.5, "-1234.5"},
    {"Egyptian small", "ar_EG", 0.25, "0.25"},
    {"Egyptian large", "ar_EG", -1e20, "-1E+20"},
    {"Egyptian tiny", "ar_EG", 1e-5, "1E-05"},
    {"Saudi fraction", "ar_SA", -20.125, "-20.125"},
    {"Saudi large", "ar_SA", 1.5e300, "1.5E+300"},
    {"German fraction", "de_DE", -1234.5, "-1234,5"},
    {"German small", "de_DE", 1.5e-7, "1,5E-07"},
    {"German large", "de_DE", -1e20, "-1E+20"},
    {"German under one", "de_DE", 0.001, "0,001"},
    {"C fraction", "C", -1234.5, "-1234.5"},
    {"C large", "C", 1e15, "1E+15"},
    {"C fifteen digits", "C", 123456789012345, "123456789012345"},
};

// tabelle::NachName{} is passed as the name generator for the instantiated tests.
INSTANTIATE_TEST_SUITE_P(Faelle, ZahlTextLand, ::testing::ValuesIn(landFaelle),
                         tabelle::NachName{});

// A bound typed into a parameter field reads back to the value it shows.
class ZahlTextZurueck : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// Each value goes from zahlText to feldLesen and back; for example 5940.0 becomes "5940" and is
// read as 5940.0, with no overflow.
TEST_P(ZahlTextZurueck, FeldLiestDieGrenzeWieder) {
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    // Values of at most 15 significant digits come back exactly.
    for (double v : {-20.0, 20.0, 0.5, -0.5, -1234.5, 0.1, -0.3, 1e20, -1e20, -1.5e-7, 1e-5,
                     123456789012345.0, -4e37, 2e-38, 5940.0}) {
        const QString t = zahlText(v);
        const fraktal::Gelesen g = fraktal::feldLesen(t);
        EXPECT_FALSE(g.ueberlauf) << t.toStdString();
        EXPECT_EQ(g.wert, v) << t.toStdString();
    }
    // Longer ones to 15 digits.
    for (double v : {1.0 / 3, -2.0 / 3, 3.141592653589793, -1.2345678901234567e-30}) {
        const QString t = zahlText(v);
        // These values have 16 or 17 digits and lose the digits past 15, so only a relative
        // tolerance of 1e-14 holds. For 1/3 the error is about 3.3e-16, well inside 1e-14 × 0.333.
        EXPECT_NEAR(fraktal::feldLesen(t).wert, v, 1e-14 * std::fabs(v)) << t.toStdString();
    }
}

// Seven locales, fa_IR among them, each run through the whole round trip.
INSTANTIATE_TEST_SUITE_P(Laender, ZahlTextZurueck,
                         ::testing::Values("sv_SE", "ar_EG", "ar_SA", "de_DE", "C", "en_US",
                                           "fa_IR"),
                         [](const auto& info) {
                             // Turns the locale string, such as "sv_SE", into the test's name.
                             return tabelle::zeilenName(info.param);
                         });

}  // namespace
