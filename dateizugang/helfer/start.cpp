#include "dateizugang/helfer/start.h"

#include <csignal>
#include <unistd.h>

#include "dateizugang/helfer/zwischendatei.h"

namespace helfer {

void vorbereiten() {
    // Nothing of the starter's but the three standard ways: the program
    // hands over its executable as descriptor 3 to start it by.
    ::close_range(3, ~0U, 0);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    Zwischendatei::beiSignalAufraeumen();
}

}  // namespace helfer
