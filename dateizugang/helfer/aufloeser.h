#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dateizugang/helfer/ausgang.h"
#include "dateizugang/protokoll/datei.h"

namespace helfer {

using protokoll::Datei;

// Paths as the helper walks them are absolute, clean, bytes; these three
// read them as text only. Whether p is ort itself or lies below it:
bool liegtUnter(const std::string& p, const std::string& ort);
// The parent directory; "/" stays "/".
std::string eltern(const std::string& p);
// name inside the directory ordner.
std::string darin(const std::string& ordner, const std::string& name);

// What the helper is about to do when it touches a path (tests hang, die or
// change the file system at a step named so).
enum class Schritt : std::uint8_t {
    weg,            // a name on the way to the path resolved
    ziel,           // the last name of the path resolved (or of a link on the way there)
    zwischendatei,  // the temporary file is made
    teil,           // a part of the picture goes to the medium
    schliessen,     // the temporary file is closed (a share writes back now)
    pruefen,        // the target is looked at again before the new file takes its place
    sperren,        // a try to lock the file against other writers
    umbenennen,     // the new file takes the target's place
    anOrt,          // the file itself is opened to be written into
    entfernen,      // a temporary file a lost helper left is removed
};

// Follows a path step by step, each link to where it leads. A step into
// one of the places the request names to avoid is not taken; before a link
// leads onto a mount point or into a directory this request has not
// reached yet, the place it leads to is announced (Beruehrt), so the
// program knows which mount a request hangs in.
//
// A link in a folder that is sticky and that everyone may write is followed
// only when it is this process's own or the folder owner's, as the kernel's
// protected_symlinks rule has it (whatever the machine's setting): someone
// else's link in /tmp must not lead a save onto the user's files.
class Aufloeser {
public:
    struct Ergebnis {
        std::string pfad;      // with every link followed, as far as it exists
        std::string gemieden;  // not empty: the place to avoid it leads into
        std::string fremderLink;  // not empty: the link not followed (see above); abbruch is EACCES
        int abbruch = 0;       // errno of a step that ended the walk (ELOOP, EPIPE, EACCES)
        bool da = false;       // pfad exists; status is what lstat says of it
        int fehltWeil = 0;     // why not, where lstat said (errno)
        struct stat status {};
    };
    using Beruehren = std::function<void(Schritt, const std::string&)>;

    // vorBeruehren runs before each step touches a path (tests hang there).
    Aufloeser(Ausgang& aus, Beruehren vorBeruehren) : m_aus(aus), m_vorBeruehren(std::move(vorBeruehren)) {}

    // A new request: its places to avoid and the program's mount points.
    void anfangen(const std::vector<std::string>& meiden, const std::vector<std::string>& einhaengepunkte = {});
    Ergebnis aufloesen(const std::string& p);

    // Before step touches p; false once the program has gone.
    bool beruehren(Schritt schritt, const std::string& p);
    // The program hears of p at once (a step that may hang follows).
    bool ankuendigen(const std::string& p);
    // Both: the program hears of p, then step touches it.
    bool ansagen(Schritt schritt, const std::string& p) { return ankuendigen(p) && beruehren(schritt, p); }
    // The folder of the path pfad resolved, opened without following a
    // link, if it is the directory this request's walk saw there; else no
    // descriptor and errno says why (ESTALE: another one stands there).
    // For reading where that is allowed (its fsync needs that), else as a
    // place only.
    Datei ordnerOeffnen(const std::string& pfad) const;

private:
    // Whether the link (lstat link) in the directory ordner may be followed.
    bool folgbar(const std::string& ordner, const struct stat& link) const;

    Ausgang& m_aus;
    Beruehren m_vorBeruehren;
    std::vector<std::string> m_meiden;
    std::unordered_map<std::string, struct stat> m_bekannt;  // directories reached in this request, as seen
    std::unordered_set<std::string> m_einhaengepunkte;
};

}  // namespace helfer
