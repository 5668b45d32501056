#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

#include "dateizugang/helfer/protokoll.h"

namespace helfer {

// The file helper's work: it reads requests from ein (a socket, which also
// brings the picture's memory file) and answers on aus, one request after
// the other, until ein ends. Every path is resolved step by step; a step
// into one of the places the request names to avoid is not taken, and
// before a link leads somewhere not yet reached in this request, the place
// it leads to is announced (Beruehrt), so the program knows which mount a
// request hangs in.
class Dienst {
public:
    // vorBeruehren runs before each step touches a path (tests hang there);
    // kennung is the build the helper says it is (tests pretend another).
    Dienst(int ein, int aus, std::function<void(const std::string&)> vorBeruehren = {},
           std::string kennung = std::string(protokoll::baukennung()));
    // Returns when the program has gone (ein ended or aus broke), or when
    // it is of another build.
    void laufen();

private:
    struct Aufgeloest {
        std::string pfad;   // with every link followed, as far as it exists
        std::string meide;  // not empty: the place to avoid it leads into
        int fehler = 0;     // errno of a step that failed (ELOOP, ...)
        bool da = false;    // pfad exists; art is what lstat says of it
        int fehlt = 0;      // why not, where lstat said (errno)
        struct stat art {};
    };

    // Answers wait in a buffer; it goes out before anything that may hang,
    // when it is large, or when a while has passed since the last went.
    void senden(const protokoll::Nachricht& n);
    bool abgeben();
    void linkGefolgt(const std::string& name, char typ);
    std::optional<protokoll::Nachricht> lesen();
    // Before a step touches p: the test hook.
    bool beruehren(const std::string& p);
    // The program hears of p, at once.
    bool ankuendigen(const std::string& p);
    bool abgesagt();
    Aufgeloest aufloesen(const std::string& p);
    bool meidet(const std::string& p, std::string& ort) const;
    void anfangen(const std::vector<std::string>& meiden, const std::vector<std::string>& einhaengepunkte = {});

    void oeffnen(const protokoll::Oeffnen& n);
    bool auflisten(const std::string& gezeigt, const std::string& echt);
    void schreiben(const protokoll::Schreiben& n);
    bool teileSchreiben(int ziel, int bild, bool absagbar, const std::string& angekuendigt, int& nummer);
    void anOrtSchreiben(const std::string& ziel, int bild);
    void entfernen(const protokoll::Entfernen& n);
    void schreibfehler(int nummer, const std::string& ordner, bool zielDa);

    int m_ein;
    int m_aus;
    std::function<void(const std::string&)> m_vorBeruehren;
    std::string m_kennung;
    protokoll::Leser m_leser;
    std::deque<int> m_dateien;          // descriptors that came with requests
    std::string m_ausgang;              // answers not yet written
    protokoll::Namensliste m_links;     // links followed, not yet in m_ausgang
    long long m_abgegeben = 0;          // when m_ausgang last went (ms)
    std::vector<std::string> m_meiden;  // of the request in hand
    std::unordered_set<std::string> m_bekannt;  // directories reached in it
    std::unordered_set<std::string> m_einhaengepunkte;  // of the request in hand
    bool m_weg = false;                 // the program has gone
};

}  // namespace helfer
