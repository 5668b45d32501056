#include "save/dateisystem.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace dateisystem {

QString absolut(const QString& p) {
    return QDir::cleanPath(QFileInfo(p.isEmpty() ? QDir::currentPath() : p).absoluteFilePath());
}

bool liegtUnter(const QString& p, const QString& wurzel) {
    if (wurzel == QLatin1String("/")) return p.startsWith(QLatin1Char('/'));
    return p == wurzel || p.startsWith(wurzel + QLatin1Char('/'));
}

QStringList laufwerkWurzeln() {
    QStringList wurzeln{QStringLiteral("/")};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady()) continue;
        // Containers mount single files too (/etc/hosts); only directories are drives.
        const QString w = absolut(v.rootPath());
        if (!wurzeln.contains(w) && !verzeichnisFehler(w)) wurzeln << w;
    }
    std::sort(wurzeln.begin(), wurzeln.end());
    return wurzeln;
}

QString laufwerkVon(const QString& p, const QStringList& wurzeln) {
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
    while (verzeichnisFehler(weg) && weg != QLatin1String("/")) {
        weg = QFileInfo(weg).absolutePath();
    }
    return weg;
}

}  // namespace dateisystem
