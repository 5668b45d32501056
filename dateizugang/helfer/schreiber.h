#pragma once
#include <string>
#include <sys/stat.h>

#include "dateizugang/helfer/aufloeser.h"
#include "dateizugang/helfer/ausgang.h"
#include "dateizugang/helfer/eingang.h"
#include "dateizugang/protokoll/protokoll.h"

namespace helfer {

class Zwischendatei;

// Writes a picture. Beside the target into a temporary file that takes the
// target's place once the program agrees; where a new file could not keep
// what the old one had (other names, a folder that takes no new file, an
// owner, an ACL or attributes it cannot be given), into the file itself.
// Either way only the file that was checked is written or replaced, and
// never while another writer holds it. Also removes the temporary file
// that a lost helper left.
class Schreiber {
public:
    Schreiber(Ausgang& aus, Eingang& ein, Aufloeser& pfade) : m_aus(aus), m_ein(ein), m_pfade(pfade) {}

    void schreiben(const protokoll::Schreiben& n);
    void entfernen(const protokoll::Entfernen& n);

private:
    // Whether the resolved target a may be written at all; if not, the
    // program has been told why.
    bool zielTaugt(const Aufloeser::Ergebnis& a);
    // Into a temporary file named name beside a's file, which then takes
    // its place; false where the file itself is to be written instead.
    bool daneben(const std::string& name, const Aufloeser::Ergebnis& a, int bild);
    void ersetzen(Zwischendatei& zwischen, const Aufloeser::Ergebnis& a);
    void anOrtSchreiben(const std::string& ziel, const struct stat& alt, int bild);
    // The picture bild to ziel in parts, each announced as pfad; false when
    // the program gave the write up (absagbar) on the way. nummer: why a
    // part failed.
    bool teileSchreiben(int ziel, int bild, bool absagbar, const std::string& pfad, int& nummer);
    void schreibfehler(int nummer, const std::string& ordner, bool zielDa);
    void fehler(int nummer, protokoll::Grund grund = protokoll::Grund::keiner, std::string ort = {});

    Ausgang& m_aus;
    Eingang& m_ein;
    Aufloeser& m_pfade;
};

}  // namespace helfer
