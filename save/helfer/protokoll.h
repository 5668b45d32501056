#pragma once
// The messages between the program and its file helper, a process of its own
// that does every file-system call that may hang. Plain C++ on both sides:
// the helper links no Qt, so it starts in a millisecond.
//
// A message is its length (4 bytes, little endian, of what follows), its
// kind (1 byte), then its fields, each a length (4 bytes) and raw bytes.
// Names and paths travel as the bytes the disk has; a listing is a single
// message, so 100,000 entries cost one read loop, not 100,000 round trips.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace protokoll {

enum class Art : std::uint8_t {
    // Program to helper.
    oeffnen = 1,   // path, "1" to walk up to the nearest place that opens, fallback, places to avoid...
    schreiben,     // target, temporary file's name (beside the target, links followed),
                   // bytes, places to avoid...
    umbenennen,    // answer to bereit: put the temporary file in place
    verwerfen,     // answer to bereit: remove the temporary file
    entfernen,     // target, temporary file's name, places to avoid...: remove the
                   // temporary file a lost helper left
    // Helper to program.
    beruehrt = 32,  // path (resolved): about to touch it; the last one names what hangs
    haengt,         // place: the path leads into a place to avoid, left untouched
    fehler,         // errno, then for a write: directory missing, target is a directory,
                    // directory writable ("1"/"0")
    eintraege,      // place opened, then one field per entry: type byte ('d', 'f', 'l') and name
    link,           // name, type ('d', 'f', 'a' other, 'h' leads into a place to avoid)
    fortschritt,    // a part of the picture is on the medium
    bereit,         // the temporary file is complete: may it replace the target?
    fertig,         // done
};

struct Nachricht {
    Art art{};
    std::vector<std::string> felder;
};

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

// Whether p is ort itself or lies below it (both absolute, clean).
bool liegtUnter(const std::string& p, const std::string& ort);

// The parent directory of a clean absolute path; "/" stays "/".
std::string eltern(const std::string& p);

}  // namespace protokoll
