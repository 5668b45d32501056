#include "dateizugang/helfer/aufloeser.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#include "dateizugang/helfer/pfadtext.h"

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

Aufloeser::Ordner Aufloeser::ordnerVon(const struct stat& s) {
    return {true, (s.st_mode & S_ISVTX) != 0 && (s.st_mode & S_IWOTH) != 0, s.st_uid};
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

bool Aufloeser::folgbar(const std::string& ordner, const struct stat& link) {
    if (link.st_uid == ::geteuid()) return true;
    const auto it = m_bekannt.find(ordner);
    Ordner o = it != m_bekannt.end() ? it->second : Ordner{};
    if (!o.gelesen) {
        // The root is known unread; any other directory walked through
        // answers from what its step saw.
        struct stat s {};
        if (::lstat(ordner.c_str(), &s) != 0) return false;
        o = ordnerVon(s);
        if (it != m_bekannt.end()) it->second = o;
    }
    return !o.klebrigOffen || link.st_uid == o.eigentuemer;
}

bool Aufloeser::ankuendigen(const std::string& p) {
    m_aus.senden(protokoll::Beruehrt{p});
    return m_aus.abgeben();
}

bool Aufloeser::meidet(const std::string& p, std::string& ort) const {
    for (const std::string& m : m_meiden) {
        if (liegtUnter(p, m)) {
            ort = m;
            return true;
        }
    }
    return false;
}

void Aufloeser::anfangen(const std::vector<std::string>& meiden, const std::vector<std::string>& einhaengepunkte) {
    m_meiden = meiden;
    m_einhaengepunkte = {einhaengepunkte.begin(), einhaengepunkte.end()};
    m_bekannt.clear();
    m_bekannt.emplace("/", Ordner{});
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
        if (meidet(naechster, a.gemieden)) {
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
            if (S_ISDIR(s.st_mode))
                m_bekannt[naechster] = ordnerVon(s);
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
        if (m_bekannt.count(weg)) {
            s.st_mode = S_IFDIR;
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
