#pragma once
#include <QString>
#include <cstdint>

// The user's place in the save dialog, kept between openings for as long
// as the program runs. The program owns one; the dialog reads it when it
// opens and sets it on OK and Abbrechen.
struct Dateiwahl {
    QString laufwerk;
    QString pfad;
    int16_t dateiIndex = -1;

    // A file list's index as dateiIndex keeps it: an index beyond 16 bits
    // (a directory of more than 32,767 files) is kept as none (-1), so that a
    // later opening does not select and name another file.
    static int16_t gemerkterIndex(int index);
};
