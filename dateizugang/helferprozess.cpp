#include "dateizugang/helferprozess.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "dateizugang/namen.h"

namespace dateizugang {

namespace {

void zu(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

std::unique_ptr<Helferprozess> Helferprozess::starten(const QStringList& befehl, int& fehler) {
    fehler = 0;
    if (befehl.isEmpty()) {
        fehler = ENOENT;
        return nullptr;
    }
    // The way in is a socket, so that a write to a helper that has gone
    // fails (MSG_NOSIGNAL) instead of ending the program with SIGPIPE, and
    // the picture's memory file can go along.
    int hin[2], her[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, hin) != 0) {
        fehler = errno;
    } else if (::pipe2(her, O_CLOEXEC) != 0) {
        fehler = errno;
        ::close(hin[0]);
        ::close(hin[1]);
    }
    std::vector<QByteArray> teile;
    for (const QString& t : befehl) teile.push_back(namen::zuBytes(t));
    if (fehler != 0) {
        std::fprintf(stderr, "varnoth: Datei-Helfer %s nicht gestartet: %s\n", teile[0].constData(),
                     std::strerror(fehler));
        return nullptr;
    }
    std::vector<char*> argv;
    for (QByteArray& t : teile) argv.push_back(t.data());
    argv.push_back(nullptr);

    // The helper gets the two pipes and nothing else of the program's: no
    // display connection, no terminal output a caller may be waiting on.
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_adddup2(&aktionen, hin[0], 0);
    posix_spawn_file_actions_adddup2(&aktionen, her[1], 1);
    posix_spawn_file_actions_addopen(&aktionen, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&aktionen, 3);
    // A process group of its own: Ctrl+C in the terminal ends the program,
    // which lets the helper go; it does not kill the helper mid-write. No
    // signal blocked, none ignored (the program ignores SIGPIPE), whatever
    // thread starts it.
    posix_spawnattr_t merkmale;
    posix_spawnattr_init(&merkmale);
    sigset_t keine, alle;
    sigemptyset(&keine);
    sigfillset(&alle);
    posix_spawnattr_setsigmask(&merkmale, &keine);
    posix_spawnattr_setsigdefault(&merkmale, &alle);
    posix_spawnattr_setflags(&merkmale, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&merkmale, 0);
    pid_t kennung = -1;
    const int r = ::posix_spawn(&kennung, argv[0], &aktionen, &merkmale, argv.data(), environ);
    posix_spawnattr_destroy(&merkmale);
    posix_spawn_file_actions_destroy(&aktionen);
    ::close(hin[0]);
    ::close(her[1]);
    if (r != 0) {
        ::close(hin[1]);
        ::close(her[0]);
        fehler = r;
        std::fprintf(stderr, "varnoth: Datei-Helfer %s nicht gestartet: %s\n", argv[0], std::strerror(r));
        return nullptr;
    }
    auto h = std::unique_ptr<Helferprozess>(new Helferprozess(kennung, hin[1], her[0]));
    h->senden(protokoll::Hallo{std::string(protokoll::baukennung())});
    return h;
}

Helferprozess::Helferprozess(pid_t kennung, int hin, int her)
    : m_kennung(kennung), m_hin(hin), m_her(her) {
    for (int fd : {m_hin, m_her}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_leseMelder = new QSocketNotifier(m_her, QSocketNotifier::Read, this);
    connect(m_leseMelder, &QSocketNotifier::activated, this, &Helferprozess::lesenBereit);
    m_schreibMelder = new QSocketNotifier(m_hin, QSocketNotifier::Write, this);
    m_schreibMelder->setEnabled(false);
    connect(m_schreibMelder, &QSocketNotifier::activated, this, &Helferprozess::schreibenBereit);
}

Helferprozess::~Helferprozess() {
    beenden();
    zu(m_her);
    // Collected if it has ended; otherwise whoever adopts it will.
    ::waitpid(m_kennung, nullptr, WNOHANG);
}

void Helferprozess::senden(const protokoll::Nachricht& n, int datei) {
    if (m_hin < 0) return;
    if (m_gesendet == m_ausgang.size()) {
        m_ausgang.clear();
        m_gesendet = 0;
    }
    if (datei >= 0) {
        // Kept open until it has gone, whatever the caller does with its own.
        const int kopie = ::fcntl(datei, F_DUPFD_CLOEXEC, 3);
        if (kopie >= 0) m_dateien.emplace_back(m_ausgang.size(), kopie);
    }
    protokoll::verpacken(n, m_ausgang);
    schreibenBereit();
}

void Helferprozess::schreibenBereit() {
    while (m_hin >= 0 && m_gesendet < m_ausgang.size()) {
        // A descriptor goes with the first byte of its message, so a send
        // stops short of the next one's message.
        std::size_t bis = m_ausgang.size();
        const bool mitDatei = !m_dateien.empty() && m_dateien.front().first == m_gesendet;
        if (!m_dateien.empty() && !mitDatei) bis = m_dateien.front().first;
        else if (m_dateien.size() > 1) bis = m_dateien[1].first;
        const ssize_t w = protokoll::mitDateiSenden(m_hin, m_ausgang.data() + m_gesendet, bis - m_gesendet,
                                                    mitDatei ? m_dateien.front().second : -1, MSG_NOSIGNAL);
        if (w > 0) {
            m_gesendet += static_cast<std::size_t>(w);
            if (mitDatei) {
                ::close(m_dateien.front().second);
                m_dateien.pop_front();
            }
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            beenden();
            m_tot = true;
            emit angekommen();
            return;
        }
    }
    if (m_schreibMelder) m_schreibMelder->setEnabled(m_hin >= 0 && m_gesendet < m_ausgang.size());
}

void Helferprozess::nachsehen() {
    if (m_her >= 0 && !m_tot) lesenBereit();
}

void Helferprozess::lesenBereit() {
    char puffer[1 << 16];
    for (;;) {
        const ssize_t r = ::read(m_her, puffer, sizeof puffer);
        if (r > 0) {
            m_leser.dazu(puffer, static_cast<std::size_t>(r));
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // The end: it exited or closed its output.
        m_tot = true;
        m_leseMelder->setEnabled(false);
        break;
    }
    if (m_leser.kaputt()) m_tot = true;
    emit angekommen();
}

std::optional<protokoll::Nachricht> Helferprozess::naechste() {
    auto n = m_leser.naechste();
    if (n && !m_begruesst) {
        // Its first word says which build it is; one of another build is
        // not listened to.
        const auto* hallo = std::get_if<protokoll::Hallo>(&*n);
        m_begruesst = true;
        if (!hallo || hallo->kennung != protokoll::baukennung()) {
            m_fremd = true;
            m_tot = true;
            beenden();
            return std::nullopt;
        }
        n = m_leser.naechste();
    }
    if (m_leser.kaputt()) m_tot = true;
    if (m_tot && m_fremd) return std::nullopt;
    return n;
}

void Helferprozess::schliessen() {
    // What is still queued goes first if the pipe takes it now; the rest
    // does not matter to a helper that is told to stop.
    schreibenBereit();
    beenden();
}

void Helferprozess::beenden() {
    if (m_schreibMelder) {
        delete m_schreibMelder;
        m_schreibMelder = nullptr;
    }
    zu(m_hin);
    for (auto& [bei, fd] : m_dateien) ::close(fd);
    m_dateien.clear();
}

}  // namespace dateizugang
