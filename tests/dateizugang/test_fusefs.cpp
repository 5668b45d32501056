// The test file system with only one kind of lock (tests/fusefs): on its
// mount, the kind it keeps works and excludes a second open file
// description, and the other is refused with EINVAL.
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "tests/dateizugang/fusefs.h"
#include "tests/tabelle.h"

namespace {

using hilfe::FuseOrdner;

struct Art {
    const char* name;
    FuseOrdner::Sperren sperren;
    int fcntlFehler;  // errno of a first byte-range lock; 0 where it is granted
    int flockFehler;  // errno of a first flock; 0 where it is granted
};
void PrintTo(const Art& a, std::ostream* os) { *os << a.name; }

// errno of the call, 0 where it succeeded.
int fehlerVon(int r) { return r == 0 ? 0 : errno; }

std::string name(int nummer) { return nummer == 0 ? "granted" : std::strerror(nummer); }

// A write lock on the whole file, held by the open file description.
int ofdSperren(int fd) {
    struct flock f {};
    f.l_type = F_WRLCK;
    f.l_whence = SEEK_SET;
    return fehlerVon(::fcntl(fd, F_OFD_SETLK, &f));
}

int flockSperren(int fd) { return fehlerVon(::flock(fd, LOCK_EX | LOCK_NB)); }

class Sperrarten : public ::testing::TestWithParam<Art> {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a FUSE file system";
        ASSERT_TRUE(m_fs.bereit()) << m_fs.fehler().toStdString();
        const QByteArray datei = QFile::encodeName(m_fs.mountpunkt(QStringLiteral("bild.bmp")));
        m_erste = ::open(datei.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(m_erste, 0) << std::strerror(errno);
        m_zweite = ::open(datei.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(m_zweite, 0) << std::strerror(errno);
    }
    void TearDown() override {
        if (m_erste >= 0) ::close(m_erste);
        if (m_zweite >= 0) ::close(m_zweite);
    }

    FuseOrdner m_fs{GetParam().sperren};
    int m_erste = -1;
    int m_zweite = -1;
};

// A lock that is granted holds the second open file description off.
TEST_P(Sperrarten, NurDieEineArtWirktUndSchliesstAus) {
    const Art& a = GetParam();
    const int fcntlErste = ofdSperren(m_erste);
    EXPECT_EQ(fcntlErste, a.fcntlFehler) << "F_OFD_SETLK: " << name(fcntlErste);
    if (fcntlErste == 0) {
        const int zweite = ofdSperren(m_zweite);
        EXPECT_EQ(zweite, EAGAIN) << "second F_OFD_SETLK: " << name(zweite);
    }
    const int flockErste = flockSperren(m_erste);
    EXPECT_EQ(flockErste, a.flockFehler) << "flock: " << name(flockErste);
    if (flockErste == 0) {
        const int zweite = flockSperren(m_zweite);
        EXPECT_EQ(zweite, EWOULDBLOCK) << "second flock: " << name(zweite);
    }
    // Written through the mount, the bytes are in the backing folder.
    ASSERT_EQ(::pwrite(m_erste, "bild", 4, 0), 4) << std::strerror(errno);
    QFile hinten(m_fs.hinterlage(QStringLiteral("bild.bmp")));
    ASSERT_TRUE(hinten.open(QIODevice::ReadOnly));
    EXPECT_EQ(hinten.readAll(), QByteArray("bild"));
}

INSTANTIATE_TEST_SUITE_P(Fusefs, Sperrarten,
                         ::testing::Values(Art{"nurFlock", FuseOrdner::Sperren::nurFlock, EINVAL, 0},
                                           Art{"nurFcntl", FuseOrdner::Sperren::nurFcntl, 0, EINVAL}),
                         tabelle::NachName{});

}  // namespace
