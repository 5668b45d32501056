// The saved bitmap byte by byte, read without Qt: widths that need 0 to 3
// bytes of padding per row, rows stored bottom up, pixels as blue, green,
// red. Qt reads back what it wrote whatever the layout, so only the bytes
// themselves show a wrong one.
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "save/bitmapdatei.h"
#include "tests/save/hilfe.h"
#include "tests/tabelle.h"

namespace {

// The canvas's pixel at (x, y): every column and every row its own colour,
// red never equal to blue, so a swapped order or a swapped row shows.
constexpr int rot(int x, int) { return 16 * x + 1; }
constexpr int gruen(int, int y) { return 64 * y + 2; }
constexpr int blau(int x, int y) { return 200 - 16 * x - y; }

// Little-endian fields of the file, read from its bytes.
struct Bytes {
    std::vector<unsigned char> b;
    std::uint32_t u16(std::size_t bei) const {
        return static_cast<std::uint32_t>(b.at(bei)) | (static_cast<std::uint32_t>(b.at(bei + 1)) << 8);
    }
    std::uint32_t u32(std::size_t bei) const { return u16(bei) | (u16(bei + 2) << 16); }
    std::int32_t s32(std::size_t bei) const { return static_cast<std::int32_t>(u32(bei)); }
};

Bytes lesen(const QString& pfad) {
    std::ifstream f(pfad.toStdString(), std::ios::binary);
    return {std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {})};
}

// Expected sizes worked out by hand for 24 bits per pixel: a row of 3 ×
// breite bytes, padded up to a multiple of four; the file is the 14-byte file
// header, the 40-byte info header and the rows.
struct Zeilenfall {
    const char* name;
    int breite, hoehe;
    int zeile;      // bytes per stored row, padding included
    int luecke;     // padding bytes at the end of each row
    int dateiGroesse;
};

void PrintTo(const Zeilenfall& f, std::ostream* os) { *os << f.name; }

const Zeilenfall zeilenFaelle[] = {
    {"width a multiple of four", 8, 3, 24, 0, 54 + 24 * 3},           // 126
    {"width one more than a multiple of four", 9, 3, 28, 1, 54 + 28 * 3},    // 27 + 1
    {"width two more than a multiple of four", 10, 3, 32, 2, 54 + 32 * 3},   // 30 + 2
    {"width three more than a multiple of four", 11, 3, 36, 3, 54 + 36 * 3},  // 33 + 3
    {"one pixel wide", 1, 2, 4, 1, 54 + 4 * 2},                               // 3 + 1
};

class BitmapZeilen : public ::testing::TestWithParam<Zeilenfall> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        for (int y = 0; y < m_bild.height(); ++y)
            for (int x = 0; x < m_bild.width(); ++x) m_bild.setPixel(x, y, qRgb(rot(x, y), gruen(x, y), blau(x, y)));
    }
    QTemporaryDir m_tmp;
    // The canvas's own format.
    QImage m_bild{GetParam().breite, GetParam().hoehe, QImage::Format_RGB32};
    dateizugang::Zugang m_zugang{hilfe::umgebung(m_tmp.path())};
};

TEST_P(BitmapZeilen, KopfLueckenUndPixelVonUntenNachOben) {
    const Zeilenfall& f = GetParam();
    const QString ziel = m_tmp.filePath(QStringLiteral("Bild.bmp"));
    ASSERT_EQ(bitmapSchreiben(m_zugang, m_bild, ziel).art, dateizugang::Speicherung::gespeichert);
    const Bytes d = lesen(ziel);

    ASSERT_EQ(d.b.size(), static_cast<std::size_t>(f.dateiGroesse));
    EXPECT_EQ(d.b[0], 'B');
    EXPECT_EQ(d.b[1], 'M');
    EXPECT_EQ(d.u32(2), static_cast<std::uint32_t>(f.dateiGroesse));
    EXPECT_EQ(d.u32(10), 54u);  // pixels right after the headers: no palette
    EXPECT_EQ(d.u32(14), 40u);
    EXPECT_EQ(d.s32(18), f.breite);
    EXPECT_EQ(d.s32(22), f.hoehe);  // positive: bottom up
    EXPECT_EQ(d.u16(26), 1u);
    EXPECT_EQ(d.u16(28), 24u);
    EXPECT_EQ(d.u32(30), 0u);  // uncompressed
    // The image size may be left 0 for uncompressed pixels; given, it is exact.
    const std::uint32_t bildGroesse = d.u32(34);
    EXPECT_TRUE(bildGroesse == 0 || bildGroesse == static_cast<std::uint32_t>(f.zeile * f.hoehe)) << bildGroesse;

    for (int gespeichert = 0; gespeichert < f.hoehe; ++gespeichert) {
        const int y = f.hoehe - 1 - gespeichert;  // the first stored row is the picture's last
        const std::size_t anfang = 54 + static_cast<std::size_t>(gespeichert * f.zeile);
        for (int x = 0; x < f.breite; ++x) {
            const std::size_t p = anfang + static_cast<std::size_t>(3 * x);
            EXPECT_EQ(d.b[p], blau(x, y)) << "x " << x << " y " << y;
            EXPECT_EQ(d.b[p + 1], gruen(x, y)) << "x " << x << " y " << y;
            EXPECT_EQ(d.b[p + 2], rot(x, y)) << "x " << x << " y " << y;
        }
        for (int i = 0; i < f.luecke; ++i)
            EXPECT_EQ(d.b[anfang + static_cast<std::size_t>(3 * f.breite + i)], 0) << "padding of row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Breiten, BitmapZeilen, ::testing::ValuesIn(zeilenFaelle), tabelle::NachName{});

}  // namespace
