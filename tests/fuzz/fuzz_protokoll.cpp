// The program's reader of the file helper's answers on arbitrary bytes: no
// crash, no sanitizer report, and every message it hands out packs again to
// the very bytes it came from.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dateizugang/protokoll/protokoll.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    const std::string bytes(reinterpret_cast<const char*>(daten), n);
    protokoll::Leser leser;
    // In two pieces, as a pipe may bring them.
    const std::size_t schnitt = n / 2;
    leser.dazu(bytes.data(), schnitt);
    std::size_t bei = 0;
    bool zweiter = false;
    for (;;) {
        std::optional<protokoll::Nachricht> m = leser.naechste();
        if (!m) {
            if (zweiter || leser.kaputt()) break;
            leser.dazu(bytes.data() + schnitt, n - schnitt);
            zweiter = true;
            continue;
        }
        const std::string wieder = protokoll::verpacken(*m);
        if (bytes.compare(bei, wieder.size(), wieder) != 0) {
            std::fprintf(stderr, "packt anders, als es kam, bei %zu\n", bei);
            std::abort();
        }
        bei += wieder.size();
    }
    return 0;
}
