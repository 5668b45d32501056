// The messages between program and helper: each kind goes over the wire and
// comes back whole, names keep every byte, and a broken message is seen as
// broken instead of being waited for.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "dateizugang/protokoll/protokoll.h"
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

const std::string seltsam("a\nb\xFC\x01", 5);  // a newline, a byte that is no UTF-8, a control

Namensliste liste() {
    Namensliste l;
    l.anhaengen(Eintragsart::verzeichnis, "ordner");
    l.anhaengen(Eintragsart::gemieden, seltsam);
    return l;
}

struct Art {
    const char* name;
    Nachricht n;
};
void PrintTo(const Art& a, std::ostream* os) { *os << a.name; }

class JedeArt : public ::testing::TestWithParam<Art> {};

// What is read packs again into the same bytes (the wire table below holds
// each member's place).
TEST_P(JedeArt, KommtGanzZurueck) {
    const Nachricht& n = GetParam().n;
    const Nachricht z = zurueck(n);
    ASSERT_EQ(z.index(), n.index());
    EXPECT_EQ(hex(verpacken(z)), hex(verpacken(n)));
}

// Every kind there is, with members that are neither empty nor plain.
INSTANTIATE_TEST_SUITE_P(
    Arten, JedeArt,
    ::testing::Values(
        Art{"Hallo", Hallo{"1.0.0-x"}},
        Art{"Oeffnen", Oeffnen{"/x/" + seltsam, true, false, "/home", {"/mnt/a", seltsam}, {"/", "/mnt/a"}}},
        Art{"Schreiben", Schreiben{"/z/bild.bmp", ".varnoth-1.tmp", {seltsam}, {"/"}}},
        Art{"Umbenennen", Umbenennen{}},
        Art{"Entfernen", Entfernen{"/z/" + seltsam, ".varnoth-2.tmp", {"/mnt/b"}}},
        Art{"Beruehrt", Beruehrt{seltsam}},
        Art{"Gemieden", Gemieden{"/mnt/" + seltsam}},
        Art{"Fehler", Fehler{-5, Grund::fremderLink, "/tmp/" + seltsam}},
        Art{"Eintraege", Eintraege{"/ort", liste()}},
        Art{"Links", Links{liste()}},
        Art{"AnOrt", AnOrt{}},
        Art{"Fortschritt", Fortschritt{}},
        Art{"Bereit", Bereit{}},
        Art{"Fertig", Fertig{}}),
    tabelle::NachName{});

// Each kind on the wire, worked out by hand: the length (4 bytes, little
// endian, of what follows), the kind (its place in Nachricht), then the
// members in order: a string as its length (4 bytes) and its bytes, a list
// of strings as their count (4 bytes) and each string, a flag as 0 or 1, a
// Grund as its byte, a number as 4 bytes little endian, a Namensliste as the
// string of its entries (kind byte, name, 0).
struct Draht {
    const char* name;
    Nachricht n;
    const char* bytes;  // in hex, as hex() writes them
};
void PrintTo(const Draht& d, std::ostream* os) { *os << d.name; }

// Two hex digits a byte, spaces between.
std::string ausHex(const char* h) {
    std::string s;
    for (const char* p = h; p[0] && p[1]; p += p[2] ? 3 : 2)
        s += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    return s;
}

Namensliste namen(std::initializer_list<std::pair<Eintragsart, std::string>> eintraege) {
    Namensliste l;
    for (const auto& [art, name] : eintraege) l.anhaengen(art, name);
    return l;
}

class AufDemDraht : public ::testing::TestWithParam<Draht> {};

TEST_P(AufDemDraht, SindDieBytesVonHand) { EXPECT_EQ(hex(verpacken(GetParam().n)), GetParam().bytes); }

// The bytes are read as the kind they name and pack again into themselves.
TEST_P(AufDemDraht, WerdenGelesenAlsDieArt) {
    const std::string bytes = ausHex(GetParam().bytes);
    Leser l;
    l.dazu(bytes.data(), bytes.size());
    const std::optional<Nachricht> m = l.naechste();
    ASSERT_TRUE(m.has_value()) << GetParam().bytes;
    EXPECT_TRUE(l.leer());
    EXPECT_EQ(m->index(), GetParam().n.index());
    EXPECT_EQ(hex(verpacken(*m)), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Arten, AufDemDraht,
    ::testing::Values(
        // 8 = kind + 4 + "1.0"
        Draht{"Hallo", Hallo{"1.0"}, "08 00 00 00 00 03 00 00 00 31 2e 30 "},
        // 43 = 1 + "/a" 6 + 1 + 1 + "/h" 6 + two paths 19 + one path 9
        Draht{"Oeffnen", Oeffnen{"/a", true, false, "/h", {"/m", seltsam}, {"/"}},
              "2b 00 00 00 01 02 00 00 00 2f 61 01 00 02 00 00 00 2f 68 "
              "02 00 00 00 02 00 00 00 2f 6d 05 00 00 00 61 0a 62 fc 01 01 00 00 00 01 00 00 00 2f "},
        // 26 = 1 + 6 + 6 + an empty list 4 + 9
        Draht{"Schreiben", Schreiben{"/z", ".v", {}, {"/"}},
              "1a 00 00 00 02 02 00 00 00 2f 7a 02 00 00 00 2e 76 00 00 00 00 01 00 00 00 01 00 00 00 2f "},
        Draht{"Umbenennen", Umbenennen{}, "01 00 00 00 03 "},
        // 23 = 1 + 6 + 6 + 10
        Draht{"Entfernen", Entfernen{"/z", ".v", {"/m"}},
              "17 00 00 00 04 02 00 00 00 2f 7a 02 00 00 00 2e 76 01 00 00 00 02 00 00 00 2f 6d "},
        Draht{"Beruehrt", Beruehrt{seltsam}, "0a 00 00 00 05 05 00 00 00 61 0a 62 fc 01 "},
        Draht{"Gemieden", Gemieden{"/m"}, "07 00 00 00 06 02 00 00 00 2f 6d "},
        // -5, fremderLink is reason 11
        Draht{"Fehler", Fehler{-5, Grund::fremderLink, "/l"},
              "0c 00 00 00 07 fb ff ff ff 0b 02 00 00 00 2f 6c "},
        // The list: "d" "ab" 0, "h" seltsam 0: 11 bytes
        Draht{"Eintraege", Eintraege{"/o", namen({{Eintragsart::verzeichnis, "ab"}, {Eintragsart::gemieden, seltsam}})},
              "16 00 00 00 08 02 00 00 00 2f 6f 0b 00 00 00 64 61 62 00 68 61 0a 62 fc 01 00 "},
        Draht{"Links", Links{namen({{Eintragsart::link, "x"}})}, "08 00 00 00 09 03 00 00 00 6c 78 00 "},
        Draht{"AnOrt", AnOrt{}, "01 00 00 00 0a "},
        Draht{"Fortschritt", Fortschritt{}, "01 00 00 00 0b "},
        Draht{"Bereit", Bereit{}, "01 00 00 00 0c "},
        Draht{"Fertig", Fertig{}, "01 00 00 00 0d "}),
    tabelle::NachName{});

TEST(Protokoll, TabelleKenntJedeArt) {
    EXPECT_EQ(std::variant_size_v<Nachricht>, 14u) << "a new kind wants a row in JedeArt and in AufDemDraht";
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
                      // Fehler's reason one above the last there is (zielVeraendert, 13).
                      Zerbrochen{"Grund ausserhalb", std::string("\x0a\0\0\0\7\0\0\0\0\x0e\0\0\0\0", 14)},
                      // Fertig has no members, yet one byte follows.
                      Zerbrochen{"Rest nach den Gliedern", std::string("\2\0\0\0\x0d\1", 6)},
                      // Links whose list "dx" lacks the 0 that ends an entry.
                      Zerbrochen{"Namensliste ohne Ende", std::string("\7\0\0\0\x09\2\0\0\0dx", 11)},
                      // Links whose entry is of kind 'x', which is none.
                      Zerbrochen{"unbekannte Eintragsart", std::string("\x09\0\0\0\x09\4\0\0\0xab\0", 13)}),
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
