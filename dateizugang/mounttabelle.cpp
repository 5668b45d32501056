/*
 * Reads a mount table's text into all its mount points and the subset a drive list shows. The
 * constructor splits each line into fields, decodes the escapes of the mount point, keeps it only
 * if it is absolute, and asks zeigen, from the type field and the place, whether to show it.
 * laufwerke merges the root, the shown points and the mounts of the requested places into one
 * sorted list. The byte forms are built once from the same list, so the two stay in step.
 */
#include "dateizugang/mounttabelle.h"

#include <QFile>
#include <algorithm>
#include <iterator>

#include "dateizugang/pfade.h"
#include "dateizugang/namen.h"

namespace dateizugang {

namespace {

// Kernel interfaces, not places to keep pictures.
bool pseudo(const QByteArray& typ) {
    // Twelve bytes per entry hold the longest name, binfmt_misc, with its terminating zero.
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
        // A backslash counts as an escape only with three octal digits after it; the bounds check
        // in oktal keeps a trailing backslash literal. Example: \040 gives (0<<6)|(4<<3)|0 = 32, a
        // blank, and i += 3 with the loop's ++i moves past all four bytes.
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

// The root is listed before any line is read, so an empty or unreadable table still has it; a
// table that lists / adds it a second time.
Mounttabelle::Mounttabelle(const QByteArray& text) : m_einhaengepunkte{QStringLiteral("/")} {
    // Lines that name no absolute place are left out.
    for (const QByteArray& zeile : text.split('\n')) {
        // Escaped blanks stay inside their field, because simplified only collapses real
        // whitespace; the empty piece after the last newline has too few fields.
        const QList<QByteArray> felder = zeile.simplified().split(' ');
        if (felder.size() < 3) continue;
        const QString w = namen::ausBytes(entschluesseln(felder[1]));
        if (!w.startsWith(QLatin1Char('/'))) continue;
        const QString einhaengepunkt = absolut(w);
        m_einhaengepunkte << einhaengepunkt;
        if (zeigen(einhaengepunkt, felder[2])) m_gezeigt << einhaengepunkt;
    }
    for (const QString& p : m_einhaengepunkte) m_bytes.push_back(namen::zuStdString(p));
}

Mounttabelle Mounttabelle::lesen(const QString& datei) {
    QFile f(datei.isEmpty() ? QStringLiteral("/proc/self/mounts") : datei);
    return f.open(QIODevice::ReadOnly) ? Mounttabelle(f.readAll()) : Mounttabelle();
}

QStringList Mounttabelle::laufwerke(const QStringList& immerZeigen) const {
    QStringList wurzeln{QStringLiteral("/")};
    for (const QString& w : m_gezeigt) {
        if (!wurzeln.contains(w)) wurzeln << w;
    }
    // The hidden ones too, for immerZeigen.
    for (const QString& ort : immerZeigen) {
        // Relative places are skipped, as every mount point kept is absolute.
        if (!ort.startsWith(QLatin1Char('/'))) continue;
        const QString w = laufwerkVon(ort, m_einhaengepunkte);
        if (!wurzeln.contains(w)) wurzeln << w;
    }
    std::sort(wurzeln.begin(), wurzeln.end());
    return wurzeln;
}

}  // namespace dateizugang
