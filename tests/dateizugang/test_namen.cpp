// File names as bytes: names that are not UTF-8 are shown with a stand-in,
// yet give back the very bytes they came from.
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "dateizugang/namen.h"
#include "tests/tabelle.h"

using namespace std::string_view_literals;

namespace {

// Bytes and code units are written and compared as hex ("47 72 FC",
// "0047 DCFC"), so a failing row shows exactly which unit differs.
std::string hex(const QByteArray& b) {
    std::string t;
    for (const char c : b) {
        char stelle[4];
        std::snprintf(stelle, sizeof stelle, "%02X", static_cast<unsigned char>(c));
        t += (t.empty() ? "" : " ") + std::string(stelle);
    }
    return t;
}

std::string hex(QStringView s) {
    std::string t;
    for (const QChar c : s) {
        char stelle[6];
        std::snprintf(stelle, sizeof stelle, "%04X", unsigned(c.unicode()));
        t += (t.empty() ? "" : " ") + std::string(stelle);
    }
    return t;
}

QByteArray bytes(const char* hexText) { return QByteArray::fromHex(hexText); }

QString einheiten(std::string_view hexText) {
    QString s;
    for (std::size_t i = 0; i < hexText.size();) {
        if (hexText[i] == ' ') {
            ++i;
            continue;
        }
        const auto einheit = std::stoul(std::string(hexText.substr(i, 4)), nullptr, 16);
        s.append(QChar(static_cast<char16_t>(einheit)));
        i += 4;
    }
    return s;
}

// --- Bytes to text and back -------------------------------------------------------

struct Fall {
    const char* name;
    const char* bytes;           // hex
    const char* einheiten;       // the decoded UTF-16 code units, hex
    std::u16string_view gezeigt; // what the dialog shows
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name << " (" << f.bytes << ')'; }

class NamenAusBytes : public ::testing::TestWithParam<Fall> {};

TEST_P(NamenAusBytes, Entschluesselt) {
    EXPECT_EQ(hex(namen::ausBytes(bytes(GetParam().bytes))), GetParam().einheiten);
}

TEST_P(NamenAusBytes, GibtDieBytesZurueck) {
    EXPECT_EQ(hex(namen::zuBytes(einheiten(GetParam().einheiten))), GetParam().bytes);
    EXPECT_EQ(hex(namen::zuBytes(namen::ausBytes(bytes(GetParam().bytes)))), GetParam().bytes);
}

TEST_P(NamenAusBytes, ZeigtErsatzzeichen) {
    EXPECT_EQ(hex(namen::anzeige(einheiten(GetParam().einheiten))), hex(GetParam().gezeigt));
}

const Fall faelle[] = {
    {"empty", "", "", u""sv},
    {"plain ASCII", "41 70 66 65 6C 2E 62 6D 70",
     "0041 0070 0066 0065 006C 002E 0062 006D 0070", u"Apfel.bmp"sv},
    // Control characters are shown by their pictures, so a name never
    // breaks a list entry in two.
    {"NUL byte", "00", "0000", u"\u2400"sv},
    {"newline in a name", "61 0A 62", "0061 000A 0062", u"a\u240Ab"sv},
    {"tab and escape", "09 1B", "0009 001B", u"\u2409\u241B"sv},
    {"DEL", "7F", "007F", u"\u2421"sv},
    {"line separator E2 80 A8", "E2 80 A8", "2028", u"\u2424"sv},
    {"Gruesse in UTF-8", "47 72 C3 BC C3 9F 65", "0047 0072 00FC 00DF 0065",
     u"Gr\u00FC\u00DFe"sv},
    // FC starts nothing; DF wants a continuation byte and meets "e".
    {"Gruesse in Latin-1", "47 72 FC DF 65", "0047 0072 DCFC DCDF 0065",
     u"Gr\uFFFD\uFFFDe"sv},
    {"Bilder fuer Oma in Latin-1", "42 69 6C 64 65 72 20 66 FC 72 20 4F 6D 61",
     "0042 0069 006C 0064 0065 0072 0020 0066 DCFC 0072 0020 004F 006D 0061",
     u"Bilder f\uFFFDr Oma"sv},
    // U+0080 is a C1 control, shown like a line break.
    {"smallest two byte form C2 80", "C2 80", "0080", u"\u2424"sv},
    {"first after the C1 controls C2 A0", "C2 A0", "00A0", u"\u00A0"sv},
    {"overlong slash C0 AF", "C0 AF", "DCC0 DCAF", u"\uFFFD\uFFFD"sv},
    {"overlong three bytes E0 80 AF", "E0 80 AF", "DCE0 DC80 DCAF", u"\uFFFD\uFFFD\uFFFD"sv},
    {"overlong four bytes F0 80 80 80", "F0 80 80 80", "DCF0 DC80 DC80 DC80",
     u"\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {"last before the surrogates ED 9F BF", "ED 9F BF", "D7FF", u"\uD7FF"sv},
    {"first encoded surrogate ED A0 80", "ED A0 80", "DCED DCA0 DC80",
     u"\uFFFD\uFFFD\uFFFD"sv},
    {"last encoded surrogate ED BF BF", "ED BF BF", "DCED DCBF DCBF", u"\uFFFD\uFFFD\uFFFD"sv},
    {"euro sign E2 82 AC", "E2 82 AC", "20AC", u"\u20AC"sv},
    {"byte order mark EF BB BF", "EF BB BF", "FEFF", u"\uFEFF"sv},
    {"truncated euro E2 82", "E2 82", "DCE2 DC82", u"\uFFFD\uFFFD"sv},
    // Decoding goes on at the byte that broke the sequence.
    {"truncated euro before a letter", "E2 82 41", "DCE2 DC82 0041", u"\uFFFD\uFFFDA"sv},
    {"broken after the lead byte E2 28 A1", "E2 28 A1", "DCE2 0028 DCA1",
     u"\uFFFD(\uFFFD"sv},
    {"emoji F0 9F 98 80", "F0 9F 98 80", "D83D DE00", u"\U0001F600"sv},
    {"truncated emoji F0 9F 98", "F0 9F 98", "DCF0 DC9F DC98", u"\uFFFD\uFFFD\uFFFD"sv},
    // The pair stays; only the lone unit after it is shown as a stand-in.
    {"emoji before a stray byte", "F0 9F 98 80 80", "D83D DE00 DC80", u"\U0001F600\uFFFD"sv},
    {"highest code point F4 8F BF BF", "F4 8F BF BF", "DBFF DFFF", u"\U0010FFFF"sv},
    {"above U+10FFFF F4 90 80 80", "F4 90 80 80", "DCF4 DC90 DC80 DC80",
     u"\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {"lead byte F5", "F5 80 80 80", "DCF5 DC80 DC80 DC80", u"\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {"stray continuation byte 80", "80", "DC80", u"\uFFFD"sv},
    {"byte FF", "FF", "DCFF", u"\uFFFD"sv},
};

INSTANTIATE_TEST_SUITE_P(Faelle, NamenAusBytes, ::testing::ValuesIn(faelle),
                         tabelle::NachName{});

// --- The end of the name is the end ---------------------------------------------

// A name may be a view into a longer buffer (QByteArray::fromRawData): a
// sequence cut off by the view's end stays cut off, whatever bytes follow it
// in memory.
struct EndeFall {
    const char* name;
    const char* puffer;    // hex, the whole buffer
    qsizetype laenge;      // the bytes the view shows
    const char* einheiten; // hex
};

void PrintTo(const EndeFall& f, std::ostream* os) { *os << f.name; }

class NamenAmEnde : public ::testing::TestWithParam<EndeFall> {};

TEST_P(NamenAmEnde, LiestNichtDarueberHinaus) {
    const QByteArray puffer = bytes(GetParam().puffer);
    const QByteArray sicht = QByteArray::fromRawData(puffer.constData(), GetParam().laenge);
    EXPECT_EQ(hex(namen::ausBytes(sicht)), GetParam().einheiten);
}

const EndeFall endeFaelle[] = {
    {"euro cut after the lead byte", "E2 82 AC", 1, "DCE2"},
    {"euro cut after two bytes", "E2 82 AC", 2, "DCE2 DC82"},
    {"emoji cut after the lead byte", "F0 9F 98 80", 1, "DCF0"},
    {"emoji cut after two bytes", "F0 9F 98 80", 2, "DCF0 DC9F"},
    {"emoji cut after three bytes", "F0 9F 98 80", 3, "DCF0 DC9F DC98"},
};

INSTANTIATE_TEST_SUITE_P(Faelle, NamenAmEnde, ::testing::ValuesIn(endeFaelle),
                         tabelle::NachName{});

// --- Text that no name gives --------------------------------------------------------

// Typed text can hold surrogates that no byte string decodes to; they must
// still be written somehow, and shown unchanged.
struct TextFall {
    const char* name;
    const char* einheiten; // hex
    const char* bytes;     // hex
};

void PrintTo(const TextFall& f, std::ostream* os) { *os << f.name << " (" << f.einheiten << ')'; }

class NamenAusText : public ::testing::TestWithParam<TextFall> {};

TEST_P(NamenAusText, SchreibtUtf8OderErsatz) {
    EXPECT_EQ(hex(namen::zuBytes(einheiten(GetParam().einheiten))), GetParam().bytes);
}

TEST_P(NamenAusText, ZeigtUnveraendert) {
    EXPECT_EQ(hex(namen::anzeige(einheiten(GetParam().einheiten))), GetParam().einheiten);
}

const TextFall textFaelle[] = {
    {"lone high surrogate", "D83D", "EF BF BD"},
    {"high surrogate before a letter", "D83D 0041", "EF BF BD 41"},
    {"lone DC7F below the escapes", "DC7F", "EF BF BD"},
    {"lone DD00 above the escapes", "DD00", "EF BF BD"},
    // U+10080: a pair, not a high surrogate and an escaped 80.
    {"escape unit after a high surrogate", "D800 DC80", "F0 90 82 80"},
    {"two high surrogates before an escape unit", "D800 D800 DC80", "EF BF BD F0 90 82 80"},
    {"replacement character", "FFFD", "EF BF BD"},
};

INSTANTIATE_TEST_SUITE_P(Faelle, NamenAusText, ::testing::ValuesIn(textFaelle),
                         tabelle::NachName{});

// --- Every character, every short byte string ----------------------------------------

// Qt's own encoder is the reference here: each character decodes to itself and
// writes back to the same bytes.
TEST(NamenJedesZeichen, WieQtsUtf8) {
    for (char32_t z = 0; z <= 0x10FFFF; ++z) {
        if (z >= 0xD800 && z <= 0xDFFF) continue;
        const QString zeichen = QString::fromUcs4(&z, 1);
        const QByteArray utf8 = zeichen.toUtf8();
        ASSERT_EQ(namen::ausBytes(utf8), zeichen) << "U+" << std::hex << unsigned(z);
        ASSERT_EQ(namen::zuBytes(zeichen), utf8) << "U+" << std::hex << unsigned(z);
    }
}

TEST(NamenKurzeBytefolgen, KommenUnveraendertZurueck) {
    for (unsigned n = 0; n < 0x10000 + 0x100; ++n) {
        // First every single byte, then every pair.
        const unsigned paar = n - 0x100;
        const char roh[2] = {char(n < 0x100 ? n : paar >> 8), char(paar)};
        const QByteArray b = n < 0x100 ? QByteArray(roh, 1) : QByteArray(roh, 2);
        const QString s = namen::ausBytes(b);
        ASSERT_EQ(hex(namen::zuBytes(s)), hex(b));
        ASSERT_EQ(hex(namen::ausBytes(namen::zuBytes(s))), hex(s)) << hex(b);
        // Without a stand-in the bytes were UTF-8, read as Qt reads it.
        const bool ersetzt = std::any_of(s.begin(), s.end(), [](QChar c) {
            return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
        });
        if (!ersetzt) {
            ASSERT_EQ(hex(s), hex(QString::fromUtf8(b))) << hex(b);
        }
    }
}

}  // namespace
