// File names as bytes on arbitrary input: no crash, no sanitizer report, the
// bytes come back exactly, what is shown holds no lone surrogate, and valid
// UTF-8 reads as Qt reads it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "dateizugang/namen.h"

namespace {

[[noreturn]] void fehler(const char* was, const QByteArray& b) {
    std::fprintf(stderr, "%s: %s\n", was, b.toHex(' ').constData());
    std::abort();
}

// Whether s holds a surrogate from von..bis that is not half of a pair.
bool einzelnesSurrogat(const QString& s, char16_t von, char16_t bis) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t e = s[i].unicode();
        if (QChar::isHighSurrogate(e) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (e >= von && e <= bis)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    // A view, not a copy: a read past the end of the name is a sanitizer report.
    const QByteArray b =
        QByteArray::fromRawData(reinterpret_cast<const char*>(daten), qsizetype(groesse));
    const QString s = namen::ausBytes(b);
    if (namen::zuBytes(s) != b) fehler("Bytes nicht zurueck", b);
    if (namen::ausBytes(namen::zuBytes(s)) != s) fehler("Text nicht zurueck", b);
    if (einzelnesSurrogat(namen::anzeige(s), 0xD800, 0xDFFF))
        fehler("Einzelnes Surrogat in der Anzeige", b);
    // No stand-in: the bytes were UTF-8 and read as Qt reads them.
    if (!einzelnesSurrogat(s, 0xDC80, 0xDCFF) && s != QString::fromUtf8(b))
        fehler("Anders als Qts UTF-8", b);
    return 0;
}
