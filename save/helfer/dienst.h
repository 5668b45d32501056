#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "save/helfer/protokoll.h"

namespace helfer {

// The file helper's work: it reads requests from ein and answers on aus,
// one request after the other, until ein ends. Every path is resolved step
// by step, and before each step the step's path is announced (beruehrt), so
// the program knows which mount a request hangs in; a step into one of the
// places the request names to avoid is not taken.
class Dienst {
public:
    // vorBeruehren runs before each step touches a path (tests hang there).
    Dienst(int ein, int aus, std::function<void(const std::string&)> vorBeruehren = {});
    // Returns when the program has gone (ein ended or aus broke).
    void laufen();

private:
    struct Aufgeloest {
        std::string pfad;   // with every link followed, as far as it exists
        std::string meide;  // not empty: the place to avoid it leads into
        int fehler = 0;     // errno of a step that failed (ELOOP, ...)
    };

    bool senden(const protokoll::Nachricht& n);
    std::optional<protokoll::Nachricht> lesen();
    bool beruehren(const std::string& p);
    // Whether the program has given up the write in hand (without waiting).
    bool abgesagt();
    Aufgeloest aufloesen(const std::string& p);

    void oeffnen(const protokoll::Nachricht& n);
    bool auflisten(const std::string& gezeigt, const std::string& echt);
    void schreiben(const protokoll::Nachricht& n);
    void entfernen(const protokoll::Nachricht& n);
    void schreibfehler(int nummer, const std::string& ordner, const std::string& ziel);

    int m_ein;
    int m_aus;
    std::function<void(const std::string&)> m_vorBeruehren;
    protokoll::Leser m_leser;
    std::vector<std::string> m_meiden;  // of the request in hand
    bool m_weg = false;                 // the program has gone
};

}  // namespace helfer
