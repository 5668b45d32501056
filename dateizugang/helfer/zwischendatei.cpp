#include "dateizugang/helfer/zwischendatei.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

#include "dateizugang/helfer/pfadtext.h"

namespace helfer {

namespace {

// Read by the signal handler: a fixed store, and a flag set only once the
// store holds a whole path. A path longer than the store is not noted: it
// is left to the normal ways of removing it.
char g_pfad[PATH_MAX];
volatile std::sig_atomic_t g_gemerkt = 0;

void aufraeumen(int signal) {
    if (g_gemerkt) ::unlink(g_pfad);
    ::_exit(128 + signal);
}

void merken(const std::string& pfad) {
    g_gemerkt = 0;
    if (pfad.size() >= sizeof g_pfad) return;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(g_pfad, pfad.c_str(), pfad.size() + 1);
    // The whole path is in the store before the handler may read it.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_gemerkt = 1;
}

}  // namespace

Zwischendatei::Zwischendatei(const std::string& ordner, const std::string& name, mode_t rechte)
    : m_pfad(darin(ordner, name)) {
    if (!schlichterName(name)) {
        m_fehler = EINVAL;
        return;
    }
    m_datei = Datei(::open(m_pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, rechte));
    if (!m_datei) {
        m_fehler = errno;
        return;
    }
    zuruecknehmen();
}

Zwischendatei::~Zwischendatei() {
    m_datei.schliessen();
    if (m_unser) ::unlink(m_pfad.c_str());
    loslassen();
}

void Zwischendatei::loslassen() {
    m_unser = false;
    g_gemerkt = 0;
}

void Zwischendatei::zuruecknehmen() {
    m_unser = true;
    merken(m_pfad);
}

bool Zwischendatei::schlichterName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void Zwischendatei::beiSignalAufraeumen() {
    struct sigaction a {};
    a.sa_handler = aufraeumen;
    ::sigemptyset(&a.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaddset(&a.sa_mask, s);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &a, nullptr);
}

}  // namespace helfer
