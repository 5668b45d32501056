#include "dateizugang/helfer/zwischendatei.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace helfer::zwischendatei {

namespace {

// Read by the signal handler: a fixed store, and a flag set only once the
// store holds a whole path.
char g_pfad[PATH_MAX];
volatile std::sig_atomic_t g_gemerkt = 0;

void aufraeumen(int signal) {
    if (g_gemerkt) ::unlink(g_pfad);
    ::_exit(128 + signal);
}

}  // namespace

void beiSignalAufraeumen() {
    struct sigaction a {};
    a.sa_handler = aufraeumen;
    ::sigemptyset(&a.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaddset(&a.sa_mask, s);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &a, nullptr);
}

void merken(const char* pfad) {
    g_gemerkt = 0;
    const std::size_t n = std::strlen(pfad);
    if (n >= sizeof g_pfad) return;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(g_pfad, pfad, n + 1);
    // The whole path is in the store before the handler may read it.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_gemerkt = 1;
}

void vergessen() { g_gemerkt = 0; }

}  // namespace helfer::zwischendatei
