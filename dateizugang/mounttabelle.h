#pragma once
#include <QByteArray>
#include <QStringList>
#include <string>
#include <vector>

namespace dateizugang {

// One reading of a mount table (the format of /proc/self/mounts: device,
// mount point, type, options, ...; blanks, tabs, newlines and backslashes in
// names escaped as \040, \011, \012, \134). Only the text is read, no mount
// is touched, so a network mount that hangs cannot freeze the program.
class Mounttabelle {
public:
    explicit Mounttabelle(const QByteArray& text = {});
    // The system's table (/proc/self/mounts), or the file datei.
    static Mounttabelle lesen(const QString& datei = {});

    // The drives a file manager would offer, sorted, without duplicates; the
    // file system root is always one.
    //
    // Shown: the root, media and network mounts (/media, /mnt, /run/media and
    // below) and any other disk. Left out as the system's own: the kernel's
    // pseudo file systems (proc, sysfs, cgroup, devpts, ...), read-only images
    // (squashfs: snaps), and whatever is mounted below /proc, /sys, /dev, /etc
    // (containers bind single files there), /boot, /efi, /var/lib (snapd,
    // Docker, Podman) or /run outside /run/media (runtime tmpfs, portals).
    //
    // Each absolute path of immerZeigen brings in the mount it lies on even
    // where the rule would hide it: the dialog must be able to show where it
    // stands.
    QStringList laufwerke(const QStringList& immerZeigen = {}) const;

    // Every mount point of the table, hidden ones too, and the root; as
    // text and as the helper is told them.
    const QStringList& einhaengepunkte() const { return m_einhaengepunkte; }
    const std::vector<std::string>& einhaengepunkteBytes() const { return m_bytes; }

private:
    QStringList m_einhaengepunkte;
    std::vector<std::string> m_bytes;
    QStringList m_gezeigt;  // the mount points the rule shows
};

}  // namespace dateizugang
