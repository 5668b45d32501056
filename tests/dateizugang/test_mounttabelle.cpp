// The mount table is read as text, without touching any mount, and gives
// the drives a file manager would show: the system's own mounts left out,
// escaped names decoded, the places the dialog must show always in.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

#include "dateizugang/mounttabelle.h"
#include "tests/tabelle.h"

namespace {

// Checks that Mounttabelle turns raw mount table text into the sorted list of drive roots a file
// chooser shows. Each row gives the table bytes, the places that must always be shown, and the
// exact list laufwerke must return, so order and duplicates count. The rows cover an
// always-present root, octal escapes in mount points, kernel pseudo filesystems and system
// directories left out whatever their type, network and user mounts kept, duplicates merged, and
// malformed lines skipped. Three whole tables from a desktop, a container and a laptop follow. The
// last rows show that a place to be shown adds the deepest mount it lies on, unless that mount is
// already listed.
struct TabellenFall {
    const char* name;
    const char* tabelle;
    QStringList immerZeigen;  // working directory, remembered places
    // Expected result: sorted ascending, so "/" comes first, and each root appears once.
    QStringList wurzeln;
};

// gtest prints a parameter with this, so a failing row is named by its name field rather than by a
// dump of its bytes and lists.
void PrintTo(const TabellenFall& f, std::ostream* os) { *os << f.name; }

class MountTabelle : public ::testing::TestWithParam<TabellenFall> {};

// The table is built from a C string, so QByteArray stops at its end and "" gives an empty table;
// the whole returned list is compared, so an extra, missing or misplaced root fails the row.
TEST_P(MountTabelle, LiefertDieLaufwerke) {
    EXPECT_EQ(dateizugang::Mounttabelle(QByteArray(GetParam().tabelle)).laufwerke(GetParam().immerZeigen),
              GetParam().wurzeln);
}

// A desktop: the disks, the stick and nothing of the system's own mounts.
const char* const schreibtisch =
    "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
    "/dev/nvme0n1p3 /home ext4 rw,relatime 0 0\n"
    "/dev/nvme0n1p1 /boot/efi vfat rw,relatime,fmask=0077,dmask=0077 0 0\n"
    "proc /proc proc rw,nosuid,nodev,noexec,relatime 0 0\n"
    "sysfs /sys sysfs rw,nosuid,nodev,noexec,relatime 0 0\n"
    "tmpfs /run tmpfs rw,nosuid,nodev,noexec,relatime,size=3264416k,mode=755 0 0\n"
    "tmpfs /run/lock tmpfs rw,nosuid,nodev,noexec,relatime,size=5120k 0 0\n"
    "tmpfs /dev/shm tmpfs rw,nosuid,nodev 0 0\n"
    "/dev/loop0 /snap/core/123 squashfs ro,nodev,relatime 0 0\n"
    "tmpfs /run/user/1000 tmpfs rw,nosuid,nodev,relatime,mode=700,uid=1000,gid=1000 0 0\n"
    "portal /run/user/1000/doc fuse.portal rw,nosuid,nodev,relatime,user_id=1000 0 0\n"
    "overlay /var/lib/docker/overlay2/4f1c/merged overlay rw,relatime,lowerdir=/x 0 0\n"
    "/dev/sdb1 /media/ich/STICK vfat rw,nosuid,nodev,relatime,uid=1000 0 0\n";

// Inside a container: an overlay root and single files bound in.
const char* const behaelter =
    "overlay / overlay rw,relatime,lowerdir=/var/lib/docker/overlay2/l/A:/var/lib/docker/overlay2/l/B 0 0\n"
    "proc /proc proc rw,nosuid,nodev,noexec,relatime 0 0\n"
    "tmpfs /dev tmpfs rw,nosuid,size=65536k,mode=755 0 0\n"
    "devpts /dev/pts devpts rw,nosuid,noexec,relatime,gid=5,mode=620 0 0\n"
    "sysfs /sys sysfs ro,nosuid,nodev,noexec,relatime 0 0\n"
    "cgroup /sys/fs/cgroup cgroup2 ro,nosuid,nodev,noexec,relatime 0 0\n"
    "mqueue /dev/mqueue mqueue rw,nosuid,nodev,noexec,relatime 0 0\n"
    "shm /dev/shm tmpfs rw,nosuid,nodev,noexec,relatime,size=65536k 0 0\n"
    "/dev/vda1 /etc/resolv.conf ext4 rw,relatime 0 0\n"
    "/dev/vda1 /etc/hostname ext4 rw,relatime 0 0\n"
    "/dev/vda1 /etc/hosts ext4 rw,relatime 0 0\n"
    "proc /proc/bus proc ro,nosuid,nodev,noexec,relatime 0 0\n"
    "tmpfs /proc/acpi tmpfs ro,relatime 0 0\n";

// A laptop with a stick mounted by udisks and two network shares.
const char* const laptop =
    "/dev/sda2 / btrfs rw,relatime,subvol=/@ 0 0\n"
    "/dev/sda2 /home btrfs rw,relatime,subvol=/@home 0 0\n"
    "/dev/sda1 /boot ext4 rw,relatime 0 0\n"
    "tmpfs /tmp tmpfs rw,nosuid,nodev 0 0\n"
    "tmpfs /run/user/1000 tmpfs rw,nosuid,nodev,relatime,mode=700 0 0\n"
    "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw,nosuid,nodev,relatime 0 0\n"
    "/dev/sdb1 /run/media/ich/STICK exfat rw,nosuid,nodev,relatime 0 0\n"
    "server:/export /mnt/netz nfs4 rw,relatime,vers=4.2 0 0\n"
    "//nas/bilder /mnt/bilder cifs rw,relatime,vers=3.0 0 0\n";

// Worked row, "duplicates once and sorted": /zz is listed twice and kept once, /aa/ with its
// trailing slash counts as /aa, and the overlay on / merges with the root that is always there,
// giving {"/", "/aa", "/zz"}. In "broken lines skipped", a line with one or two fields, a relative
// mount point and a blank line are all dropped, and only "/dev/y\t/tab\text4" survives, so a tab
// separates fields as well. For the portal row, /run/user/1000/doc/4a7b/arbeit lies under both
// /run/user/1000 and /run/user/1000/doc, and the deeper one is added. /media/ich/ALT/bilder has no
// mount of its own, so it falls to "/" and adds nothing.
const TabellenFall tabellenFaelle[] = {
    {"empty table still has the root", "", {}, {"/"}},
    {"root and a disk",
     "/dev/vda / ext4 rw,relatime 0 0\n/dev/vdb1 /daten xfs rw 0 0\n", {},
     {"/", "/daten"}},
    {"escaped blank",
     "/dev/sdb1 /media/ich/Mein\\040Stick vfat rw,nosuid 0 0\n", {},
     {"/", "/media/ich/Mein Stick"}},
    {"escaped tab newline and backslash",
     "/dev/sdc1 /mnt/a\\011b\\012c\\134d ext4 rw 0 0\n", {},
     {"/", "/mnt/a\tb\nc\\d"}},
    {"utf8 name", "/dev/sdd1 /media/Bilder\\040\xC3\x9C" "ber ext4 rw 0 0\n", {},
     {"/", QString::fromUtf8("/media/Bilder \xC3\x9C" "ber")}},
    {"kernel pseudo systems dropped",
     "proc /proc proc rw 0 0\nsysfs /sys sysfs rw 0 0\n"
     "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\ndevpts /dev/pts devpts rw 0 0\n"
     "devtmpfs /dev devtmpfs rw 0 0\nmqueue /mqueue mqueue rw 0 0\n"
     "securityfs /secfs securityfs rw 0 0\ndebugfs /dbg debugfs rw 0 0\n"
     "tracefs /trace tracefs rw 0 0\nbpf /bpf bpf rw 0 0\n"
     "binfmt_misc /binfmt binfmt_misc rw 0 0\nautofs /auto autofs rw 0 0\n"
     "hugetlbfs /huge hugetlbfs rw 0 0\nconfigfs /cfg configfs rw 0 0\n",
     {},
     {"/"}},
    {"system directories dropped whatever the type",
     "tmpfs /dev/shm tmpfs rw 0 0\n/dev/vda /etc/hosts ext4 rw 0 0\n"
     "/dev/vda /etc/resolv.conf ext4 rw 0 0\ntmpfs /sys/fs/cgroup tmpfs rw 0 0\n"
     "tmpfs /proc/acpi tmpfs ro 0 0\n",
     {},
     {"/"}},
    {"network and user mounts kept",
     "srv:/export /mnt/netz nfs4 rw 0 0\n//srv/bilder /mnt/smb cifs rw 0 0\n"
     "ich@host: /home/ich/fern fuse.sshfs rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n",
     {},
     {"/", "/home/ich/fern", "/mnt/netz", "/mnt/smb", "/tmp"}},
    {"duplicates once and sorted",
     "/dev/b /zz ext4 rw 0 0\n/dev/a /aa ext4 rw 0 0\n/dev/b /zz ext4 rw 0 0\n"
     "overlay / overlay rw 0 0\n/dev/c /aa/ ext4 rw 0 0\n",
     {},
     {"/", "/aa", "/zz"}},
    {"broken lines skipped",
     "kaputt\nzwei felder\n/dev/x relativ ext4 rw 0 0\n  \n/dev/y\t/tab\text4 rw 0 0\n", {},
     {"/", "/tab"}},

    // What a file manager shows, and nothing of the system's own.
    {"desktop", schreibtisch, {}, {"/", "/home", "/media/ich/STICK"}},
    {"container", behaelter, {}, {"/"}},
    {"laptop with stick and network shares", laptop, {},
     {"/", "/home", "/mnt/bilder", "/mnt/netz", "/run/media/ich/STICK", "/tmp"}},

    // Where the dialog stands is listed even on a hidden mount: the mount
    // the place lies on, the deepest one.
    {"working directory in a portal under run user", schreibtisch,
     {"/run/user/1000/doc/4a7b/arbeit"},
     {"/", "/home", "/media/ich/STICK", "/run/user/1000/doc"}},
    {"working directory in the runtime directory", schreibtisch, {"/run/user/1000/bilder"},
     {"/", "/home", "/media/ich/STICK", "/run/user/1000"}},
    {"remembered place on the efi partition", schreibtisch, {"/boot/efi/EFI/"},
     {"/", "/boot/efi", "/home", "/media/ich/STICK"}},
    {"places on shown drives add nothing", schreibtisch,
     {"/home/ich/Bilder", "/media/ich/STICK/fotos", "/", "/tmp"},
     {"/", "/home", "/media/ich/STICK"}},
    {"stick no longer mounted lies on the root", schreibtisch, {"/media/ich/ALT/bilder"},
     {"/", "/home", "/media/ich/STICK"}},
    {"empty and relative places ignored", "", {"", "relativ/ort"}, {"/"}},
};

// ValuesIn runs LiefertDieLaufwerke once for each row of tabellenFaelle.
INSTANTIATE_TEST_SUITE_P(Faelle, MountTabelle, ::testing::ValuesIn(tabellenFaelle),
                         tabelle::NachName{});

}  // namespace
