#include "dateizugang/helfer/schreiber.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/sendfile.h>
#include <unistd.h>
#include <utility>

#include "dateizugang/helfer/geprueft.h"
#include "dateizugang/helfer/merkmale.h"
#include "dateizugang/helfer/sperre.h"
#include "dateizugang/helfer/umbenennung.h"
#include "dateizugang/helfer/zwischendatei.h"

namespace helfer {

namespace {

using protokoll::Grund;

// How much of a picture goes to the medium before it is asked to keep it:
// each part answers on its own, so a slow stick is told from a dead one.
constexpr off_t teil = 1 << 20;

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

// n bytes of bild from bei on to ziel, at ziel's own offset, copied by the
// kernel: copy_file_range, or sendfile where the kernel refuses that one
// (the memory file and most media are two file systems). 0 or the errno.
int kopieren(int bild, int ziel, off_t bei, off_t n) {
    bool gesendet = false;
    while (n > 0) {
        off_t von = bei;
        const auto rest = static_cast<std::size_t>(n);
        const ssize_t r = gesendet ? ::sendfile(ziel, bild, &von, rest)
                                   : ::copy_file_range(bild, &von, ziel, nullptr, rest, 0);
        if (r < 0 && !gesendet && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            gesendet = true;
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return r < 0 ? errno : EIO;
        bei += r;
        n -= r;
    }
    return 0;
}

// The part [bei, bei + n) of fd goes to the medium while those before it
// are written out and waited for, without the journal and the cache flush
// that fdatasync adds each time (the caller's one fdatasync makes it all durable).
bool aufDemMedium(int fd, off_t bei, off_t n) {
    constexpr unsigned ganz = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (::sync_file_range(fd, bei, n, SYNC_FILE_RANGE_WRITE) == 0 && (bei == 0 || ::sync_file_range(fd, 0, bei, ganz) == 0))
        return true;
    return (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) && ::fdatasync(fd) == 0;
}

}  // namespace

void Schreiber::melden(int nummer, const Ziel& z, bool zielDa) {
    if (nummer == 0) return m_aus.senden(protokoll::Fertig{});
    // What the place says about itself, for a plainer reason than the errno.
    struct stat o {};
    Grund grund = Grund::keiner;
    if (nummer == ESTALE) grund = Grund::zielVeraendert;
    else if (nummer == EAGAIN) grund = Grund::gesperrt;
    else if (!z.ordner || ::fstat(z.ordner.fd(), &o) != 0 || o.st_nlink == 0) grund = Grund::ordnerFehlt;
    else if (verweigert(nummer)) grund = zielDa ? Grund::dateiSchreibgeschuetzt : Grund::ordnerSchreibgeschuetzt;
    else if (nummer == ENOENT) grund = Grund::nichtAnlegbar;
    m_aus.senden(protokoll::Fehler{nummer == ESTALE ? 0 : nummer, grund, {}});
}

void Schreiber::entfernen(const protokoll::Entfernen& n) {
    // Fertig: it was there and is gone; else why not.
    int nummer = EINVAL;
    if (Zwischendatei::schlichterName(n.zwischen)) {
        m_pfade.anfangen(n.meiden);
        const Aufloeser::Ergebnis a = m_pfade.aufloesen(n.ziel);
        if (m_aus.weg()) return;
        nummer = EAGAIN;
        if (a.gemieden.empty() && a.fremderLink.empty() &&
            m_pfade.beruehren(Schritt::entfernen, darin(eltern(a.pfad), n.zwischen))) {
            const Datei ordner = m_pfade.ordnerOeffnen(a.pfad);
            nummer = ordner && ::unlinkat(ordner.fd(), n.zwischen.c_str(), 0) == 0 ? 0 : errno;
        }
    }
    if (nummer == 0) m_aus.senden(protokoll::Fertig{});
    else m_aus.senden(protokoll::Fehler{nummer, Grund::keiner, {}});
}

void Schreiber::schreiben(const protokoll::Schreiben& n) {
    const Datei bild = m_ein.datei();
    struct stat b {};
    if (!bild || ::fstat(bild.fd(), &b) != 0) return m_aus.senden(protokoll::Fehler{EBADF, Grund::keiner, {}});
    m_pfade.anfangen(n.meiden, n.einhaengepunkte);
    // The target as the medium has it: a link to a picture is followed, so
    // the picture it leads to is replaced, not the link, and the temporary
    // file stands beside that picture.
    const Aufloeser::Ergebnis a = m_pfade.aufloesen(n.ziel);
    if (!zielTaugt(a)) return;
    // From here on no path is walked again: a folder put in the place of
    // the one the walk saw gets nothing.
    Datei ordner = m_pfade.ordnerOeffnen(a.pfad);
    const int nummer = ordner ? 0 : errno;
    const Ziel z{std::move(ordner), a.pfad.substr(a.pfad.rfind('/') + 1), a.pfad, a.da, a.status};
    if (nummer != 0) return melden(nummer, z, a.da);
    // One the user may not write is not replaced behind his back.
    if (a.da && ::faccessat(z.ordner.fd(), z.name.c_str(), W_OK, 0) != 0) return melden(errno, z, true);
    // Every name of a file with several shows the new picture: it is
    // written into the file itself.
    if ((a.da && a.status.st_nlink > 1) || !daneben(n.zwischen, z, bild.fd(), b.st_size))
        melden(anOrtSchreiben(z, bild.fd(), b.st_size), z, true);
}

bool Schreiber::zielTaugt(const Aufloeser::Ergebnis& a) {
    if (m_aus.weg()) return false;
    if (!a.gemieden.empty()) m_aus.senden(protokoll::Gemieden{a.gemieden});
    else if (!a.fremderLink.empty()) m_aus.senden(protokoll::Fehler{0, Grund::fremderLink, a.fremderLink});
    else if (a.abbruch != 0) m_aus.senden(protokoll::Fehler{a.abbruch, Grund::keiner, {}});
    // Only a picture is replaced: a pipe, a socket, a device or a directory
    // of that name stays what it is.
    else if (a.da && !S_ISREG(a.status.st_mode)) m_aus.senden(protokoll::Fehler{0, artVon(a.status.st_mode), {}});
    else return true;
    return false;
}

bool Schreiber::daneben(const std::string& name, const Ziel& z, int bild, off_t groesse) {
    const std::string pfad = darin(eltern(z.pfad), name);
    if (!m_pfade.beruehren(Schritt::zwischendatei, pfad)) return true;
    // Private until it has the old file's owner and permissions.
    Zwischendatei zwischen(z.ordner.fd(), name, z.da ? 0600 : 0666);
    int nummer = zwischen.fehler();
    // The folder takes no new file, but the file itself may be written.
    if (z.da && verweigert(nummer)) return false;
    if (nummer == 0 && z.da) {
        const std::optional<Merkmale> alt = Merkmale::lesen(z.ordner.fd(), z.name, z.status, nummer);
        // What the old file has and a new one cannot get: the file itself
        // is written.
        if (nummer != ESTALE && (!alt || !alt->geben(zwischen.fd()))) return false;
    }
    if (nummer == 0) nummer = teileSchreiben(zwischen.fd(), bild, groesse, true, pfad);
    // Keeping it and closing may still wait for the medium (a network share
    // writes back now).
    if (nummer == 0 && !m_pfade.ansagen(Schritt::schliessen, pfad)) nummer = EPIPE;
    if (nummer == 0 && ::fdatasync(zwischen.fd()) != 0) nummer = errno;
    const int zu = zwischen.schliessen();
    if (nummer == 0) nummer = zu;
    if (nummer != 0) {
        melden(nummer, z, zwischen.fehler() != 0 && z.da);
        return true;
    }
    // Only the program decides whether the picture replaces the target: if
    // it gave up waiting meanwhile, it has closed its way in, and the file
    // goes.
    m_aus.senden(protokoll::Bereit{});
    const std::optional<protokoll::Nachricht> antwort = m_ein.lesen();
    if (antwort && std::holds_alternative<protokoll::Umbenennen>(*antwort)) melden(ersetzen(zwischen, z), z, z.da);
    return true;
}

int Schreiber::ersetzen(Zwischendatei& zwischen, const Ziel& z) {
    if (!m_pfade.ansagen(Schritt::pruefen, z.pfad)) return EPIPE;
    // The old file is locked while it is replaced, as a write into it locks
    // it: a writer in the middle of it finishes first, and one that waited
    // sees the name has another file.
    Datei alt;
    if (z.da) {
        int nummer = 0;
        alt = wieGeprueftOeffnen(z.ordner.fd(), z.name, z.status, nummer);
        if (nummer == ESTALE || nummer == EAGAIN) return nummer;
        // Otherwise (it may be replaced, not opened: EACCES on a share)
        // there is no lock to take; the rename decides.
        if (alt && (nummer = sperren(alt.fd(), z.pfad, m_pfade)) != 0) return nummer;
    }
    if (!m_pfade.beruehren(Schritt::umbenennen, z.pfad)) return EPIPE;
    return Umbenennung().ersetzen(zwischen, z.name, z.da ? &z.status : nullptr);
}

int Schreiber::anOrtSchreiben(const Ziel& z, int bild, off_t groesse) {
    if (!m_pfade.ansagen(Schritt::anOrt, z.pfad)) return EPIPE;
    int nummer = 0;
    Datei datei = wieGeprueftOeffnen(z.ordner.fd(), z.name, z.status, nummer);
    if (!datei) return nummer;
    if ((nummer = sperren(datei.fd(), z.pfad, m_pfade)) != 0) return nummer;
    // While it waited, the name may have been given to another file.
    if (!m_pfade.beruehren(Schritt::pruefen, z.pfad)) return EPIPE;
    if (!wieGeprueft(z.ordner.fd(), z.name, &z.status)) return ESTALE;
    if ((nummer = platzReservieren(datei.fd(), groesse)) != 0) return nummer;
    // From here on the old picture is being overwritten: the program hears
    // it first, so a failure is told as one that may have damaged it.
    m_aus.senden(protokoll::AnOrt{});
    // Begun, it is finished even if the program stops waiting: a whole new
    // picture is better than half of each.
    nummer = teileSchreiben(datei.fd(), bild, groesse, false, z.pfad);
    if (nummer == 0 && ::ftruncate(datei.fd(), groesse) != 0) nummer = errno;
    if (nummer == 0 && ::fdatasync(datei.fd()) != 0) nummer = errno;
    // Closing lets the lock go.
    const int zu = datei.schliessen();
    return nummer != 0 ? nummer : zu;
}

int Schreiber::teileSchreiben(int ziel, int bild, off_t groesse, bool absagbar, const std::string& pfad) {
    for (off_t bei = 0; bei < groesse; bei += teil) {
        // A write the program gave up on (or went away from) stops here,
        // instead of putting the rest on a medium that slow.
        if (absagbar && bei > 0 && m_ein.zu()) return EPIPE;
        // Each part may wait for the medium, so each is announced.
        if (!m_pfade.ansagen(Schritt::teil, pfad)) return EPIPE;
        const off_t n = std::min(teil, groesse - bei);
        if (const int nummer = kopieren(bild, ziel, bei, n); nummer != 0) return nummer;
        if (!aufDemMedium(ziel, bei, n)) return errno;
        m_aus.senden(protokoll::Fortschritt{});
        if (m_aus.weg()) return EPIPE;
    }
    return 0;
}

}  // namespace helfer
