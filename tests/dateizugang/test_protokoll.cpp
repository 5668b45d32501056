// The messages between program and helper: each kind goes over the wire and
// comes back whole, names keep every byte, and a broken message is seen as
// broken instead of being waited for.
#include <gtest/gtest.h>

#include <string>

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

// Each kind's members, as the test knows them: what a round trip must keep.
auto felder(const Hallo& n) { return std::tie(n.bau); }
auto felder(const Oeffnen& n) {
    return std::tie(n.pfad, n.hinauf, n.auflisten, n.ersatz, n.meiden, n.einhaengepunkte);
}
auto felder(const Schreiben& n) { return std::tie(n.ziel, n.zwischen, n.meiden, n.einhaengepunkte); }
auto felder(const Umbenennen&) { return std::tie(); }
auto felder(const Entfernen& n) { return std::tie(n.ziel, n.zwischen, n.meiden); }
auto felder(const Beruehrt& n) { return std::tie(n.pfad); }
auto felder(const Gemieden& n) { return std::tie(n.ort); }
auto felder(const Fehler& n) { return std::tie(n.nummer, n.grund, n.ort); }
auto felder(const Eintraege& n) { return std::tie(n.ort, n.liste.bytes()); }
auto felder(const Links& n) { return std::tie(n.liste.bytes()); }
auto felder(const AnOrt&) { return std::tie(); }
auto felder(const Fortschritt&) { return std::tie(); }
auto felder(const Bereit&) { return std::tie(); }
auto felder(const Fertig&) { return std::tie(); }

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

TEST_P(JedeArt, KommtGanzZurueck) {
    const Nachricht& n = GetParam().n;
    const Nachricht z = zurueck(n);
    ASSERT_EQ(z.index(), n.index());
    std::visit(
        [&](const auto& gesendet) {
            const auto& empfangen = std::get<std::decay_t<decltype(gesendet)>>(z);
            EXPECT_TRUE(felder(empfangen) == felder(gesendet));
        },
        n);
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

TEST(Protokoll, TabelleKenntJedeArt) {
    EXPECT_EQ(std::variant_size_v<Nachricht>, 14u) << "a new kind wants a row in JedeArt";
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
