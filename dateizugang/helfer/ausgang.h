#pragma once
#include <string>
#include <string_view>

#include "dateizugang/protokoll/protokoll.h"

namespace helfer {

// Writes all n bytes to fd, however many calls it takes; false on an error
// (errno says which).
bool allesSchreiben(int fd, const char* daten, std::size_t n);

// The helper's answers on their way to the program. They wait in a buffer
// and go out when it is large, when a while has passed since the last went
// (so a long listing still shows signs of life), or at once where the
// helper is about to do what may hang.
class Ausgang {
public:
    explicit Ausgang(int fd) : m_fd(fd) {}

    void senden(const protokoll::Nachricht& n);
    // A followed link, gathered with others into one Links message.
    void linkGefolgt(std::string_view name, protokoll::Eintragsart art);
    // Everything, now; false once the program has gone.
    bool abgeben();
    // The program has gone (its way out broke, or its way in ended).
    bool weg() const { return m_weg; }
    void wegMelden() { m_weg = true; }

private:
    bool faellig() const;
    void linksEinreihen();

    int m_fd;
    std::string m_puffer;
    protokoll::Namensliste m_links;
    long long m_abgegeben = 0;  // ms
    bool m_weg = false;
};

}  // namespace helfer
