// The drives come from the mount table without touching any mount; a drive
// is opened only when picked, and one that does not answer in time leaves
// the lists where they were. The remembered file index keeps to 16 bits.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <ostream>
#include <thread>

#include "save/dateiliste.h"
#include "save/dateisystem.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "save/laufwerkliste.h"
#include "save/verzeichnisliste.h"
#include "tests/save/hilfe.h"
#include "tests/tabelle.h"

namespace {

// --- Reading the mount table ---------------------------------------------

struct TabellenFall {
    const char* name;
    const char* tabelle;
    QStringList wurzeln;
};

void PrintTo(const TabellenFall& f, std::ostream* os) { *os << f.name; }

class MountTabelle : public ::testing::TestWithParam<TabellenFall> {};

TEST_P(MountTabelle, LiefertDieLaufwerke) {
    EXPECT_EQ(dateisystem::laufwerkeAusTabelle(QByteArray(GetParam().tabelle)),
              GetParam().wurzeln);
}

const TabellenFall tabellenFaelle[] = {
    {"empty table still has the root", "", {"/"}},
    {"root and a disk",
     "/dev/vda / ext4 rw,relatime 0 0\n/dev/vdb1 /daten xfs rw 0 0\n",
     {"/", "/daten"}},
    {"escaped blank",
     "/dev/sdb1 /media/ich/Mein\\040Stick vfat rw,nosuid 0 0\n",
     {"/", "/media/ich/Mein Stick"}},
    {"escaped tab newline and backslash",
     "/dev/sdc1 /mnt/a\\011b\\012c\\134d ext4 rw 0 0\n",
     {"/", "/mnt/a\tb\nc\\d"}},
    {"utf8 name", "/dev/sdd1 /media/Bilder\\040\xC3\x9C" "ber ext4 rw 0 0\n",
     {"/", QString::fromUtf8("/media/Bilder \xC3\x9C" "ber")}},
    {"kernel pseudo systems dropped",
     "proc /proc proc rw 0 0\nsysfs /sys sysfs rw 0 0\n"
     "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\ndevpts /dev/pts devpts rw 0 0\n"
     "devtmpfs /dev devtmpfs rw 0 0\nmqueue /mqueue mqueue rw 0 0\n"
     "securityfs /secfs securityfs rw 0 0\ndebugfs /dbg debugfs rw 0 0\n"
     "tracefs /trace tracefs rw 0 0\nbpf /bpf bpf rw 0 0\n"
     "binfmt_misc /binfmt binfmt_misc rw 0 0\nautofs /auto autofs rw 0 0\n"
     "hugetlbfs /huge hugetlbfs rw 0 0\nconfigfs /cfg configfs rw 0 0\n",
     {"/"}},
    {"system directories dropped whatever the type",
     "tmpfs /dev/shm tmpfs rw 0 0\n/dev/vda /etc/hosts ext4 rw 0 0\n"
     "/dev/vda /etc/resolv.conf ext4 rw 0 0\ntmpfs /sys/fs/cgroup tmpfs rw 0 0\n"
     "tmpfs /proc/acpi tmpfs ro 0 0\n",
     {"/"}},
    {"network and user mounts kept",
     "srv:/export /mnt/netz nfs4 rw 0 0\n//srv/bilder /mnt/smb cifs rw 0 0\n"
     "ich@host: /home/ich/fern fuse.sshfs rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n",
     {"/", "/home/ich/fern", "/mnt/netz", "/mnt/smb", "/tmp"}},
    {"duplicates once and sorted",
     "/dev/b /zz ext4 rw 0 0\n/dev/a /aa ext4 rw 0 0\n/dev/b /zz ext4 rw 0 0\n"
     "overlay / overlay rw 0 0\n/dev/c /aa/ ext4 rw 0 0\n",
     {"/", "/aa", "/zz"}},
    {"broken lines skipped",
     "kaputt\nzwei felder\n/dev/x relativ ext4 rw 0 0\n  \n/dev/y\t/tab\text4 rw 0 0\n",
     {"/", "/tab"}},
};

INSTANTIATE_TEST_SUITE_P(Faelle, MountTabelle, ::testing::ValuesIn(tabellenFaelle),
                         tabelle::NachName{});

// --- Drives that do not answer -------------------------------------------

const QString haengend = QStringLiteral("/varnoth-test/haengt");

// A check that does not come back for anything at or below ziel until the
// test ends; everything else is checked as usual. It counts its calls there.
class Haenger {
public:
    explicit Haenger(const QString& ziel) {
        m_alt = dateisystem::prueferSetzen(
            [los = m_los, zahl = m_zahl, ziel](const QString& p) -> std::optional<QString> {
                if (!dateisystem::liegtUnter(p, ziel)) return dateisystem::verzeichnisFehler(p);
                ++*zahl;
                while (!*los) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return QStringLiteral("zu sp\u00E4t");
            });
    }
    ~Haenger() {
        *m_los = true;  // the threads left behind end now
        dateisystem::prueferSetzen(m_alt);
    }
    int aufrufe() const { return *m_zahl; }

private:
    std::shared_ptr<std::atomic<bool>> m_los = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> m_zahl = std::make_shared<std::atomic<int>>(0);
    dateisystem::Pruefer m_alt;
};

// The mount table of a machine with one network mount that hangs.
class HaengendesLaufwerk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        ASSERT_TRUE(m_tabelle.open());
        m_tabelle.write("/dev/vda / ext4 rw 0 0\nsrv:/export " + haengend.toUtf8() +
                        " nfs4 rw 0 0\nproc /proc proc rw 0 0\n");
        m_tabelle.flush();
        m_alteTabelle = dateisystem::tabelleSetzen(m_tabelle.fileName());
        m_alterOrt = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_tmp.path()));
        hilfe::anlegen(m_tmp.path(), {"unter/", "eins.txt"});
        Dateiwahl::laufwerk.clear();
        Dateiwahl::pfad.clear();
        Dateiwahl::dateiIndex = -1;
    }
    void TearDown() override {
        QDir::setCurrent(m_alterOrt);
        dateisystem::tabelleSetzen(m_alteTabelle);
        Dateiwahl::laufwerk.clear();
        Dateiwahl::pfad.clear();
        Dateiwahl::dateiIndex = -1;
    }
    QString ort(const QString& name = {}) const {
        return name.isEmpty() ? m_tmp.path() : m_tmp.path() + QLatin1Char('/') + name;
    }

    QTemporaryDir m_tmp;
    QTemporaryFile m_tabelle;
    QString m_alteTabelle, m_alterOrt;
};

TEST_F(HaengendesLaufwerk, ListeUndStartBeruehrenEsNicht) {
    Haenger haenger(haengend);
    dlg_Dialog1 d;
    EXPECT_EQ(d.txt_Drive1->wurzeln(), (QStringList{"/", haengend}));
    EXPECT_EQ(d.txt_Drive1->count(), 2);
    // The start is the working directory; the hanging drive was never asked.
    EXPECT_EQ(d.txt_Drive1->laufwerk(), QStringLiteral("/"));
    EXPECT_EQ(d.txt_Dir1->pfad(), ort());
    EXPECT_EQ(haenger.aufrufe(), 0);
}

TEST_F(HaengendesLaufwerk, WahlMeldetNachDerFristUndLaesstDieListen) {
    Haenger haenger(haengend);
    dlg_Dialog1 d;
    d.show();
    const QStringList verzeichnisse = [&] {
        QStringList t;
        for (int i = 0; i < d.txt_Dir1->count(); ++i) t << d.txt_Dir1->item(i)->text();
        return t;
    }();

    hilfe::Meldungen meldungen;
    QElapsedTimer uhr;
    uhr.start();
    d.txt_Drive1->setCurrentIndex(d.txt_Drive1->findData(haengend));
    const qint64 ms = uhr.elapsed();

    EXPECT_EQ(haenger.aufrufe(), 1);
    // Waited for the deadline of 2 s, and not much longer.
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 5000);
    ASSERT_EQ(meldungen.texte.size(), 1);
    EXPECT_EQ(meldungen.texte[0],
              QString::fromUtf8("Das Laufwerk „/varnoth-test/haengt“ antwortet nicht."));
    EXPECT_EQ(d.txt_Drive1->laufwerk(), QStringLiteral("/"));
    EXPECT_EQ(d.txt_Dir1->pfad(), ort());
    QStringList nachher;
    for (int i = 0; i < d.txt_Dir1->count(); ++i) nachher << d.txt_Dir1->item(i)->text();
    EXPECT_EQ(nachher, verzeichnisse);
    EXPECT_EQ(d.txt_File1->pfad(), ort());
    EXPECT_EQ(d.lbl_datei->text(), ort("Unbekannt.BMP"));

    // The dialog still works: another directory opens at once.
    uhr.restart();
    hilfe::doppelklicken(d.txt_Dir1, d.txt_Dir1->count() - 1);
    EXPECT_EQ(d.txt_Dir1->pfad(), ort("unter"));
    EXPECT_LT(uhr.elapsed(), 1500);
}

TEST_F(HaengendesLaufwerk, VerzeichnisDasNichtAntwortetMeldetUndBleibt) {
    Haenger haenger(ort("unter"));  // a mount point inside the directory
    dlg_Dialog1 d;
    d.show();
    hilfe::Meldungen meldungen;
    hilfe::doppelklicken(d.txt_Dir1, d.txt_Dir1->count() - 1);
    ASSERT_EQ(meldungen.texte.size(), 1);
    EXPECT_EQ(meldungen.texte[0],
              QString::fromUtf8("Das Verzeichnis kann nicht geöffnet werden:\n") + ort("unter") +
                  QString::fromUtf8("\nDas Verzeichnis antwortet nicht."));
    EXPECT_EQ(d.txt_Dir1->pfad(), ort());
    EXPECT_EQ(d.txt_File1->pfad(), ort());
}

TEST_F(HaengendesLaufwerk, GemerkterOrtDerNichtAntwortetBleibtBeimStart) {
    Haenger haenger(haengend);
    Dateiwahl::laufwerk = haengend;
    Dateiwahl::pfad = haengend + QStringLiteral("/bilder");
    Dateiwahl::dateiIndex = 0;
    dlg_Dialog1 d;
    hilfe::Meldungen meldungen;
    QElapsedTimer uhr;
    uhr.start();
    Dateiwahl::dateiwahlHerstellen(d);
    EXPECT_LT(uhr.elapsed(), 5000);
    ASSERT_EQ(meldungen.texte.size(), 1);
    EXPECT_EQ(meldungen.texte[0],
              QString::fromUtf8("Das Laufwerk „/varnoth-test/haengt“ antwortet nicht."));
    EXPECT_EQ(d.txt_Drive1->laufwerk(), QStringLiteral("/"));
    EXPECT_EQ(d.txt_Dir1->pfad(), ort());
    EXPECT_EQ(d.txt_File1->index(), -1);
    EXPECT_EQ(d.txt_Datei->text(), QStringLiteral("Unbekannt"));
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
