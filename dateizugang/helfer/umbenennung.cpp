#include "dateizugang/helfer/umbenennung.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "dateizugang/helfer/datei.h"
#include "dateizugang/helfer/geprueft.h"
#include "dateizugang/helfer/pfadtext.h"
#include "dateizugang/helfer/zwischendatei.h"

namespace helfer {

namespace {

// The file system does not know the call or its flag.
bool fehlt(int nummer) { return nummer == EINVAL || nummer == ENOSYS || nummer == EOPNOTSUPP; }

}  // namespace

const Umbenennung::Aufrufe Umbenennung::system{::renameat2, ::link, ::rename};

int Umbenennung::ersetzen(Zwischendatei& zwischen, const std::string& ziel, const struct stat* alt) const {
    if (!wieGeprueft(ziel, alt)) return ESTALE;
    const int nummer = alt ? tauschen(zwischen, ziel, *alt) : hinstellen(zwischen, ziel);
    if (nummer != 0) return nummer;
    // The new name itself reaches the medium.
    const Datei ordner(::open(eltern(ziel).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (ordner) ::fsync(ordner.fd());
    return 0;
}

int Umbenennung::tauschen(Zwischendatei& zwischen, const std::string& ziel, const struct stat& alt) const {
    const char* von = zwischen.pfad().c_str();
    if (m_aufrufe.renameat2(AT_FDCWD, von, AT_FDCWD, ziel.c_str(), RENAME_EXCHANGE) != 0) {
        if (!fehlt(errno)) return errno;
        if (m_aufrufe.rename(von, ziel.c_str()) != 0) return errno;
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
    if (m_aufrufe.renameat2(AT_FDCWD, von, AT_FDCWD, ziel.c_str(), RENAME_EXCHANGE) == 0) zwischen.zuruecknehmen();
    return ESTALE;
}

int Umbenennung::hinstellen(Zwischendatei& zwischen, const std::string& ziel) const {
    const char* von = zwischen.pfad().c_str();
    int nummer = m_aufrufe.renameat2(AT_FDCWD, von, AT_FDCWD, ziel.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (fehlt(nummer)) {
        // A second name is never made over another file (NFS).
        nummer = m_aufrufe.link(von, ziel.c_str()) == 0 ? 0 : errno;
        if (nummer == 0) ::unlink(von);
        // Nor links (FAT over FUSE): the last look has to do.
        else if (nummer != EEXIST) nummer = m_aufrufe.rename(von, ziel.c_str()) == 0 ? 0 : errno;
    }
    if (nummer == EEXIST) return ESTALE;
    if (nummer == 0) zwischen.loslassen();
    return nummer;
}

}  // namespace helfer
