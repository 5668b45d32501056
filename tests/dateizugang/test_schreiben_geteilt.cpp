// A write on a machine that several users share: someone else's link in a
// folder all may write does not lead it, the new file grants no more than
// the old one did, a full medium or another writer leaves the old picture
// whole, and a target changed behind its back is left as it is.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "dateizugang/zugang.h"
#include "tests/dateizugang/fusefs.h"
#include "tests/dateizugang/hilfe.h"
#include "tests/tabelle.h"

namespace {

using dateizugang::Speicherung;
using dateizugang::Ursache;
using protokoll::Grund;

constexpr uid_t niemand = 65534;
constexpr uid_t fremder = 4242;

QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

void schreibenNach(const QString& pfad, const QByteArray& daten) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << pfad.toStdString();
    ASSERT_EQ(f.write(daten), daten.size());
}

QByteArray pfadBytes(const QString& p) { return QFile::encodeName(p); }

// What lstat says; st_mode 0 where there is nothing.
struct stat stand(const QString& pfad) {
    struct stat s {};
    ::lstat(pfadBytes(pfad).constData(), &s);
    return s;
}

// The attribute's bytes, or nothing.
std::optional<QByteArray> merkmal(const QString& pfad, const char* name) {
    QByteArray wert(4096, '\0');
    const ssize_t n =
        ::lgetxattr(pfadBytes(pfad).constData(), name, wert.data(), static_cast<std::size_t>(wert.size()));
    if (n < 0) return std::nullopt;
    wert.resize(n);
    return wert;
}

std::string zeigen(const std::optional<QByteArray>& m) { return m ? m->toHex(' ').toStdString() : "<keins>"; }

std::string sagen(const Speicherung& s) {
    return "art " + std::to_string(s.art) + ", nummer " + std::to_string(s.warum.nummer) + ", grund " +
           std::to_string(static_cast<int>(s.warum.grund)) + ", ort " + s.warum.ort.toStdString() + ", anOrt " +
           std::to_string(s.anOrt);
}

class Geteilt : public ::testing::Test, protected hilfe::Testordner {
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }
    // The helper becomes the user uid (gid the same number); the test folder
    // is his to pass through.
    void alsNutzer(uid_t uid) {
        m_haenger.alsNutzer(uid);
        ASSERT_EQ(::chown(pfadBytes(ort()).constData(), uid, uid), 0);
        ASSERT_EQ(::chmod(pfadBytes(ort()).constData(), 0755), 0);
    }

    dateizugang::Zugang m_zugang{hilfe::umgebung(m_tmp.path())};
    hilfe::Haenger m_haenger{m_zugang};
    const QByteArray m_neu = QByteArray(3000, 'n');
};

// --- Links in a folder all may write ---------------------------------------------

struct Link {
    const char* name;
    uid_t besitzer;      // of the link
    mode_t ordner;       // the folder's mode (root's folder)
    bool gefolgt;
};
void PrintTo(const Link& l, std::ostream* os) { *os << l.name; }

// The helper is the user niemand; his picture offen/bild.bmp is what a link
// in the root's folder klebrig leads to.
class LinkImOffenenOrdner : public Geteilt, public ::testing::WithParamInterface<Link> {
protected:
    void SetUp() override {
        Geteilt::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to make links of other users";
        alsNutzer(niemand);
        hilfe::anlegen(ort(), {"offen/", "offen/bild.bmp", "klebrig/"});
        for (const char* p : {"offen", "offen/bild.bmp"})
            ASSERT_EQ(::chown(pfadBytes(ort(p)).constData(), niemand, niemand), 0);
        ASSERT_EQ(::chmod(pfadBytes(ort("klebrig")).constData(), GetParam().ordner), 0);
    }
    void link(const QString& name, const QString& ziel, uid_t besitzer) {
        ASSERT_TRUE(QFile::link(ziel, ort(name)));
        ASSERT_EQ(::lchown(pfadBytes(ort(name)).constData(), besitzer, besitzer), 0);
    }
};

TEST_P(LinkImOffenenOrdner, WirdNurGefolgtWennErDemNutzerOderDemOrdnerGehoert) {
    link(QStringLiteral("klebrig/bild.bmp"), ort("offen/bild.bmp"), GetParam().besitzer);
    const Speicherung s = hilfe::schreiben(m_zugang, ort("klebrig/bild.bmp"), m_neu);
    EXPECT_EQ(stand(ort("klebrig/bild.bmp")).st_mode & S_IFMT, static_cast<mode_t>(S_IFLNK));
    if (GetParam().gefolgt) {
        ASSERT_EQ(s.art, Speicherung::gespeichert) << sagen(s);
        EXPECT_EQ(lesen(ort("offen/bild.bmp")), m_neu);
        return;
    }
    EXPECT_EQ(s.art, Speicherung::fehler) << sagen(s);
    EXPECT_EQ(s.warum.grund, Grund::fremderLink) << sagen(s);
    EXPECT_EQ(s.warum.ort, ort("klebrig/bild.bmp"));
    EXPECT_EQ(lesen(ort("offen/bild.bmp")), QByteArray("offen/bild.bmp"));
    EXPECT_TRUE(zwischendateien(ort("offen")).isEmpty());
}

// A listing shows someone else's link there as nothing to open, and a place
// reached through one is refused, naming the link.
TEST_P(LinkImOffenenOrdner, WirdBeimAuflistenNichtGefolgt) {
    link(QStringLiteral("klebrig/eigen.bmp"), ort("offen/bild.bmp"), niemand);
    link(QStringLiteral("klebrig/fremd.bmp"), ort("offen/bild.bmp"), GetParam().besitzer);
    link(QStringLiteral("klebrig/fremder_ordner"), ort("offen"), GetParam().besitzer);
    const dateizugang::Auflistung liste = m_zugang.auflisten(ort("klebrig"));
    ASSERT_EQ(liste.art, dateizugang::Auflistung::offen) << liste.warum.nummer;
    const QStringList dateien = GetParam().gefolgt ? QStringList{"eigen.bmp", "fremd.bmp"} : QStringList{"eigen.bmp"};
    const QStringList ordner = GetParam().gefolgt ? QStringList{"fremder_ordner"} : QStringList{};
    EXPECT_EQ(liste.inhalt.dateien, dateien) << liste.inhalt.dateien.join(' ').toStdString();
    EXPECT_EQ(liste.inhalt.verzeichnisse, ordner) << liste.inhalt.verzeichnisse.join(' ').toStdString();

    const dateizugang::Auflistung durch = m_zugang.auflisten(ort("klebrig/fremder_ordner"));
    if (GetParam().gefolgt) {
        EXPECT_EQ(durch.art, dateizugang::Auflistung::offen) << durch.warum.nummer;
    } else {
        EXPECT_EQ(durch.art, dateizugang::Auflistung::fehler);
        EXPECT_EQ(durch.warum.grund, Grund::fremderLink);
        EXPECT_EQ(durch.warum.ort, ort("klebrig/fremder_ordner"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Besitzer, LinkImOffenenOrdner,
    ::testing::Values(Link{"eigener Link", niemand, 01777, true},
                      Link{"Link des Ordnerbesitzers", 0, 01777, true},
                      Link{"fremder Link", fremder, 01777, false},
                      Link{"fremder Link ohne Sticky Bit", fremder, 0777, true},
                      Link{"fremder Link in einem Ordner den nicht alle schreiben", fremder, 01775, true}),
    tabelle::NachName{});

// --- What the new file keeps, and no more ----------------------------------------------

// A setgid folder gives a new file the folder's group; the new picture keeps
// the old one's, though it is the user's own group.
TEST_F(Geteilt, SetgidOrdnerGibtSeineGruppeNichtWeiter) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder another group";
    alsNutzer(fremder);
    hilfe::anlegen(ort(), {"gruppe/", "gruppe/bild.bmp"});
    ASSERT_EQ(::chown(pfadBytes(ort("gruppe")).constData(), fremder, 4343), 0);
    ASSERT_EQ(::chmod(pfadBytes(ort("gruppe")).constData(), 02775), 0);
    ASSERT_EQ(::chown(pfadBytes(ort("gruppe/bild.bmp")).constData(), fremder, fremder), 0);
    ASSERT_EQ(::chmod(pfadBytes(ort("gruppe/bild.bmp")).constData(), 0644), 0);
    const ino_t vorher = stand(ort("gruppe/bild.bmp")).st_ino;

    const Speicherung s = hilfe::schreiben(m_zugang, ort("gruppe/bild.bmp"), m_neu);
    ASSERT_EQ(s.art, Speicherung::gespeichert) << sagen(s);
    const struct stat n = stand(ort("gruppe/bild.bmp"));
    EXPECT_NE(n.st_ino, vorher) << "written in place: the test shows nothing";
    EXPECT_EQ(n.st_uid, fremder);
    EXPECT_EQ(n.st_gid, fremder);
    EXPECT_EQ(n.st_mode & 07777, 0644u);
    EXPECT_EQ(lesen(ort("gruppe/bild.bmp")), m_neu);
}

// A POSIX ACL in its xattr form: version 2, then tag, permissions and id of
// each entry, little endian.
struct AclEintrag {
    std::uint16_t tag;
    std::uint16_t rechte;
    std::uint32_t id = 0xFFFFFFFF;  // none, for all but named users and groups
};
constexpr std::uint16_t benutzerSelbst = 0x01, benutzer = 0x02, gruppeSelbst = 0x04, maske = 0x10, andere = 0x20;

QByteArray acl(std::initializer_list<AclEintrag> eintraege) {
    QByteArray b;
    const auto zahl = [&b](std::uint32_t z, int bytes) {
        for (int i = 0; i < bytes; ++i) b += static_cast<char>((z >> (8 * i)) & 0xFF);
    };
    zahl(2, 4);
    for (const AclEintrag& e : eintraege) {
        zahl(e.tag, 2);
        zahl(e.rechte, 2);
        zahl(e.id, 4);
    }
    return b;
}

struct Liste {
    const char* name;
    QByteArray vorgabe;  // the folder's default ACL (empty: none)
    QByteArray liste;    // the picture's access ACL (empty: none)
    mode_t modus;        // the picture's mode before its ACL is set
    mode_t erwartet;     // its mode with the ACL, worked out by hand
};
void PrintTo(const Liste& l, std::ostream* os) { *os << l.name; }

class Zugriffsliste : public Geteilt, public ::testing::WithParamInterface<Liste> {};

TEST_P(Zugriffsliste, DerNeuenDateiIstDieDerAlten) {
    const Liste& l = GetParam();
    hilfe::anlegen(ort(), {"bilder/", "bilder/bild.bmp"});
    const QByteArray datei = pfadBytes(ort("bilder/bild.bmp"));
    ASSERT_EQ(::chmod(datei.constData(), l.modus), 0);
    if (!l.liste.isEmpty() &&
        ::setxattr(datei.constData(), "system.posix_acl_access", l.liste.constData(),
                   static_cast<std::size_t>(l.liste.size()), 0) != 0)
        GTEST_SKIP() << "the file system takes no ACL: " << std::strerror(errno);
    // Set after the picture was made, so that only a new file inherits it.
    if (!l.vorgabe.isEmpty() &&
        ::setxattr(pfadBytes(ort("bilder")).constData(), "system.posix_acl_default", l.vorgabe.constData(),
                   static_cast<std::size_t>(l.vorgabe.size()), 0) != 0)
        GTEST_SKIP() << "the file system takes no default ACL: " << std::strerror(errno);
    ASSERT_EQ(stand(ort("bilder/bild.bmp")).st_mode & 07777, l.erwartet);

    const Speicherung s = hilfe::schreiben(m_zugang, ort("bilder/bild.bmp"), m_neu);
    ASSERT_EQ(s.art, Speicherung::gespeichert) << sagen(s);
    EXPECT_FALSE(s.anOrt);
    EXPECT_EQ(lesen(ort("bilder/bild.bmp")), m_neu);
    const std::optional<QByteArray> jetzt = merkmal(ort("bilder/bild.bmp"), "system.posix_acl_access");
    const std::optional<QByteArray> soll = l.liste.isEmpty() ? std::nullopt : std::optional<QByteArray>(l.liste);
    EXPECT_EQ(jetzt, soll) << "now " << zeigen(jetzt) << ", was " << zeigen(soll);
    EXPECT_EQ(stand(ort("bilder/bild.bmp")).st_mode & 07777, l.erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Listen, Zugriffsliste,
    ::testing::Values(
        // 0640 and nobody rw-: the mask rw- is the group bits, 0660, while
        // the owning group keeps r--.
        Liste{"Liste der Datei bleibt", {},
              acl({{benutzerSelbst, 6}, {benutzer, 6, niemand}, {gruppeSelbst, 4}, {maske, 6}, {andere, 0}}), 0640,
              0660},
        // The folder would give nobody rwx, masked to r-- by 0644.
        Liste{"Vorgabe des Ordners gibt der neuen Datei nichts",
              acl({{benutzerSelbst, 7}, {benutzer, 7, niemand}, {gruppeSelbst, 5}, {maske, 7}, {andere, 5}}), {},
              0644, 0644}),
    tabelle::NachName{});

// The user's own attributes stay with the picture; security ones are not
// the picture's to carry (a label comes from the folder, a capability
// would grant more).
TEST_F(Geteilt, NutzermerkmaleBleibenSicherheitsmerkmaleNicht) {
    hilfe::anlegen(ort(), {"bild.bmp"});
    const QByteArray datei = pfadBytes(ort("bild.bmp"));
    if (::setxattr(datei.constData(), "user.herkunft", "Kamera 3", 8, 0) != 0)
        GTEST_SKIP() << "the file system takes no user attributes: " << std::strerror(errno);
    const bool sicherheit = ::setxattr(datei.constData(), "security.varnoth", "x", 1, 0) == 0;
    const Speicherung s = hilfe::schreiben(m_zugang, ort("bild.bmp"), m_neu);
    ASSERT_EQ(s.art, Speicherung::gespeichert) << sagen(s);
    EXPECT_FALSE(s.anOrt);
    EXPECT_EQ(merkmal(ort("bild.bmp"), "user.herkunft"), std::optional<QByteArray>("Kamera 3"));
    if (sicherheit) {
        EXPECT_EQ(merkmal(ort("bild.bmp"), "security.varnoth"), std::nullopt);
    }
}

// --- Writing into the file itself ------------------------------------------------------

// A medium with room for the old picture but not the new one: the room is
// asked for before the first byte, so the old picture stays whole and the
// failure is not one that may have damaged it.
class VollerDatentraeger : public Geteilt {
protected:
    void SetUp() override {
        Geteilt::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
        ASSERT_TRUE(QDir(ort()).mkdir(QStringLiteral("voll")));
        if (::mount("tmpfs", pfadBytes(ort("voll")).constData(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        m_eingehaengt = true;
    }
    void TearDown() override {
        if (m_eingehaengt && ::umount(pfadBytes(ort("voll")).constData()) != 0)
            ::umount2(pfadBytes(ort("voll")).constData(), MNT_DETACH);
    }
    bool m_eingehaengt = false;
};

TEST_F(VollerDatentraeger, LaesstDasAlteBildGanz) {
    const QByteArray alt(20000, 'a');
    schreibenNach(ort("voll/bild.bmp"), alt);
    ASSERT_EQ(::link(pfadBytes(ort("voll/bild.bmp")).constData(), pfadBytes(ort("voll/zweit.bmp")).constData()), 0);
    const Speicherung s = hilfe::schreiben(m_zugang, ort("voll/bild.bmp"), QByteArray(100000, 'n'));
    EXPECT_EQ(s.art, Speicherung::fehler) << sagen(s);
    EXPECT_EQ(s.warum.nummer, ENOSPC) << sagen(s);
    EXPECT_FALSE(s.anOrt);
    EXPECT_EQ(lesen(ort("voll/bild.bmp")), alt);
    EXPECT_EQ(lesen(ort("voll/zweit.bmp")), alt);
}

// Another writer (another instance of the program) holds the file: its
// picture is not mixed with this one, whether this one goes into the file
// itself or replaces it, on the local disk and on shares that have only one
// kind of lock (the other writer holds the kind there is).
enum class Platte { lokal, nurFlock, nurFcntl };
struct Weg {
    const char* name;
    bool hartVerknuepft;  // so written into the file itself
    Platte platte;
};
void PrintTo(const Weg& w, std::ostream* os) { *os << w.name; }

class ZweiterSchreiber : public Geteilt, public ::testing::WithParamInterface<Weg> {
protected:
    void SetUp() override {
        Geteilt::SetUp();
        const Platte p = GetParam().platte;
        if (p != Platte::lokal) {
            if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a FUSE file system";
            m_fuse.emplace(p == Platte::nurFlock ? hilfe::FuseOrdner::Sperren::nurFlock
                                                 : hilfe::FuseOrdner::Sperren::nurFcntl);
            ASSERT_TRUE(m_fuse->bereit()) << m_fuse->fehler().toStdString();
        }
        schreibenNach(pfad("bild.bmp"), m_alt);
        if (GetParam().hartVerknuepft) {
            ASSERT_EQ(::link(pfadBytes(pfad("bild.bmp")).constData(), pfadBytes(pfad("zweit.bmp")).constData()), 0);
        }
        m_sperre = ::open(pfadBytes(pfad("bild.bmp")).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(m_sperre, 0);
        if (p == Platte::nurFlock) {
            ASSERT_EQ(::flock(m_sperre, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);
        } else {
            struct flock f {};
            f.l_type = F_WRLCK;
            f.l_whence = SEEK_SET;
            ASSERT_EQ(::fcntl(m_sperre, F_OFD_SETLK, &f), 0) << std::strerror(errno);
        }
    }
    void TearDown() override { freigeben(); }
    void freigeben() {
        if (m_sperre >= 0) ::close(m_sperre);
        m_sperre = -1;
    }
    QString pfad(const QString& name) const { return m_fuse ? m_fuse->mountpunkt(name) : ort(name); }

    std::optional<hilfe::FuseOrdner> m_fuse;
    int m_sperre = -1;
    const QByteArray m_alt = QByteArray(20, 'a');
};

TEST_P(ZweiterSchreiber, HaeltDieDateiUndNichtsWirdGeschrieben) {
    const Speicherung s = hilfe::schreiben(m_zugang, pfad("bild.bmp"), m_neu);
    EXPECT_EQ(s.art, Speicherung::fehler) << sagen(s);
    EXPECT_EQ(s.warum.grund, Grund::gesperrt) << sagen(s);
    EXPECT_EQ(s.warum.nummer, EAGAIN);
    EXPECT_FALSE(s.anOrt);
    EXPECT_EQ(lesen(pfad("bild.bmp")), m_alt);
    EXPECT_TRUE(zwischendateien(pfad({})).isEmpty()) << zwischendateien(pfad({})).join(' ').toStdString();
    // It tried more than once before it gave up.
    EXPECT_GE(m_haenger.schritte(QStringLiteral("sperren")), 2) << m_haenger.protokoll();
}

TEST_P(ZweiterSchreiber, GibtDieDateiWaehrendDesWartensFrei) {
    // Let go once the helper has found the file held and tried again.
    QTimer uhr;
    QObject::connect(&uhr, &QTimer::timeout, [&] {
        if (m_haenger.schritte(QStringLiteral("sperren")) >= 2) freigeben();
    });
    uhr.start(5);
    const Speicherung s = hilfe::schreiben(m_zugang, pfad("bild.bmp"), m_neu);
    ASSERT_EQ(s.art, Speicherung::gespeichert) << sagen(s) << '\n' << m_haenger.protokoll();
    EXPECT_EQ(m_sperre, -1) << "saved without waiting for the lock";
    EXPECT_EQ(lesen(pfad("bild.bmp")), m_neu);
    if (GetParam().hartVerknuepft) {
        EXPECT_EQ(lesen(pfad("zweit.bmp")), m_neu);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Wege, ZweiterSchreiber,
    ::testing::Values(Weg{"in die Datei selbst", true, Platte::lokal}, Weg{"beim Ersetzen", false, Platte::lokal},
                      Weg{"in die Datei selbst nur flock", true, Platte::nurFlock},
                      Weg{"beim Ersetzen nur flock", false, Platte::nurFlock},
                      Weg{"in die Datei selbst nur fcntl", true, Platte::nurFcntl},
                      Weg{"beim Ersetzen nur fcntl", false, Platte::nurFcntl}),
    tabelle::NachName{});

// --- The target changes while the picture is written -------------------------------------

struct Veraenderung {
    const char* name;
    bool hartVerknuepft;  // the target has a second name: written into itself
    bool zielDa;          // there is a target at the start
    const char* schritt;  // the helper's step at which ...
    const char* art;      // ... this takes the target's place (see Haenger::ersetzenBei)
    mode_t danach;        // what is at the target then (S_IFMT bits, 0: nothing)
    // At this step the old file (held by its second name) comes back under
    // the target's name: a look at the name alone then finds nothing amiss.
    const char* zurueckBei = nullptr;
};
void PrintTo(const Veraenderung& v, std::ostream* os) { *os << v.name; }

class ZielVeraendert : public Geteilt, public ::testing::WithParamInterface<Veraenderung> {};

TEST_P(ZielVeraendert, WirdNichtUeberschrieben) {
    const Veraenderung& v = GetParam();
    const QByteArray alt(20, 'a');
    if (v.zielDa) schreibenNach(ort("bild.bmp"), alt);
    // Held open, the old file keeps its inode: a new one cannot get its
    // number and pass for it.
    struct Halten {
        int fd;
        ~Halten() {
            if (fd >= 0) ::close(fd);
        }
    } halten{v.zielDa ? ::open(pfadBytes(ort("bild.bmp")).constData(), O_RDONLY | O_CLOEXEC) : -1};
    if (v.hartVerknuepft) {
        ASSERT_EQ(::link(pfadBytes(ort("bild.bmp")).constData(), pfadBytes(ort("zweit.bmp")).constData()), 0);
    }
    m_haenger.ersetzenBei(QString::fromUtf8(v.schritt), ort("bild.bmp"), QString::fromUtf8(v.art));
    if (v.zurueckBei) {
        m_haenger.ersetzenBei(QString::fromUtf8(v.zurueckBei), ort("bild.bmp"),
                              QStringLiteral("hart:") + ort("zweit.bmp"));
    }

    const Speicherung s = hilfe::schreiben(m_zugang, ort("bild.bmp"), m_neu);
    EXPECT_EQ(s.art, Speicherung::fehler) << sagen(s) << '\n' << m_haenger.protokoll();
    EXPECT_EQ(s.warum.grund, Grund::zielVeraendert) << sagen(s);
    EXPECT_FALSE(s.anOrt);
    EXPECT_EQ(stand(ort("bild.bmp")).st_mode & S_IFMT, v.danach);
    // The hook makes an empty file; the picture went nowhere.
    if (v.danach == S_IFREG) {
        EXPECT_EQ(lesen(ort("bild.bmp")), QByteArray());
    }
    if (v.hartVerknuepft) {
        EXPECT_EQ(lesen(ort("zweit.bmp")), alt);
    }
    EXPECT_TRUE(zwischendateien(ort()).isEmpty()) << zwischendateien(ort()).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, ZielVeraendert,
    ::testing::Values(
        // Replaced by a new file: a look before the rename sees another file.
        Veraenderung{"angelegt waehrend des Schreibens", false, false, "teil", "datei", S_IFREG},
        Veraenderung{"ersetzt waehrend des Schreibens", false, true, "teil", "datei", S_IFREG},
        Veraenderung{"entfernt waehrend des Schreibens", false, true, "teil", "weg", 0},
        // Made after that look: the rename itself does not replace it.
        // Replaced while the old file was being locked (another writer
        // finished with it): the look after the lock sees another file.
        Veraenderung{"beim Sperren ersetzt", false, true, "sperren", "datei", S_IFREG},
        Veraenderung{"Datei angelegt vor dem Umbenennen", false, false, "umbenennen", "datei", S_IFREG},
        Veraenderung{"FIFO angelegt vor dem Umbenennen", false, false, "umbenennen", "fifo", S_IFIFO},
        // Replaced in the moment after that look: the names are swapped in
        // one step and swapped back when the other is not the file checked.
        Veraenderung{"Datei ersetzt vor dem Umbenennen", false, true, "umbenennen", "datei", S_IFREG},
        Veraenderung{"FIFO statt der Datei vor dem Umbenennen", false, true, "umbenennen", "fifo", S_IFIFO},
        // Into the file itself: what is opened must be the file checked,
        // and nothing is waited on before that is known.
        Veraenderung{"FIFO statt der Datei", true, true, "anOrt", "fifo", S_IFIFO},
        Veraenderung{"andere Datei statt der Datei", true, true, "anOrt", "datei", S_IFREG},
        Veraenderung{"Link statt der Datei", true, true, "anOrt", "link", S_IFLNK},
        // The file opened is compared, not only the name.
        Veraenderung{"andere Datei beim Oeffnen danach wieder die alte", true, true, "anOrt", "datei", S_IFREG,
                     "pruefen"},
        Veraenderung{"beim Sperren ersetzt in der Datei selbst", true, true, "sperren", "datei", S_IFREG}),
    tabelle::NachName{});

}  // namespace
