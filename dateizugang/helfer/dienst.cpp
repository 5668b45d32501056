#include "dateizugang/helfer/dienst.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "dateizugang/helfer/zwischendatei.h"

namespace helfer {

namespace {

using protokoll::AnOrt;
using protokoll::Bereit;
using protokoll::darin;
using protokoll::Eintraege;
using protokoll::Eintragsart;
using protokoll::eltern;
using protokoll::Entfernen;
using protokoll::Fehler;
using protokoll::Fertig;
using protokoll::Fortschritt;
using protokoll::Grund;
using protokoll::Gemieden;
using protokoll::Hallo;
using protokoll::Nachricht;
using protokoll::Oeffnen;
using protokoll::Schreiben;
using protokoll::Umbenennen;

// How much of a picture goes to the medium before it is asked to keep it:
// each part answers on its own, so a slow stick is told from a dead one.
constexpr std::size_t teil = 1u << 20;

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

// The new file belongs to whom the old one did, where this process may say
// so.
bool eigentuemerUebernehmen(int fd, const struct stat& alt) {
    if (alt.st_uid == ::geteuid() && alt.st_gid == ::getegid()) return true;
    return ::fchown(fd, alt.st_uid, alt.st_gid) == 0;
}

}  // namespace

Dienst::Dienst(int ein, int aus, std::function<void(const std::string&)> vorBeruehren, std::string kennung)
    : m_aus(aus), m_ein(ein, m_aus), m_pfade(m_aus, std::move(vorBeruehren)), m_kennung(std::move(kennung)) {}

void Dienst::laufen() {
    m_aus.senden(Hallo{m_kennung});
    if (!m_aus.abgeben()) return;
    // A program of another build speaks another language: not a word more.
    const std::optional<Nachricht> hallo = m_ein.lesen();
    if (!hallo || !std::holds_alternative<Hallo>(*hallo) || std::get<Hallo>(*hallo).kennung != m_kennung)
        return;
    while (auto n = m_ein.lesen()) {
        if (const auto* o = std::get_if<Oeffnen>(&*n)) oeffnen(*o);
        else if (const auto* s = std::get_if<Schreiben>(&*n)) schreiben(*s);
        else if (const auto* e = std::get_if<Entfernen>(&*n)) entfernen(*e);
        // Anything else is a late answer to a write that was given up.
    }
}

void Dienst::oeffnen(const Oeffnen& n) {
    m_pfade.anfangen(n.meiden, n.einhaengepunkte);
    std::string ort = n.pfad;
    // Up to the root at the latest, then the fallback once.
    bool ersatzVersucht = n.ersatz.empty();
    for (;;) {
        const Aufloeser::Ergebnis a = m_pfade.aufloesen(ort);
        if (m_aus.weg()) return;
        if (!a.meide.empty()) {
            m_aus.senden(Gemieden{a.meide});
            return;
        }
        int nummer = a.fehler;
        if (nummer == 0 && !a.da) nummer = a.fehlt != 0 ? a.fehlt : ENOENT;
        if (nummer == 0 && !S_ISDIR(a.art.st_mode)) nummer = ENOTDIR;
        if (nummer == 0 && ::access(a.pfad.c_str(), R_OK | X_OK) != 0) nummer = errno;
        if (nummer == 0) {
            if (!n.auflisten || auflisten(ort, a.pfad)) m_aus.senden(Fertig{});
            return;
        }
        if (n.hinauf && ort != "/") {
            ort = eltern(ort);
        } else if (n.hinauf && !ersatzVersucht) {
            ersatzVersucht = true;
            ort = n.ersatz;
            m_pfade.anfangen(n.meiden, n.einhaengepunkte);
        } else {
            m_aus.senden(Fehler{nummer, Grund::keiner, {}});
            return;
        }
    }
}

bool Dienst::auflisten(const std::string& gezeigt, const std::string& echt) {
    DIR* d = ::opendir(echt.c_str());
    if (!d) {
        m_aus.senden(Fehler{errno, Grund::keiner, {}});
        return false;
    }
    Eintraege eintraege{gezeigt, {}};
    std::vector<std::string> links;
    const int ordner = ::dirfd(d);
    int nummer = 0;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            nummer = errno;
            break;
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        // The entry's own type; lstat only where the file system does not say,
        // so that no target is touched here.
        unsigned char typ = e->d_type;
        if (typ == DT_UNKNOWN) {
            struct stat s {};
            if (::fstatat(ordner, e->d_name, &s, AT_SYMLINK_NOFOLLOW) == 0)
                typ = S_ISDIR(s.st_mode) ? DT_DIR : S_ISREG(s.st_mode) ? DT_REG
                                                  : S_ISLNK(s.st_mode) ? DT_LNK : DT_UNKNOWN;
        }
        if (typ == DT_DIR) eintraege.liste.anhaengen(Eintragsart::verzeichnis, e->d_name);
        else if (typ == DT_REG) eintraege.liste.anhaengen(Eintragsart::datei, e->d_name);
        else if (typ == DT_LNK) links.emplace_back(e->d_name);
    }
    ::closedir(d);
    if (nummer != 0) {
        m_aus.senden(Fehler{nummer, Grund::keiner, {}});
        return false;
    }

    std::sort(links.begin(), links.end());
    for (const std::string& l : links) eintraege.liste.anhaengen(Eintragsart::link, l);
    m_aus.senden(eintraege);
    if (!m_aus.abgeben()) return false;

    // Each link's target is reached by its own steps; one into a dead mount
    // hangs here, after the listing has gone out and the place it leads to
    // has been announced.
    for (const std::string& l : links) {
        const Aufloeser::Ergebnis a = m_pfade.aufloesen(darin(echt, l));
        if (m_aus.weg()) return false;
        Eintragsart art = Eintragsart::anderes;
        if (!a.meide.empty()) art = Eintragsart::gemieden;
        else if (a.fehler == 0 && a.da)
            art = S_ISDIR(a.art.st_mode) ? Eintragsart::verzeichnis
                  : S_ISREG(a.art.st_mode) ? Eintragsart::datei : Eintragsart::anderes;
        m_aus.linkGefolgt(l, art);
    }
    return true;
}

void Dienst::schreibfehler(int nummer, const std::string& ordner, bool zielDa) {
    // What the place says about itself, for a plainer reason than the errno.
    struct stat s {};
    Grund grund = Grund::keiner;
    if (::stat(ordner.c_str(), &s) != 0 || !S_ISDIR(s.st_mode)) grund = Grund::ordnerFehlt;
    else if (nummer == EACCES || nummer == EPERM)
        grund = zielDa ? Grund::dateiSchreibgeschuetzt : Grund::ordnerSchreibgeschuetzt;
    else if (nummer == ENOENT) grund = Grund::nichtAnlegbar;
    m_aus.senden(Fehler{nummer, grund, {}});
}

void Dienst::entfernen(const Entfernen& n) {
    // Fertig: it was there and is gone; else why not.
    int nummer = EINVAL;
    if (schlichterName(n.zwischen)) {
        m_pfade.anfangen(n.meiden);
        const Aufloeser::Ergebnis a = m_pfade.aufloesen(n.ziel);
        if (m_aus.weg()) return;
        const std::string zwischen = darin(eltern(a.pfad), n.zwischen);
        nummer = EAGAIN;
        if (a.meide.empty() && m_pfade.beruehren(zwischen)) nummer = ::unlink(zwischen.c_str()) == 0 ? 0 : errno;
    }
    if (nummer == 0) m_aus.senden(Fertig{});
    else m_aus.senden(Fehler{nummer, Grund::keiner, {}});
}

bool Dienst::teileSchreiben(int ziel, int bild, bool absagbar, const std::string& angekuendigt, int& nummer) {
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
        if (!m_pfade.ankuendigen(angekuendigt) || !m_pfade.beruehren(angekuendigt)) {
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

void Dienst::anOrtSchreiben(const std::string& ziel, int bild) {
    // From here on the old picture is being overwritten: the program hears
    // it first, so a failure is told as one that may have damaged it.
    m_aus.senden(AnOrt{});
    if (!m_pfade.ankuendigen(ziel) || !m_pfade.beruehren(ziel)) return;
    const int fd = ::open(ziel.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int e = errno;
        m_aus.senden(Fehler{e, e == EACCES || e == EPERM ? Grund::dateiSchreibgeschuetzt : Grund::keiner, {}});
        return;
    }
    // Begun, it is finished even if the program stops waiting: a whole new
    // picture is better than half of each.
    int nummer = 0;
    teileSchreiben(fd, bild, false, ziel, nummer);
    struct stat b {};
    if (nummer == 0 && ::fstat(bild, &b) == 0 && ::ftruncate(fd, b.st_size) != 0) nummer = errno;
    if (nummer == 0 && ::fdatasync(fd) != 0) nummer = errno;
    if (::close(fd) != 0 && nummer == 0) nummer = errno;
    if (nummer != 0) m_aus.senden(Fehler{nummer, Grund::keiner, {}});
    else m_aus.senden(Fertig{});
}

void Dienst::schreiben(const Schreiben& n) {
    const int bild = m_ein.datei();
    if (bild < 0) {
        m_aus.senden(Fehler{EBADF, Grund::keiner, {}});
        return;
    }
    struct Schliessen {
        int fd;
        ~Schliessen() { ::close(fd); }
    } schliessen{bild};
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
        anOrtSchreiben(ziel, bild);
        return;
    }

    // Its folder was named already (the target's, or where a link led).
    const std::string zwischen = darin(ordner, n.zwischen);
    if (!m_pfade.beruehren(zwischen)) return;
    // Private until it has the old file's owner and permissions.
    const int fd = ::open(zwischen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, a.da ? 0600 : 0666);
    if (fd < 0) {
        const int e = errno;
        // The folder takes no new file, but the file itself may be written.
        if (a.da && (e == EACCES || e == EPERM)) anOrtSchreiben(ziel, bild);
        else schreibfehler(e, ordner, a.da);
        return;
    }
    zwischendatei::merken(zwischen.c_str());
    if (a.da) {
        // The new file keeps the old one's owner, group and permission bits;
        // where the owner cannot be kept, the file itself is written.
        if (!eigentuemerUebernehmen(fd, a.art)) {
            ::close(fd);
            wegwerfen(zwischen);
            anOrtSchreiben(ziel, bild);
            return;
        }
        ::fchmod(fd, a.art.st_mode & 0777);
    }
    int nummer = 0;
    if (!teileSchreiben(fd, bild, true, zwischen, nummer)) {
        ::close(fd);
        wegwerfen(zwischen);
        return;
    }
    // Closing may still wait for the medium (a network share writes back now).
    if (nummer == 0 && (!m_pfade.ankuendigen(zwischen) || !m_pfade.beruehren(zwischen))) nummer = EPIPE;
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
    if (!m_pfade.ankuendigen(ziel) || !m_pfade.beruehren(ziel) || ::rename(zwischen.c_str(), ziel.c_str()) != 0) {
        const int fehler = errno;
        wegwerfen(zwischen);
        schreibfehler(fehler, ordner, a.da);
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

}  // namespace helfer
