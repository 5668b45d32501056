// The drives come from the mount table without touching any mount and show
// what a file manager shows; a drive is opened only when picked, and one that
// does not answer in time leaves the lists where they were and is refused at
// once until its check comes back. The remembered file index keeps to 16 bits.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>

#include "save/dateiliste.h"
#include "dateizugang/pfade.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "save/laufwerkliste.h"
#include "dateizugang/mounttabelle.h"
#include "save/verzeichnisliste.h"
#include "tests/save/hilfe.h"
#include "tests/tabelle.h"

namespace {

// --- Reading the mount table ---------------------------------------------

struct TabellenFall {
    const char* name;
    const char* tabelle;
    QStringList immerZeigen;  // working directory, remembered places
    QStringList wurzeln;
};

void PrintTo(const TabellenFall& f, std::ostream* os) { *os << f.name; }

class MountTabelle : public ::testing::TestWithParam<TabellenFall> {};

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

INSTANTIATE_TEST_SUITE_P(Faelle, MountTabelle, ::testing::ValuesIn(tabellenFaelle),
                         tabelle::NachName{});

// --- Drives that do not answer -------------------------------------------

const QString haengend = QStringLiteral("/varnoth-test/haengt");

// The mount table of a machine with two network mounts: one that is not
// there at all and hangs from the start, and one in the working directory
// that a test may make hang.
class HaengendesLaufwerk : public hilfe::DialogMitTabelle {
protected:
    // Below /tmp, so that the drives sort as written here.
    HaengendesLaufwerk() : hilfe::DialogMitTabelle(QStringLiteral("/tmp/varnoth-XXXXXX")) {}
    void SetUp() override {
        hilfe::anlegen(m_tmp.path(), {"unter/", "eins.txt", "netz/drin/", "netz/bild.bmp"});
        ASSERT_NO_FATAL_FAILURE(tabelleSchreiben("srv:/export " + haengend.toUtf8() + " nfs4 rw 0 0\nsrv:/netz " +
                                                 ort("netz").toUtf8() + " nfs4 rw 0 0\nproc /proc proc rw 0 0\n"));
        m_haenger.haengen(haengend);
        oeffnen();
    }
    QStringList verzeichnisse() const {
        QStringList t;
        for (int i = 0; i < m_d->txt_Dir1->count(); ++i) t << m_d->txt_Dir1->item(i)->text();
        return t;
    }
    void waehlen(const QString& laufwerk) {
        m_d->txt_Drive1->setCurrentIndex(m_d->txt_Drive1->findData(laufwerk));
    }
    static QString antwortetNicht(const QString& laufwerk) {
        return QString::fromUtf8("Das Laufwerk „") + laufwerk + QString::fromUtf8("“ antwortet nicht.");
    }
};

TEST_F(HaengendesLaufwerk, ListeUndStartBeruehrenEsNicht) {
    EXPECT_EQ(m_d->txt_Drive1->wurzeln(), (QStringList{"/", ort("netz"), haengend}));
    EXPECT_EQ(m_d->txt_Drive1->count(), 3);
    // The start is the working directory; the hanging drive was never asked.
    EXPECT_EQ(m_d->txt_Drive1->laufwerk(), QStringLiteral("/"));
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort());
    EXPECT_EQ(m_haenger.aufrufe(haengend), 0);
    EXPECT_EQ(m_haenger.aufrufe(ort()), 1);
}

TEST_F(HaengendesLaufwerk, WahlMeldetNachDerFristUndLaesstDieListen) {
    m_d->show();
    const QStringList vorher = verzeichnisse();

    hilfe::Meldungen meldungen;
    QElapsedTimer uhr;
    uhr.start();
    waehlen(haengend);
    const qint64 ms = uhr.elapsed();

    EXPECT_EQ(m_haenger.aufrufe(haengend), 1);
    // Waited for the deadline of 2 s, and not much longer.
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 5000);
    ASSERT_EQ(meldungen.texte.size(), 1);
    EXPECT_EQ(meldungen.texte[0],
              QString::fromUtf8("Das Laufwerk „/varnoth-test/haengt“ antwortet nicht."));
    EXPECT_EQ(m_d->txt_Drive1->laufwerk(), QStringLiteral("/"));
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort());
    EXPECT_EQ(verzeichnisse(), vorher);
    EXPECT_EQ(m_d->txt_File1->pfad(), ort());
    EXPECT_EQ(m_d->lbl_datei->text(), ort("Unbekannt.BMP"));

    // The dialog still works: another directory opens at once.
    uhr.restart();
    hilfe::doppelklicken(m_d->txt_Dir1, m_d->txt_Dir1->count() - 1);
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort("unter"));
    EXPECT_LT(uhr.elapsed(), 1500);
}

TEST_F(HaengendesLaufwerk, WiederholteWahlWirdSofortAbgewiesenBisDiePruefungAntwortet) {
    const QString netz = ort("netz");
    m_haenger.haengen(netz);
    m_d->show();
    const QStringList vorher = verzeichnisse();
    hilfe::Meldungen meldungen;

    QElapsedTimer uhr;
    uhr.start();
    waehlen(netz);
    EXPECT_GE(uhr.elapsed(), 1900);
    EXPECT_EQ(meldungen.texte, QStringList{antwortetNicht(netz)});

    // The first check still hangs: no new thread, no wait, the same message.
    uhr.restart();
    waehlen(netz);
    EXPECT_LT(uhr.elapsed(), 500);
    EXPECT_EQ(meldungen.texte, (QStringList{antwortetNicht(netz), antwortetNicht(netz)}));
    EXPECT_EQ(m_haenger.aufrufe(netz), 1);
    EXPECT_EQ(m_d->txt_Drive1->laufwerk(), QStringLiteral("/"));
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort());
    EXPECT_EQ(verzeichnisse(), vorher);

    // Below it nothing is asked either, and it is the same message.
    uhr.restart();
    EXPECT_FALSE(m_d->ortOeffnen(netz + "/drin"));
    EXPECT_LT(uhr.elapsed(), 500);
    EXPECT_EQ(meldungen.texte.size(), 3);
    EXPECT_EQ(meldungen.texte.back(), antwortetNicht(netz));
    EXPECT_EQ(m_haenger.aufrufe(netz + "/drin"), 0);

    // Once the mount answers, the drive opens again.
    m_haenger.freigeben();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_zugang.ausstehend(netz); }, 5000));
    waehlen(netz);
    EXPECT_EQ(meldungen.texte.size(), 3);
    EXPECT_EQ(m_haenger.aufrufe(netz), 2);
    EXPECT_EQ(m_d->txt_Drive1->laufwerk(), netz);
    EXPECT_EQ(m_d->txt_Dir1->pfad(), netz);
    EXPECT_EQ(verzeichnisse(), (QStringList{netz, "drin"}));
    EXPECT_EQ(m_d->txt_File1->count(), 1);
    EXPECT_EQ(m_d->txt_File1->item(0)->text(), QStringLiteral("bild.bmp"));
}

TEST_F(HaengendesLaufwerk, VerzeichnisDasNichtAntwortetMeldetUndBleibt) {
    m_haenger.haengen(ort("unter"));  // a mount point inside the directory
    m_d->show();
    hilfe::Meldungen meldungen;
    hilfe::doppelklicken(m_d->txt_Dir1, m_d->txt_Dir1->count() - 1);
    ASSERT_EQ(meldungen.texte.size(), 1);
    EXPECT_EQ(meldungen.texte[0], antwortetNicht(ort("unter")));
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort());
    EXPECT_EQ(m_d->txt_File1->pfad(), ort());
    EXPECT_EQ(m_haenger.aufrufe(ort("unter")), 1);
}

// A remembered place that does not answer: the restore goes into the
// remembered directory itself, waits for it once, says so, and the dialog
// stays at its start; the next opening's restore is refused at once. In
// the second row the drive answers and only the directory on it hangs.
struct GemerkterHaenger {
    const char* name;
    QString laufwerk, pfad;  // "%t" stands for the test's folder
    QString tot;             // the place that does not answer
};
void PrintTo(const GemerkterHaenger& g, std::ostream* os) { *os << g.name; }

class GemerktUndHaengend : public HaengendesLaufwerk,
                           public ::testing::WithParamInterface<GemerkterHaenger> {
protected:
    QString hier(QString p) const { return p.replace(QStringLiteral("%t"), ort()); }
};

TEST_P(GemerktUndHaengend, BleibtBeimStartUndWirdDannSofortAbgewiesen) {
    const GemerkterHaenger& g = GetParam();
    const QString tot = hier(g.tot);
    m_haenger.haengen(tot);
    m_wahl.laufwerk = hier(g.laufwerk);
    m_wahl.pfad = hier(g.pfad);
    m_wahl.dateiIndex = 0;
    hilfe::Meldungen meldungen;
    QElapsedTimer uhr;
    uhr.start();
    m_d->dateiwahlHerstellen();
    EXPECT_GE(uhr.elapsed(), 1900);
    EXPECT_LT(uhr.elapsed(), 5000);
    EXPECT_EQ(meldungen.texte, QStringList{antwortetNicht(tot)});
    EXPECT_EQ(m_haenger.aufrufe(tot), 1);
    EXPECT_EQ(m_d->txt_Drive1->laufwerk(), QStringLiteral("/"));
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort());
    EXPECT_EQ(m_d->txt_File1->gewaehlt(), -1);
    EXPECT_EQ(m_d->txt_Datei->text(), QStringLiteral("Unbekannt"));

    m_d.emplace(m_wahl, m_zugang);
    uhr.restart();
    m_d->dateiwahlHerstellen();
    EXPECT_LT(uhr.elapsed(), 500);
    EXPECT_EQ(meldungen.texte, (QStringList{antwortetNicht(tot), antwortetNicht(tot)}));
    EXPECT_EQ(m_haenger.aufrufe(tot), 1);
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort());
}

INSTANTIATE_TEST_SUITE_P(
    Orte, GemerktUndHaengend,
    ::testing::Values(GemerkterHaenger{"Laufwerk", haengend, haengend + QStringLiteral("/bilder"), haengend},
                      GemerkterHaenger{"OrdnerAufAntwortendemLaufwerk", QStringLiteral("/"),
                                       QStringLiteral("%t/unter"), QStringLiteral("%t/unter")}),
    tabelle::NachName{});

// The remembered place's drive is listed although the rule hides it (here:
// below /run), so the next opening can go back there.
class GemerkterOrt : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tabelle.open());
        m_tabelle.write("/dev/vda / ext4 rw 0 0\ntmpfs /run/user/1000 tmpfs rw 0 0\n");
        m_tabelle.flush();
        m_zugang.tabelle = m_tabelle.fileName();
    }
    QTemporaryFile m_tabelle;
    dateizugang::Zugang m_zugang{hilfe::umgebung(QDir::tempPath())};
    Dateiwahl m_wahl;
    std::optional<dlg_Dialog1> m_d;
};

TEST_F(GemerkterOrt, SeinLaufwerkStehtInDerListe) {
    m_wahl.laufwerk = QStringLiteral("/run/user/1000");
    m_wahl.pfad = QStringLiteral("/run/user/1000/bilder");
    m_d.emplace(m_wahl, m_zugang);
    m_d->dateiwahlHerstellen();
    EXPECT_TRUE(m_d->txt_Drive1->wurzeln().contains(QStringLiteral("/run/user/1000")));
}

TEST_F(GemerkterOrt, OhneIhnFehltDasVersteckteLaufwerk) {
    m_d.emplace(m_wahl, m_zugang);
    m_d->dateiwahlHerstellen();
    EXPECT_FALSE(m_d->txt_Drive1->wurzeln().contains(QStringLiteral("/run/user/1000")));
}

// --- The remembered file index --------------------------------------------

struct IndexFall {
    const char* name;
    int index;
    int16_t gemerkt;
};

void PrintTo(const IndexFall& f, std::ostream* os) { *os << f.name; }

class GemerkterIndex : public ::testing::TestWithParam<IndexFall> {};

TEST_P(GemerkterIndex, PasstInSechzehnBitOderKeiner) {
    EXPECT_EQ(Dateiwahl::gemerkterIndex(GetParam().index), GetParam().gemerkt);
}

const IndexFall indexFaelle[] = {
    {"none", -1, -1},
    {"first", 0, 0},
    {"some", 1234, 1234},
    {"last that fits", 32767, 32767},
    {"first that does not fit", 32768, -1},
    {"would wrap to none", 65535, -1},
    {"would wrap to the first", 65536, -1},
    {"seventy thousand", 70000, -1},
    {"largest int", std::numeric_limits<int>::max(), -1},
    {"below none", -2, -1},
};

INSTANTIATE_TEST_SUITE_P(Faelle, GemerkterIndex, ::testing::ValuesIn(indexFaelle),
                         tabelle::NachName{});

}  // namespace
