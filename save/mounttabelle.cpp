/*
 * Reads mount-table text, one mount per line with the mount point in the second field and the type
 * in the third, into absolute, cleaned mount points. einhaengepunkte keeps all of them.
 * laufwerkeAusTabelle keeps only those that zeigen accepts, adds the mounts of the immerZeigen
 * places, and sorts the result. Both start from "/".
 */
#include "save/mounttabelle.h"

#include <QDir>
#include <algorithm>
#include <iterator>

#include "save/dateisystem.h"
#include "save/namen.h"

namespace dateisystem {

namespace {

// Kernel interfaces, not places to keep pictures.
bool pseudo(const QByteArray& typ) {
    // Each row holds 12 chars including the terminator, so a type name longer than 11 characters
    // would not compile.
    static constexpr char typen[][12] = {
        "proc",       "sysfs",   "cgroup",   "cgroup2",    "devpts",   "devtmpfs",
        "mqueue",     "securityfs", "debugfs", "tracefs",  "pstore",   "bpf",
        "configfs",   "fusectl", "hugetlbfs", "binfmt_misc", "autofs", "efivarfs",
        "selinuxfs",  "rpc_pipefs", "nsfs",  "nfsd",       "rootfs"};
    return std::any_of(std::begin(typen), std::end(typen),
                       [&typ](const char* t) { return typ == t; });
}

bool systemOrt(const QString& w) {
    for (const char* system : {"/proc", "/sys", "/dev", "/etc", "/boot", "/efi", "/var/lib"}) {
        if (liegtUnter(w, QLatin1String(system))) return true;
    }
    // /run holds the system's runtime state; removable media appear there too.
    return liegtUnter(w, QStringLiteral("/run")) && !liegtUnter(w, QStringLiteral("/run/media"));
}

bool zeigen(const QString& w, const QByteArray& typ) {
    return !pseudo(typ) && typ != "squashfs" && !systemOrt(w);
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
        // Only a full escape is decoded: "\040" gives (0<<6)|(4<<3)|0 = 32, a blank. A backslash
        // without three octal digits after it is copied as it is.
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

}  // namespace

QStringList einhaengepunkte(const QByteArray& tabelle) {
    QStringList alle{QStringLiteral("/")};
    for (const QByteArray& zeile : tabelle.split('\n')) {
        // simplified collapses runs of blanks, so the split yields clean fields. Blank or short
        // lines, such as the empty piece after the final newline, give fewer than three fields and
        // are skipped.
        const QList<QByteArray> felder = zeile.simplified().split(' ');
        if (felder.size() < 3) continue;
        const QString w = QDir::cleanPath(namen::ausBytes(entschluesseln(felder[1])));
        if (w.startsWith(QLatin1Char('/'))) alle << w;
    }
    return alle;
}

QStringList laufwerkeAusTabelle(const QByteArray& tabelle, const QStringList& immerZeigen) {
    QStringList wurzeln{QStringLiteral("/")};
    for (const QByteArray& zeile : tabelle.split('\n')) {
        const QList<QByteArray> felder = zeile.simplified().split(' ');
        if (felder.size() < 3) continue;
        const QString w = QDir::cleanPath(namen::ausBytes(entschluesseln(felder[1])));
        // A mount point listed twice, as with stacked mounts, is added only once.
        if (w.startsWith(QLatin1Char('/')) && zeigen(w, felder[2]) && !wurzeln.contains(w)) wurzeln << w;
    }
    // The hidden ones too, for immerZeigen.
    const QStringList alle = einhaengepunkte(tabelle);
    for (const QString& ort : immerZeigen) {
        if (!ort.startsWith(QLatin1Char('/'))) continue;
        const QString w = laufwerkVon(QDir::cleanPath(ort), alle);
        if (!wurzeln.contains(w)) wurzeln << w;
    }
    // "/" is a prefix of every other entry, so it stays first after sorting.
    std::sort(wurzeln.begin(), wurzeln.end());
    return wurzeln;
}

}  // namespace dateisystem
