#include "dateizugang/helfer/umbenennung.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "dateizugang/protokoll/datei.h"
#include "dateizugang/helfer/geprueft.h"
#include "dateizugang/helfer/pfadtext.h"
#include "dateizugang/helfer/zwischendatei.h"

namespace helfer {

namespace {

// The file system does not know the call or its flag.
bool fehlt(int nummer) { return nummer == EINVAL || nummer == ENOSYS || nummer == EOPNOTSUPP; }

// An existing target: the two names swapped, or a plain rename (no swap).
int tauschen(const Umbenennung::Aufrufe& a, Zwischendatei& zwischen, const std::string& ziel,
             const struct stat& alt) {
    const char* von = zwischen.pfad().c_str();
    if (a.renameat2(AT_FDCWD, von, AT_FDCWD, ziel.c_str(), RENAME_EXCHANGE) != 0) {
        if (!fehlt(errno)) return errno;
        if (a.rename(von, ziel.c_str()) != 0) return errno;
        zwischen.loslassen();
        return 0;
    }
    // The old file stands at the temporary name now, and goes as a rename
    // would have taken it; anything else was put in its place in the moment
    // since the last look, and gets its name back.
    const bool alterDa = wieGeprueft(zwischen.pfad(), &alt);
    zwischen.loslassen();
    if (alterDa) {
        ::unlink(von);
        return 0;
    }
    if (a.renameat2(AT_FDCWD, von, AT_FDCWD, ziel.c_str(), RENAME_EXCHANGE) == 0) zwischen.zuruecknehmen();
    return ESTALE;
}

// A new target: a rename that replaces nothing; else a second name, never
// made over another file (NFS), then the first goes; else a plain rename.
int hinstellen(const Umbenennung::Aufrufe& a, Zwischendatei& zwischen, const std::string& ziel) {
    const char* von = zwischen.pfad().c_str();
    int nummer = a.renameat2(AT_FDCWD, von, AT_FDCWD, ziel.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (fehlt(nummer)) {
        nummer = a.link(von, ziel.c_str()) == 0 ? 0 : errno;
        if (nummer == 0) ::unlink(von);
        else if (nummer != EEXIST) nummer = a.rename(von, ziel.c_str()) == 0 ? 0 : errno;
    }
    if (nummer == EEXIST) return ESTALE;
    if (nummer == 0) zwischen.loslassen();
    return nummer;
}

}  // namespace

int Umbenennung::ersetzen(Zwischendatei& zwischen, const std::string& ziel, const struct stat* alt) const {
    if (!wieGeprueft(ziel, alt)) return ESTALE;
    const int nummer = alt ? tauschen(m_aufrufe, zwischen, ziel, *alt) : hinstellen(m_aufrufe, zwischen, ziel);
    if (nummer != 0) return nummer;
    // The new name itself reaches the medium.
    const Datei ordner(::open(eltern(ziel).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (ordner) ::fsync(ordner.fd());
    return 0;
}

}  // namespace helfer
