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

    // What a helper process sets up before it serves: a write past a size
    // limit or into a closed pipe is an error to report, not a signal that
    // kills, and a signal that ends it removes the temporary file of a write
    // under way. It is not tied to the program's life: when the program
    // goes, its input ends, and it tidies up and ends after the call in hand.
    static void vorbereiten();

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
