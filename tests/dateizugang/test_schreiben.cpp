// What a write replaces and what the new file keeps: only a regular file is
// replaced, its permission bits, owner and group stay, a file the folder
// will not take a new one beside (or with other names) is written into, and
// a helper that dies at any step leaves nothing behind and says so.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <pthread.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "dateizugang/zugang.h"
#include "tests/dateizugang/hilfe.h"
#include "tests/tabelle.h"

namespace {

using dateizugang::Speicherung;
using dateizugang::Ursache;
using protokoll::Grund;

// Runs writes through dateizugang::Zugang and its helper against real files in a temporary folder
// and checks the result it reports (art, warum, anOrt) together with what is on disk afterwards.
// Only a regular file may be replaced. A FIFO, a socket, a link to a character device or a folder
// must fail with its own Grund and stay as it was. A replaced file keeps its permission bits, and
// as root also its owner and group. A file with a second hard link, or in a folder the user may
// not add to, is written in place and reported with anOrt. Other rows kill the helper at each
// write step and expect no leftover temp files and a working next write. The last tests cover a
// missing helper, a helper of another build, and the helper's signal mask. The niemand uid is used
// as the non-root user when the tests run as root.
constexpr uid_t niemand = 65534;

// Returns "<fehlt>" when the file cannot be opened, so a missing file fails a content comparison
// with a readable value instead of empty bytes.
QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// lstat describes a link itself rather than its target. If the call fails, the struct stays
// zero-filled, so kind and owner checks fail rather than read garbage.
struct stat stand(const QString& pfad) {
    struct stat s {};
    ::lstat(QFile::encodeName(pfad).constData(), &s);
    return s;
}

// Base classes are built before members, so m_tmp from hilfe::Testordner exists when m_zugang is
// built from its path. m_neu is the 3000-byte content every plain write uses.
class Schreiben : public ::testing::Test, protected hilfe::Testordner {
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }
    dateizugang::Zugang m_zugang{hilfe::umgebung(m_tmp.path())};
    const QByteArray m_neu = QByteArray(3000, 'n');
};

// --- Only a picture is replaced -------------------------------------------------

struct KeineDatei {
    const char* name;
    // Makes the thing at pfad (the target); returns the path whose kind must
    // stay (the target itself, or what a link leads to).
    std::function<QString(const QString& ordner, const QString& pfad)> anlegen;
    Grund grund;
    // Compared with st_mode & S_IFMT of the path that anlegen returns.
    mode_t art;  // S_IFIFO, ...
};
void PrintTo(const KeineDatei& k, std::ostream* os) { *os << k.name; }

class NurEineDatei : public Schreiben, public ::testing::WithParamInterface<KeineDatei> {};

// An empty path from anlegen means the non-regular thing could not be made, which stops the row
// before any write. Comparing the folder listing before and after proves that the failed write
// left no temporary file behind.
TEST_P(NurEineDatei, WirdNichtErsetzt) {
    const KeineDatei& k = GetParam();
    const QString ziel = ort("bild.bmp");
    const QString bleibt = k.anlegen(ort(), ziel);
    ASSERT_FALSE(bleibt.isEmpty());
    const QStringList vorher = hilfe::inhalt(ort());

    const Speicherung s = hilfe::schreiben(m_zugang, ziel, m_neu);
    EXPECT_EQ(s.art, Speicherung::fehler);
    EXPECT_EQ(s.warum.quelle, Ursache::Quelle::system);
    EXPECT_EQ(static_cast<int>(s.warum.grund), static_cast<int>(k.grund));
    // In the link row, bleibt is the device the link leads to, so this checks that the device
    // itself was not replaced.
    EXPECT_EQ(stand(bleibt).st_mode & S_IFMT, k.art) << "it was replaced";
    EXPECT_EQ(hilfe::inhalt(ort()), vorher);
}

INSTANTIATE_TEST_SUITE_P(
    Arten, NurEineDatei,
    ::testing::Values(
        KeineDatei{"FIFO",
                   [](const QString&, const QString& p) {
                       // On failure the lambda returns an empty QString, which the test's
                       // ASSERT_FALSE turns into a setup failure.
                       return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0 ? p : QString();
                   },
                   Grund::fifo, S_IFIFO},
        KeineDatei{"Socket",
                   [](const QString&, const QString& p) {
                       const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
                       sockaddr_un a{};
                       a.sun_family = AF_UNIX;
                       const QByteArray b = QFile::encodeName(p);
                       // The zeroed sockaddr_un supplies the terminating NUL, so the path must be
                       // strictly shorter than sun_path.
                       if (s < 0 || static_cast<std::size_t>(b.size()) >= sizeof a.sun_path) return QString();
                       std::copy(b.begin(), b.end(), a.sun_path);
                       // bind creates the socket file at p. It stays after close, which is all the
                       // test needs.
                       const bool gut = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
                       ::close(s);
                       return gut ? p : QString();
                   },
                   Grund::socket, S_IFSOCK},
        // Root makes a device node of its own; anyone else links to /dev/null.
        KeineDatei{"Link auf ein Zeichengeraet",
                   [](const QString& ordner, const QString& p) {
                       QString geraet = QStringLiteral("/dev/null");
                       if (::geteuid() == 0) {
                           geraet = ordner + QStringLiteral("/geraet");
                           if (::mknod(QFile::encodeName(geraet).constData(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
                               return QString();
                       }
                       // The path returned is the device, not the link, because the device's kind
                       // is the one that must survive the write.
                       return QFile::link(geraet, p) ? geraet : QString();
                   },
                   Grund::zeichengeraet, S_IFCHR},
        KeineDatei{"Verzeichnis",
                   [](const QString&, const QString& p) { return QDir().mkdir(p) ? p : QString(); },
                   Grund::verzeichnis, S_IFDIR}),
    tabelle::NachName{});

// --- What the new file keeps --------------------------------------------------------

struct Modus {
    const char* name;
    mode_t bits;
};
void PrintTo(const Modus& m, std::ostream* os) { *os << m.name; }

class BehaeltDieRechte : public Schreiben, public ::testing::WithParamInterface<Modus> {};

// Each row sets the old file's mode first, and the new file must show the same bits after it
// replaces the content.
TEST_P(BehaeltDieRechte, DesAltenBildes) {
    hilfe::anlegen(ort(), {"bild.bmp"});
    const QByteArray pfad = QFile::encodeName(ort("bild.bmp"));
    ASSERT_EQ(::chmod(pfad.constData(), GetParam().bits), 0);
    const Speicherung s = hilfe::schreiben(m_zugang, ort("bild.bmp"), m_neu);
    ASSERT_EQ(s.art, Speicherung::gespeichert) << s.warum.nummer;
    EXPECT_EQ(lesen(ort("bild.bmp")), m_neu);
    // The 07777 mask keeps the permission bits and the setuid, setgid and sticky bits, and drops
    // the file type.
    EXPECT_EQ(stand(ort("bild.bmp")).st_mode & 07777, GetParam().bits);
    EXPECT_TRUE(zwischendateien(ort()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Bits, BehaeltDieRechte,
                         ::testing::Values(Modus{"fuer alle 0666", 0666}, Modus{"Gruppe liest 0640", 0640},
                                           Modus{"andere lesen 0604", 0604}, Modus{"nur ich 0600", 0600}),
                         tabelle::NachName{});

// Only root can give the file to niemand. anOrt being false means a new file replaced the old one,
// yet its uid, gid and 0640 mode must equal the old file's.
TEST_F(Schreiben, BehaeltEigentuemerUndGruppe) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file away";
    hilfe::anlegen(ort(), {"bild.bmp"});
    const QByteArray pfad = QFile::encodeName(ort("bild.bmp"));
    ASSERT_EQ(::chown(pfad.constData(), niemand, niemand), 0);
    ASSERT_EQ(::chmod(pfad.constData(), 0640), 0);
    const Speicherung s = hilfe::schreiben(m_zugang, ort("bild.bmp"), m_neu);
    ASSERT_EQ(s.art, Speicherung::gespeichert) << s.warum.nummer;
    EXPECT_FALSE(s.anOrt);
    const struct stat n = stand(ort("bild.bmp"));
    EXPECT_EQ(n.st_uid, niemand);
    EXPECT_EQ(n.st_gid, niemand);
    EXPECT_EQ(n.st_mode & 07777, 0640u);
    EXPECT_EQ(lesen(ort("bild.bmp")), m_neu);
}

// A file with other names is written into: every name shows the new picture.
TEST_F(Schreiben, HartVerknuepfteDateiZeigtUeberallDasNeueBild) {
    hilfe::anlegen(ort(), {"bild.bmp", "andere/"});
    ASSERT_EQ(::link(QFile::encodeName(ort("bild.bmp")).constData(),
                     QFile::encodeName(ort("andere/zweiter.bmp")).constData()),
              0);
    // The inode number is taken before the write. An unchanged inode afterwards proves the data
    // went into the same file, not into a new one renamed over it.
    const ino_t vorher = stand(ort("bild.bmp")).st_ino;
    const Speicherung s = hilfe::schreiben(m_zugang, ort("bild.bmp"), m_neu);
    ASSERT_EQ(s.art, Speicherung::gespeichert) << s.warum.nummer;
    EXPECT_TRUE(s.anOrt);
    EXPECT_EQ(lesen(ort("andere/zweiter.bmp")), m_neu);
    EXPECT_EQ(stand(ort("bild.bmp")).st_ino, vorher);
    EXPECT_TRUE(zwischendateien(ort()).isEmpty());
}

// The old content is 10000 bytes and the new is 3000. Reading through the second link must give
// exactly m_neu, so the in-place write must shorten the file; otherwise 7000 'a' bytes would
// remain after the new data.
TEST_F(Schreiben, KuerzeresBildInDerDateiSelbstLaesstNichtsVomAltenStehen) {
    hilfe::anlegen(ort(), {"bild.bmp"});
    {
        QFile f(ort("bild.bmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(10000, 'a'));
    }
    ASSERT_EQ(::link(QFile::encodeName(ort("bild.bmp")).constData(), QFile::encodeName(ort("b.bmp")).constData()), 0);
    ASSERT_EQ(hilfe::schreiben(m_zugang, ort("bild.bmp"), m_neu).art, Speicherung::gespeichert);
    EXPECT_EQ(lesen(ort("b.bmp")), m_neu);
}

// --- As an ordinary user: folders and files that may not be written ------------

// The test runs as root where CI runs it: the helper then becomes an
// ordinary user of its own.
class AlsNutzer : public Schreiben {
protected:
    // As root the helper is switched to niemand and the base folder is handed to that user.
    // Otherwise m_nutzer stays the test's own uid. The base folder is set to 0755 in both cases,
    // and offen is given to the helper's user so it may create files there.
    void SetUp() override {
        Schreiben::SetUp();
        if (::geteuid() == 0) {
            m_haenger.emplace(m_zugang);
            m_haenger->alsNutzer(niemand);
            m_nutzer = niemand;
            ASSERT_EQ(::chown(QFile::encodeName(ort()).constData(), niemand, niemand), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(ort()).constData(), 0755), 0);
        hilfe::anlegen(ort(), {"fest/", "fest/bild.bmp", "offen/"});
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(ort("offen")).constData(), m_nutzer, m_nutzer), 0);
        }
    }
    // Restores 0755 on fest and on the base folder, undoing any rights a test took away.
    void TearDown() override {
        ::chmod(QFile::encodeName(ort("fest")).constData(), 0755);
        ::chmod(QFile::encodeName(ort()).constData(), 0755);
    }
    // Engaged only when running as root, which is when the helper must run as niemand.
    std::optional<hilfe::Haenger> m_haenger;
    // The uid the helper writes as; files meant to belong to the user are given this owner.
    uid_t m_nutzer = ::geteuid();
};

// The folder fest takes no new file from the user.
class ImFestenOrdner : public AlsNutzer {
protected:
    // The base SetUp runs first, so the folders exist even when the skip follows. Making fest
    // root's with 0755 means niemand may read it but add nothing to it.
    void SetUp() override {
        AlsNutzer::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a folder the user may not write";
        ASSERT_EQ(::chown(QFile::encodeName(ort("fest")).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(ort("fest")).constData(), 0755), 0);
    }
};

// With 0666 on the file but no write right on the folder, the only way to save is in place. The
// owner stays root (0), and fest still holds only bild.bmp, so no temp file was made.
TEST_F(ImFestenOrdner, SchreibtInDieDateiWennDerOrdnerNichtsNeuesNimmt) {
    const QByteArray pfad = QFile::encodeName(ort("fest/bild.bmp"));
    ASSERT_EQ(::chmod(pfad.constData(), 0666), 0);
    const Speicherung s = hilfe::schreiben(m_zugang, ort("fest/bild.bmp"), m_neu);
    ASSERT_EQ(s.art, Speicherung::gespeichert) << s.warum.nummer;
    EXPECT_TRUE(s.anOrt);
    EXPECT_EQ(lesen(ort("fest/bild.bmp")), m_neu);
    EXPECT_EQ(stand(ort("fest/bild.bmp")).st_uid, 0u);
    EXPECT_EQ(hilfe::inhalt(ort("fest")), QStringList{"bild.bmp"});
}

// A new name in fest cannot be written at all, so the reason must name the folder, and nothing new
// appears there.
TEST_F(ImFestenOrdner, NeueDateiNenntDenOrdner) {
    const Speicherung s = hilfe::schreiben(m_zugang, ort("fest/neu.bmp"), m_neu);
    EXPECT_EQ(s.art, Speicherung::fehler);
    EXPECT_EQ(static_cast<int>(s.warum.grund), static_cast<int>(Grund::ordnerSchreibgeschuetzt));
    EXPECT_EQ(hilfe::inhalt(ort("fest")), QStringList{"bild.bmp"});
}

// The file belongs to the helper's user but is 0444. A non-root run that can still write it, for
// example through capabilities, skips the test. The content must equal the old one, which the
// expected value gives as the file's relative name.
TEST_F(AlsNutzer, SchreibgeschuetzteDateiNenntDieDatei) {
    hilfe::anlegen(ort("offen"), {"bild.bmp"});
    const QByteArray pfad = QFile::encodeName(ort("offen/bild.bmp"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(pfad.constData(), m_nutzer, m_nutzer), 0);
    }
    ASSERT_EQ(::chmod(pfad.constData(), 0444), 0);
    if (::geteuid() != 0 && ::access(pfad.constData(), W_OK) == 0) GTEST_SKIP() << "permissions do not stop us";
    const Speicherung s = hilfe::schreiben(m_zugang, ort("offen/bild.bmp"), m_neu);
    EXPECT_EQ(s.art, Speicherung::fehler);
    EXPECT_EQ(static_cast<int>(s.warum.grund), static_cast<int>(Grund::dateiSchreibgeschuetzt));
    EXPECT_EQ(lesen(ort("offen/bild.bmp")), QByteArray("bild.bmp"));
}

// A file of someone else's that the user may write, in the user's folder:
// its owner cannot be handed to a new file, so the file itself is written.
TEST_F(AlsNutzer, FremdeDateiBehaeltIhrenEigentuemer) {
    // The root-owned 0666 file lies in the user's folder offen. A new file from the helper could
    // not be given owner root, so the save must write into the file, keeping uid 0, mode 0666, and
    // leaving no temp files.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of someone else's";
    hilfe::anlegen(ort("offen"), {"bild.bmp"});
    const QByteArray pfad = QFile::encodeName(ort("offen/bild.bmp"));
    ASSERT_EQ(::chmod(pfad.constData(), 0666), 0);
    const Speicherung s = hilfe::schreiben(m_zugang, ort("offen/bild.bmp"), m_neu);
    ASSERT_EQ(s.art, Speicherung::gespeichert) << s.warum.nummer;
    EXPECT_EQ(stand(ort("offen/bild.bmp")).st_uid, 0u);
    EXPECT_EQ(stand(ort("offen/bild.bmp")).st_mode & 07777, 0666u);
    EXPECT_EQ(lesen(ort("offen/bild.bmp")), m_neu);
    EXPECT_TRUE(zwischendateien(ort("offen")).isEmpty());
}

// --- A helper that dies in the middle of a write ---------------------------------------

struct Tod {
    const char* name;
    const char* schritt;  // the step (helfer::Schritt) the helper dies at
    int mal;              // at its n-th touch
};
void PrintTo(const Tod& t, std::ostream* os) { *os << t.name; }

// Built from m_zugang, which the Schreiben base already holds.
class HelferStirbt : public Schreiben, public ::testing::WithParamInterface<Tod> {
protected:
    hilfe::Haenger m_haenger{m_zugang};
};

// The content is larger than one part, so the "teil" row, which dies at its second touch, reaches
// that step.
TEST_P(HelferStirbt, NichtsBleibtLiegenUndDasBildIstNichtGespeichert) {
    hilfe::anlegen(ort(), {"sub/", "sub/Bild.bmp"});
    m_haenger.sterbenBei(QString::fromUtf8(GetParam().schritt), GetParam().mal);
    // Three parts of a mebibyte and a bit.
    const QByteArray neu(3 * 1024 * 1024 + 5, 'q');
    const Speicherung s = hilfe::schreiben(m_zugang, ort("sub/Bild.bmp"), neu);
    // The helper's log is attached to each failure so the step it died at can be seen.
    EXPECT_EQ(s.art, Speicherung::fehler) << m_haenger.protokoll();
    EXPECT_EQ(s.warum.quelle, Ursache::Quelle::helferEnde) << m_haenger.protokoll();
    // Waits up to 5000 ms for the temporary files to be gone rather than requiring it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return zwischendateien(ort("sub")).isEmpty(); }, 5000))
        << zwischendateien(ort("sub")).join(' ').toStdString();
    EXPECT_EQ(lesen(ort("sub/Bild.bmp")), QByteArray("sub/Bild.bmp"));
    // The next write has a helper that works.
    EXPECT_EQ(hilfe::schreiben(m_zugang, ort("sub/Neu.bmp"), m_neu).art, Speicherung::gespeichert);
}

INSTANTIATE_TEST_SUITE_P(
    Schritte, HelferStirbt,
    ::testing::Values(Tod{"beim Ziel", "ziel", 1}, Tod{"vor der Zwischendatei", "zwischendatei", 1},
                      Tod{"nach dem ersten Teil", "teil", 2}, Tod{"vor dem Schliessen", "schliessen", 1},
                      Tod{"beim Umbenennen", "umbenennen", 1}),
    tabelle::NachName{});

// --- Starting the helper ---------------------------------------------------------------------

TEST_F(Schreiben, FehlenderHelferNenntPfadUndGrund) {
    // Points the helper at a path that does not exist and captures stderr. The result must be
    // helferFehlt with ENOENT, and the error output must contain both the path and strerror's text
    // for ENOENT. No file may be created.
    const QString fehlt = ort("kein/varnoth-datei");
    m_zugang.helferSetzen({fehlt});
    testing::internal::CaptureStderr();
    const Speicherung s = hilfe::schreiben(m_zugang, ort("bild.bmp"), m_neu);
    const std::string fehlerausgabe = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.art, Speicherung::fehler);
    EXPECT_EQ(s.warum.quelle, Ursache::Quelle::helferFehlt);
    EXPECT_EQ(s.warum.nummer, ENOENT);
    EXPECT_NE(fehlerausgabe.find(fehlt.toStdString()), std::string::npos) << fehlerausgabe;
    EXPECT_NE(fehlerausgabe.find(std::strerror(ENOENT)), std::string::npos) << fehlerausgabe;
    EXPECT_FALSE(QFile::exists(ort("bild.bmp")));
}

// A helper from another build is refused both for writing and for listing, with fremderHelfer, and
// no target or temp file appears.
TEST_F(Schreiben, HelferEinesAnderenBausWirdAbgewiesen) {
    hilfe::Haenger haenger(m_zugang);
    haenger.fremderBau();
    const Speicherung s = hilfe::schreiben(m_zugang, ort("bild.bmp"), m_neu);
    EXPECT_EQ(s.art, Speicherung::fehler);
    EXPECT_EQ(s.warum.quelle, Ursache::Quelle::fremderHelfer);
    const dateizugang::Auflistung p = m_zugang.auflisten(ort());
    EXPECT_EQ(p.art, dateizugang::Auflistung::fehler);
    EXPECT_EQ(p.warum.quelle, Ursache::Quelle::fremderHelfer);
    EXPECT_FALSE(QFile::exists(ort("bild.bmp")));
    EXPECT_TRUE(zwischendateien(ort()).isEmpty());
}

// The helper starts with no signal blocked, whatever the thread that
// starts it blocks.
TEST_F(Schreiben, HelferStartetOhneGesperrteSignale) {
    // SIGTERM and SIGHUP are blocked in this thread while the helper is set and first used.
    sigset_t sperre, alt;
    sigemptyset(&sperre);
    sigaddset(&sperre, SIGTERM);
    sigaddset(&sperre, SIGHUP);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &sperre, &alt), 0);
    m_zugang.helferSetzen(hilfe::umgebung(ort()).helfer);
    const auto art = m_zugang.auflisten(ort()).art;
    ::pthread_sigmask(SIG_SETMASK, &alt, nullptr);
    ASSERT_EQ(art, dateizugang::Auflistung::offen);
    // The helper's /proc status line SigBlk must be all zeros, meaning its blocked mask was not
    // taken from the thread that started it.
    QFile status(QStringLiteral("/proc/%1/status").arg(m_zugang.helferPid()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray text = status.readAll();
    EXPECT_TRUE(text.contains("SigBlk:\t0000000000000000")) << text.toStdString();
}

}  // namespace
