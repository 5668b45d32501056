#include "dateizugang/helfer/dienst.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dateizugang/helfer/zwischendatei.h"

namespace helfer {

namespace {

using namespace protokoll;

// How much of a picture goes to the medium before it is asked to keep it:
// each part answers on its own, so a slow stick is told from a dead one.
constexpr std::size_t teil = 1u << 20;
// Answers are held back at most this long, so a long listing still shows
// signs of life, and at most this much.
constexpr long long abgabeNachMs = 50;
constexpr std::size_t abgabeAb = 1u << 20;

long long jetztMs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Splits a path into its names, dropping empty ones and ".".
std::vector<std::string> namenVon(const std::string& p) {
    std::vector<std::string> namen;
    std::size_t bei = 0;
    while (bei <= p.size()) {
        const std::size_t ende = std::min(p.find('/', bei), p.size());
        std::string n = p.substr(bei, ende - bei);
        if (!n.empty() && n != ".") namen.push_back(std::move(n));
        bei = ende + 1;
    }
    return namen;
}

std::string darin(const std::string& ordner, const std::string& name) {
    return ordner == "/" ? "/" + name : ordner + "/" + name;
}

bool allesSchreiben(int fd, const char* daten, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, daten, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        daten += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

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
    : m_ein(ein), m_aus(aus), m_vorBeruehren(std::move(vorBeruehren)), m_kennung(std::move(kennung)) {}

void Dienst::senden(const Nachricht& n) {
    if (m_weg) return;
    if (!m_links.leer()) {
        verpacken(Links{std::move(m_links)}, m_ausgang);
        m_links = {};
    }
    verpacken(n, m_ausgang);
    if (m_ausgang.size() >= abgabeAb || jetztMs() - m_abgegeben >= abgabeNachMs) abgeben();
}

void Dienst::linkGefolgt(const std::string& name, char typ) {
    m_links.anhaengen(typ, name);
    if (m_links.bytes().size() >= abgabeAb || jetztMs() - m_abgegeben >= abgabeNachMs) {
        verpacken(Links{std::move(m_links)}, m_ausgang);
        m_links = {};
        abgeben();
    }
}

bool Dienst::abgeben() {
    if (!m_links.leer()) {
        verpacken(Links{std::move(m_links)}, m_ausgang);
        m_links = {};
    }
    if (!m_weg && !allesSchreiben(m_aus, m_ausgang.data(), m_ausgang.size())) m_weg = true;
    m_ausgang.clear();
    m_abgegeben = jetztMs();
    return !m_weg;
}

std::optional<Nachricht> Dienst::lesen() {
    for (;;) {
        if (auto n = m_leser.naechste()) return n;
        if (m_leser.kaputt() || m_weg) return std::nullopt;
        // Nothing of ours waits while we wait.
        if (!abgeben()) return std::nullopt;
        char puffer[1 << 16];
        alignas(cmsghdr) char steuer[CMSG_SPACE(4 * sizeof(int))];
        iovec iov{puffer, sizeof puffer};
        msghdr m{};
        m.msg_iov = &iov;
        m.msg_iovlen = 1;
        m.msg_control = steuer;
        m.msg_controllen = sizeof steuer;
        ssize_t r = ::recvmsg(m_ein, &m, MSG_CMSG_CLOEXEC);
        if (r < 0 && errno == ENOTSOCK) r = ::read(m_ein, puffer, sizeof puffer);
        else {
            for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
                if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
                const std::size_t anzahl = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                for (std::size_t i = 0; i < anzahl; ++i) {
                    int fd = -1;
                    std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
                    m_dateien.push_back(fd);
                }
            }
        }
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            m_weg = true;
            return std::nullopt;
        }
        m_leser.dazu(puffer, static_cast<std::size_t>(r));
    }
}

bool Dienst::abgesagt() {
    pollfd p{m_ein, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    // Something came during a write: that can only be the end, for the
    // program closes its way in when it gives a write up.
    const std::optional<Nachricht> n = lesen();
    return !n;
}

void Dienst::laufen() {
    senden(Hallo{m_kennung});
    if (!abgeben()) return;
    // A program of another build speaks another language: not a word more.
    const std::optional<Nachricht> hallo = lesen();
    if (!hallo || !std::holds_alternative<Hallo>(*hallo) || std::get<Hallo>(*hallo).kennung != m_kennung)
        return;
    while (auto n = lesen()) {
        if (const auto* o = std::get_if<Oeffnen>(&*n)) oeffnen(*o);
        else if (const auto* s = std::get_if<Schreiben>(&*n)) schreiben(*s);
        else if (const auto* e = std::get_if<Entfernen>(&*n)) entfernen(*e);
        // Anything else is a late answer to a write that was given up.
    }
}

bool Dienst::beruehren(const std::string& p) {
    if (m_weg) return false;
    if (m_vorBeruehren) {
        // The hook may hang: what is said so far goes first.
        if (!abgeben()) return false;
        m_vorBeruehren(p);
    }
    return true;
}

bool Dienst::ankuendigen(const std::string& p) {
    senden(Beruehrt{p});
    return abgeben();
}

bool Dienst::meidet(const std::string& p, std::string& ort) const {
    for (const std::string& m : m_meiden) {
        if (liegtUnter(p, m)) {
            ort = m;
            return true;
        }
    }
    return false;
}

void Dienst::anfangen(const std::vector<std::string>& meiden, const std::vector<std::string>& einhaengepunkte) {
    m_meiden = meiden;
    m_einhaengepunkte = {einhaengepunkte.begin(), einhaengepunkte.end()};
    m_bekannt.clear();
    m_bekannt.insert("/");
}

Dienst::Aufgeloest Dienst::aufloesen(const std::string& p) {
    std::vector<std::string> rest = namenVon(p);
    std::reverse(rest.begin(), rest.end());  // the next name at the back
    Aufgeloest a;
    std::string weg = "/";
    bool gesehen = false;  // a.da and a.art describe weg
    int links = 0;
    while (!rest.empty()) {
        const std::string name = std::move(rest.back());
        rest.pop_back();
        gesehen = false;
        if (name == "..") {
            weg = eltern(weg);
            continue;
        }
        const std::string naechster = darin(weg, name);
        if (meidet(naechster, a.meide)) {
            a.pfad = naechster;
            return a;
        }
        if (m_bekannt.count(naechster)) {
            weg = naechster;
            continue;
        }
        if (!beruehren(naechster)) {
            a.pfad = naechster;
            a.fehler = EPIPE;
            return a;
        }
        struct stat s {};
        const bool da = ::lstat(naechster.c_str(), &s) == 0;
        if (!da || !S_ISLNK(s.st_mode)) {
            // What does not exist is named as it stands; the step that uses
            // it says why.
            a.da = da;
            a.fehlt = da ? 0 : errno;
            a.art = s;
            gesehen = true;
            if (S_ISDIR(s.st_mode)) m_bekannt.insert(naechster);
            weg = naechster;
            continue;
        }
        if (++links > 40) {
            a.pfad = naechster;
            a.fehler = ELOOP;
            return a;
        }
        std::string ziel(static_cast<std::size_t>(s.st_size > 0 ? s.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(naechster.c_str(), ziel.data(), ziel.size());
        if (n < 0) {
            a.da = true;
            a.art = s;
            gesehen = true;
            weg = naechster;
            continue;
        }
        ziel.resize(static_cast<std::size_t>(n));
        // Not = "/": GCC 12 warns falsely (-Wrestrict) on that at -O3.
        if (!ziel.empty() && ziel[0] == '/') weg.assign(1, '/');
        std::vector<std::string> dazu = namenVon(ziel);
        for (auto it = dazu.rbegin(); it != dazu.rend(); ++it) rest.push_back(*it);
        // Where the link leads, as far as words tell: announced unless it
        // lies in a directory this request has reached already and is no
        // mount point (a thousand links into one folder are one message).
        std::string hin = weg;
        for (auto it = rest.rbegin(); it != rest.rend(); ++it) hin = *it == ".." ? eltern(hin) : darin(hin, *it);
        const bool neu = !m_bekannt.count(eltern(hin)) || m_einhaengepunkte.count(hin);
        if (neu && !ankuendigen(hin)) {
            a.pfad = hin;
            a.fehler = EPIPE;
            return a;
        }
    }
    a.pfad = weg;
    if (!gesehen) {
        // Ended on the root, a known directory or "..": what it is.
        struct stat s {};
        if (m_bekannt.count(weg)) {
            s.st_mode = S_IFDIR;
            a.da = true;
        } else if (!beruehren(weg)) {
            a.fehler = EPIPE;
            return a;
        } else {
            a.da = ::lstat(weg.c_str(), &s) == 0;
            a.fehlt = a.da ? 0 : errno;
        }
        a.art = s;
    }
    return a;
}

void Dienst::oeffnen(const Oeffnen& n) {
    anfangen(n.meiden, n.einhaengepunkte);
    std::string ort = n.pfad;
    // Up to the root at the latest, then the fallback once.
    bool ersatzVersucht = n.ersatz.empty();
    for (;;) {
        const Aufgeloest a = aufloesen(ort);
        if (m_weg) return;
        if (!a.meide.empty()) {
            senden(Haengt{a.meide});
            return;
        }
        int nummer = a.fehler;
        if (nummer == 0 && !a.da) nummer = a.fehlt != 0 ? a.fehlt : ENOENT;
        if (nummer == 0 && !S_ISDIR(a.art.st_mode)) nummer = ENOTDIR;
        if (nummer == 0 && ::access(a.pfad.c_str(), R_OK | X_OK) != 0) nummer = errno;
        if (nummer == 0) {
            if (!n.auflisten || auflisten(ort, a.pfad)) senden(Fertig{});
            return;
        }
        if (n.hinauf && ort != "/") {
            ort = eltern(ort);
        } else if (n.hinauf && !ersatzVersucht) {
            ersatzVersucht = true;
            ort = n.ersatz;
            m_bekannt.clear();
            m_bekannt.insert("/");
        } else {
            senden(Fehler{nummer, Grund::keiner});
            return;
        }
    }
}

bool Dienst::auflisten(const std::string& gezeigt, const std::string& echt) {
    DIR* d = ::opendir(echt.c_str());
    if (!d) {
        senden(Fehler{errno, Grund::keiner});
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
        if (typ == DT_DIR) eintraege.liste.anhaengen('d', e->d_name);
        else if (typ == DT_REG) eintraege.liste.anhaengen('f', e->d_name);
        else if (typ == DT_LNK) links.emplace_back(e->d_name);
    }
    ::closedir(d);
    if (nummer != 0) {
        senden(Fehler{nummer, Grund::keiner});
        return false;
    }

    std::sort(links.begin(), links.end());
    for (const std::string& l : links) eintraege.liste.anhaengen('l', l);
    senden(eintraege);
    if (!abgeben()) return false;

    // Each link's target is reached by its own steps; one into a dead mount
    // hangs here, after the listing has gone out and the place it leads to
    // has been announced.
    for (const std::string& l : links) {
        const Aufgeloest a = aufloesen(darin(echt, l));
        if (m_weg) return false;
        char typ = 'a';
        if (!a.meide.empty()) typ = 'h';
        else if (a.fehler == 0 && a.da)
            typ = S_ISDIR(a.art.st_mode) ? 'd' : S_ISREG(a.art.st_mode) ? 'f' : 'a';
        linkGefolgt(l, typ);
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
    senden(Fehler{nummer, grund});
}

void Dienst::entfernen(const Entfernen& n) {
    // Fertig: it was there and is gone; else why not.
    int nummer = EINVAL;
    if (schlichterName(n.zwischen)) {
        anfangen(n.meiden);
        const Aufgeloest a = aufloesen(n.ziel);
        if (m_weg) return;
        const std::string zwischen = darin(eltern(a.pfad), n.zwischen);
        nummer = EAGAIN;
        if (a.meide.empty() && beruehren(zwischen)) nummer = ::unlink(zwischen.c_str()) == 0 ? 0 : errno;
    }
    if (nummer == 0) senden(Fertig{});
    else senden(Fehler{nummer, Grund::keiner});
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
        if (absagbar && bei > 0 && abgesagt()) return false;
        // Each part may wait for the medium, so each is announced.
        if (!ankuendigen(angekuendigt) || !beruehren(angekuendigt)) {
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
        senden(Fortschritt{});
        if (m_weg) {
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
    senden(AnOrt{});
    if (!ankuendigen(ziel) || !beruehren(ziel)) return;
    const int fd = ::open(ziel.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int e = errno;
        senden(Fehler{e, e == EACCES || e == EPERM ? Grund::dateiSchreibgeschuetzt : Grund::keiner});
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
    if (nummer != 0) senden(Fehler{nummer, Grund::keiner});
    else senden(Fertig{});
}

void Dienst::schreiben(const Schreiben& n) {
    if (m_dateien.empty()) {
        senden(Fehler{EBADF, Grund::keiner});
        return;
    }
    const int bild = m_dateien.front();
    m_dateien.pop_front();
    struct Schliessen {
        int fd;
        ~Schliessen() { ::close(fd); }
    } schliessen{bild};
    anfangen(n.meiden, n.einhaengepunkte);

    // The target as the medium has it: a link to a picture is followed, so
    // the picture it leads to is replaced, not the link, and the temporary
    // file stands beside that picture.
    const Aufgeloest a = aufloesen(n.ziel);
    if (m_weg) return;
    if (!a.meide.empty()) {
        senden(Haengt{a.meide});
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
        senden(Fehler{0, artVon(a.art.st_mode)});
        return;
    }
    // One the user may not write is not replaced behind his back.
    if (a.da && ::access(ziel.c_str(), W_OK) != 0) {
        const int e = errno;
        senden(Fehler{e, e == EACCES || e == EPERM ? Grund::dateiSchreibgeschuetzt : Grund::keiner});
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
    if (!beruehren(zwischen)) return;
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
    if (nummer == 0 && (!ankuendigen(zwischen) || !beruehren(zwischen))) nummer = EPIPE;
    if (::close(fd) != 0 && nummer == 0) nummer = errno;
    if (nummer != 0) {
        wegwerfen(zwischen);
        if (!m_weg) schreibfehler(nummer, ordner, false);
        return;
    }

    // Only the program decides whether the picture replaces the target: if
    // it gave up waiting meanwhile, it has closed its way in, and the file
    // goes.
    senden(Bereit{});
    const std::optional<Nachricht> antwort = lesen();
    if (!antwort || !std::holds_alternative<Umbenennen>(*antwort)) {
        wegwerfen(zwischen);
        return;
    }
    if (!ankuendigen(ziel) || !beruehren(ziel) || ::rename(zwischen.c_str(), ziel.c_str()) != 0) {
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
    senden(Fertig{});
}

}  // namespace helfer
