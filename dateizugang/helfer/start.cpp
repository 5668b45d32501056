#include "dateizugang/helfer/start.h"

#include <csignal>

#include "dateizugang/helfer/zwischendatei.h"

namespace helfer {

void vorbereiten() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    zwischendatei::beiSignalAufraeumen();
}

}  // namespace helfer
