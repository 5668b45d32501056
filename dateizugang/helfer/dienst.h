#pragma once
#include <functional>
#include <string>

#include "dateizugang/helfer/aufloeser.h"
#include "dateizugang/helfer/ausgang.h"
#include "dateizugang/helfer/eingang.h"
#include "dateizugang/helfer/protokoll.h"

namespace helfer {

// The file helper's work: it reads requests from ein (a socket, which also
// brings the picture's memory file) and answers on aus, one request after
// the other, until ein ends: it opens and lists places, writes pictures and
// removes what a lost helper left.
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
    void oeffnen(const protokoll::Oeffnen& n);
    bool auflisten(const std::string& gezeigt, const std::string& echt);
    void schreiben(const protokoll::Schreiben& n);
    // The picture bild to ziel in parts, each announced as angekuendigt;
    // false when the program gave the write up (absagbar) on the way.
    bool teileSchreiben(int ziel, int bild, bool absagbar, const std::string& angekuendigt, int& nummer);
    void anOrtSchreiben(const std::string& ziel, int bild);
    void entfernen(const protokoll::Entfernen& n);
    void schreibfehler(int nummer, const std::string& ordner, bool zielDa);

    Ausgang m_aus;
    Eingang m_ein;
    Aufloeser m_pfade;
    std::string m_kennung;
};

}  // namespace helfer
