#pragma once
// The messages between the program and its file helper, a process of its own
// that does every file-system call that may hang. Plain C++ on both sides:
// the helper links no Qt, so it starts in a millisecond.
//
// Each kind of message is a type of its own; a message on the wire is its
// length (4 bytes, little endian, of what follows), its kind (1 byte: its
// place in Nachricht), then its members in order. Names and paths travel as
// the bytes the disk has. A listing is a single message, so 100,000 entries
// cost one read loop, not 100,000 round trips. The picture itself does not
// travel in a message: it is a memory file whose descriptor goes along with
// Schreiben.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <variant>
#include <vector>

namespace protokoll {

// This build's mark: a program and a helper of different builds (a package
// upgraded while the program runs) do not talk to each other.
std::string_view baukennung();

// What kind of place a target is, or what a write needs said about its place,
// beyond the errno.
enum class Grund : std::uint8_t {
    keiner,
    ordnerFehlt,              // the target's directory is not there
    ordnerSchreibgeschuetzt,  // the directory takes no new file
    dateiSchreibgeschuetzt,   // the file itself may not be written
    nichtAnlegbar,            // the directory is there, yet no name can be made in it
    verzeichnis,              // the target is a directory
    fifo,                     // ... a named pipe
    socket,                   // ... a socket
    zeichengeraet,            // ... a character device
    blockgeraet,              // ... a block device
    sonstiges,                // ... something else that is no regular file
};

// Entries of a directory: a type byte, then the name, then a 0 byte (which
// no name holds). Types: 'd' directory, 'f' file, 'l' link not yet
// followed; for followed links also 'a' other, 'h' leads into a place to
// avoid.
class Namensliste {
public:
    void anhaengen(char typ, std::string_view name);
    bool leer() const { return m_bytes.empty(); }
    // f(char typ, std::string_view name) for each entry; a list that breaks
    // the form yields what comes before the break.
    template <class F>
    void fuerJeden(F&& f) const {
        std::size_t bei = 0;
        while (bei + 1 < m_bytes.size()) {
            const std::size_t ende = m_bytes.find('\0', bei + 1);
            if (ende == std::string::npos) return;
            f(m_bytes[bei], std::string_view(m_bytes).substr(bei + 1, ende - bei - 1));
            bei = ende + 1;
        }
    }
    std::string& bytes() { return m_bytes; }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Program to helper.
struct Hallo {          // the first message each way
    std::string kennung;
};
struct Oeffnen {        // check the directory pfad (and list it)
    std::string pfad;
    bool hinauf = false;        // walk up to the nearest place that opens, then try ersatz
    bool auflisten = true;      // false: only whether it opens
    std::string ersatz;
    std::vector<std::string> meiden;  // places not to step into
    std::vector<std::string> einhaengepunkte;  // as the program knows them
};
struct Schreiben {      // the picture (a descriptor sent with this message) to ziel
    std::string ziel;
    std::string zwischen;       // the temporary file's name, beside the target
    std::vector<std::string> meiden;
    std::vector<std::string> einhaengepunkte;
};
struct Umbenennen {};   // answer to Bereit: put the temporary file in place
struct Entfernen {      // remove the temporary file a lost helper left
    std::string ziel;
    std::string zwischen;
    std::vector<std::string> meiden;
};

// Helper to program.
struct Beruehrt {       // about to touch pfad: the last one names what hangs
    std::string pfad;
};
struct Haengt {         // the path leads into a place to avoid, left untouched
    std::string ort;
};
struct Fehler {
    std::int32_t nummer = 0;    // errno, 0 for none
    Grund grund = Grund::keiner;
};
struct Eintraege {      // the place opened and what it holds; links still to follow
    std::string ort;
    Namensliste liste;
};
struct Links {          // links followed since the last Links, by name
    Namensliste liste;
};
struct AnOrt {};        // the folder takes no new file: the picture goes into the file itself
struct Fortschritt {};  // a part of the picture is on the medium
struct Bereit {};       // the temporary file is complete: may it replace the target?
struct Fertig {};

using Nachricht = std::variant<Hallo, Oeffnen, Schreiben, Umbenennen, Entfernen, Beruehrt, Haengt,
                               Fehler, Eintraege, Links, AnOrt, Fortschritt, Bereit, Fertig>;

// The message as it goes on the wire, appended to aus.
void verpacken(const Nachricht& n, std::string& aus);
std::string verpacken(const Nachricht& n);

// Collects bytes as they come and hands out whole messages.
class Leser {
public:
    void dazu(const char* daten, std::size_t n) { m_puffer.append(daten, n); }
    // The next complete message, if there is one; a malformed one makes
    // kaputt() true and yields nothing more.
    std::optional<Nachricht> naechste();
    bool kaputt() const { return m_kaputt; }
    bool leer() const { return m_anfang == m_puffer.size(); }

private:
    std::string m_puffer;
    std::size_t m_anfang = 0;
    bool m_kaputt = false;
};

// Sends up to n bytes of daten on the socket, the descriptor datei (unless
// it is -1) going along with the first of them; returns what sendmsg does.
ssize_t mitDateiSenden(int socket, const char* daten, std::size_t n, int datei, int flags);

// Whether p is ort itself or lies below it (both absolute, clean).
bool liegtUnter(const std::string& p, const std::string& ort);

// The parent directory of a clean absolute path; "/" stays "/".
std::string eltern(const std::string& p);

// name inside the directory ordner.
std::string darin(const std::string& ordner, const std::string& name);

}  // namespace protokoll
