#include "dateizugang/helfer/schreiber.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include "dateizugang/protokoll/datei.h"
#include "dateizugang/helfer/geprueft.h"
#include "dateizugang/helfer/merkmale.h"
#include "dateizugang/helfer/pfadtext.h"
#include "dateizugang/helfer/sperre.h"
#include "dateizugang/helfer/umbenennung.h"
#include "dateizugang/helfer/zwischendatei.h"

namespace helfer {

namespace {

using protokoll::Grund;

// How much of a picture goes to the medium before it is asked to keep it:
// each part answers on its own, so a slow stick is told from a dead one.
constexpr std::size_t teil = 1u << 20;

// What a target that is no regular file is.
Grund artVon(mode_t m) {
    if (S_ISDIR(m)) return Grund::verzeichnis;
    if (S_ISFIFO(m)) return Grund::fifo;
    if (S_ISSOCK(m)) return Grund::socket;
    if (S_ISCHR(m)) return Grund::zeichengeraet;
    if (S_ISBLK(m)) return Grund::blockgeraet;
    return Grund::sonstiges;
}

// Reserves the room for groesse bytes before any is written, so that a full
// medium says so while the old picture is whole. The system call itself,
// not posix_fallocate: glibc makes that up by writing where the file system
// cannot. Where it cannot, the write goes on unreserved. 0 or the errno.
int platzReservieren(int fd, off_t groesse) {
    struct stat vorher {};
    if (groesse == 0 || ::fstat(fd, &vorher) != 0) return 0;
    int r = 0;
    while ((r = ::fallocate(fd, 0, 0, groesse)) != 0 && errno == EINTR) {
    }
    const int nummer = r == 0 ? 0 : errno;
    if (nummer == 0 || nummer == EOPNOTSUPP || nummer == ENOSYS) return 0;
    // Some file systems (ext4) keep the size reached before they ran out:
    // the old picture is put back to its own.
    struct stat nachher {};
    if (::fstat(fd, &nachher) == 0 && nachher.st_size != vorher.st_size) {
        while (::ftruncate(fd, vorher.st_size) != 0 && errno == EINTR) {
        }
    }
    return nummer;
}

// The part [bei, bei + n) of fd is on the medium: written out and waited
// for, without the journal and the cache flush that fdatasync adds each
// time (the caller's one fdatasync at the end makes the whole durable).
bool aufDemMedium(int fd, off_t bei, std::size_t n) {
    constexpr unsigned ganz = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (::sync_file_range(fd, bei, static_cast<off_t>(n), ganz) == 0) return true;
    return (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) && ::fdatasync(fd) == 0;
}

}  // namespace

void Schreiber::fehler(int nummer, Grund grund, std::string ort) {
    m_aus.senden(protokoll::Fehler{nummer, grund, std::move(ort)});
}

void Schreiber::schreibfehler(int nummer, const std::string& ordner, bool zielDa) {
    // What the place says about itself, for a plainer reason than the errno.
    struct stat s {};
    Grund grund = Grund::keiner;
    if (::stat(ordner.c_str(), &s) != 0 || !S_ISDIR(s.st_mode)) grund = Grund::ordnerFehlt;
    else if (verweigert(nummer)) grund = zielDa ? Grund::dateiSchreibgeschuetzt : Grund::ordnerSchreibgeschuetzt;
    else if (nummer == ENOENT) grund = Grund::nichtAnlegbar;
    fehler(nummer, grund);
}

void Schreiber::entfernen(const protokoll::Entfernen& n) {
    // Fertig: it was there and is gone; else why not.
    int nummer = EINVAL;
    if (Zwischendatei::schlichterName(n.zwischen)) {
        m_pfade.anfangen(n.meiden);
        const Aufloeser::Ergebnis a = m_pfade.aufloesen(n.ziel);
        if (m_aus.weg()) return;
        const std::string zwischen = darin(eltern(a.pfad), n.zwischen);
        nummer = EAGAIN;
        if (a.gemieden.empty() && a.fremderLink.empty() && m_pfade.beruehren(Schritt::entfernen, zwischen))
            nummer = ::unlink(zwischen.c_str()) == 0 ? 0 : errno;
    }
    if (nummer == 0) m_aus.senden(protokoll::Fertig{});
    else fehler(nummer);
}

void Schreiber::schreiben(const protokoll::Schreiben& n) {
    const Datei bild(m_ein.datei());
    if (!bild) return fehler(EBADF);
    m_pfade.anfangen(n.meiden, n.einhaengepunkte);
    // The target as the medium has it: a link to a picture is followed, so
    // the picture it leads to is replaced, not the link, and the temporary
    // file stands beside that picture.
    const Aufloeser::Ergebnis a = m_pfade.aufloesen(n.ziel);
    if (!zielTaugt(a)) return;
    // Every name of a file with several shows the new picture: it is
    // written into the file itself.
    if ((a.da && a.status.st_nlink > 1) || !daneben(n.zwischen, a, bild.fd()))
        anOrtSchreiben(a.pfad, a.status, bild.fd());
}

bool Schreiber::zielTaugt(const Aufloeser::Ergebnis& a) {
    if (m_aus.weg()) return false;
    if (!a.gemieden.empty()) m_aus.senden(protokoll::Gemieden{a.gemieden});
    else if (!a.fremderLink.empty()) fehler(0, Grund::fremderLink, a.fremderLink);
    else if (a.abbruch != 0) schreibfehler(a.abbruch, eltern(a.pfad), a.da);
    // Only a picture is replaced: a pipe, a socket, a device or a directory
    // of that name stays what it is.
    else if (a.da && !S_ISREG(a.status.st_mode)) fehler(0, artVon(a.status.st_mode));
    // One the user may not write is not replaced behind his back.
    else if (a.da && ::access(a.pfad.c_str(), W_OK) != 0)
        fehler(errno, verweigert(errno) ? Grund::dateiSchreibgeschuetzt : Grund::keiner);
    else return true;
    return false;
}

bool Schreiber::daneben(const std::string& name, const Aufloeser::Ergebnis& a, int bild) {
    const std::string ordner = eltern(a.pfad);
    if (!m_pfade.beruehren(Schritt::zwischendatei, darin(ordner, name))) return true;
    // Private until it has the old file's owner and permissions.
    Zwischendatei zwischen(ordner, name, a.da ? 0600 : 0666);
    if (zwischen.fehler() != 0) {
        // The folder takes no new file, but the file itself may be written.
        if (a.da && verweigert(zwischen.fehler())) return false;
        schreibfehler(zwischen.fehler(), ordner, a.da);
        return true;
    }
    int nummer = 0;
    if (a.da) {
        const std::optional<Merkmale> alt = Merkmale::lesen(a.pfad, a.status, nummer);
        if (nummer == ESTALE) {
            fehler(0, Grund::zielVeraendert);
            return true;
        }
        // What the old file has and a new one cannot get: the file itself
        // is written.
        if (!alt || !alt->geben(zwischen.fd())) return false;
    }
    if (!teileSchreiben(zwischen.fd(), bild, true, zwischen.pfad(), nummer)) return true;
    // Keeping it and closing may still wait for the medium (a network share
    // writes back now).
    if (nummer == 0 && !m_pfade.ansagen(Schritt::schliessen, zwischen.pfad())) nummer = EPIPE;
    if (nummer == 0 && ::fdatasync(zwischen.fd()) != 0) nummer = errno;
    const int zu = zwischen.schliessen();
    if (nummer == 0) nummer = zu;
    if (nummer != 0) {
        if (!m_aus.weg()) schreibfehler(nummer, ordner, false);
        return true;
    }
    // Only the program decides whether the picture replaces the target: if
    // it gave up waiting meanwhile, it has closed its way in, and the file
    // goes.
    m_aus.senden(protokoll::Bereit{});
    const std::optional<protokoll::Nachricht> antwort = m_ein.lesen();
    if (antwort && std::holds_alternative<protokoll::Umbenennen>(*antwort)) ersetzen(zwischen, a);
    return true;
}

void Schreiber::ersetzen(Zwischendatei& zwischen, const Aufloeser::Ergebnis& a) {
    const std::string& ziel = a.pfad;
    if (!m_pfade.ansagen(Schritt::pruefen, ziel)) return;
    // The old file is locked while it is replaced, as a write into it locks
    // it: a writer in the middle of it finishes first, and one that waited
    // sees the name has another file.
    Datei alt;
    if (a.da) {
        int nummer = 0;
        Grund grund = Grund::keiner;
        alt = wieGeprueftOeffnen(ziel, a.status, nummer, grund);
        if (grund == Grund::zielVeraendert || grund == Grund::gesperrt) return fehler(nummer, grund);
        // Otherwise (it may be replaced, not opened: EACCES on a share)
        // there is no lock to take; the rename decides.
        if (alt && (nummer = sperren(alt.fd(), ziel, m_pfade)) != 0) {
            if (!m_aus.weg()) fehler(nummer, Grund::gesperrt);
            return;
        }
    }
    if (!m_pfade.beruehren(Schritt::umbenennen, ziel)) return;
    const int nummer = Umbenennung().ersetzen(zwischen, ziel, a.da ? &a.status : nullptr);
    if (nummer == ESTALE) fehler(0, Grund::zielVeraendert);
    else if (nummer != 0) schreibfehler(nummer, eltern(ziel), a.da);
    else m_aus.senden(protokoll::Fertig{});
}

void Schreiber::anOrtSchreiben(const std::string& ziel, const struct stat& alt, int bild) {
    struct stat b {};
    if (::fstat(bild, &b) != 0) return fehler(errno);
    if (!m_pfade.ansagen(Schritt::anOrt, ziel)) return;
    int nummer = 0;
    Grund grund = Grund::keiner;
    Datei datei = wieGeprueftOeffnen(ziel, alt, nummer, grund);
    if (!datei) return fehler(nummer, grund);
    if ((nummer = sperren(datei.fd(), ziel, m_pfade)) != 0) {
        if (!m_aus.weg()) fehler(nummer, Grund::gesperrt);
        return;
    }
    // While it waited, the name may have been given to another file.
    if (!m_pfade.beruehren(Schritt::pruefen, ziel)) return;
    if (!wieGeprueft(ziel, &alt)) return fehler(0, Grund::zielVeraendert);
    if ((nummer = platzReservieren(datei.fd(), b.st_size)) != 0) return fehler(nummer);
    // From here on the old picture is being overwritten: the program hears
    // it first, so a failure is told as one that may have damaged it.
    m_aus.senden(protokoll::AnOrt{});
    // Begun, it is finished even if the program stops waiting: a whole new
    // picture is better than half of each.
    teileSchreiben(datei.fd(), bild, false, ziel, nummer);
    if (nummer == 0 && ::ftruncate(datei.fd(), b.st_size) != 0) nummer = errno;
    if (nummer == 0 && ::fdatasync(datei.fd()) != 0) nummer = errno;
    // Closing lets the lock go.
    const int zu = datei.schliessen();
    if (nummer == 0) nummer = zu;
    if (nummer != 0) fehler(nummer);
    else m_aus.senden(protokoll::Fertig{});
}

bool Schreiber::teileSchreiben(int ziel, int bild, bool absagbar, const std::string& pfad, int& nummer) {
    struct stat b {};
    if (::fstat(bild, &b) != 0) {
        nummer = errno;
        return true;
    }
    const auto groesse = static_cast<std::size_t>(b.st_size);
    std::string puffer(std::min(teil, std::max<std::size_t>(groesse, 1)), '\0');
    for (std::size_t bei = 0; bei < groesse && nummer == 0; bei += teil) {
        // A write the program gave up on (or went away from) stops here,
        // instead of putting the rest on a medium that slow.
        if (absagbar && bei > 0 && m_ein.zu()) return false;
        // Each part may wait for the medium, so each is announced.
        if (!m_pfade.ansagen(Schritt::teil, pfad)) {
            nummer = EPIPE;
            break;
        }
        const std::size_t n = std::min(teil, groesse - bei);
        const ssize_t r = ::pread(bild, puffer.data(), n, static_cast<off_t>(bei));
        if (r != static_cast<ssize_t>(n)) nummer = r < 0 ? errno : EIO;
        else if (!allesSchreiben(ziel, puffer.data(), n) || !aufDemMedium(ziel, static_cast<off_t>(bei), n))
            nummer = errno;
        else m_aus.senden(protokoll::Fortschritt{});
        if (nummer == 0 && m_aus.weg()) nummer = EPIPE;
    }
    return true;
}

}  // namespace helfer
