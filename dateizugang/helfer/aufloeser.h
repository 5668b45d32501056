#pragma once
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

#include "dateizugang/helfer/ausgang.h"

namespace helfer {

// Follows a path step by step, each link to where it leads. A step into
// one of the places the request names to avoid is not taken; before a link
// leads onto a mount point or into a directory this request has not
// reached yet, the place it leads to is announced (Beruehrt), so the
// program knows which mount a request hangs in.
class Aufloeser {
public:
    struct Ergebnis {
        std::string pfad;   // with every link followed, as far as it exists
        std::string meide;  // not empty: the place to avoid it leads into
        int fehler = 0;     // errno of a step that failed (ELOOP, EPIPE)
        bool da = false;    // pfad exists; art is what lstat says of it
        int fehlt = 0;      // why not, where lstat said (errno)
        struct stat art {};
    };

    // vorBeruehren runs before each step touches a path (tests hang there).
    Aufloeser(Ausgang& aus, std::function<void(const std::string&)> vorBeruehren)
        : m_aus(aus), m_vorBeruehren(std::move(vorBeruehren)) {}

    // A new request: its places to avoid and the program's mount points.
    void anfangen(const std::vector<std::string>& meiden, const std::vector<std::string>& einhaengepunkte = {});
    Ergebnis aufloesen(const std::string& p);

    // Before a step touches p; false once the program has gone.
    bool beruehren(const std::string& p);
    // The program hears of p at once (a step that may hang follows).
    bool ankuendigen(const std::string& p);

private:
    bool meidet(const std::string& p, std::string& ort) const;

    Ausgang& m_aus;
    std::function<void(const std::string&)> m_vorBeruehren;
    std::vector<std::string> m_meiden;
    std::unordered_set<std::string> m_bekannt;  // directories reached in this request
    std::unordered_set<std::string> m_einhaengepunkte;
};

}  // namespace helfer
