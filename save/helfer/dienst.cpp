#include "save/helfer/dienst.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "save/helfer/zwischendatei.h"

namespace helfer {

namespace {

using protokoll::Art;
using protokoll::Nachricht;

// How much of a picture goes to the medium before it is asked to keep it:
// each part answers on its own, so a slow stick is told from a dead one.
constexpr std::size_t teil = 1u << 20;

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

// Why the directory p cannot be opened (errno), 0 when it can.
int verzeichnisFehler(const std::string& p) {
    struct stat s {};
    if (::stat(p.c_str(), &s) != 0) return errno;
    if (!S_ISDIR(s.st_mode)) return ENOTDIR;
    if (::access(p.c_str(), R_OK | X_OK) != 0) return EACCES;
    return 0;
}

}  // namespace

Dienst::Dienst(int ein, int aus, std::function<void(const std::string&)> vorBeruehren)
    : m_ein(ein), m_aus(aus), m_vorBeruehren(std::move(vorBeruehren)) {}

bool Dienst::senden(const Nachricht& n) {
    if (m_weg) return false;
    const std::string s = protokoll::verpacken(n);
    if (!allesSchreiben(m_aus, s.data(), s.size())) m_weg = true;
    return !m_weg;
}

std::optional<Nachricht> Dienst::lesen() {
    for (;;) {
        if (auto n = m_leser.naechste()) return n;
        if (m_leser.kaputt() || m_weg) return std::nullopt;
        char puffer[1 << 16];
        const ssize_t r = ::read(m_ein, puffer, sizeof puffer);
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
    // Something came during a write: the word to give it up, or the end.
    const std::optional<Nachricht> n = lesen();
    return !n || n->art == Art::verwerfen;
}

void Dienst::laufen() {
    while (auto n = lesen()) {
        switch (n->art) {
        case Art::oeffnen: oeffnen(*n); break;
        case Art::schreiben: schreiben(*n); break;
        case Art::entfernen: entfernen(*n); break;
        default: break;  // a late answer to a write that was given up
        }
    }
}

bool Dienst::beruehren(const std::string& p) {
    if (!senden({Art::beruehrt, {p}})) return false;
    if (m_vorBeruehren) m_vorBeruehren(p);
    return true;
}

Dienst::Aufgeloest Dienst::aufloesen(const std::string& p) {
    std::vector<std::string> rest = namenVon(p);
    std::reverse(rest.begin(), rest.end());  // the next name at the back
    std::string weg = "/";
    int links = 0;
    while (!rest.empty()) {
        const std::string name = std::move(rest.back());
        rest.pop_back();
        if (name == "..") {
            weg = protokoll::eltern(weg);
            continue;
        }
        const std::string naechster = darin(weg, name);
        for (const std::string& m : m_meiden) {
            if (protokoll::liegtUnter(naechster, m)) return {naechster, m, 0};
        }
        if (!beruehren(naechster)) return {naechster, {}, EPIPE};
        struct stat s {};
        if (::lstat(naechster.c_str(), &s) != 0 || !S_ISLNK(s.st_mode)) {
            // What does not exist is named as it stands; the step that uses
            // it says why.
            weg = naechster;
            continue;
        }
        if (++links > 40) return {naechster, {}, ELOOP};
        std::string ziel(static_cast<std::size_t>(s.st_size > 0 ? s.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(naechster.c_str(), ziel.data(), ziel.size());
        if (n < 0) {
            weg = naechster;
            continue;
        }
        ziel.resize(static_cast<std::size_t>(n));
        // Not = "/": GCC 12 warns falsely (-Wrestrict) on that at -O3.
        if (!ziel.empty() && ziel[0] == '/') weg.assign(1, '/');
        std::vector<std::string> dazu = namenVon(ziel);
        for (auto it = dazu.rbegin(); it != dazu.rend(); ++it) rest.push_back(*it);
    }
    return {weg, {}, 0};
}

void Dienst::oeffnen(const Nachricht& n) {
    if (n.felder.size() < 3) return;
    std::string ort = n.felder[0];
    const bool hinauf = n.felder[1] == "1";
    const std::string ersatz = n.felder[2];
    m_meiden.assign(n.felder.begin() + 3, n.felder.end());

    // Up to the root at the latest, then the fallback once.
    bool ersatzVersucht = ersatz.empty();
    for (;;) {
        const Aufgeloest a = aufloesen(ort);
        if (m_weg) return;
        if (!a.meide.empty()) {
            senden({Art::haengt, {a.meide}});
            return;
        }
        const int nummer = a.fehler ? a.fehler : verzeichnisFehler(a.pfad);
        if (m_weg) return;
        if (nummer == 0) {
            if (auflisten(ort, a.pfad)) senden({Art::fertig, {}});
            return;
        }
        if (hinauf && ort != "/") {
            ort = protokoll::eltern(ort);
        } else if (hinauf && !ersatzVersucht) {
            ersatzVersucht = true;
            ort = ersatz;
        } else {
            senden({Art::fehler, {std::to_string(nummer)}});
            return;
        }
    }
}

bool Dienst::auflisten(const std::string& gezeigt, const std::string& echt) {
    DIR* d = ::opendir(echt.c_str());
    if (!d) {
        senden({Art::fehler, {std::to_string(errno)}});
        return false;
    }
    Nachricht eintraege{Art::eintraege, {gezeigt}};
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
        if (typ == DT_DIR) eintraege.felder.push_back(std::string("d") + e->d_name);
        else if (typ == DT_REG) eintraege.felder.push_back(std::string("f") + e->d_name);
        else if (typ == DT_LNK) links.emplace_back(e->d_name);
    }
    ::closedir(d);
    if (nummer != 0) {
        senden({Art::fehler, {std::to_string(nummer)}});
        return false;
    }

    std::sort(links.begin(), links.end());
    for (const std::string& l : links) eintraege.felder.push_back("l" + l);
    if (!senden(eintraege)) return false;

    // Each link's target is reached by its own steps; one into a dead mount
    // hangs here, after the listing has gone out.
    for (const std::string& l : links) {
        const Aufgeloest a = aufloesen(darin(echt, l));
        if (m_weg) return false;
        char typ = 'a';
        struct stat s {};
        if (!a.meide.empty()) typ = 'h';
        else if (a.fehler == 0 && ::stat(a.pfad.c_str(), &s) == 0)
            typ = S_ISDIR(s.st_mode) ? 'd' : S_ISREG(s.st_mode) ? 'f' : 'a';
        if (!senden({Art::link, {l, std::string(1, typ)}})) return false;
    }
    return true;
}

void Dienst::schreibfehler(int nummer, const std::string& ordner, const std::string& ziel) {
    // What the place says about itself, for a plainer reason than the errno.
    struct stat s {};
    const bool ordnerDa = ::stat(ordner.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
    const bool zielOrdner = ::stat(ziel.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
    const bool schreibbar = ordnerDa && ::access(ordner.c_str(), W_OK) == 0;
    senden({Art::fehler,
            {std::to_string(nummer), ordnerDa ? "0" : "1", zielOrdner ? "1" : "0",
             schreibbar ? "1" : "0"}});
}

void Dienst::entfernen(const Nachricht& n) {
    if (n.felder.size() >= 2 && schlichterName(n.felder[1])) {
        m_meiden.assign(n.felder.begin() + 2, n.felder.end());
        const Aufgeloest a = aufloesen(n.felder[0]);
        if (m_weg) return;
        const std::string zwischen = darin(protokoll::eltern(a.pfad), n.felder[1]);
        if (a.meide.empty() && beruehren(zwischen)) ::unlink(zwischen.c_str());
    }
    senden({Art::fertig, {}});
}

void Dienst::schreiben(const Nachricht& n) {
    if (n.felder.size() < 3) return;
    const std::string& name = n.felder[1];
    const std::string& daten = n.felder[2];
    m_meiden.assign(n.felder.begin() + 3, n.felder.end());

    // The target as the medium has it: a link to a picture is followed, so
    // the picture it leads to is replaced, not the link, and the temporary
    // file stands beside that picture.
    const Aufgeloest a = aufloesen(n.felder[0]);
    if (m_weg) return;
    if (!a.meide.empty()) {
        senden({Art::haengt, {a.meide}});
        return;
    }
    const std::string& ziel = a.pfad;
    const std::string ordner = protokoll::eltern(ziel);
    if (a.fehler != 0 || !schlichterName(name)) {
        schreibfehler(a.fehler != 0 ? a.fehler : EINVAL, ordner, ziel);
        return;
    }
    const std::string zwischen = darin(ordner, name);
    // The new file keeps the old one's permissions; one the user may not
    // write is not replaced behind his back.
    mode_t modus = 0666;
    struct stat alt {};
    if (::stat(ziel.c_str(), &alt) == 0 && S_ISREG(alt.st_mode)) {
        if (::access(ziel.c_str(), W_OK) != 0) {
            schreibfehler(errno, ordner, ziel);
            return;
        }
        modus = alt.st_mode & 0777;
    }

    const int fd = ::open(zwischen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modus);
    if (fd < 0) {
        schreibfehler(errno, ordner, ziel);
        return;
    }
    zwischendatei::merken(zwischen.c_str());
    if (modus != 0666) ::fchmod(fd, modus);
    int nummer = 0;
    for (std::size_t bei = 0; bei < daten.size() && nummer == 0; bei += teil) {
        // A write the program gave up on (or went away from) stops here,
        // instead of putting the rest on a medium that slow.
        if (bei > 0 && abgesagt()) {
            wegwerfen(zwischen);
            return;
        }
        // Each part may wait for the medium, so each is announced.
        if (!beruehren(zwischen)) {
            nummer = EPIPE;
            break;
        }
        const std::size_t n2 = std::min(teil, daten.size() - bei);
        if (!allesSchreiben(fd, daten.data() + bei, n2) || ::fdatasync(fd) != 0) nummer = errno;
        else if (!senden({Art::fortschritt, {}})) nummer = EPIPE;
    }
    if (nummer == 0 && daten.empty() && ::fdatasync(fd) != 0) nummer = errno;
    // Closing may still wait for the medium (a network share writes back now).
    if (nummer == 0 && !beruehren(zwischen)) nummer = EPIPE;
    if (::close(fd) != 0 && nummer == 0) nummer = errno;
    if (nummer != 0) {
        wegwerfen(zwischen);
        if (!m_weg) schreibfehler(nummer, ordner, ziel);
        return;
    }

    // Only the program decides whether the picture replaces the target: if
    // it gave up waiting meanwhile, it has said so (or gone), and the file
    // goes.
    senden({Art::bereit, {}});
    const std::optional<Nachricht> antwort = lesen();
    if (!antwort || antwort->art != Art::umbenennen) {
        wegwerfen(zwischen);
        return;
    }
    if (!beruehren(ziel) || ::rename(zwischen.c_str(), ziel.c_str()) != 0) {
        const int fehler = errno;
        wegwerfen(zwischen);
        schreibfehler(fehler, ordner, ziel);
        return;
    }
    zwischendatei::vergessen();
    // The new name itself reaches the medium.
    const int o = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (o >= 0) {
        ::fsync(o);
        ::close(o);
    }
    senden({Art::fertig, {}});
}

}  // namespace helfer
