// Every file error the user reads: what the file access reports as codes,
// in German, in one place.
#include <gtest/gtest.h>

#include <cerrno>

#include "save/dateifehler.h"
#include "tests/tabelle.h"

namespace {

using dateizugang::Speicherung;
using dateizugang::Ursache;
using protokoll::Grund;

// One case: a failed Speicherung and the exact German sentence the user is to read for it.
struct Wortlaut {
    const char* name;
    Speicherung speicherung;
    const char* text;
};
// Lets gtest print a case by its name.
void PrintTo(const Wortlaut& w, std::ostream* os) { *os << w.name; }

// Builds a failed Speicherung from one cause. By default it has no Grund, no place and anOrt
// false. anOrt true is the case where the picture had already gone into the file itself, as the
// damage warning in the table shows.
Speicherung fehler(Ursache::Quelle q, int nummer, Grund g = Grund::keiner, bool anOrt = false,
                   const QString& ort = {}) {
    // Starts from a default Speicherung and sets only the fields a failure needs.
    Speicherung s;
    s.art = Speicherung::fehler;
    s.warum = {q, nummer, g, ort};
    s.anOrt = anOrt;
    return s;
}

// Parameterised over the table below, so each row runs as its own test.
class SpeicherFehler : public ::testing::TestWithParam<Wortlaut> {};

TEST_P(SpeicherFehler, SagtDenGrund) {
    // The whole text is compared, so a missing or extra sentence fails as surely as a wrong word.
    EXPECT_EQ(speicherFehlerText(GetParam().speicherung), QString::fromUtf8(GetParam().text));
}

// Shorthand for the most common source in the table.
const auto system = Ursache::Quelle::system;

// The same number reads differently by case. ENOSPC alone adds that the picture stays on the
// canvas, while ENOSPC with anOrt warns instead that the old picture may be damaged. EROFS gets no
// second sentence at all. A Grund decides the text where one is set, so number 0 with Grund::fifo
// still names the pipe, and EACCES splits into file and directory by its Grund. For helferFehlt,
// ENOENT names the missing helper program and EAGAIN the lack of processes.
INSTANTIATE_TEST_SUITE_P(
    Faelle, SpeicherFehler,
    ::testing::Values(
        Wortlaut{"FIFO", fehler(system, 0, Grund::fifo),
                 "Unter diesem Namen gibt es schon eine benannte Pipe (FIFO), keine Bilddatei. Es wird "
                 "nicht ersetzt."},
        Wortlaut{"Socket", fehler(system, 0, Grund::socket),
                 "Unter diesem Namen gibt es schon einen Socket, keine Bilddatei. Es wird nicht ersetzt."},
        Wortlaut{"Zeichengeraet", fehler(system, 0, Grund::zeichengeraet),
                 "Unter diesem Namen gibt es schon ein zeichenorientiertes Gerät, keine Bilddatei. Es "
                 "wird nicht ersetzt."},
        Wortlaut{"Blockgeraet", fehler(system, 0, Grund::blockgeraet),
                 "Unter diesem Namen gibt es schon ein blockorientiertes Gerät, keine Bilddatei. Es wird "
                 "nicht ersetzt."},
        Wortlaut{"Verzeichnis", fehler(system, 0, Grund::verzeichnis),
                 "Unter diesem Namen gibt es schon ein Verzeichnis."},
        Wortlaut{"schreibgeschuetzte Datei", fehler(system, EACCES, Grund::dateiSchreibgeschuetzt),
                 "Die Datei ist schreibgeschützt."},
        Wortlaut{"schreibgeschuetzter Ordner", fehler(system, EACCES, Grund::ordnerSchreibgeschuetzt),
                 "Das Verzeichnis ist schreibgeschützt."},
        Wortlaut{"nur die Fehlernummer", fehler(system, EROFS), "Der Datenträger ist schreibgeschützt."},
        // Nothing was written: not saved, and nothing said of damage.
        Wortlaut{"kein Platz vor dem ersten Byte", fehler(system, ENOSPC),
                 "Auf dem Datenträger ist kein Platz mehr frei. Das Bild ist nicht gespeichert worden; es "
                 "bleibt auf der Zeichenfläche."},
        Wortlaut{"Kontingent erschoepft", fehler(system, EDQUOT),
                 "Das Speicherkontingent ist erschöpft. Das Bild ist nicht gespeichert worden; es bleibt auf "
                 "der Zeichenfläche."},
        Wortlaut{"fremder Link", fehler(system, 0, Grund::fremderLink, false, QStringLiteral("/tmp/bild.bmp")),
                 "„/tmp/bild.bmp“ ist eine Verknüpfung eines anderen Benutzers in einem Verzeichnis, in das "
                 "alle schreiben dürfen; ihr wird zum Schutz nicht gefolgt. Das Bild ist nicht gespeichert "
                 "worden; es bleibt auf der Zeichenfläche."},
        Wortlaut{"gesperrt", fehler(system, EAGAIN, Grund::gesperrt),
                 "Ein anderes Programm schreibt gerade in diese Datei; sie bleibt unverändert. Bitte in einem "
                 "Moment noch einmal speichern. Das Bild ist nicht gespeichert worden; es bleibt auf der "
                 "Zeichenfläche."},
        Wortlaut{"Ziel veraendert", fehler(system, 0, Grund::zielVeraendert),
                 "Die Datei ist während des Speicherns von anderer Seite ersetzt, angelegt oder entfernt "
                 "worden; was dort jetzt steht, wird nicht überschrieben. Das Bild ist nicht gespeichert "
                 "worden; es bleibt auf der Zeichenfläche."},
        Wortlaut{"in der Datei selbst gescheitert", fehler(system, ENOSPC, Grund::keiner, true),
                 "Auf dem Datenträger ist kein Platz mehr frei. Das Bild wurde in die Datei selbst "
                 "geschrieben; das alte Bild darin ist möglicherweise beschädigt."},
        Wortlaut{"Helfer gestorben", fehler(Ursache::Quelle::helferEnde, 0),
                 "Der Dateizugriff des Programms ist ausgefallen. Das Bild ist nicht gespeichert worden; "
                 "es bleibt auf der Zeichenfläche."},
        Wortlaut{"Helfer fehlt", fehler(Ursache::Quelle::helferFehlt, ENOENT),
                 "Der Dateizugriff des Programms lässt sich nicht starten. Sein Hilfsprogramm "
                 "varnoth-datei fehlt."},
        Wortlaut{"keine Prozesse mehr", fehler(Ursache::Quelle::helferFehlt, EAGAIN),
                 "Der Dateizugriff des Programms lässt sich nicht starten. Das System kann gerade "
                 "keinen weiteren Prozess starten."},
        Wortlaut{"anderer Bau", fehler(Ursache::Quelle::fremderHelfer, 0),
                 "Der Dateizugriff gehört zu einer anderen Version des Programms; es wurde wohl "
                 "inzwischen aktualisiert. Bitte das Programm neu starten."}),
    tabelle::NachName{});

// Opening texts take an Ursache directly. Where saving speaks of writing, EACCES here speaks of
// reading the directory. The helper's end gets the first sentence of the save text without the
// part about the picture.
TEST(OeffnenFehler, NenntLesefehlerUndDenAusfall) {
    EXPECT_EQ(oeffnenFehlerText({Ursache::Quelle::system, ENOENT, Grund::keiner}),
              QStringLiteral("Das Verzeichnis gibt es nicht."));
    EXPECT_EQ(oeffnenFehlerText({Ursache::Quelle::system, EACCES, Grund::keiner}),
              QString::fromUtf8("Keine Berechtigung, das Verzeichnis zu lesen."));
    EXPECT_EQ(oeffnenFehlerText({Ursache::Quelle::helferEnde, 0, Grund::keiner}),
              QStringLiteral("Der Dateizugriff des Programms ist ausgefallen."));
    // Opening writes nothing: the link is named, and no picture is spoken of.
    EXPECT_EQ(oeffnenFehlerText({Ursache::Quelle::system, 0, Grund::fremderLink, QStringLiteral("/tmp/ordner")}),
              QString::fromUtf8("„/tmp/ordner“ ist eine Verknüpfung eines anderen Benutzers in einem Verzeichnis, "
                                "in das alle schreiben dürfen; ihr wird zum Schutz nicht gefolgt."));
}

}  // namespace
