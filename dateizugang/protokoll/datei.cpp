#include "dateizugang/protokoll/datei.h"

#include <cerrno>
#include <unistd.h>

namespace protokoll {

Datei::~Datei() { schliessen(); }

Datei& Datei::operator=(Datei&& d) noexcept {
    if (this != &d) {
        schliessen();
        m_fd = d.m_fd;
        d.m_fd = -1;
    }
    return *this;
}

int Datei::schliessen() {
    if (m_fd < 0) return 0;
    // Not again after EINTR: the descriptor is gone either way on Linux.
    const int r = ::close(m_fd);
    m_fd = -1;
    return r == 0 ? 0 : errno;
}

}  // namespace protokoll
