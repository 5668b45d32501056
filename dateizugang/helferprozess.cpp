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
#include <utility>
#include <vector>

#include "dateizugang/dateisenden.h"
#include "dateizugang/namen.h"

namespace dateizugang {

namespace {

// Reads the non-blocking fd until it has nothing more for now, each piece
// to dazu; true once it has ended (closed, or broken).
template <class F>
bool lesenBisLeer(int fd, F&& dazu) {
    char puffer[1 << 16];
    for (;;) {
        const ssize_t r = ::read(fd, puffer, sizeof puffer);
        if (r > 0) {
            dazu(puffer, static_cast<std::size_t>(r));
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        return !(r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }
}

}  // namespace

protokoll::Datei Helferprozess::programmOeffnen(const QString& pfad) {
    // Without /proc the kernel cannot run a file by its descriptor.
    if (pfad.isEmpty() || ::access("/proc/self/fd", X_OK) != 0) return protokoll::Datei();
    // A reference only (O_PATH): nothing is read, and it is enough to run.
    // Above the standard descriptors, whatever the program was started with.
    const protokoll::Datei d(::open(namen::zuBytes(pfad).constData(), O_PATH | O_CLOEXEC));
    return protokoll::Datei(d ? ::fcntl(d.fd(), F_DUPFD_CLOEXEC, 10) : -1);
}

std::unique_ptr<Helferprozess> Helferprozess::starten(const QStringList& befehl, int programm, int& fehler) {
    fehler = befehl.isEmpty() ? ENOENT : 0;
    if (fehler) return nullptr;
    std::vector<QByteArray> teile;
    for (const QString& t : befehl) teile.push_back(namen::zuBytes(t));
    const auto nichtGestartet = [&teile](int e) {
        std::fprintf(stderr, "varnoth: Datei-Helfer %s nicht gestartet: %s\n", teile[0].constData(),
                     std::strerror(e));
    };
    // The way in is a socket, so that a write to a helper that has gone
    // fails (MSG_NOSIGNAL) instead of ending the program with SIGPIPE, and
    // the picture's memory file can go along. Its standard error is a pipe
    // of the program's: a helper left behind never holds a terminal or a
    // caller's pipe open.
    int hin[2] = {-1, -1}, her[2] = {-1, -1}, fehlerweg[2] = {-1, -1};
    const bool offen = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, hin) == 0 &&
                       ::pipe2(her, O_CLOEXEC) == 0 && ::pipe2(fehlerweg, O_CLOEXEC) == 0;
    fehler = offen ? 0 : errno;
    // The helper's ends close when it has them, the program's go to it.
    const protokoll::Datei seine[] = {protokoll::Datei(hin[0]), protokoll::Datei(her[1]),
                                      protokoll::Datei(fehlerweg[1])};
    protokoll::Datei unsere[] = {protokoll::Datei(hin[1]), protokoll::Datei(her[0]), protokoll::Datei(fehlerweg[0])};
    if (!offen) {
        nichtGestartet(fehler);
        return nullptr;
    }
    std::vector<char*> argv;
    for (QByteArray& t : teile) argv.push_back(t.data());
    argv.push_back(nullptr);

    // The helper gets its three ways and nothing else of the program's: no
    // display connection, no terminal.
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    for (int i = 0; i < 3; ++i) posix_spawn_file_actions_adddup2(&aktionen, seine[i].fd(), i);
    // The executable opened at the program's start, as descriptor 3 of the
    // new process, which the kernel runs by its /proc name; the helper
    // closes it first thing.
    const char* pfad = argv[0];
    if (programm >= 0) {
        posix_spawn_file_actions_adddup2(&aktionen, programm, 3);
        posix_spawn_file_actions_addclosefrom_np(&aktionen, 4);
        pfad = "/proc/self/fd/3";
    } else {
        posix_spawn_file_actions_addclosefrom_np(&aktionen, 3);
    }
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
    pid_t pid = -1;
    const int r = ::posix_spawn(&pid, pfad, &aktionen, &merkmale, argv.data(), environ);
    posix_spawnattr_destroy(&merkmale);
    posix_spawn_file_actions_destroy(&aktionen);
    if (r != 0) {
        fehler = r;
        nichtGestartet(r);
        return nullptr;
    }
    auto h = std::unique_ptr<Helferprozess>(
        new Helferprozess(pid, std::move(unsere[0]), std::move(unsere[1]), std::move(unsere[2])));
    h->senden(protokoll::Hallo{std::string(protokoll::baukennung())});
    return h;
}

Helferprozess::Helferprozess(pid_t pid, protokoll::Datei hin, protokoll::Datei her, protokoll::Datei fehler)
    : m_pid(pid), m_hin(std::move(hin)), m_her(std::move(her)), m_fehler(std::move(fehler)) {
    for (int fd : {m_hin.fd(), m_her.fd(), m_fehler.fd()}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_leseMelder = new QSocketNotifier(m_her.fd(), QSocketNotifier::Read, this);
    connect(m_leseMelder, &QSocketNotifier::activated, this, &Helferprozess::lesenBereit);
    m_schreibMelder = new QSocketNotifier(m_hin.fd(), QSocketNotifier::Write, this);
    m_schreibMelder->setEnabled(false);
    connect(m_schreibMelder, &QSocketNotifier::activated, this, &Helferprozess::schreibenBereit);
    m_fehlerMelder = new QSocketNotifier(m_fehler.fd(), QSocketNotifier::Read, this);
    connect(m_fehlerMelder, &QSocketNotifier::activated, this, &Helferprozess::fehlerBereit);
}

Helferprozess::~Helferprozess() {
    beenden();
    m_her.schliessen();
    fehlerBereit();
    m_fehler.schliessen();
    // Collected if it has ended; otherwise whoever adopts it will.
    einsammeln();
}

bool Helferprozess::einsammeln() {
    if (m_eingesammelt) return true;
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == 0) return false;
    m_eingesammelt = true;
    if (r < 0) return true;
    // What it said last comes before how it ended.
    fehlerBereit();
    if (WIFSIGNALED(status)) {
        const char* name = ::sigabbrev_np(WTERMSIG(status));
        std::fprintf(stderr, "varnoth: Datei-Helfer (Prozess %d) durch Signal %d (SIG%s) beendet\n",
                     static_cast<int>(m_pid), WTERMSIG(status), name ? name : "?");
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "varnoth: Datei-Helfer (Prozess %d) mit Status %d beendet\n",
                     static_cast<int>(m_pid), WEXITSTATUS(status));
    }
    return true;
}

void Helferprozess::fehlerBereit() {
    if (!m_fehler) return;
    const bool ende =
        lesenBisLeer(m_fehler.fd(), [this](const char* d, std::size_t n) { m_fehlerZeile.append(d, n); });
    // Line by line, each marked as the helper's.
    std::size_t bei = 0;
    for (std::size_t nl; (nl = m_fehlerZeile.find('\n', bei)) != std::string::npos; bei = nl + 1) {
        std::fprintf(stderr, "varnoth-datei[%d]: %.*s\n", static_cast<int>(m_pid), static_cast<int>(nl - bei),
                     m_fehlerZeile.data() + bei);
    }
    m_fehlerZeile.erase(0, bei);
    if (ende || m_fehlerZeile.size() > 4096) {
        if (!m_fehlerZeile.empty())
            std::fprintf(stderr, "varnoth-datei[%d]: %s\n", static_cast<int>(m_pid), m_fehlerZeile.c_str());
        m_fehlerZeile.clear();
    }
    if (ende) {
        // Called from its own signal: it goes once that has returned.
        if (m_fehlerMelder) {
            m_fehlerMelder->setEnabled(false);
            m_fehlerMelder->deleteLater();
        }
        m_fehlerMelder = nullptr;
        m_fehler.schliessen();
    }
}

void Helferprozess::senden(const protokoll::Nachricht& n, int datei) {
    if (!m_hin) return;
    if (m_gesendet == m_ausgang.size()) {
        m_ausgang.clear();
        m_gesendet = 0;
    }
    if (datei >= 0) {
        // Kept open until it has gone, whatever the caller does with its own.
        protokoll::Datei kopie(::fcntl(datei, F_DUPFD_CLOEXEC, 3));
        if (kopie) m_dateien.emplace_back(m_ausgang.size(), std::move(kopie));
    }
    protokoll::verpacken(n, m_ausgang);
    schreibenBereit();
}

void Helferprozess::schreibenBereit() {
    while (m_hin && m_gesendet < m_ausgang.size()) {
        // A descriptor goes with the first byte of its message, so a send
        // stops short of the next one's message.
        std::size_t bis = m_ausgang.size();
        const bool mitDatei = !m_dateien.empty() && m_dateien.front().first == m_gesendet;
        if (!m_dateien.empty() && !mitDatei) bis = m_dateien.front().first;
        else if (m_dateien.size() > 1) bis = m_dateien[1].first;
        const ssize_t w = mitDateiSenden(m_hin.fd(), m_ausgang.data() + m_gesendet, bis - m_gesendet,
                                         mitDatei ? m_dateien.front().second.fd() : -1, MSG_NOSIGNAL);
        if (w > 0) {
            m_gesendet += static_cast<std::size_t>(w);
            if (mitDatei) m_dateien.pop_front();
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            // Gone; what it said first still counts (another build's greeting).
            nachsehen();
            beenden();
            m_tot = true;
            emit angekommen();
            return;
        }
    }
    if (m_schreibMelder) m_schreibMelder->setEnabled(m_hin && m_gesendet < m_ausgang.size());
}

void Helferprozess::nachsehen() {
    if (m_her && !m_tot) lesenBereit();
}

void Helferprozess::lesenBereit() {
    if (lesenBisLeer(m_her.fd(), [this](const char* d, std::size_t n) { m_leser.dazu(d, n); })) {
        // The end: it exited or closed its output.
        m_tot = true;
        m_leseMelder->setEnabled(false);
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
        if (!hallo || hallo->bau != protokoll::baukennung()) {
            m_fremd = true;
            kaputtMelden();
            return std::nullopt;
        }
        n = m_leser.naechste();
    }
    if (m_leser.kaputt()) m_tot = true;
    if (m_tot && m_fremd) return std::nullopt;
    return n;
}

void Helferprozess::kaputtMelden() {
    m_tot = true;
    beenden();
}

void Helferprozess::schliessen() {
    // What is still queued goes first if the pipe takes it now; the rest
    // does not matter to a helper that is told to stop.
    schreibenBereit();
    beenden();
}

void Helferprozess::beenden() {
    delete std::exchange(m_schreibMelder, nullptr);
    m_hin.schliessen();
    m_dateien.clear();
}

}  // namespace dateizugang
