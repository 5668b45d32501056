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

int g_paar[2] = {-1, -1};  // [0] written by the handler, [1] read by the event loop
bool g_angefordert = false;

void aufSignal(int) {
    const int gesichert = errno;  // write() may change it under the interrupted code
    const char c = 1;
    // Non-blocking: with the buffer full a quit is already pending anyway.
    [[maybe_unused]] const ssize_t n = ::write(g_paar[0], &c, 1);
    errno = gesichert;
}

void nichtBlockierend(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

void beendenBeiSignal() {
    if (g_paar[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_paar) != 0) {
        qWarning("Varnoth: kein Socketpaar fuer Signale, errno %d", errno);
        return;
    }
    nichtBlockierend(g_paar[0]);
    nichtBlockierend(g_paar[1]);

    auto* melder =
        new QSocketNotifier(g_paar[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(melder, &QSocketNotifier::activated, melder, [] {
        char puffer[16];
        while (::read(g_paar[1], puffer, sizeof puffer) > 0) {
        }
        g_angefordert = true;
        // exit(), not quit(): it ends modal loops too and cannot be refused
        // by a window, just like the command Prog. Ende.
        QCoreApplication::exit(0);
    });

    struct sigaction sa {};
    sa.sa_handler = &aufSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT}) ::sigaction(sig, &sa, nullptr);
}

bool beendenAngefordert() { return g_angefordert; }

}  // namespace haupt_mod
