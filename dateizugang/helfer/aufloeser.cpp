#include "dateizugang/helfer/aufloeser.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "dateizugang/helfer/geprueft.h"

namespace helfer {

namespace {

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

}  // namespace

bool liegtUnter(const std::string& p, const std::string& ort) {
    if (ort == "/") return !p.empty() && p[0] == '/';
    return p.size() >= ort.size() && p.compare(0, ort.size(), ort) == 0 &&
           (p.size() == ort.size() || p[ort.size()] == '/');
}

std::string eltern(const std::string& p) {
    const std::size_t schnitt = p.find_last_of('/');
    if (schnitt == std::string::npos || schnitt == 0) return "/";
    return p.substr(0, schnitt);
}

std::string darin(const std::string& ordner, const std::string& name) {
    return ordner == "/" ? "/" + name : ordner + "/" + name;
}

bool Aufloeser::beruehren(Schritt schritt, const std::string& p) {
    if (m_aus.weg()) return false;
    if (m_vorBeruehren) {
        // The hook may hang: what is said so far goes first.
        if (!m_aus.abgeben()) return false;
        m_vorBeruehren(schritt, p);
    }
    return true;
}

bool Aufloeser::folgbar(const std::string& ordner, const struct stat& link) const {
    if (link.st_uid == ::geteuid()) return true;
    const auto it = m_bekannt.find(ordner);
    if (it == m_bekannt.end()) return false;
    const mode_t m = it->second.st_mode;
    return (m & S_ISVTX) == 0 || (m & S_IWOTH) == 0 || link.st_uid == it->second.st_uid;
}

Datei Aufloeser::ordnerOeffnen(const std::string& pfad) const {
    const std::string ordner = eltern(pfad);
    Datei d(::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!d && errno == EACCES) d = Datei(::open(ordner.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const auto it = m_bekannt.find(ordner);
    struct stat s {};
    // A link or a file where the walk saw this directory is another place.
    if (!d && (it == m_bekannt.end() || (errno != ELOOP && errno != ENOTDIR))) return d;
    if (d && ::fstat(d.fd(), &s) == 0 && it != m_bekannt.end() && gleicheDatei(s, it->second)) return d;
    errno = ESTALE;
    return Datei();
}

bool Aufloeser::ankuendigen(const std::string& p) {
    m_aus.senden(protokoll::Beruehrt{p});
    return m_aus.abgeben();
}

void Aufloeser::anfangen(const std::vector<std::string>& meiden, const std::vector<std::string>& einhaengepunkte) {
    m_meiden = meiden;
    m_einhaengepunkte = {einhaengepunkte.begin(), einhaengepunkte.end()};
    m_bekannt.clear();
    struct stat wurzel {};
    ::lstat("/", &wurzel);
    m_bekannt.emplace("/", wurzel);
}

Aufloeser::Ergebnis Aufloeser::aufloesen(const std::string& p) {
    std::vector<std::string> rest = namenVon(p);
    std::reverse(rest.begin(), rest.end());  // the next name at the back
    Ergebnis a;
    std::string weg = "/";
    bool gesehen = false;  // a.da and a.status describe weg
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
        const auto m = std::find_if(m_meiden.begin(), m_meiden.end(),
                                    [&](const std::string& ort) { return liegtUnter(naechster, ort); });
        if (m != m_meiden.end()) {
            a.gemieden = *m;
            a.pfad = naechster;
            return a;
        }
        if (m_bekannt.count(naechster)) {
            weg = naechster;
            continue;
        }
        if (!beruehren(rest.empty() ? Schritt::ziel : Schritt::weg, naechster)) {
            a.pfad = naechster;
            a.abbruch = EPIPE;
            return a;
        }
        struct stat s {};
        const bool da = ::lstat(naechster.c_str(), &s) == 0;
        if (!da || !S_ISLNK(s.st_mode)) {
            // What does not exist is named as it stands; the step that uses
            // it says why.
            a.da = da;
            a.fehltWeil = da ? 0 : errno;
            a.status = s;
            gesehen = true;
            if (S_ISDIR(s.st_mode)) m_bekannt[naechster] = s;
            weg = naechster;
            continue;
        }
        if (!folgbar(weg, s)) {
            a.pfad = naechster;
            a.fremderLink = naechster;
            a.abbruch = EACCES;
            return a;
        }
        if (++links > 40) {
            a.pfad = naechster;
            a.abbruch = ELOOP;
            return a;
        }
        std::string ziel(static_cast<std::size_t>(s.st_size > 0 ? s.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(naechster.c_str(), ziel.data(), ziel.size());
        if (n < 0) {
            a.da = true;
            a.status = s;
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
            a.abbruch = EPIPE;
            return a;
        }
    }
    a.pfad = weg;
    if (!gesehen) {
        // Ended on the root, a known directory or "..": what it is.
        struct stat s {};
        if (const auto it = m_bekannt.find(weg); it != m_bekannt.end()) {
            s = it->second;
            a.da = true;
        } else if (!beruehren(Schritt::ziel, weg)) {
            a.abbruch = EPIPE;
            return a;
        } else {
            a.da = ::lstat(weg.c_str(), &s) == 0;
            a.fehltWeil = a.da ? 0 : errno;
        }
        a.status = s;
    }
    return a;
}

}  // namespace helfer
