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
    fremderLink,              // a link of someone else's in a folder others may write: not followed
    gesperrt,                 // another program is writing the file now
    zielVeraendert,           // the target was replaced by someone else while the picture was written
};
// The last Grund: a byte above it is a broken message.
inline constexpr Grund letzterGrund = Grund::zielVeraendert;

// What an entry of a directory is.
enum class Eintragsart : char {
    verzeichnis = 'd',
    datei = 'f',
    link = 'l',      // a link not yet followed
    anderes = 'a',   // a followed link that leads to no directory or regular file, or nowhere
    gemieden = 'h',  // a followed link that leads into a place to avoid
};

// Entries of a directory: a kind byte (Eintragsart), then the name, then a 0
// byte (which no name holds).
class Namensliste {
public:
    void anhaengen(Eintragsart art, std::string_view name);
    bool leer() const { return m_bytes.empty(); }
    // f(Eintragsart art, std::string_view name) for each entry. A list
    // read off the wire is whole: Leser refuses an unknown kind or a missing
    // closing 0 as a broken message.
    template <class F>
    void fuerJeden(F&& f) const {
        std::size_t bei = 0;
        while (bei + 1 < m_bytes.size()) {
            const std::size_t ende = m_bytes.find('\0', bei + 1);
            if (ende == std::string::npos) return;
            f(static_cast<Eintragsart>(m_bytes[bei]), std::string_view(m_bytes).substr(bei + 1, ende - bei - 1));
            bei = ende + 1;
        }
    }
    std::string& bytes() { return m_bytes; }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The kinds a request may get back: any number of its Laufend kinds, then
// one of its Schluss kinds, which ends it. The program's wait
// (dateizugang/anfrage.h) refuses any other kind, and any word after the
// Schluss one, as a broken answer; the
// order within the Laufend kinds, which each request's comment tells, is
// the reader's of them to check where it matters (a listing's Fertig
// without Eintraege, dateizugang/zugang.cpp).
template <class... T>
struct Arten {};
template <class L, class S>
struct Antworten {
    using Laufend = L;
    using Schluss = S;
};

// Helper to program.
struct Hallo {          // the first message each way: the build it is
    // Not a request: the program takes the helper's greeting before any
    // reply, and one that never comes is no answer to anything.
    std::string bau;
};
struct Beruehrt {       // about to touch pfad: the last one names what hangs
    std::string pfad;
};
struct Gemieden {       // the path leads into a place to avoid, left untouched
    std::string ort;
};
struct Fehler {         // the request failed
    std::int32_t nummer = 0;    // errno, 0 for none
    Grund grund = Grund::keiner;
    std::string ort;            // the path the reason is about, where one is (fremderLink: the link)
};
struct Eintraege {      // the place opened and what it holds; links still to follow
    std::string ort;
    Namensliste liste;
};
struct Links {          // links followed since the last Links, by name
    Namensliste liste;
};
struct AnOrt {};        // the picture goes into the file itself, from the next byte on
struct Fortschritt {};  // a part of the picture is on the medium
struct Bereit {};       // the temporary file is complete: may it replace the target?
struct Fertig {};       // the request is done

// Program to helper.
struct Oeffnen {        // check the directory pfad (and list it)
    std::string pfad;
    bool hinauf = false;        // walk up to the nearest place that opens, then try ersatz
    bool auflisten = true;      // false: only whether it opens
    std::string ersatz;
    std::vector<std::string> meiden;  // places not to step into
    std::vector<std::string> einhaengepunkte;  // as the program knows them
    // Beruehrt while it walks; where it opens and auflisten is set,
    // Eintraege, then Beruehrt and Links while the links are followed; then
    // Fertig. Gemieden or Fehler end it instead, at any point before
    // Eintraege.
    using Antworten = protokoll::Antworten<Arten<Beruehrt, Eintraege, Links>, Arten<Gemieden, Fehler, Fertig>>;
};
struct Schreiben {      // the picture (a descriptor sent with this message) to ziel
    std::string ziel;
    std::string zwischen;       // the temporary file's name, beside the target
    std::vector<std::string> meiden;
    std::vector<std::string> einhaengepunkte;
    // Beruehrt before each step that may wait for the medium; AnOrt once,
    // before the first byte goes into the file itself; Fortschritt after
    // each part; Bereit when a temporary file is complete, which the
    // program answers with Umbenennen (or by closing its way in, to give
    // up). Then Fertig, or Gemieden or Fehler at any point.
    using Antworten = protokoll::Antworten<Arten<Beruehrt, AnOrt, Fortschritt, Bereit>, Arten<Gemieden, Fehler, Fertig>>;
};
struct Umbenennen {};   // answer to Bereit: put the temporary file in place
struct Entfernen {      // remove the temporary file a lost helper left
    std::string ziel;
    std::string zwischen;
    std::vector<std::string> meiden;
    // Beruehrt while it walks; Fertig when the file was there and is gone,
    // else Fehler.
    using Antworten = protokoll::Antworten<Arten<Beruehrt>, Arten<Fertig, Fehler>>;
};

using Nachricht = std::variant<Hallo, Oeffnen, Schreiben, Umbenennen, Entfernen, Beruehrt, Gemieden,
                               Fehler, Eintraege, Links, AnOrt, Fortschritt, Bereit, Fertig>;

namespace detail {
template <class N, class Liste>
struct einerVon;
template <class N, class... T>
struct einerVon<N, Arten<T...>> {
    static bool pruefen(const N& n) { return (std::holds_alternative<T>(n) || ... || false); }
};
}  // namespace detail

// Whether n is one of the kinds that may come while Anfrage is under way,
// and whether it ends Anfrage.
template <class Anfrage>
bool laufend(const Nachricht& n) {
    return detail::einerVon<Nachricht, typename Anfrage::Antworten::Laufend>::pruefen(n);
}
template <class Anfrage>
bool schluss(const Nachricht& n) {
    return detail::einerVon<Nachricht, typename Anfrage::Antworten::Schluss>::pruefen(n);
}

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
    // Nothing came that is not taken yet, not even part of a message.
    bool leer() const { return m_anfang == m_puffer.size(); }

private:
    std::string m_puffer;
    std::size_t m_anfang = 0;
    bool m_kaputt = false;
};

}  // namespace protokoll
