#pragma once
#include <string>

#include "dateizugang/helfer/aufloeser.h"
#include "dateizugang/helfer/ausgang.h"
#include "dateizugang/helfer/eingang.h"
#include "dateizugang/protokoll/protokoll.h"
#include "dateizugang/helfer/schreiber.h"

namespace helfer {

// The file helper's work: it reads requests from ein (a socket, which also
// brings the picture's memory file) and answers on aus, one request after
// the other, until ein ends. It opens and lists places itself; writing
// pictures and removing what a lost helper left is the Schreiber's.
class Dienst {
public:
    // vorBeruehren runs before each step touches a path (tests hang there);
    // bau is the build the helper says it is (tests pretend another).
    Dienst(int ein, int aus, Aufloeser::Beruehren vorBeruehren = {},
           std::string bau = std::string(protokoll::baukennung()));
    // Returns when the program has gone (ein ended or aus broke), or when
    // it is of another build.
    void laufen();

private:
    void oeffnen(const protokoll::Oeffnen& n);
    bool auflisten(const std::string& gezeigt, const std::string& echt);

    Ausgang m_aus;
    Eingang m_ein;
    Aufloeser m_pfade;
    Schreiber m_schreiber;
    std::string m_bau;
};

}  // namespace helfer
