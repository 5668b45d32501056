// The messages between program and helper: each kind goes over the wire and
// comes back whole, names keep every byte, and a broken message is seen as
// broken instead of being waited for.
#include <gtest/gtest.h>

#include <string>

#include "dateizugang/helfer/protokoll.h"
#include "tests/tabelle.h"

namespace {

using namespace protokoll;

std::string hex(const std::string& s) {
    static const char ziffern[] = "0123456789abcdef";
    std::string h;
    for (unsigned char c : s) {
        h += ziffern[c >> 4];
        h += ziffern[c & 15];
        h += ' ';
    }
    return h;
}

Nachricht zurueck(const Nachricht& n) {
    Leser l;
    const std::string bytes = verpacken(n);
    l.dazu(bytes.data(), bytes.size());
    std::optional<Nachricht> m = l.naechste();
    EXPECT_TRUE(m.has_value()) << hex(bytes);
    EXPECT_TRUE(l.leer());
    return m ? *m : Nachricht{};
}

TEST(Protokoll, FehlerAufDemDraht) {
    // Length 10 (kind, errno, reason, the path's length), kind 7 (the
    // eighth type), 13, reason 3, an empty path.
    EXPECT_EQ(hex(verpacken(Fehler{13, Grund::dateiSchreibgeschuetzt, {}})),
              "0a 00 00 00 07 0d 00 00 00 03 00 00 00 00 ");
    // A message without members is its length and its kind.
    EXPECT_EQ(hex(verpacken(Fertig{})), "01 00 00 00 0d ");
}

TEST(Protokoll, JedeArtKommtGanzZurueck) {
    const std::string name("a\nb\xFC\x01", 5);
    const Oeffnen o = std::get<Oeffnen>(zurueck(Oeffnen{"/x/" + name, true, false, "/home", {"/mnt/a", name}, {"/", "/mnt/a"}}));
    EXPECT_EQ(o.pfad, "/x/" + name);
    EXPECT_TRUE(o.hinauf);
    EXPECT_FALSE(o.auflisten);
    EXPECT_EQ(o.ersatz, "/home");
    EXPECT_EQ(o.meiden, (std::vector<std::string>{"/mnt/a", name}));
    EXPECT_EQ(o.einhaengepunkte, (std::vector<std::string>{"/", "/mnt/a"}));

    const Schreiben s = std::get<Schreiben>(zurueck(Schreiben{"/z/bild.bmp", ".varnoth-1.tmp", {}, {"/"}}));
    EXPECT_EQ(s.ziel, "/z/bild.bmp");
    EXPECT_EQ(s.zwischen, ".varnoth-1.tmp");
    EXPECT_TRUE(s.meiden.empty());

    const Fehler f = std::get<Fehler>(zurueck(Fehler{-5, Grund::fifo, {}}));
    EXPECT_EQ(f.nummer, -5);
    EXPECT_EQ(f.grund, Grund::fifo);

    EXPECT_EQ(std::get<Hallo>(zurueck(Hallo{"1.0.0-x"})).kennung, "1.0.0-x");
    EXPECT_EQ(std::get<Beruehrt>(zurueck(Beruehrt{name})).pfad, name);
    EXPECT_TRUE(std::holds_alternative<AnOrt>(zurueck(AnOrt{})));
    EXPECT_TRUE(std::holds_alternative<Umbenennen>(zurueck(Umbenennen{})));
}

TEST(Protokoll, NamenslisteBehaeltJedesByte) {
    Eintraege e{"/ort", {}};
    e.liste.anhaengen(Eintragsart::verzeichnis, "ordner");
    e.liste.anhaengen(Eintragsart::datei, std::string("Gr\xFC\xDF" "e\nzwei", 10));
    e.liste.anhaengen(Eintragsart::link, "");
    const Eintraege z = std::get<Eintraege>(zurueck(e));
    std::string gesehen;
    z.liste.fuerJeden([&](Eintragsart art, std::string_view n) {
        gesehen += static_cast<char>(art);
        gesehen += ':';
        gesehen += n;
        gesehen += '|';
    });
    EXPECT_EQ(hex(gesehen), hex(std::string("d:ordner|f:Gr\xFC\xDF" "e\nzwei|l:|", 25)));
}

struct Zerbrochen {
    const char* name;
    std::string bytes;
};
void PrintTo(const Zerbrochen& z, std::ostream* os) { *os << z.name; }

class ZerbrochenesWirdErkannt : public ::testing::TestWithParam<Zerbrochen> {};

TEST_P(ZerbrochenesWirdErkannt, StattGewartet) {
    Leser l;
    l.dazu(GetParam().bytes.data(), GetParam().bytes.size());
    EXPECT_FALSE(l.naechste().has_value());
    EXPECT_TRUE(l.kaputt());
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, ZerbrochenesWirdErkannt,
    ::testing::Values(Zerbrochen{"Laenge null", std::string("\0\0\0\0", 4)},
                      Zerbrochen{"unbekannte Art", std::string("\1\0\0\0\x7f", 5)},
                      // Fehler wants five bytes after its kind; it has two.
                      Zerbrochen{"zu kurz fuer die Glieder", std::string("\3\0\0\0\7\1\2", 7)},
                      // Oeffnen's "hinauf" is a 0 or a 1, nothing else.
                      Zerbrochen{"Wahrheitswert zwei", std::string("\x14\0\0\0\1\1\0\0\0/\2\1\0\0\0\0\0\0\0\0\0\0\0\0", 24)},
                      // Fertig has no members, yet one byte follows.
                      Zerbrochen{"Rest nach den Gliedern", std::string("\2\0\0\0\x0d\1", 6)}),
    tabelle::NachName{});

TEST(Protokoll, HalbeNachrichtWirdAbgewartet) {
    // Half a message is waited for, not broken.
    Leser l;
    const std::string ganz = verpacken(Beruehrt{"/pfad"});
    l.dazu(ganz.data(), 6);
    EXPECT_FALSE(l.naechste().has_value());
    EXPECT_FALSE(l.kaputt());
    l.dazu(ganz.data() + 6, ganz.size() - 6);
    EXPECT_EQ(std::get<Beruehrt>(*l.naechste()).pfad, "/pfad");
}

}  // namespace
