#include "dateizugang/speicherdatei.h"

#include <cerrno>
#include <sys/mman.h>

namespace dateizugang {

Speicherdatei::Speicherdatei() : m_datei(::memfd_create("varnoth-bild", MFD_CLOEXEC)) {
    if (!m_datei) {
        m_fehler = errno;
        return;
    }
    // Unbuffered: what was written is in the file when it goes.
    if (!m_geraet.open(m_datei.fd(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        m_fehler = EIO;
        m_datei.schliessen();
    }
}

}  // namespace dateizugang
