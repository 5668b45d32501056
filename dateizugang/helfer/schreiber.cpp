#include "dateizugang/helfer/schreiber.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/xattr.h>
#include <unistd.h>

#include "dateizugang/helfer/zwischendatei.h"
#include "dateizugang/helfer/pfadtext.h"

namespace helfer {

namespace {

using protokoll::AnOrt;
using protokoll::Bereit;
using protokoll::Entfernen;
using protokoll::Fehler;
using protokoll::Fertig;
using protokoll::Fortschritt;
using protokoll::Grund;
using protokoll::Gemieden;
using protokoll::Nachricht;
using protokoll::Schreiben;
using protokoll::Umbenennen;
using Uhr = std::chrono::steady_clock;

// How much of a picture goes to the medium before it is asked to keep it:
// each part answers on its own, so a slow stick is told from a dead one.
constexpr std::size_t teil = 1u << 20;

// A file another writer holds is waited for this long: below the program's
// silence deadline (2 s), so that it hears why rather than giving up.
constexpr auto sperrfrist = std::chrono::milliseconds(1500);
constexpr auto sperrpause = std::chrono::milliseconds(20);
// While it waits, the program hears of the file this often.
constexpr auto lebenszeichen = std::chrono::milliseconds(500);

// The ACL that a file's permission bits only sum up.
constexpr const char* zugriffsliste = "system.posix_acl_access";

// A temporary file's name is one name, never a way elsewhere.
bool schlichterName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void wegwerfen(const std::string& zwischen) {
    ::unlink(zwischen.c_str());
    zwischendatei::vergessen();
}

// What a target that is no regular file is.
Grund artVon(mode_t m) {
    if (S_ISDIR(m)) return Grund::verzeichnis;
    if (S_ISFIFO(m)) return Grund::fifo;
    if (S_ISSOCK(m)) return Grund::socket;
    if (S_ISCHR(m)) return Grund::zeichengeraet;
    if (S_ISBLK(m)) return Grund::blockgeraet;
    return Grund::sonstiges;
}

bool gleicheDatei(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The target is as it was checked: the same regular file, or still absent
// (for whatever reason: a name too long is the rename's to say).
bool unveraendert(const std::string& ziel, const Aufloeser::Ergebnis& a) {
    struct stat s {};
    if (::lstat(ziel.c_str(), &s) != 0) return !a.da;
    return a.da && S_ISREG(s.st_mode) && gleicheDatei(s, a.art);
}

// The attribute name of the file at pfad (no link followed; the target is
// checked again before anything replaces it), nothing where it has none.
// A failure to read sets nummer.
std::optional<std::string> merkmal(const std::string& pfad, const char* name, int& nummer) {
    std::string wert;
    for (;;) {
        ssize_t n = ::lgetxattr(pfad.c_str(), name, nullptr, 0);
        if (n > 0) {
            wert.resize(static_cast<std::size_t>(n));
            n = ::lgetxattr(pfad.c_str(), name, wert.data(), wert.size());
        }
        if (n >= 0) {
            wert.resize(static_cast<std::size_t>(n));
            return wert;
        }
        if (errno == ENODATA || errno == ENOTSUP) return std::nullopt;
        // ERANGE: it grew between the two calls.
        if (errno != ERANGE) {
            nummer = errno;
            return std::nullopt;
        }
    }
}

// The extended attributes a new file takes over, besides the ACL: the
// user's own (user.*). Not security.*: an SELinux label comes from the
// folder's policy, a capability would let a picture grant more, IMA/EVM
// values vouch for the old bytes. Not trusted.*: it needs privilege and is
// the system's (overlayfs). Other system.* names (an NFSv4 ACL) are left
// to the file system.
bool uebertragbar(std::string_view name) { return name.rfind("user.", 0) == 0; }

// Copies the user.* attributes of the file at pfad to fd; false where one
// cannot be read or given.
bool nutzerMerkmaleUebertragen(int fd, const std::string& pfad) {
    std::string namen;
    for (;;) {
        ssize_t n = ::llistxattr(pfad.c_str(), nullptr, 0);
        if (n > 0) {
            namen.resize(static_cast<std::size_t>(n));
            n = ::llistxattr(pfad.c_str(), namen.data(), namen.size());
        }
        if (n >= 0) {
            namen.resize(static_cast<std::size_t>(n));
            break;
        }
        if (errno == ENOTSUP) return true;
        if (errno != ERANGE) return false;
    }
    for (std::size_t bei = 0; bei < namen.size();) {
        const std::size_t ende = std::min(namen.find('\0', bei), namen.size());
        const std::string name = namen.substr(bei, ende - bei);
        bei = ende + 1;
        if (!uebertragbar(name)) continue;
        int nummer = 0;
        const std::optional<std::string> wert = merkmal(pfad, name.c_str(), nummer);
        if (nummer != 0) return false;
        if (wert && ::fsetxattr(fd, name.c_str(), wert->data(), wert->size(), 0) != 0) return false;
    }
    return true;
}

// Reserves the room for groesse bytes before any is written, so that a full
// medium says so while the old picture is whole. The system call itself,
// not posix_fallocate: glibc makes that up by writing where the file system
// cannot. Where it cannot, the write goes on unreserved. 0 or the errno.
int platzReservieren(int fd, off_t groesse) {
    struct stat vorher {};
    if (groesse == 0 || ::fstat(fd, &vorher) != 0) return 0;
    for (;;) {
        if (::fallocate(fd, 0, 0, groesse) == 0) return 0;
        if (errno != EINTR) break;
    }
    const int nummer = errno;
    if (nummer == EOPNOTSUPP || nummer == ENOSYS) return 0;
    // Some file systems (ext4) keep the size reached before they ran out:
    // the old picture is put back to its own.
    struct stat nachher {};
    if (::fstat(fd, &nachher) == 0 && nachher.st_size != vorher.st_size) {
        while (::ftruncate(fd, vorher.st_size) != 0 && errno == EINTR) {
        }
    }
    return nummer;
}

// Puts von at nach where nothing is: a file that appeared there meanwhile
// is not replaced (EEXIST). 0 or the errno.
int ohneErsetzenUmbenennen(const std::string& von, const std::string& nach) {
    if (::renameat2(AT_FDCWD, von.c_str(), AT_FDCWD, nach.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // A file system without it (NFS): a second name, which is never made
    // over another file, then the first goes.
    if (::link(von.c_str(), nach.c_str()) == 0) {
        ::unlink(von.c_str());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    // Nor links (FAT over FUSE): the look just before has to do.
    return ::rename(von.c_str(), nach.c_str()) == 0 ? 0 : errno;
}

// Puts von at nach in place of the file alt, and only of it: the two names
// are swapped in one step, and if what then stands at von is not alt (it
// was replaced in the moment since the last look), they are swapped back.
// 0, ESTALE for another file, or the errno.
int tauschen(const std::string& von, const std::string& nach, const struct stat& alt) {
    if (::renameat2(AT_FDCWD, von.c_str(), AT_FDCWD, nach.c_str(), RENAME_EXCHANGE) != 0) {
        // A file system without it: the look just before has to do.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
        return ::rename(von.c_str(), nach.c_str()) == 0 ? 0 : errno;
    }
    struct stat s {};
    if (::lstat(von.c_str(), &s) == 0 && S_ISREG(s.st_mode) && gleicheDatei(s, alt)) {
        // The old file goes, as a rename would have taken it.
        ::unlink(von.c_str());
        return 0;
    }
    // Someone else's file stands at von now: a signal must not remove it.
    zwischendatei::vergessen();
    ::renameat2(AT_FDCWD, von.c_str(), AT_FDCWD, nach.c_str(), RENAME_EXCHANGE);
    return ESTALE;
}

struct Schliessen {
    int fd;
    ~Schliessen() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

void Schreiber::schreibfehler(int nummer, const std::string& ordner, bool zielDa) {
    // What the place says about itself, for a plainer reason than the errno.
    struct stat s {};
    Grund grund = Grund::keiner;
    if (::stat(ordner.c_str(), &s) != 0 || !S_ISDIR(s.st_mode)) grund = Grund::ordnerFehlt;
    else if (nummer == EACCES || nummer == EPERM)
        grund = zielDa ? Grund::dateiSchreibgeschuetzt : Grund::ordnerSchreibgeschuetzt;
    else if (nummer == ENOENT) grund = Grund::nichtAnlegbar;
    m_aus.senden(Fehler{nummer, grund, {}});
}

void Schreiber::entfernen(const Entfernen& n) {
    // Fertig: it was there and is gone; else why not.
    int nummer = EINVAL;
    if (schlichterName(n.zwischen)) {
        m_pfade.anfangen(n.meiden);
        const Aufloeser::Ergebnis a = m_pfade.aufloesen(n.ziel);
        if (m_aus.weg()) return;
        const std::string zwischen = darin(eltern(a.pfad), n.zwischen);
        nummer = EAGAIN;
        if (a.meide.empty() && a.fremderLink.empty() && m_pfade.beruehren(Schritt::entfernen, zwischen))
            nummer = ::unlink(zwischen.c_str()) == 0 ? 0 : errno;
    }
    if (nummer == 0) m_aus.senden(Fertig{});
    else m_aus.senden(Fehler{nummer, Grund::keiner, {}});
}

bool Schreiber::uebernehmen(int fd, const std::string& pfad, const struct stat& alt) {
    // Owner and group as the new file has them, not as this process is: a
    // setgid folder gives new files its own group.
    struct stat neu {};
    if (::fstat(fd, &neu) != 0) return false;
    const uid_t nutzer = neu.st_uid != alt.st_uid ? alt.st_uid : static_cast<uid_t>(-1);
    const gid_t gruppe = neu.st_gid != alt.st_gid ? alt.st_gid : static_cast<gid_t>(-1);
    if ((nutzer != static_cast<uid_t>(-1) || gruppe != static_cast<gid_t>(-1)) && ::fchown(fd, nutzer, gruppe) != 0)
        return false;
    int nummer = 0;
    const std::optional<std::string> liste = merkmal(pfad, zugriffsliste, nummer);
    if (nummer != 0) return false;
    // A folder's default ACL gave the new file one the old did not have.
    if (!liste && ::fremovexattr(fd, zugriffsliste) != 0 && errno != ENODATA && errno != ENOTSUP) return false;
    // With an ACL the group bits are its mask, which would grant the owning
    // group what the mask allows: they come from the ACL itself, set below.
    const auto bits = static_cast<mode_t>(alt.st_mode & (liste ? 0707u : 0777u));
    if (::fchmod(fd, bits) != 0) return false;
    if (liste && ::fsetxattr(fd, zugriffsliste, liste->data(), liste->size(), 0) != 0) return false;
    return nutzerMerkmaleUebertragen(fd, pfad);
}

int Schreiber::wieGeprueftOeffnen(const std::string& pfad, const struct stat& alt, int& nummer, Grund& grund) {
    // No link followed, and nothing waited on (a FIFO put in its place)
    // before fstat has said what it is.
    const int fd = ::open(pfad.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        nummer = errno;
        grund = Grund::keiner;
        if (nummer == ELOOP || nummer == ENXIO || nummer == ENOENT) {
            // A link, a pipe no one reads, or nothing, where the file was.
            nummer = 0;
            grund = Grund::zielVeraendert;
        } else if (nummer == EWOULDBLOCK) {
            grund = Grund::gesperrt;  // another program's lease
        } else if (nummer == EACCES || nummer == EPERM) {
            grund = Grund::dateiSchreibgeschuetzt;
        }
        return -1;
    }
    struct stat s {};
    if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode) || !gleicheDatei(s, alt)) {
        ::close(fd);
        nummer = 0;
        grund = Grund::zielVeraendert;
        return -1;
    }
    // The file checked: from here on a write may wait for the medium.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        nummer = errno;
        grund = Grund::keiner;
        ::close(fd);
        return -1;
    }
    return fd;
}

bool Schreiber::sperren(int fd, const std::string& pfad, int& nummer) {
    // An open-file-description lock on the whole file: another instance of
    // the program takes the same one, so two pictures never mix in a file.
    const Uhr::time_point anfang = Uhr::now();
    Uhr::time_point gemeldet = anfang;
    for (;;) {
        if (!m_pfade.beruehren(Schritt::sperren, pfad)) {
            nummer = EPIPE;
            return false;
        }
        struct flock f {};
        f.l_type = F_WRLCK;
        f.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &f) == 0) return true;
        if (errno == EINTR) continue;
        // A file system without locks (ENOLCK, EINVAL): written as before.
        if (errno != EAGAIN && errno != EACCES) return true;
        const Uhr::time_point jetzt = Uhr::now();
        if (jetzt - anfang >= sperrfrist) {
            nummer = EAGAIN;
            return false;
        }
        // The program counts silence: it hears that the file is waited for.
        if (jetzt - gemeldet >= lebenszeichen) {
            if (!m_pfade.ankuendigen(pfad)) {
                nummer = EPIPE;
                return false;
            }
            gemeldet = jetzt;
        }
        const timespec pause{0, std::chrono::nanoseconds(sperrpause).count()};
        ::nanosleep(&pause, nullptr);
    }
}

bool Schreiber::teileSchreiben(int ziel, int bild, bool absagbar, const std::string& angekuendigt, int& nummer) {
    struct stat b {};
    if (::fstat(bild, &b) != 0) {
        nummer = errno;
        return true;
    }
    const auto groesse = static_cast<std::size_t>(b.st_size);
    std::string puffer(std::min(teil, std::max<std::size_t>(groesse, 1)), '\0');
    for (std::size_t bei = 0; bei < groesse; bei += teil) {
        // A write the program gave up on (or went away from) stops here,
        // instead of putting the rest on a medium that slow.
        if (absagbar && bei > 0 && m_ein.zu()) return false;
        // Each part may wait for the medium, so each is announced.
        if (!m_pfade.ankuendigen(angekuendigt) || !m_pfade.beruehren(Schritt::teil, angekuendigt)) {
            nummer = EPIPE;
            return true;
        }
        const std::size_t n = std::min(teil, groesse - bei);
        const ssize_t r = ::pread(bild, puffer.data(), n, static_cast<off_t>(bei));
        if (r != static_cast<ssize_t>(n)) {
            nummer = r < 0 ? errno : EIO;
            return true;
        }
        if (!allesSchreiben(ziel, puffer.data(), n) || ::fdatasync(ziel) != 0) {
            nummer = errno;
            return true;
        }
        m_aus.senden(Fortschritt{});
        if (m_aus.weg()) {
            nummer = EPIPE;
            return true;
        }
    }
    if (groesse == 0 && ::fdatasync(ziel) != 0) nummer = errno;
    return true;
}

void Schreiber::anOrtSchreiben(const std::string& ziel, const struct stat& alt, int bild) {
    struct stat b {};
    if (::fstat(bild, &b) != 0) {
        m_aus.senden(Fehler{errno, Grund::keiner, {}});
        return;
    }
    if (!m_pfade.ankuendigen(ziel) || !m_pfade.beruehren(Schritt::anOrt, ziel)) return;
    int nummer = 0;
    Grund grund = Grund::keiner;
    Schliessen datei{wieGeprueftOeffnen(ziel, alt, nummer, grund)};
    if (datei.fd < 0) {
        m_aus.senden(Fehler{nummer, grund, {}});
        return;
    }
    if (!sperren(datei.fd, ziel, nummer)) {
        if (!m_aus.weg()) m_aus.senden(Fehler{nummer, Grund::gesperrt, {}});
        return;
    }
    // While it waited, the name may have been given to another file.
    if (!m_pfade.beruehren(Schritt::pruefen, ziel)) return;
    struct stat jetzt {};
    if (::lstat(ziel.c_str(), &jetzt) != 0 || !gleicheDatei(jetzt, alt)) {
        m_aus.senden(Fehler{0, Grund::zielVeraendert, {}});
        return;
    }
    nummer = platzReservieren(datei.fd, b.st_size);
    if (nummer != 0) {
        m_aus.senden(Fehler{nummer, Grund::keiner, {}});
        return;
    }
    // From here on the old picture is being overwritten: the program hears
    // it first, so a failure is told as one that may have damaged it.
    m_aus.senden(AnOrt{});
    // Begun, it is finished even if the program stops waiting: a whole new
    // picture is better than half of each.
    teileSchreiben(datei.fd, bild, false, ziel, nummer);
    if (nummer == 0 && ::ftruncate(datei.fd, b.st_size) != 0) nummer = errno;
    if (nummer == 0 && ::fdatasync(datei.fd) != 0) nummer = errno;
    const int fd = datei.fd;
    datei.fd = -1;
    // Closing lets the lock go.
    if (::close(fd) != 0 && nummer == 0) nummer = errno;
    if (nummer != 0) m_aus.senden(Fehler{nummer, Grund::keiner, {}});
    else m_aus.senden(Fertig{});
}

void Schreiber::ersetzen(const std::string& zwischen, const Aufloeser::Ergebnis& a) {
    const std::string& ziel = a.pfad;
    const std::string ordner = eltern(ziel);
    if (!m_pfade.ankuendigen(ziel) || !m_pfade.beruehren(Schritt::pruefen, ziel)) {
        wegwerfen(zwischen);
        return;
    }
    // The old file is locked while it is replaced, as a write into it locks
    // it: a writer in the middle of it finishes first, and one that waited
    // sees the name has another file.
    Schliessen alt{-1};
    if (a.da) {
        int nummer = 0;
        Grund grund = Grund::keiner;
        alt.fd = wieGeprueftOeffnen(ziel, a.art, nummer, grund);
        if (alt.fd < 0 && (grund == Grund::zielVeraendert || grund == Grund::gesperrt)) {
            wegwerfen(zwischen);
            m_aus.senden(Fehler{nummer, grund, {}});
            return;
        }
        // Otherwise (it may be replaced, not opened: EACCES on a share)
        // there is no lock to take; the rename decides.
        if (alt.fd >= 0 && !sperren(alt.fd, ziel, nummer)) {
            wegwerfen(zwischen);
            if (!m_aus.weg()) m_aus.senden(Fehler{nummer, Grund::gesperrt, {}});
            return;
        }
    }
    // Only the file checked is replaced, and where there was none, none
    // that appeared since.
    if (!unveraendert(ziel, a)) {
        wegwerfen(zwischen);
        m_aus.senden(Fehler{0, Grund::zielVeraendert, {}});
        return;
    }
    if (!m_pfade.beruehren(Schritt::umbenennen, ziel)) {
        wegwerfen(zwischen);
        return;
    }
    int fehler = 0;
    if (a.da) fehler = tauschen(zwischen, ziel, a.art);
    else fehler = ohneErsetzenUmbenennen(zwischen, ziel);
    if (fehler != 0) {
        wegwerfen(zwischen);
        if (fehler == EEXIST || fehler == ESTALE) m_aus.senden(Fehler{0, Grund::zielVeraendert, {}});
        else schreibfehler(fehler, ordner, a.da);
        return;
    }
    zwischendatei::vergessen();
    // The new name itself reaches the medium.
    const int o = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (o >= 0) {
        ::fsync(o);
        ::close(o);
    }
    m_aus.senden(Fertig{});
}

void Schreiber::schreiben(const Schreiben& n) {
    const Schliessen bild{m_ein.datei()};
    if (bild.fd < 0) {
        m_aus.senden(Fehler{EBADF, Grund::keiner, {}});
        return;
    }
    m_pfade.anfangen(n.meiden, n.einhaengepunkte);

    // The target as the medium has it: a link to a picture is followed, so
    // the picture it leads to is replaced, not the link, and the temporary
    // file stands beside that picture.
    const Aufloeser::Ergebnis a = m_pfade.aufloesen(n.ziel);
    if (m_aus.weg()) return;
    if (!a.meide.empty()) {
        m_aus.senden(Gemieden{a.meide});
        return;
    }
    if (!a.fremderLink.empty()) {
        m_aus.senden(Fehler{0, Grund::fremderLink, a.fremderLink});
        return;
    }
    const std::string& ziel = a.pfad;
    const std::string ordner = eltern(ziel);
    if (a.fehler != 0 || !schlichterName(n.zwischen)) {
        schreibfehler(a.fehler != 0 ? a.fehler : EINVAL, ordner, a.da);
        return;
    }
    // Only a picture is replaced: a pipe, a socket, a device or a directory
    // of that name stays what it is.
    if (a.da && !S_ISREG(a.art.st_mode)) {
        m_aus.senden(Fehler{0, artVon(a.art.st_mode), {}});
        return;
    }
    // One the user may not write is not replaced behind his back.
    if (a.da && ::access(ziel.c_str(), W_OK) != 0) {
        const int e = errno;
        m_aus.senden(Fehler{e, e == EACCES || e == EPERM ? Grund::dateiSchreibgeschuetzt : Grund::keiner, {}});
        return;
    }
    // Every name of a file with several shows the new picture: it is
    // written into the file itself.
    if (a.da && a.art.st_nlink > 1) {
        anOrtSchreiben(ziel, a.art, bild.fd);
        return;
    }

    // Its folder was named already (the target's, or where a link led).
    const std::string zwischen = darin(ordner, n.zwischen);
    if (!m_pfade.beruehren(Schritt::zwischendatei, zwischen)) return;
    // Private until it has the old file's owner and permissions.
    const int fd = ::open(zwischen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, a.da ? 0600 : 0666);
    if (fd < 0) {
        const int e = errno;
        // The folder takes no new file, but the file itself may be written.
        if (a.da && (e == EACCES || e == EPERM)) anOrtSchreiben(ziel, a.art, bild.fd);
        else schreibfehler(e, ordner, a.da);
        return;
    }
    zwischendatei::merken(zwischen.c_str());
    // What the old file has and a new one cannot get: the file itself is
    // written.
    if (a.da && !uebernehmen(fd, ziel, a.art)) {
        ::close(fd);
        wegwerfen(zwischen);
        anOrtSchreiben(ziel, a.art, bild.fd);
        return;
    }
    int nummer = 0;
    if (!teileSchreiben(fd, bild.fd, true, zwischen, nummer)) {
        ::close(fd);
        wegwerfen(zwischen);
        return;
    }
    // Closing may still wait for the medium (a network share writes back now).
    if (nummer == 0 && (!m_pfade.ankuendigen(zwischen) || !m_pfade.beruehren(Schritt::schliessen, zwischen)))
        nummer = EPIPE;
    if (::close(fd) != 0 && nummer == 0) nummer = errno;
    if (nummer != 0) {
        wegwerfen(zwischen);
        if (!m_aus.weg()) schreibfehler(nummer, ordner, false);
        return;
    }

    // Only the program decides whether the picture replaces the target: if
    // it gave up waiting meanwhile, it has closed its way in, and the file
    // goes.
    m_aus.senden(Bereit{});
    const std::optional<Nachricht> antwort = m_ein.lesen();
    if (!antwort || !std::holds_alternative<Umbenennen>(*antwort)) {
        wegwerfen(zwischen);
        return;
    }
    ersetzen(zwischen, a);
}

}  // namespace helfer
