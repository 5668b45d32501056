#pragma once
#include <QString>

namespace fraktal {

struct Gelesen {
    double wert = 0;
    bool ueberlauf = false;   // the number does not fit a double
};

// Lenient leading-number reading: blanks, tabs and line feeds are ignored
// anywhere; the longest leading number counts (sign, digits, "." point,
// exponent, or an integer after "&H"/"&O"); no number gives 0.
Gelesen zahlLesen(const QString& text);

// A field's text as Neustart reads it: every "," becomes "." first.
Gelesen feldLesen(const QString& text);

}  // namespace fraktal
