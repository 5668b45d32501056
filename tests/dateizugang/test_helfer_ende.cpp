// The file helper when the program goes in the middle of a write: the
// temporary file does not stay behind beside the user's pictures, whether
// the program just ends or the session ends both with SIGTERM or SIGHUP.
// The program is a child process of the test that starts the helper, sends
// it a write and goes once the helper is at work on it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "dateizugang/dateisenden.h"
#include "dateizugang/protokoll/protokoll.h"
#include "tests/dateizugang/hilfe.h"
#include "tests/tabelle.h"

namespace {

struct Weggang {
    const char* name;
    int signal;  // sent to the helper as the program goes; 0 for none
};
void PrintTo(const Weggang& w, std::ostream* os) { *os << w.name; }

constexpr char zwischenName[] = ".varnoth-00000000000000aa.tmp";

// Whether the bytes in puffer[0, n) hold the string s.
bool enthaelt(const char* puffer, std::size_t n, const char* s, std::size_t l) {
    for (std::size_t i = 0; i + l <= n; ++i) {
        std::size_t j = 0;
        while (j < l && puffer[i + j] == s[j]) ++j;
        if (j == l) return true;
    }
    return false;
}

class ProgrammGeht : public ::testing::TestWithParam<Weggang>, protected hilfe::Testordner {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        ASSERT_TRUE(m_steuer.isValid());
        // The temporary file hangs at its first touch once it is written.
        QFile muster(m_steuer.filePath(QStringLiteral("haengenMuster")));
        ASSERT_TRUE(muster.open(QIODevice::WriteOnly));
        muster.write("/.varnoth-");
    }

    // The program: starts the helper, asks for the write, waits until the
    // helper says it touches the temporary file (it has written it and
    // hangs there), sends it the signal, and ends. Only calls that are safe
    // after fork() in a process with threads.
    void programmLaufen(int signal) {
        const QByteArray helfer = QFile::encodeName(hilfe::testhelfer());
        const QByteArray steuer = QFile::encodeName(m_steuer.path());
        // The program's greeting, then the write; the picture goes along
        // as a memory file.
        const std::string hallo = protokoll::verpacken(protokoll::Hallo{std::string(protokoll::baukennung())});
        const std::string anfrage = protokoll::verpacken(protokoll::Schreiben{
            QFile::encodeName(ort(QStringLiteral("Bild.bmp"))).toStdString(), zwischenName, {}, {}});
        const int bild = ::memfd_create("bild", MFD_CLOEXEC);
        ASSERT_GE(bild, 0);
        const std::string bytes(300000, 'b');
        ASSERT_EQ(::write(bild, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        char* argv[] = {const_cast<char*>(helfer.constData()), const_cast<char*>("--steuer"),
                        const_cast<char*>(steuer.constData()), nullptr};
        int hin[2], her[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, hin), 0);
        ASSERT_EQ(::pipe(her), 0);
        const pid_t programm = ::fork();
        ASSERT_GE(programm, 0);
        if (programm == 0) {
            const pid_t h = ::fork();
            if (h == 0) {
                ::dup2(hin[0], 0);
                ::dup2(her[1], 1);
                for (int fd : {hin[0], hin[1], her[0], her[1]}) ::close(fd);
                ::execv(argv[0], argv);
                ::_exit(127);
            }
            ::close(hin[0]);
            ::close(her[1]);
            if (h < 0 || ::write(hin[1], hallo.data(), hallo.size()) != static_cast<ssize_t>(hallo.size()))
                ::_exit(2);
            if (dateizugang::mitDateiSenden(hin[1], anfrage.data(), anfrage.size(), bild, 0) !=
                static_cast<ssize_t>(anfrage.size()))
                ::_exit(2);
            char puffer[1 << 16];
            std::size_t n = 0;
            bool gesehen = false;
            while (!gesehen && n < sizeof puffer) {
                pollfd p{her[0], POLLIN, 0};
                if (::poll(&p, 1, 10000) <= 0) ::_exit(3);
                const ssize_t r = ::read(her[0], puffer + n, sizeof puffer - n);
                if (r <= 0) ::_exit(4);
                n += static_cast<std::size_t>(r);
                gesehen = enthaelt(puffer, n, zwischenName, sizeof zwischenName - 1);
            }
            if (!gesehen) ::_exit(5);
            if (signal != 0) ::kill(h, signal);
            ::_exit(0);
        }
        for (int fd : {hin[0], hin[1], her[0], her[1], bild}) ::close(fd);
        int status = -1;
        ASSERT_EQ(::waitpid(programm, &status, 0), programm);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the program did not see the helper at the temporary file";
    }

    QTemporaryDir m_steuer;
};

TEST_P(ProgrammGeht, ZwischendateiBleibtNichtLiegen) {
    programmLaufen(GetParam().signal);
    // Without a signal the helper is still at the temporary file; then the
    // medium answers again.
    if (GetParam().signal == 0) {
        ASSERT_EQ(zwischendateien(), QStringList{zwischenName});
    }
    QFile frei(m_steuer.filePath(QStringLiteral("frei")));
    ASSERT_TRUE(frei.open(QIODevice::WriteOnly));
    frei.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return zwischendateien().isEmpty(); }, 5000))
        << zwischendateien().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(ort(QStringLiteral("Bild.bmp"))));
}

INSTANTIATE_TEST_SUITE_P(Arten, ProgrammGeht,
                         ::testing::Values(Weggang{"Programm endet", 0},
                                           Weggang{"Sitzung endet mit SIGTERM", SIGTERM},
                                           Weggang{"Terminal schliesst mit SIGHUP", SIGHUP}),
                         tabelle::NachName{});

}  // namespace
