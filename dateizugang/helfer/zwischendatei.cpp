#include "dateizugang/helfer/zwischendatei.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace helfer {

namespace {

// Read by the signal handler: where the file is (the folder's descriptor
// and a fixed store for the name), and a flag set only once that is whole.
struct Ort {
    int ordner;
    char name[NAME_MAX + 1];
};
Ort g_pfad;
volatile std::sig_atomic_t g_gemerkt = 0;

void aufraeumen(int signal) {
    if (g_gemerkt) ::unlinkat(g_pfad.ordner, g_pfad.name, 0);
    ::_exit(128 + signal);
}

// The signals that end the helper and take the noted file along.
sigset_t endsignale() {
    sigset_t s;
    ::sigemptyset(&s);
    for (int n : {SIGTERM, SIGINT, SIGHUP}) ::sigaddset(&s, n);
    return s;
}

}  // namespace

Zwischendatei::Zwischendatei(int ordner, const std::string& name, mode_t rechte) : m_ordner(ordner), m_name(name) {
    if (!schlichterName(name) || name.size() > NAME_MAX) {
        m_fehler = EINVAL;
        return;
    }
    m_datei = Datei(::openat(ordner, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, rechte));
    if (!m_datei) {
        m_fehler = errno;
        return;
    }
    zuruecknehmen();
}

Zwischendatei::~Zwischendatei() {
    m_datei.schliessen();
    if (m_unser) ::unlinkat(m_ordner, m_name.c_str(), 0);
    loslassen();
}

int Zwischendatei::weggeben(const std::function<int()>& aufruf) {
    const sigset_t signale = endsignale();
    sigset_t vorher;
    ::pthread_sigmask(SIG_BLOCK, &signale, &vorher);
    const int nummer = aufruf() == 0 ? 0 : errno;
    if (nummer == 0) loslassen();
    ::pthread_sigmask(SIG_SETMASK, &vorher, nullptr);
    return nummer;
}

void Zwischendatei::loslassen() {
    m_unser = false;
    g_gemerkt = 0;
}

void Zwischendatei::zuruecknehmen() {
    m_unser = true;
    g_gemerkt = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_pfad.ordner = m_ordner;
    std::memcpy(g_pfad.name, m_name.c_str(), m_name.size() + 1);
    // The whole name is in the store before the handler may read it.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_gemerkt = 1;
}

bool Zwischendatei::schlichterName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void Zwischendatei::beiSignalAufraeumen() {
    struct sigaction a {};
    a.sa_handler = aufraeumen;
    a.sa_mask = endsignale();
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &a, nullptr);
}

}  // namespace helfer
