#include "dateizugang/speicherdatei.h"

#include <cerrno>
#include <sys/mman.h>

namespace dateizugang {

Speicherdatei::Speicherdatei() : m_datei(::memfd_create("varnoth-bild", MFD_CLOEXEC)) {
    if (!m_datei) {
        m_fehler = errno;
        return;
    }
    // Buffered: an encoder writes a picture in thousands of small pieces.
    if (!m_geraet.open(m_datei.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        m_fehler = EIO;
        m_datei.schliessen();
    }
}

bool Speicherdatei::fertig() { return m_geraet.flush(); }

}  // namespace dateizugang
