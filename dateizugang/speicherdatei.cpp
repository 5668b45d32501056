#include "dateizugang/speicherdatei.h"

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

namespace dateizugang {

Speicherdatei::Speicherdatei() {
    m_fd = ::memfd_create("varnoth-bild", MFD_CLOEXEC);
    if (m_fd < 0) {
        m_fehler = errno;
        return;
    }
    // Unbuffered: what was written is in the file when it goes.
    if (!m_geraet.open(m_fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        m_fehler = EIO;
        ::close(m_fd);
        m_fd = -1;
    }
}

Speicherdatei::~Speicherdatei() {
    m_geraet.close();
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace dateizugang
