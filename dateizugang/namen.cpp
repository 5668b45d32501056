#include "dateizugang/namen.h"

namespace namen {

namespace {

constexpr char16_t ersatz = 0xFFFD;
constexpr char16_t fluchtBasis = 0xDC00;

bool folgeByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed sequence starting at b[i], 0 if there is none.
// The second byte's range is what rules out overlong forms, surrogates and
// code points above U+10FFFF (the table of well-formed sequences in the
// Unicode standard).
qsizetype sequenzLaenge(const QByteArray& b, qsizetype i) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (c < 0x80) return 1;
    qsizetype laenge = 0;
    unsigned char zweitesMin = 0x80, zweitesMax = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        laenge = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        laenge = 3;
        if (c == 0xE0) zweitesMin = 0xA0;
        if (c == 0xED) zweitesMax = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        laenge = 4;
        if (c == 0xF0) zweitesMin = 0x90;
        if (c == 0xF4) zweitesMax = 0x8F;
    } else {
        return 0;  // 80..C1 and F5..FF start nothing
    }
    if (b.size() - i < laenge) return 0;
    const auto zweites = static_cast<unsigned char>(b[i + 1]);
    if (zweites < zweitesMin || zweites > zweitesMax) return 0;
    for (qsizetype k = 2; k < laenge; ++k)
        if (!folgeByte(static_cast<unsigned char>(b[i + k]))) return 0;
    return laenge;
}

void anhaengen(QString& s, char32_t zeichen) {
    if (zeichen < 0x10000) {
        s.append(QChar(static_cast<char16_t>(zeichen)));
    } else {
        s.append(QChar(QChar::highSurrogate(zeichen)));
        s.append(QChar(QChar::lowSurrogate(zeichen)));
    }
}

void utf8Schreiben(QByteArray& b, char32_t zeichen) {
    const auto byte = [&b](char32_t wert) { b.append(static_cast<char>(wert)); };
    if (zeichen < 0x80) {
        byte(zeichen);
    } else if (zeichen < 0x800) {
        byte(0xC0 | (zeichen >> 6));
        byte(0x80 | (zeichen & 0x3F));
    } else if (zeichen < 0x10000) {
        byte(0xE0 | (zeichen >> 12));
        byte(0x80 | ((zeichen >> 6) & 0x3F));
        byte(0x80 | (zeichen & 0x3F));
    } else {
        byte(0xF0 | (zeichen >> 18));
        byte(0x80 | ((zeichen >> 12) & 0x3F));
        byte(0x80 | ((zeichen >> 6) & 0x3F));
        byte(0x80 | (zeichen & 0x3F));
    }
}

bool fluchtEinheit(char16_t e) { return e >= 0xDC80 && e <= 0xDCFF; }

// Whether s[i] is the first half of a surrogate pair.
bool paarAb(const QString& s, qsizetype i) {
    return QChar::isHighSurrogate(s[i].unicode()) && i + 1 < s.size() &&
           QChar::isLowSurrogate(s[i + 1].unicode());
}

}  // namespace

QString ausBytes(const QByteArray& b) {
    QString s;
    s.reserve(b.size());
    for (qsizetype i = 0; i < b.size();) {
        const qsizetype laenge = sequenzLaenge(b, i);
        const auto c = static_cast<unsigned char>(b[i]);
        if (laenge == 0) {
            s.append(QChar(static_cast<char16_t>(fluchtBasis + c)));
            ++i;
            continue;
        }
        // The lead byte keeps 7, 5, 4 or 3 bits; each continuation byte 6.
        constexpr unsigned char kopfMaske[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        char32_t zeichen = static_cast<char32_t>(c & kopfMaske[laenge]);
        for (qsizetype k = 1; k < laenge; ++k)
            zeichen = (zeichen << 6) | (static_cast<unsigned char>(b[i + k]) & 0x3Fu);
        anhaengen(s, zeichen);
        i += laenge;
    }
    return s;
}

std::string zuStdString(const QString& s) { return zuBytes(s).toStdString(); }

QByteArray zuBytes(const QString& s) {
    QByteArray b;
    b.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t e = s[i].unicode();
        if (paarAb(s, i)) {
            utf8Schreiben(b, QChar::surrogateToUcs4(e, s[i + 1].unicode()));
            ++i;
        } else if (fluchtEinheit(e)) {
            b.append(static_cast<char>(e - fluchtBasis));
        } else if (QChar::isSurrogate(e)) {
            utf8Schreiben(b, ersatz);
        } else {
            utf8Schreiben(b, e);
        }
    }
    return b;
}

namespace {

// A control character would break a list entry in two or vanish: it is
// shown by its picture (U+2400 ff.), line breaks beyond ASCII by the
// newline symbol.
char16_t steuerzeichenBild(char16_t e) {
    if (e < 0x20) return static_cast<char16_t>(0x2400 + e);
    if (e == 0x7F) return 0x2421;
    if ((e >= 0x80 && e <= 0x9F) || e == 0x2028 || e == 0x2029) return 0x2424;
    return 0;
}

}  // namespace

QString anzeige(const QString& s) {
    QString t = s;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (paarAb(t, i))
            ++i;
        else if (fluchtEinheit(t[i].unicode()))
            t[i] = QChar(ersatz);
        else if (const char16_t stellvertreter = steuerzeichenBild(t[i].unicode()))
            t[i] = QChar(stellvertreter);
    }
    return t;
}

}  // namespace namen
