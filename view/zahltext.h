#pragma once
#include <QString>

// The default text form of a double: ASCII digits and "-" in any locale, the
// user's decimal separator ("," or "."; any other is written "."), up to 15
// significant digits, no leading blank, a zero kept before the point, and an
// exponent form ("-1E+20", "1E-05") for very large and very small magnitudes.
// A parameter field reads the text back to the same value.
QString zahlText(double v);

// The invariant short form of a single: "." always, a blank before values of
// 0 or more, no zero before the point below magnitude 1, up to 7 significant
// digits, an exponent form for very large and very small magnitudes.
QString kurzText(float v);
