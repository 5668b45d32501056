#pragma once
#include <string>
#include <sys/stat.h>

#include "dateizugang/helfer/aufloeser.h"
#include "dateizugang/helfer/ausgang.h"
#include "dateizugang/helfer/eingang.h"
#include "dateizugang/protokoll/protokoll.h"

namespace helfer {

// Writes a picture. Beside the target into a temporary file that takes the
// target's place by rename once the program agrees; where a new file could
// not keep what the old one had (other names, a folder that takes no new
// file, an owner, an ACL or attributes it cannot be given), into the file
// itself. Either way only the file that was checked is written or replaced,
// and never while another writer holds it. Also removes the temporary file
// that a lost helper left.
class Schreiber {
public:
    Schreiber(Ausgang& aus, Eingang& ein, Aufloeser& pfade) : m_aus(aus), m_ein(ein), m_pfade(pfade) {}

    void schreiben(const protokoll::Schreiben& n);
    void entfernen(const protokoll::Entfernen& n);

private:
    // The new file fd gets what the old one (alt, at pfad) has; false where
    // something cannot be given to it.
    bool uebernehmen(int fd, const std::string& pfad, const struct stat& alt);
    // The picture bild to ziel in parts, each announced as angekuendigt;
    // false when the program gave the write up (absagbar) on the way.
    bool teileSchreiben(int ziel, int bild, bool absagbar, const std::string& angekuendigt, int& nummer);
    void anOrtSchreiben(const std::string& ziel, const struct stat& alt, int bild);
    // The temporary file takes the place of the target a describes.
    void ersetzen(const std::string& zwischen, const Aufloeser::Ergebnis& a);
    // pfad opened for writing if it is still the regular file alt; else -1,
    // with why in nummer and grund.
    int wieGeprueftOeffnen(const std::string& pfad, const struct stat& alt, int& nummer, protokoll::Grund& grund);
    // Locks fd against other writers, waiting a while for one that holds
    // it; false with nummer EAGAIN when it stays held (EPIPE: the program
    // has gone).
    bool sperren(int fd, const std::string& pfad, int& nummer);
    void schreibfehler(int nummer, const std::string& ordner, bool zielDa);

    Ausgang& m_aus;
    Eingang& m_ein;
    Aufloeser& m_pfade;
};

}  // namespace helfer
