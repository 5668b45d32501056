#include "dateizugang/helfer/geprueft.h"

#include <cerrno>
#include <fcntl.h>

namespace helfer {

using protokoll::Grund;

bool gleicheDatei(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool wieGeprueft(const std::string& pfad, const struct stat* alt) {
    struct stat s {};
    if (::lstat(pfad.c_str(), &s) != 0) return alt == nullptr;
    return alt != nullptr && S_ISREG(s.st_mode) && gleicheDatei(s, *alt);
}

bool verweigert(int nummer) { return nummer == EACCES || nummer == EPERM; }

Datei wieGeprueftOeffnen(const std::string& pfad, const struct stat& alt, int& nummer, Grund& grund) {
    Datei datei(::open(pfad.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    nummer = datei ? 0 : errno;
    grund = Grund::keiner;
    struct stat s {};
    if (!datei) {
        // A link, a pipe no one reads, or nothing, where the file was.
        if (nummer == ELOOP || nummer == ENXIO || nummer == ENOENT) grund = Grund::zielVeraendert;
        else if (nummer == EWOULDBLOCK) grund = Grund::gesperrt;  // another program's lease
        else if (verweigert(nummer)) grund = Grund::dateiSchreibgeschuetzt;
        if (grund == Grund::zielVeraendert) nummer = 0;
        return datei;
    }
    if (::fstat(datei.fd(), &s) != 0 || !S_ISREG(s.st_mode) || !gleicheDatei(s, alt)) {
        nummer = 0;
        grund = Grund::zielVeraendert;
        return Datei();
    }
    // The file checked: from here on a write may wait for the medium.
    const int flags = ::fcntl(datei.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(datei.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        nummer = errno;
        return Datei();
    }
    return datei;
}

}  // namespace helfer
