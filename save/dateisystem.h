#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

// What the save dialog's lists need to know about the file system.
namespace dateisystem {

// p made absolute (against the working directory) and cleaned.
QString absolut(const QString& p);

// Whether p is wurzel itself or lies below it.
bool liegtUnter(const QString& p, const QString& wurzel);

// The drives of this platform: the mount points of the mount table, without
// duplicates and sorted; the file system root is always one. The table is
// only read, no mount is touched, so a network mount that hangs cannot
// freeze the program. Left out: the kernel's pseudo file systems (proc,
// sysfs, cgroup, devpts, ...) and whatever is mounted below /proc, /sys,
// /dev or /etc (containers bind single files there).
QStringList laufwerkWurzeln();

// The same from the text of a mount table (the format of /proc/self/mounts:
// device, mount point, type, options, ...; blanks, tabs, newlines and
// backslashes in names escaped as \040, \011, \012, \134).
QStringList laufwerkeAusTabelle(const QByteArray& tabelle);

// The mount table laufwerkWurzeln reads: /proc/self/mounts, else /etc/mtab.
// A test sets a file of its own; empty restores the default. Returns the
// previous setting.
QString tabelleSetzen(const QString& datei);

// The drive of p: the longest of the roots that p lies under ("/" at worst).
QString laufwerkVon(const QString& p, const QStringList& wurzeln);

// Why the directory p cannot be opened, in German; nullopt when it can.
std::optional<QString> verzeichnisFehler(const QString& p);

// p itself if it can be opened, else its nearest parent that can.
QString naechstesOffenes(const QString& p);

// Opening a drive or directory the user picked: the check (verzeichnisFehler,
// then reading the first entry) runs on a thread of its own. If it has not
// answered after antwortFrist, the caller goes on without it and the thread
// is left to finish whenever the mount answers; it is never waited for.
inline constexpr std::chrono::milliseconds antwortFrist{2000};

struct Pruefung {
    enum Art { offen, fehler, keineAntwort };
    Art art = offen;
    QString grund;  // why not, for fehler
};
Pruefung pruefenMitFrist(const QString& p);

// The check pruefenMitFrist runs on its thread; a test puts in one that
// hangs. An empty function restores the default. Returns the previous one.
using Pruefer = std::function<std::optional<QString>(const QString&)>;
Pruefer prueferSetzen(Pruefer pruefer);

}  // namespace dateisystem
