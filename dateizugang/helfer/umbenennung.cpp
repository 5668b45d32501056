#include "dateizugang/helfer/umbenennung.h"

#include <cerrno>

#include "dateizugang/protokoll/datei.h"
#include "dateizugang/helfer/geprueft.h"
#include "dateizugang/helfer/zwischendatei.h"

namespace helfer {

namespace {

// The file system does not know the call or its flag.
bool fehlt(int nummer) { return nummer == EINVAL || nummer == ENOSYS || nummer == EOPNOTSUPP; }

// An existing target: the two names swapped, or a plain rename (no swap).
int tauschen(const Umbenennung::Aufrufe& a, Zwischendatei& zwischen, const char* ziel, const struct stat& alt) {
    const int o = zwischen.ordner();
    const char* von = zwischen.name().c_str();
    const int nummer = zwischen.weggeben([&] { return a.renameat2(o, von, o, ziel, RENAME_EXCHANGE); });
    if (nummer != 0 && !fehlt(nummer)) return nummer;
    if (nummer != 0) return zwischen.weggeben([&] { return a.renameat(o, von, o, ziel); });
    // The old file stands at the temporary name now, and goes as a rename
    // would have taken it; anything else was put in its place in the moment
    // since the last look, and gets its name back.
    if (wieGeprueft(o, von, &alt)) {
        ::unlinkat(o, von, 0);
        return 0;
    }
    if (a.renameat2(o, von, o, ziel, RENAME_EXCHANGE) == 0) zwischen.zuruecknehmen();
    return ESTALE;
}

// A new target: a rename that replaces nothing; else a second name, never
// made over another file (NFS), then the first goes; else a plain rename.
int hinstellen(const Umbenennung::Aufrufe& a, Zwischendatei& zwischen, const char* ziel) {
    const int o = zwischen.ordner();
    const char* von = zwischen.name().c_str();
    int nummer = zwischen.weggeben([&] { return a.renameat2(o, von, o, ziel, RENAME_NOREPLACE); });
    if (fehlt(nummer)) {
        nummer = a.linkat(o, von, o, ziel, 0) == 0 ? 0 : errno;
        if (nummer == 0) zwischen.weggeben([&] { return ::unlinkat(o, von, 0); });
        else if (nummer != EEXIST) nummer = zwischen.weggeben([&] { return a.renameat(o, von, o, ziel); });
    }
    return nummer == EEXIST ? ESTALE : nummer;
}

}  // namespace

int Umbenennung::ersetzen(Zwischendatei& zwischen, const std::string& ziel, const struct stat* alt) const {
    if (!wieGeprueft(zwischen.ordner(), ziel, alt)) return ESTALE;
    const int nummer = alt ? tauschen(m_aufrufe, zwischen, ziel.c_str(), *alt)
                           : hinstellen(m_aufrufe, zwischen, ziel.c_str());
    if (nummer != 0) return nummer;
    // The new name itself reaches the medium.
    ::fsync(zwischen.ordner());
    return 0;
}

}  // namespace helfer
