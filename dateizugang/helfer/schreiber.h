#pragma once
#include <string>
#include <sys/stat.h>

#include "dateizugang/helfer/aufloeser.h"
#include "dateizugang/helfer/ausgang.h"
#include "dateizugang/helfer/eingang.h"
#include "dateizugang/protokoll/datei.h"
#include "dateizugang/protokoll/protokoll.h"

namespace helfer {

class Zwischendatei;

// Writes a picture. Beside the target into a temporary file that takes the
// target's place once the program agrees; where a new file could not keep
// what the old one had (other names, a folder that takes no new file, an
// owner, an ACL or attributes it cannot be given), into the file itself.
// Either way only the file that was checked is written or replaced, in the
// folder that was checked, and never while another writer holds it. Also
// removes the temporary file that a lost helper left.
class Schreiber {
public:
    Schreiber(Ausgang& aus, Eingang& ein, Aufloeser& pfade) : m_aus(aus), m_ein(ein), m_pfade(pfade) {}

    void schreiben(const protokoll::Schreiben& n);
    void entfernen(const protokoll::Entfernen& n);

private:
    // The target after the walk: its folder held open, which every later
    // step names it in. pfad is text, for the program and the hooks.
    struct Ziel {
        Datei ordner;
        std::string name;
        std::string pfad;
        bool da;
        struct stat status;
    };
    // Whether the resolved target a may be written at all; if not, the
    // program has been told why.
    bool zielTaugt(const Aufloeser::Ergebnis& a);
    // Into a temporary file named name beside z, which then takes its
    // place; false where the file itself is to be written instead.
    bool daneben(const std::string& name, const Ziel& z, int bild, off_t groesse);
    int ersetzen(Zwischendatei& zwischen, const Ziel& z);
    int anOrtSchreiben(const Ziel& z, int bild, off_t groesse);
    // The picture bild (groesse bytes) to ziel in parts, each announced as
    // pfad. EPIPE when the program gave the write up (absagbar) or went.
    int teileSchreiben(int ziel, int bild, off_t groesse, bool absagbar, const std::string& pfad);
    // The end of a write to z: Fertig for 0, else why not (ESTALE: the
    // target is not what was checked; EAGAIN: another writer holds it).
    void melden(int nummer, const Ziel& z, bool zielDa);

    Ausgang& m_aus;
    Eingang& m_ein;
    Aufloeser& m_pfade;
};

}  // namespace helfer
