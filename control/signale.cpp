#include "control/signale.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace haupt_mod {
namespace {

// The one piece of state outside an object: a signal handler can reach
// nothing else. [0] is written by the handler, [1] read by the event loop.
int g_paar[2] = {-1, -1};

void aufSignal(int) {
    const int gesichert = errno;  // write() may change it under the interrupted code
    const char c = 1;
    // Non-blocking: with the buffer full a quit is already pending anyway.
    [[maybe_unused]] const ssize_t n = ::write(g_paar[0], &c, 1);
    errno = gesichert;
}

void nichtBlockierend(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

SignalEnde::SignalEnde() {
    if (g_paar[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_paar) != 0) {
            qWarning("Varnoth: kein Socketpaar fuer Signale, errno %d", errno);
            return;
        }
        nichtBlockierend(g_paar[0]);
        nichtBlockierend(g_paar[1]);
    }

    m_melder = new QSocketNotifier(g_paar[1], QSocketNotifier::Read, this);
    connect(m_melder, &QSocketNotifier::activated, this, [this] {
        char puffer[16];
        while (::read(g_paar[1], puffer, sizeof puffer) > 0) {
        }
        m_angefordert = true;
        // exit(), not quit(): it ends modal loops too and cannot be refused
        // by a window, just like the command Prog. Ende.
        QCoreApplication::exit(0);
    });

    // Every write of the program says when its reader has gone (the file
    // helper's socket is written with MSG_NOSIGNAL anyway): a lost X server
    // then always ends the program through Qt's own way, never by SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);

    struct sigaction sa {};
    sa.sa_handler = &aufSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT}) ::sigaction(sig, &sa, nullptr);
}

SignalEnde::~SignalEnde() {
    // Back to the default: a signal after this ends the process at once.
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace haupt_mod
