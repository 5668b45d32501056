/*
 * Path helpers for the save dialog: absolut and darin build paths as text, liegtUnter and
 * laufwerkVon compare them, and naechstesOffenes climbs from absolut's result through its parents
 * until verzeichnisFehler finds nothing wrong.
 */
#include "save/dateisystem.h"

#include <QDir>
#include <QFileInfo>

namespace dateisystem {

QString absolut(const QString& p) {
    return QDir::cleanPath(QFileInfo(p.isEmpty() ? QDir::currentPath() : p).absoluteFilePath());
}

bool liegtUnter(const QString& p, const QString& wurzel) {
    // Elsewhere the added "/" keeps /home/ab from counting as under /home/a.
    if (wurzel == QLatin1String("/")) return p.startsWith(QLatin1Char('/'));
    return p == wurzel || p.startsWith(wurzel + QLatin1Char('/'));
}

QString darin(const QString& p, const QString& name) {
    return p.endsWith(QLatin1Char('/')) ? p + name : p + QLatin1Char('/') + name;
}

QString laufwerkVon(const QString& p, const QStringList& wurzeln) {
    // Only a longer root that p lies under replaces "/"; for roots /mnt and /mnt/usb, /mnt/usb/x
    // gets /mnt/usb.
    QString bestes = QStringLiteral("/");
    for (const QString& w : wurzeln) {
        if (liegtUnter(p, w) && w.size() > bestes.size()) bestes = w;
    }
    return bestes;
}

std::optional<QString> verzeichnisFehler(const QString& p) {
    const QFileInfo info(p);
    if (!info.exists()) return QStringLiteral("Das Verzeichnis gibt es nicht.");
    if (!info.isDir()) return QStringLiteral("Das ist kein Verzeichnis.");
    if (!info.isReadable() || !info.isExecutable())
        return QStringLiteral("Keine Berechtigung, das Verzeichnis zu lesen.");
    return std::nullopt;
}

QString naechstesOffenes(const QString& p) {
    QString weg = absolut(p);
    // The "/" check ends the loop even when the root itself fails, since its parent is itself.
    while (verzeichnisFehler(weg) && weg != QLatin1String("/")) {
        weg = QFileInfo(weg).absolutePath();
    }
    return weg;
}

}  // namespace dateisystem
