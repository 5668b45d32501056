#pragma once
#include <deque>
#include <optional>

#include "dateizugang/helfer/ausgang.h"
#include "dateizugang/protokoll/datei.h"
#include "dateizugang/protokoll/protokoll.h"

namespace helfer {

// The program's requests as they come in, with the descriptors (the
// picture's memory file) that come along with them.
class Eingang {
public:
    Eingang(int fd, Ausgang& aus) : m_fd(fd), m_aus(aus) {}

    // The next request, waiting for it (what is said so far goes out
    // first); nothing once the program has gone.
    std::optional<protokoll::Nachricht> lesen();
    // Whether the program has closed its way in, without waiting: it does
    // so to give up a write.
    bool zu();
    // The next descriptor that came; none where none did.
    protokoll::Datei datei();

private:
    int m_fd;
    Ausgang& m_aus;
    protokoll::Leser m_leser;
    std::deque<protokoll::Datei> m_dateien;
};

}  // namespace helfer
