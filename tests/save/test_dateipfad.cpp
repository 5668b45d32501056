#include <gtest/gtest.h>

#include <ostream>

#include "save/dateipfad.h"

namespace {

struct Fall {
    const char* verzeichnis;
    const char* name;
    const char* erwartet;
};

void PrintTo(const Fall& f, std::ostream* os) {
    *os << '"' << f.verzeichnis << "\" + \"" << f.name << '"';
}

class DateiPfad : public ::testing::TestWithParam<Fall> {};

TEST_P(DateiPfad, BildetDenPfadDenOkSchreibt) {
    const Fall& f = GetParam();
    EXPECT_EQ(dateiPfadBilden(QString::fromUtf8(f.verzeichnis), QString::fromUtf8(f.name)),
              QString::fromUtf8(f.erwartet));
}

INSTANTIATE_TEST_SUITE_P(
    Pfadregel, DateiPfad,
    ::testing::Values(
        // The root ends in the separator already.
        Fall{"/", "Bild", "/Bild.BMP"},
        Fall{"/", "Bild.bmp", "/Bild.bmp"},
        Fall{"/Bilder", "Apfel.bmp", "/Bilder/Apfel.bmp"},
        // Only ".bmp" exactly survives; every other ending becomes ".BMP".
        Fall{"/Bilder", "Apfel.BMP", "/Bilder/Apfel.BMP"},
        Fall{"/Bilder", "Apfel.Bmp", "/Bilder/Apfel.BMP"},
        Fall{"/Bilder", "Apfel.jpg", "/Bilder/Apfel.BMP"},
        Fall{"/Bilder", "Apfel", "/Bilder/Apfel.BMP"},
        // The first dot of the name starts the ending.
        Fall{"/Bilder", "a.b.bmp", "/Bilder/a.BMP"},
        Fall{"/Bilder", "Apfel.", "/Bilder/Apfel.BMP"},
        Fall{"/Bilder", "", "/Bilder/.BMP"},
        Fall{"/Bilder", ".bmp", "/Bilder/.bmp"},
        // Dotted directories keep their dots.
        Fall{"/home/u/.local", "Apfel.bmp", "/home/u/.local/Apfel.bmp"},
        Fall{"/home/u/.local", "Apfel", "/home/u/.local/Apfel.BMP"},
        Fall{"/tmp/my.pictures", "Bild", "/tmp/my.pictures/Bild.BMP"},
        Fall{"/tmp/my.pictures", "a.b.jpg", "/tmp/my.pictures/a.BMP"},
        // A typed sub path: the ending is looked for after its last "/".
        Fall{"/Bilder", "neu.x/Apfel", "/Bilder/neu.x/Apfel.BMP"},
        // Names are taken as typed, umlauts and blanks included.
        Fall{"/Bilder", "Äpfel und Birnen.bmp", "/Bilder/Äpfel und Birnen.bmp"}));

}  // namespace
