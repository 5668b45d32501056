/*
 * Turns a failed write's error number into a German message. schreibFehlerGrund first checks what
 * is known about the place, and only then falls back to the plain text.
 */
#include "save/schreibfehler.h"

#include <cerrno>

QString schreibFehlerText(int nummer) {
    switch (nummer) {
    // 0 means the caller had no error number to give.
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
    default: return QStringLiteral("Das Betriebssystem meldet Fehler Nr. %1.").arg(nummer);
    }
}

QString schreibFehlerGrund(int nummer, bool ordnerFehlt, bool zielIstOrdner, bool ordnerSchreibbar) {
    // The checks run in this order, so a missing directory is reported even when the number says
    // something else.
    if (ordnerFehlt) return QStringLiteral("Das Verzeichnis gibt es nicht.");
    if (zielIstOrdner) return schreibFehlerText(EISDIR);
    // An unknown cause (0) is treated like a refusal, so when the directory takes no new files the
    // plainer read-only message wins.
    const bool verweigert = nummer == EACCES || nummer == EPERM || nummer == 0;
    if (verweigert && !ordnerSchreibbar)
        return QStringLiteral("Das Verzeichnis ist schreibgesch\u00FCtzt.");
    // The directory is there, yet the name could not be made (/proc).
    if (nummer == ENOENT)
        return QStringLiteral("In diesem Verzeichnis lassen sich keine Dateien anlegen.");
    // For example, ENOSPC with all three flags false gives the no-space message.
    return schreibFehlerText(nummer);
}
