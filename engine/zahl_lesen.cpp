#include "engine/zahl_lesen.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace fraktal {
namespace {

bool ignoriert(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool ziffer(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads a decimal string built only of sign, digits, "." and exponent,
// independent of the process locale.
// The C locale is made per call: a field is read rarely, and a kept one
// would be state without an owner.
double dezimal(const std::string& s, bool& ueberlauf) {
    const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
    if (c == locale_t{}) return 0;  // out of memory: read as no number
    const double v = strtod_l(s.c_str(), nullptr, c);
    freelocale(c);
    ueberlauf = std::isinf(v);
    return v;
}

}  // namespace

Gelesen zahlLesen(const QString& text) {
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (!ignoriert(c)) t.append(c);

    Gelesen g;
    const qsizetype n = t.size();
    if (n >= 2 && t[0] == u'&') {
        const QChar art = t[1].toUpper();
        const int basis = art == u'H' ? 16 : art == u'O' ? 8 : 0;
        if (basis == 0) return g;
        double v = 0;
        for (qsizetype i = 2; i < n; ++i) {
            const char16_t c = t[i].toUpper().unicode();
            int d = -1;
            if (c >= u'0' && c <= u'9') d = c - u'0';
            else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
            if (d < 0 || d >= basis) break;
            v = v * basis + d;
        }
        g.wert = v;
        g.ueberlauf = std::isinf(v);
        return g;
    }

    std::string s;
    qsizetype i = 0;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) s += static_cast<char>(t[i++].unicode());
    bool ziffern = false;
    while (i < n && ziffer(t[i])) { s += static_cast<char>(t[i++].unicode()); ziffern = true; }
    if (i < n && t[i] == u'.') {
        s += '.';
        ++i;
        while (i < n && ziffer(t[i])) { s += static_cast<char>(t[i++].unicode()); ziffern = true; }
    }
    if (!ziffern) return g;
    // The exponent counts only with at least one digit: "1e" and "1e+" read as 1.
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        qsizetype j = i + 1;
        std::string e = "e";
        if (j < n && (t[j] == u'+' || t[j] == u'-')) e += static_cast<char>(t[j++].unicode());
        bool eZiffern = false;
        while (j < n && ziffer(t[j])) { e += static_cast<char>(t[j++].unicode()); eZiffern = true; }
        if (eZiffern) s += e;
    }
    g.wert = dezimal(s, g.ueberlauf);
    return g;
}

Gelesen feldLesen(const QString& text) {
    QString t = text;
    t.replace(u',', u'.');
    return zahlLesen(t);
}

}  // namespace fraktal
