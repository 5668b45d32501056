// Lenient number reading on arbitrary text: no crash, no sanitizer report,
// no infinity or NaN that is not refused as an overflow, and blanks count
// for nothing wherever they stand.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>

#include "engine/zahl_lesen.h"

namespace {

void pruefen(const fraktal::Gelesen& g, const char* wo) {
    if (std::isnan(g.wert) || (std::isinf(g.wert) && !g.ueberlauf)) {
        std::fprintf(stderr, "%s: %g gelesen, ueberlauf=%d\n", wo, g.wert, int(g.ueberlauf));
        std::abort();
    }
}

bool gleich(const fraktal::Gelesen& a, const fraktal::Gelesen& b) {
    return a.ueberlauf == b.ueberlauf && std::memcmp(&a.wert, &b.wert, sizeof a.wert) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    FuzzedDataProvider eingabe(daten, groesse);
    const bool utf16 = eingabe.ConsumeBool();
    const std::string roh = eingabe.ConsumeRemainingBytesAsString();
    // Mostly text as typed; sometimes any UTF-16, lone surrogates included.
    const QString text = utf16 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(roh.data()),
                                                    qsizetype(roh.size() / 2))
                               : QString::fromUtf8(roh.data(), qsizetype(roh.size()));

    const fraktal::Gelesen g = fraktal::zahlLesen(text);
    pruefen(g, "zahlLesen");
    pruefen(fraktal::feldLesen(text), "feldLesen");

    QString gesperrt;
    for (QChar c : text) gesperrt.append(c).append(u' ');
    gesperrt.prepend(u'\t');
    if (!gleich(fraktal::zahlLesen(gesperrt), g)) {
        std::fprintf(stderr, "Leerzeichen aendern das Ergebnis\n");
        std::abort();
    }
    return 0;
}
