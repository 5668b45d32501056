#include "dateizugang/helfer/dienst.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "dateizugang/helfer/zwischendatei.h"

namespace helfer {

using namespace protokoll;

Dienst::Dienst(int ein, int aus, Aufloeser::Beruehren vorBeruehren, std::string bau)
    : m_aus(aus),
      m_ein(ein, m_aus),
      m_pfade(m_aus, std::move(vorBeruehren)),
      m_schreiber(m_aus, m_ein, m_pfade),
      m_bau(std::move(bau)) {}

void Dienst::vorbereiten() {
    // Nothing of the starter's but the three standard ways: the program
    // hands over its executable as descriptor 3 to start it by.
    ::close_range(3, ~0U, 0);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    Zwischendatei::beiSignalAufraeumen();
}

void Dienst::laufen() {
    m_aus.senden(Hallo{m_bau});
    if (!m_aus.abgeben()) return;
    // A program of another build speaks another language: not a word more.
    const std::optional<Nachricht> hallo = m_ein.lesen();
    if (!hallo || !std::holds_alternative<Hallo>(*hallo) || std::get<Hallo>(*hallo).bau != m_bau)
        return;
    while (auto n = m_ein.lesen()) {
        if (const auto* o = std::get_if<Oeffnen>(&*n)) oeffnen(*o);
        else if (const auto* s = std::get_if<Schreiben>(&*n)) m_schreiber.schreiben(*s);
        else if (const auto* e = std::get_if<Entfernen>(&*n)) m_schreiber.entfernen(*e);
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
        if (!a.gemieden.empty()) {
            m_aus.senden(Gemieden{a.gemieden});
            return;
        }
        int nummer = a.abbruch;
        if (nummer == 0 && !a.da) nummer = a.fehltWeil != 0 ? a.fehltWeil : ENOENT;
        if (nummer == 0 && !S_ISDIR(a.status.st_mode)) nummer = ENOTDIR;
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
        } else if (!a.fremderLink.empty()) {
            // Someone else's link in a folder all may write is not followed.
            m_aus.senden(Fehler{0, Grund::fremderLink, a.fremderLink});
            return;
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
        // A link not followed (someone else's in a folder all may write)
        // leads nowhere this user may go: anderes, like a broken one.
        Eintragsart art = Eintragsart::anderes;
        if (!a.gemieden.empty()) art = Eintragsart::gemieden;
        else if (a.abbruch == 0 && a.da)
            art = S_ISDIR(a.status.st_mode) ? Eintragsart::verzeichnis
                  : S_ISREG(a.status.st_mode) ? Eintragsart::datei : Eintragsart::anderes;
        m_aus.linkGefolgt(l, art);
    }
    return true;
}

}  // namespace helfer
