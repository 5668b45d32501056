#include "dateizugang/mounttabelle.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "dateizugang/pfade.h"
#include "dateizugang/namen.h"

namespace dateizugang {

namespace {

// Kernel interfaces, not places to keep pictures.
bool pseudo(const QByteArray& typ) {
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

// The table's mount points, decoded and cleaned, with their types; lines
// that name no absolute place are left out.
struct Eintrag {
    QString punkt;
    QByteArray typ;
};

std::vector<Eintrag> lesen(const QByteArray& tabelle) {
    std::vector<Eintrag> eintraege;
    for (const QByteArray& zeile : tabelle.split('\n')) {
        const QList<QByteArray> felder = zeile.simplified().split(' ');
        if (felder.size() < 3) continue;
        const QString w = namen::ausBytes(entschluesseln(felder[1]));
        if (w.startsWith(QLatin1Char('/'))) eintraege.push_back({absolut(w), felder[2]});
    }
    return eintraege;
}

QStringList punkte(const std::vector<Eintrag>& eintraege) {
    QStringList alle{QStringLiteral("/")};
    for (const Eintrag& e : eintraege) alle << e.punkt;
    return alle;
}

}  // namespace

QStringList einhaengepunkte(const QByteArray& tabelle) { return punkte(lesen(tabelle)); }

QStringList laufwerkeAusTabelle(const QByteArray& tabelle, const QStringList& immerZeigen) {
    const std::vector<Eintrag> eintraege = lesen(tabelle);
    QStringList wurzeln{QStringLiteral("/")};
    for (const Eintrag& e : eintraege) {
        if (zeigen(e.punkt, e.typ) && !wurzeln.contains(e.punkt)) wurzeln << e.punkt;
    }
    // The hidden ones too, for immerZeigen.
    const QStringList alle = punkte(eintraege);
    for (const QString& ort : immerZeigen) {
        if (!ort.startsWith(QLatin1Char('/'))) continue;
        const QString w = laufwerkVon(absolut(ort), alle);
        if (!wurzeln.contains(w)) wurzeln << w;
    }
    std::sort(wurzeln.begin(), wurzeln.end());
    return wurzeln;
}

}  // namespace dateizugang
