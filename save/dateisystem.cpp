#include "save/dateisystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <dirent.h>
#include <future>
#include <memory>
#include <thread>
#include <utility>

namespace dateisystem {

namespace {

QString g_tabelle;
Pruefer g_pruefer;

// Kernel interfaces, not places to keep pictures.
bool pseudo(const QByteArray& typ) {
    static const QByteArray typen[] = {
        "proc",       "sysfs",   "cgroup",   "cgroup2",    "devpts",   "devtmpfs",
        "mqueue",     "securityfs", "debugfs", "tracefs",  "pstore",   "bpf",
        "configfs",   "fusectl", "hugetlbfs", "binfmt_misc", "autofs", "efivarfs",
        "selinuxfs",  "rpc_pipefs", "nsfs",  "nfsd",       "rootfs"};
    return std::find(std::begin(typen), std::end(typen), typ) != std::end(typen);
}

// The mount table writes blanks, tabs, newlines and backslashes in a name
// as a backslash and three octal digits.
QByteArray entschluesseln(const QByteArray& feld) {
    QByteArray aus;
    aus.reserve(feld.size());
    for (qsizetype i = 0; i < feld.size(); ++i) {
        const auto oktal = [&](qsizetype j) {
            return j < feld.size() && feld[j] >= '0' && feld[j] <= '7';
        };
        if (feld[i] == '\\' && oktal(i + 1) && oktal(i + 2) && oktal(i + 3)) {
            aus += static_cast<char>(((feld[i + 1] - '0') << 6) | ((feld[i + 2] - '0') << 3) |
                                     (feld[i + 3] - '0'));
            i += 3;
        } else {
            aus += feld[i];
        }
    }
    return aus;
}

std::optional<QString> standardPruefung(const QString& p) {
    if (auto fehler = verzeichnisFehler(p)) return fehler;
    // Reading an entry is what a mount that hangs does not answer.
    DIR* d = ::opendir(QFile::encodeName(p).constData());
    if (!d) return QStringLiteral("Keine Berechtigung, das Verzeichnis zu lesen.");
    ::readdir(d);
    ::closedir(d);
    return std::nullopt;
}

}  // namespace

QString absolut(const QString& p) {
    return QDir::cleanPath(QFileInfo(p.isEmpty() ? QDir::currentPath() : p).absoluteFilePath());
}

bool liegtUnter(const QString& p, const QString& wurzel) {
    if (wurzel == QLatin1String("/")) return p.startsWith(QLatin1Char('/'));
    return p == wurzel || p.startsWith(wurzel + QLatin1Char('/'));
}

QStringList laufwerkeAusTabelle(const QByteArray& tabelle) {
    QStringList wurzeln{QStringLiteral("/")};
    for (const QByteArray& zeile : tabelle.split('\n')) {
        const QList<QByteArray> felder = zeile.simplified().split(' ');
        if (felder.size() < 3 || pseudo(felder[2])) continue;
        const QString w = QDir::cleanPath(QFile::decodeName(entschluesseln(felder[1])));
        if (!w.startsWith(QLatin1Char('/'))) continue;
        bool innen = false;
        for (const char* system : {"/proc", "/sys", "/dev", "/etc"})
            innen = innen || liegtUnter(w, QLatin1String(system));
        if (!innen && !wurzeln.contains(w)) wurzeln << w;
    }
    std::sort(wurzeln.begin(), wurzeln.end());
    return wurzeln;
}

QString tabelleSetzen(const QString& datei) { return std::exchange(g_tabelle, datei); }

QStringList laufwerkWurzeln() {
    const QStringList dateien = g_tabelle.isEmpty()
                                    ? QStringList{QStringLiteral("/proc/self/mounts"),
                                                  QStringLiteral("/etc/mtab")}
                                    : QStringList{g_tabelle};
    for (const QString& name : dateien) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly)) return laufwerkeAusTabelle(f.readAll());
    }
    return {QStringLiteral("/")};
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

Pruefer prueferSetzen(Pruefer pruefer) { return std::exchange(g_pruefer, std::move(pruefer)); }

Pruefung pruefenMitFrist(const QString& p) {
    // The thread owns everything it uses, so it may outlive this call, the
    // dialog and a changed checker.
    auto versprechen = std::make_shared<std::promise<std::optional<QString>>>();
    std::future<std::optional<QString>> antwort = versprechen->get_future();
    const Pruefer pruefer = g_pruefer ? g_pruefer : Pruefer(&standardPruefung);
    std::thread([versprechen, pruefer, pfad = QString(p)] {
        try {
            versprechen->set_value(pruefer(pfad));
        } catch (...) {
            versprechen->set_exception(std::current_exception());
        }
    }).detach();
    if (antwort.wait_for(antwortFrist) != std::future_status::ready)
        return {Pruefung::keineAntwort, {}};
    try {
        if (auto fehler = antwort.get()) return {Pruefung::fehler, *fehler};
    } catch (...) {
        return {Pruefung::fehler, QStringLiteral("Das Verzeichnis kann nicht gelesen werden.")};
    }
    return {Pruefung::offen, {}};
}

}  // namespace dateisystem
