#include "dateizugang/helferdatei.h"

#include <fcntl.h>
#include <unistd.h>

#include "dateizugang/namen.h"

namespace dateizugang {

Helferdatei::~Helferdatei() {
    if (m_fd >= 0) ::close(m_fd);
}

void Helferdatei::oeffnen(const QString& pfad) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    // Without /proc the kernel cannot run a file by its descriptor.
    if (pfad.isEmpty() || ::access("/proc/self/fd", X_OK) != 0) return;
    // A reference only (O_PATH): nothing is read, and it is enough to run.
    // Above the standard descriptors, whatever the program was started with.
    const int fd = ::open(namen::zuBytes(pfad).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0) return;
    m_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
}

}  // namespace dateizugang
