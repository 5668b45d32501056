#include "dateizugang/helfer/geprueft.h"

#include <cerrno>
#include <fcntl.h>
#include <utility>

namespace helfer {

bool gleicheDatei(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool wieGeprueft(int ordner, const std::string& name, const struct stat* alt) {
    struct stat s {};
    if (::fstatat(ordner, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0) return alt == nullptr;
    return alt != nullptr && S_ISREG(s.st_mode) && gleicheDatei(s, *alt);
}

bool verweigert(int nummer) { return nummer == EACCES || nummer == EPERM; }

Datei wieGeprueftOeffnen(int ordner, const std::string& name, const struct stat& alt, int& nummer) {
    Datei datei(::openat(ordner, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    nummer = datei ? 0 : errno;
    struct stat s {};
    // A link, a pipe no one reads, nothing, or another file where the file was.
    if (nummer == ELOOP || nummer == ENXIO || nummer == ENOENT ||
        (datei && (::fstat(datei.fd(), &s) != 0 || !S_ISREG(s.st_mode) || !gleicheDatei(s, alt))))
        nummer = ESTALE;
    // The file checked: from here on a write may wait for the medium.
    const int flags = nummer == 0 ? ::fcntl(datei.fd(), F_GETFL) : 0;
    if (nummer == 0 && (flags < 0 || ::fcntl(datei.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0)) nummer = errno;
    return nummer == 0 ? std::move(datei) : Datei();
}

}  // namespace helfer
