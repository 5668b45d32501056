// The save path rule on arbitrary directories and names: no crash, no
// sanitizer report, the directory comes through unchanged, and the path
// always ends in ".bmp" or ".BMP".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

#include "save/dateipfad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    FuzzedDataProvider eingabe(daten, groesse);
    const std::string verzeichnisRoh = eingabe.ConsumeRandomLengthString(256);
    const std::string nameRoh = eingabe.ConsumeRemainingBytesAsString();
    const QString verzeichnis =
        QString::fromUtf8(verzeichnisRoh.data(), qsizetype(verzeichnisRoh.size()));
    const QString name = QString::fromUtf8(nameRoh.data(), qsizetype(nameRoh.size()));

    const QString pfad = dateiPfadBilden(verzeichnis, name);
    if (!pfad.endsWith(QLatin1String(".bmp")) && !pfad.endsWith(QLatin1String(".BMP"))) {
        std::fprintf(stderr, "Pfad ohne .bmp/.BMP: %s\n", qPrintable(pfad));
        std::abort();
    }
    if (!pfad.startsWith(verzeichnis)) {
        std::fprintf(stderr, "Verzeichnis veraendert: %s -> %s\n", qPrintable(verzeichnis),
                         qPrintable(pfad));
        std::abort();
    }
    return 0;
}
