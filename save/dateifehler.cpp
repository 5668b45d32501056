/*
 * Turns the file access's error codes into German sentences for the user. gemeinsam covers what
 * the helper process reports and the reasons a place was refused, and sets gesagt false when
 * neither applies; oeffnenFehlerText and speicherFehlerText then fall back to the errno texts of
 * leseFehlerText or schreibFehlerText. speicherFehlerText also adds, by the Speicherung's kind and
 * its anOrt flag, whether the old file may be damaged or the picture was not saved at all.
 */
#include "save/dateifehler.h"

#include <cerrno>

namespace {

using dateizugang::Ursache;
using protokoll::Grund;

// Texts for reading a directory, chosen by errno; any number not listed gets one generic sentence,
// so an unknown code still yields a message.
QString leseFehlerText(int nummer) {
    switch (nummer) {
    case ENOENT: return QStringLiteral("Das Verzeichnis gibt es nicht.");
    case ENOTDIR: return QStringLiteral("Das ist kein Verzeichnis.");
    case EACCES:
    case EPERM: return QStringLiteral("Keine Berechtigung, das Verzeichnis zu lesen.");
    default: return QStringLiteral("Das Verzeichnis kann nicht gelesen werden.");
    }
}

// A fixed sentence about the access not starting comes first, then the reason; an unlisted errno
// is named by its number through %1.
QString startFehlerText(int nummer) {
    QString warum;
    switch (nummer) {
    case ENOENT: warum = QStringLiteral("Sein Hilfsprogramm varnoth-datei fehlt."); break;
    case EACCES:
    case EPERM: warum = QStringLiteral("Sein Hilfsprogramm varnoth-datei darf nicht ausgef\u00FChrt werden."); break;
    case EAGAIN:
    case ENOMEM: warum = QStringLiteral("Das System kann gerade keinen weiteren Prozess starten."); break;
    default: warum = QStringLiteral("Das Betriebssystem meldet Fehler Nr. %1.").arg(nummer); break;
    }
    return QStringLiteral("Der Dateizugriff des Programms l\u00E4sst sich nicht starten. ") + warum;
}

// What the file access itself says went wrong, or the place's kind.
QString gemeinsam(const Ursache& f, bool& gesagt) {
    // Set first and cleared only at the very end, so every early return below counts as said.
    gesagt = true;
    switch (f.quelle) {
    case Ursache::Quelle::helferFehlt: return startFehlerText(f.nummer);
    case Ursache::Quelle::helferEnde: return QStringLiteral("Der Dateizugriff des Programms ist ausgefallen.");
    case Ursache::Quelle::helferOhneGruss:
        return QStringLiteral("Der Dateizugriff des Programms antwortet nicht: sein Hilfsprogramm "
                              "varnoth-datei hat sich nicht gemeldet.");
    case Ursache::Quelle::fremderHelfer:
        return QStringLiteral("Der Dateizugriff geh\u00F6rt zu einer anderen Version des Programms; es "
                              "wurde wohl inzwischen aktualisiert. Bitte das Programm neu starten.");
    case Ursache::Quelle::beschaeftigt:
        return QStringLiteral("Der Dateizugriff wartet noch auf eine fr\u00FChere Antwort.");
    // A system cause falls through to the reason code below; every helper cause has returned
    // before this point.
    case Ursache::Quelle::system: break;
    }
    // Appended only to the kinds of special file found under the target name, telling the user it
    // stays in place.
    const QString keinBild = QStringLiteral(" Es wird nicht ersetzt.");
    switch (f.grund) {
    case Grund::ordnerFehlt: return QStringLiteral("Das Verzeichnis gibt es nicht.");
    case Grund::ordnerSchreibgeschuetzt: return QStringLiteral("Das Verzeichnis ist schreibgesch\u00FCtzt.");
    case Grund::dateiSchreibgeschuetzt: return QStringLiteral("Die Datei ist schreibgesch\u00FCtzt.");
    case Grund::nichtAnlegbar:
        return QStringLiteral("In diesem Verzeichnis lassen sich keine Dateien anlegen.");
    case Grund::verzeichnis: return QStringLiteral("Unter diesem Namen gibt es schon ein Verzeichnis.");
    case Grund::fifo:
        return QStringLiteral("Unter diesem Namen gibt es schon eine benannte Pipe (FIFO), keine Bilddatei.") +
               keinBild;
    case Grund::socket:
        return QStringLiteral("Unter diesem Namen gibt es schon einen Socket, keine Bilddatei.") + keinBild;
    case Grund::zeichengeraet:
        return QStringLiteral("Unter diesem Namen gibt es schon ein zeichenorientiertes Ger\u00E4t, keine "
                              "Bilddatei.") + keinBild;
    case Grund::blockgeraet:
        return QStringLiteral("Unter diesem Namen gibt es schon ein blockorientiertes Ger\u00E4t, keine "
                              "Bilddatei.") + keinBild;
    case Grund::sonstiges:
        return QStringLiteral("Unter diesem Namen gibt es schon etwas, das keine gew\u00F6hnliche Datei ist.") +
               keinBild;
    case Grund::fremderLink:
        // The quoted name is the link's place, taken from f.ort.
        return QStringLiteral("\u201E%1\u201C ist eine Verkn\u00FCpfung eines anderen Benutzers in einem "
                              "Verzeichnis, in das alle schreiben d\u00FCrfen; ihr wird zum Schutz nicht "
                              "gefolgt.")
            .arg(f.ort);
    case Grund::gesperrt:
        return QStringLiteral("Ein anderes Programm schreibt gerade in diese Datei; sie bleibt "
                              "unver\u00E4ndert. Bitte in einem Moment noch einmal speichern.");
    case Grund::zielVeraendert:
        return QStringLiteral("Die Datei ist w\u00E4hrend des Speicherns von anderer Seite ersetzt, "
                              "angelegt oder entfernt worden; was dort jetzt steht, wird nicht "
                              "\u00FCberschrieben.");
    case Grund::keiner: break;
    }
    // Grund::keiner, or any reason not listed, ends here: gesagt false tells the caller to use the
    // errno text instead.
    gesagt = false;
    return {};
}

// Refused before the medium was written, or failed on the temporary file
// alone: the user is told the picture is not saved, lest a full medium
// read as a half-written file.
bool nichtsGeschrieben(const Ursache& f) {
    // Only system causes qualify; the three reasons are refusals before anything was written, the
    // three errno values are the space, quota and size limits.
    if (f.quelle != Ursache::Quelle::system) return false;
    return f.grund == Grund::fremderLink || f.grund == Grund::gesperrt || f.grund == Grund::zielVeraendert ||
           f.nummer == ENOSPC || f.nummer == EDQUOT || f.nummer == EFBIG;
}

}  // namespace

QString schreibFehlerText(int nummer) {
    switch (nummer) {
    // 0 stands for no errno given, so a generic sentence is used.
    case 0: return QStringLiteral("Die Datei konnte nicht geschrieben werden.");
    case ENOENT: return QStringLiteral("Das Verzeichnis gibt es nicht.");
    case EISDIR: return QStringLiteral("Unter diesem Namen gibt es schon ein Verzeichnis.");
    case ENOTDIR: return QStringLiteral("Ein Teil des Pfades ist kein Verzeichnis.");
    case ENOSPC: return QStringLiteral("Auf dem Datentr\u00E4ger ist kein Platz mehr frei.");
    case EDQUOT: return QStringLiteral("Das Speicherkontingent ist ersch\u00F6pft.");
    case EFBIG: return QStringLiteral("Die Datei wird zu gro\u00DF f\u00FCr den Datentr\u00E4ger.");
    case EACCES:
    case EPERM: return QStringLiteral("Keine Berechtigung, hier zu schreiben.");
    case EROFS: return QStringLiteral("Der Datentr\u00E4ger ist schreibgesch\u00FCtzt.");
    case ENAMETOOLONG: return QStringLiteral("Der Dateiname ist zu lang.");
    case EIO: return QStringLiteral("Ein Ein-/Ausgabefehler ist aufgetreten.");
    case ELOOP: return QStringLiteral("Der Pfad f\u00FChrt \u00FCber zu viele Verkn\u00FCpfungen.");
    default: return QStringLiteral("Das Betriebssystem meldet Fehler Nr. %1.").arg(nummer);
    }
}

QString oeffnenFehlerText(const Ursache& f) {
    bool gesagt = false;
    const QString text = gemeinsam(f, gesagt);
    // Opening a place falls back to the directory-reading texts, not the writing ones.
    return gesagt ? text : leseFehlerText(f.nummer);
}

QString speicherFehlerText(const dateizugang::Speicherung& s) {
    using dateizugang::Speicherung;
    // Used when anOrt is set, i.e. the picture went into the target file itself.
    const QString beschaedigt =
        QStringLiteral(" Das Bild wurde in die Datei selbst geschrieben; das alte Bild darin ist "
                       "m\u00F6glicherweise besch\u00E4digt.");
    switch (s.art) {
    case Speicherung::gespeichert: return {};
    case Speicherung::fehler: {
        bool gesagt = false;
        QString text = gemeinsam(s.warum, gesagt);
        if (!gesagt) text = schreibFehlerText(s.warum.nummer);
        // With anOrt the damage warning ends the message and the not-saved sentence is never
        // added, since the target file was already touched.
        if (s.anOrt) return text + beschaedigt;
        // A helper that ended or never greeted, or a cause nichtsGeschrieben accepts, means
        // nothing reached the medium, so the user learns the picture stays on the canvas.
        if (s.warum.quelle == Ursache::Quelle::helferEnde || s.warum.quelle == Ursache::Quelle::helferOhneGruss ||
            nichtsGeschrieben(s.warum))
            text += QStringLiteral(" Das Bild ist nicht gespeichert worden; es bleibt auf der "
                                   "Zeichenfl\u00E4che.");
        return text;
    }
    case Speicherung::keineAntwort:
        // The damage warning is added only when the write went to the target itself.
        return QStringLiteral("Der Datentr\u00E4ger antwortet nicht. Das Bild ist nicht gespeichert "
                              "worden; es bleibt auf der Zeichenfl\u00E4che und l\u00E4sst sich an "
                              "anderer Stelle speichern.") +
               (s.anOrt ? beschaedigt : QString());
    case Speicherung::ungewiss:
        return QStringLiteral("Der Datentr\u00E4ger hat aufgeh\u00F6rt zu antworten, als die Datei "
                              "fertig war. Ob sie ihren Platz eingenommen hat, ist ungewiss; das "
                              "Bild bleibt auf der Zeichenfl\u00E4che.");
    }
    // Reached only for an Art value outside the four cases.
    return {};
}
