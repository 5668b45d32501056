/*
 * Starts the test FUSE file system as a child process, its standard output and error appended to a
 * file in a control folder, then polls statfs every 5 ms until the mount point reports the FUSE
 * type, the child ends, or 10 s pass; a failure leaves a message in m_fehler and m_bereit false.
 * The destructor unmounts, plainly first, then detached, then through fusermount3, signals the
 * process where needed, and waits up to 10 s before SIGKILL. The path helpers join names to the
 * two temporary folders, and ausgabe reads the output back.
 */
#include "tests/dateizugang/fusefs.h"

#include <QFile>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Handed to posix_spawn and posix_spawnp so the spawned programs inherit the test's environment.
extern char** environ;

namespace hilfe {

namespace {

constexpr long fuseMagie = 0x65735546;  // FUSE_SUPER_MAGIC
// Bounds both the wait for the mount and the wait for the process to end; the timeout message in
// the constructor spells out the same 10 s.
constexpr auto frist = std::chrono::seconds(10);
constexpr auto takt = std::chrono::milliseconds(5);

// True only when statfs succeeds and reports the FUSE type; before the mount the folder reports
// the type of the file system it lies on.
bool gemountet(const QString& ort) {
    struct statfs s {};
    return ::statfs(QFile::encodeName(ort).constData(), &s) == 0 && s.f_type == fuseMagie;
}

// Text for error messages, e.g. an exit with code 1 gives "ended with status 1".
QString status(int s) {
    if (WIFEXITED(s)) return QStringLiteral("ended with status %1").arg(WEXITSTATUS(s));
    if (WIFSIGNALED(s)) return QStringLiteral("ended by signal %1").arg(WTERMSIG(s));
    return QStringLiteral("status %1").arg(s);
}

// Runs a program to its end; its exit status, or -1.
int ausfuehren(std::vector<std::string> argv) {
    // argv is taken by value, so data() gives writable buffers that live until the call returns;
    // the array must end with nullptr.
    std::vector<char*> a;
    for (std::string& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp searches PATH, so a bare name such as fusermount3 is found; a signal death also
    // yields -1.
    if (::posix_spawnp(&pid, a[0], nullptr, nullptr, a.data(), environ) != 0) return -1;
    int s = 0;
    // Retries a wait interrupted by a signal.
    while (::waitpid(pid, &s, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

}  // namespace

FuseOrdner::FuseOrdner(Sperren sperren) {
    // Nothing is spawned and m_pid stays -1, so the destructor has nothing to unmount or collect.
    if (!m_hinterlage.isValid() || !m_mountpunkt.isValid() || !m_steuer.isValid()) {
        m_fehler = QStringLiteral("no temporary folder");
        return;
    }
    const std::string ausgabeDatei = QFile::encodeName(m_steuer.filePath(QStringLiteral("ausgabe"))).toStdString();
    // -f keeps the file system in the foreground, so m_pid is the file system's own process;
    // nurFlock gives "modus=nur-flock,allow_other,..." as the option string.
    std::vector<std::string> argv{
        VARNOTH_TESTFS,
        QFile::encodeName(m_hinterlage.path()).toStdString(),
        QFile::encodeName(m_mountpunkt.path()).toStdString(),
        "-f",
        "-o",
        std::string("modus=") + (sperren == Sperren::nurFlock ? "nur-flock" : "nur-fcntl") +
            ",allow_other,default_permissions,fsname=varnoth_testfs"};
    std::vector<char*> a;
    for (std::string& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    // fd 1 is opened on the output file for appending and fd 2 duplicated onto it, so both streams
    // land where ausgabe() reads.
    posix_spawn_file_actions_t aktionen;
    ::posix_spawn_file_actions_init(&aktionen);
    ::posix_spawn_file_actions_addopen(&aktionen, 1, ausgabeDatei.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::posix_spawn_file_actions_adddup2(&aktionen, 1, 2);
    // posix_spawn returns the error number instead of setting errno, hence strerror(r).
    const int r = ::posix_spawn(&m_pid, a[0], &aktionen, nullptr, a.data(), environ);
    ::posix_spawn_file_actions_destroy(&aktionen);
    if (r != 0) {
        // Reset so the destructor neither signals nor waits for a process that never started.
        m_pid = -1;
        m_fehler = QStringLiteral("cannot start %1: %2")
                       .arg(QString::fromLocal8Bit(a[0]), QString::fromLocal8Bit(std::strerror(r)));
        return;
    }
    // The mount is there when the folder is a FUSE file system; a process
    // that ends first has failed.
    const auto ende = std::chrono::steady_clock::now() + frist;
    while (!gemountet(m_mountpunkt.path())) {
        int s = 0;
        // WNOHANG returns m_pid only once the child has ended; its status is collected here, so
        // m_pid is cleared.
        if (::waitpid(m_pid, &s, WNOHANG) == m_pid) {
            m_pid = -1;
            m_fehler = QStringLiteral("varnoth_testfs %1 before mounting (root and /dev/fuse needed): %2")
                           .arg(status(s), ausgabe());
            return;
        }
        // m_pid stays set: the destructor, seeing m_bereit false, sends SIGTERM and collects it.
        if (std::chrono::steady_clock::now() > ende) {
            m_fehler = QStringLiteral("%1 is no FUSE mount after 10 s: %2").arg(m_mountpunkt.path(), ausgabe());
            return;
        }
        std::this_thread::sleep_for(takt);
    }
    m_bereit = true;
}

FuseOrdner::~FuseOrdner() {
    const QByteArray ort = QFile::encodeName(m_mountpunkt.path());
    // A descriptor still open on the mount (a helper left behind) makes the
    // plain unmount busy: the mount is then detached, and the process told
    // to end, which it would not while the descriptor lives.
    bool beenden = !m_bereit;
    if (gemountet(m_mountpunkt.path()) && ::umount2(ort.constData(), 0) != 0) {
        beenden = true;
        // Each fallback runs only when the one before failed; the fusermount3 result is not
        // checked.
        if (::umount2(ort.constData(), MNT_DETACH) != 0) ausfuehren({"fusermount3", "-u", "-z", ort.toStdString()});
    }
    if (m_pid < 0) return;
    if (beenden) ::kill(m_pid, SIGTERM);
    // Unmounted, the process ends by itself.
    const auto ende = std::chrono::steady_clock::now() + frist;
    int s = 0;
    // waitpid returns 0 while the process runs; past the deadline SIGKILL and a blocking wait make
    // sure it is collected.
    while (::waitpid(m_pid, &s, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > ende) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &s, 0);
            break;
        }
        std::this_thread::sleep_for(takt);
    }
}

QString FuseOrdner::mountpunkt(const QString& name) const {
    // An empty name gives the folder itself; "bild.bmp" gives "<folder>/bild.bmp".
    return name.isEmpty() ? m_mountpunkt.path() : m_mountpunkt.path() + QLatin1Char('/') + name;
}

QString FuseOrdner::hinterlage(const QString& name) const {
    return name.isEmpty() ? m_hinterlage.path() : m_hinterlage.path() + QLatin1Char('/') + name;
}

QString FuseOrdner::ausgabe() const {
    QFile f(m_steuer.filePath(QStringLiteral("ausgabe")));
    // Empty when the output file cannot be opened, e.g. when the process never started.
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

}  // namespace hilfe
