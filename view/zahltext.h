#pragma once
#include <QString>

// The default text form of a double: the user's decimal separator, up to 15
// significant digits, no leading blank, a zero kept before the point.
QString zahlText(double v);

// The invariant short form of a single: "." always, a blank before values of
// 0 or more, no zero before the point below magnitude 1, up to 7 significant
// digits, an exponent form for very large and very small magnitudes.
QString kurzText(float v);
