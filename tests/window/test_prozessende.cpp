// The real program with a file helper that never answers: asked to end, it
// ends within a second, whether the check still hangs or was given up.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/tabelle.h"

namespace {

struct Zeitpunkt {
    const char* name;
    bool nachDerFrist;  // the program has given the check up already
};
void PrintTo(const Zeitpunkt& z, std::ostream* os) { *os << z.name; }

// An installed-looking copy: bin/varnoth with the test helper as its
// libexec/varnoth/varnoth-datei; the helper hangs in the start folder.
class HaengenderHelfer : public ::testing::TestWithParam<Zeitpunkt> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        for (const char* o : {"bin", "libexec/varnoth/steuer", "start"}) ASSERT_TRUE(QDir(m_tmp.path()).mkpath(o));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VARNOTH_PROGRAMM), ort("bin/varnoth")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VARNOTH_TESTHELFER), ort("libexec/varnoth/varnoth-datei")));
        QFile haengen(ort("libexec/varnoth/steuer/haengen"));
        ASSERT_TRUE(haengen.open(QIODevice::WriteOnly));
        haengen.write(QFile::encodeName(ort("start")) + '\n');
    }
    void TearDown() override {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        // Lets the helper go: without its folder it stops hanging.
        QFile(ort("libexec/varnoth/steuer/frei")).open(QIODevice::WriteOnly);
    }
    QString ort(const QString& name) const { return m_tmp.path() + QLatin1Char('/') + name; }
    QString aufrufe() const {
        QFile f(ort("libexec/varnoth/steuer/aufrufe"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString ausgabe() const {
        QFile f(ort("ausgabe.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void starten() {
        const QByteArray programm = QFile::encodeName(ort("bin/varnoth"));
        const QByteArray start = QFile::encodeName(ort("start"));
        const QByteArray ausgabe = QFile::encodeName(ort("ausgabe.txt"));
        m_pid = ::fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0) {
            if (::chdir(start.constData()) != 0) ::_exit(120);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            FILE* aus = std::freopen(ausgabe.constData(), "w", stdout);
            if (!aus || ::dup2(::fileno(aus), 2) < 0) ::_exit(121);
            ::execl(programm.constData(), programm.constData(), static_cast<char*>(nullptr));
            ::_exit(122);
        }
    }

    QTemporaryDir m_tmp;
    pid_t m_pid = -1;
};

TEST_P(HaengenderHelfer, SigtermBeendetInnerhalbEinerSekunde) {
    starten();
    // The start place was asked for, and the helper hangs there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return aufrufe().contains(ort("start") + '\n'); }, 30000))
        << aufrufe().toStdString() << ausgabe().toStdString();
    if (GetParam().nachDerFrist) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return aufrufe().contains(QStringLiteral("verlassen ")); }, 30000))
            << aufrufe().toStdString() << ausgabe().toStdString();
    }

    ASSERT_EQ(::kill(m_pid, SIGTERM), 0);
    QElapsedTimer uhr;
    uhr.start();
    int status = 0;
    pid_t fertig = 0;
    while ((fertig = ::waitpid(m_pid, &status, WNOHANG)) == 0 && uhr.elapsed() < 10000) ::usleep(2000);
    const qint64 ms = uhr.elapsed();
    ASSERT_EQ(fertig, m_pid) << "still running after 10 s; " << ausgabe().toStdString();
    m_pid = -1;
    EXPECT_LT(ms, 1000) << ausgabe().toStdString();
    ASSERT_TRUE(WIFEXITED(status)) << ausgabe().toStdString();
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Zeitpunkte, HaengenderHelfer,
                         ::testing::Values(Zeitpunkt{"waehrend der Frist", false},
                                           Zeitpunkt{"nach der Frist", true}),
                         tabelle::NachName{});

// Writes to an X server that has gone must end the program through Qt, as
// every other way it loses the display does, not by SIGPIPE: the program
// ignores it from its start.
TEST_F(HaengenderHelfer, SigpipeWirdIgnoriert) {
    starten();
    ASSERT_TRUE(QTest::qWaitFor([&] { return aufrufe().contains(ort("start") + '\n'); }, 30000))
        << aufrufe().toStdString() << ausgabe().toStdString();
    const auto ignoriert = [](pid_t pid) {
        QFile f(QStringLiteral("/proc/%1/status").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& zeile : f.readAll().split('\n')) {
            if (zeile.startsWith("SigIgn:")) return (zeile.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGPIPE - 1)) & 1 ? 1 : 0;
        }
        return -1;
    };
    EXPECT_EQ(ignoriert(m_pid), 1);
}

}  // namespace
