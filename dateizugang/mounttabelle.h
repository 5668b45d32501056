#pragma once
#include <QByteArray>
#include <QStringList>

namespace dateizugang {

// The drives a file manager would offer, from the text of a mount table (the
// format of /proc/self/mounts: device, mount point, type, options, ...;
// blanks, tabs, newlines and backslashes in names escaped as \040, \011,
// \012, \134). Sorted, without duplicates; the file system root is always
// one. Only the text is read, no mount is touched, so a network mount that
// hangs cannot freeze the program.
//
// Shown: the root, media and network mounts (/media, /mnt, /run/media and
// below) and any other disk. Left out as the system's own: the kernel's
// pseudo file systems (proc, sysfs, cgroup, devpts, ...), read-only images
// (squashfs: snaps), and whatever is mounted below /proc, /sys, /dev, /etc
// (containers bind single files there), /boot, /efi, /var/lib (snapd,
// Docker, Podman) or /run outside /run/media (runtime tmpfs, portals).
//
// Each path of immerZeigen brings in the mount it lies on even where the rule
// would hide it: the dialog must be able to show where it stands.
QStringList laufwerkeAusTabelle(const QByteArray& tabelle, const QStringList& immerZeigen = {});

// Every mount point of the table, hidden ones too, and the root.
QStringList einhaengepunkte(const QByteArray& tabelle);

}  // namespace dateizugang
