#include "save/helfer/start.h"

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

namespace helfer {

void vorbereiten() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const pid_t eltern = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != eltern) std::_Exit(0);  // the program went before the line above
}

}  // namespace helfer
