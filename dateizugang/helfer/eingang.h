#pragma once
#include <deque>
#include <optional>

#include "dateizugang/helfer/ausgang.h"
#include "dateizugang/protokoll/protokoll.h"

namespace helfer {

// The program's requests as they come in, with the descriptors (the
// picture's memory file) that come along with them.
class Eingang {
public:
    Eingang(int fd, Ausgang& aus) : m_fd(fd), m_aus(aus) {}
    ~Eingang();
    Eingang(const Eingang&) = delete;
    Eingang& operator=(const Eingang&) = delete;

    // The next request, waiting for it (what is said so far goes out
    // first); nothing once the program has gone.
    std::optional<protokoll::Nachricht> lesen();
    // Whether the program has closed its way in, without waiting: it does
    // so to give up a write.
    bool zu();
    // The next descriptor that came, -1 for none; the caller closes it.
    int datei();

private:
    int m_fd;
    Ausgang& m_aus;
    protokoll::Leser m_leser;
    std::deque<int> m_dateien;
};

}  // namespace helfer
