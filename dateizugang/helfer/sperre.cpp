#include "dateizugang/helfer/sperre.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>

#include "dateizugang/helfer/aufloeser.h"

namespace helfer {

namespace {

using Uhr = std::chrono::steady_clock;

// Below the program's silence deadline (2 s), so that it hears why rather
// than giving up.
constexpr auto sperrfrist = std::chrono::milliseconds(1500);
constexpr auto sperrpause = std::chrono::milliseconds(20);
// While it waits, the program hears of the file this often.
constexpr auto lebenszeichen = std::chrono::milliseconds(500);

// One try: 0 (held now, or no lock exists here) or EAGAIN (another holds it).
int versuchen(int fd) {
    struct flock f {};
    f.l_type = F_WRLCK;
    f.l_whence = SEEK_SET;
    int r = 0;
    while ((r = ::fcntl(fd, F_OFD_SETLK, &f)) != 0 && errno == EINTR) {
    }
    if (r == 0) return 0;
    if (errno == EAGAIN || errno == EACCES) return EAGAIN;
    // Byte-range locks refused (EINVAL, ENOLCK, EOPNOTSUPP): the whole file.
    while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r != 0 && errno == EWOULDBLOCK) return EAGAIN;
    // Neither kind: written as every other program writes there.
    return 0;
}

}  // namespace

int sperren(int fd, const std::string& pfad, Aufloeser& pfade) {
    const Uhr::time_point anfang = Uhr::now();
    Uhr::time_point gemeldet = anfang;
    for (;;) {
        if (!pfade.beruehren(Schritt::sperren, pfad)) return EPIPE;
        if (versuchen(fd) == 0) return 0;
        const Uhr::time_point jetzt = Uhr::now();
        if (jetzt - anfang >= sperrfrist) return EAGAIN;
        // The program counts silence: it hears that the file is waited for.
        if (jetzt - gemeldet >= lebenszeichen) {
            if (!pfade.ankuendigen(pfad)) return EPIPE;
            gemeldet = jetzt;
        }
        const timespec pause{0, std::chrono::nanoseconds(sperrpause).count()};
        ::nanosleep(&pause, nullptr);
    }
}

}  // namespace helfer
