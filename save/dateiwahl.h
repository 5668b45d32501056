#pragma once
#include <QString>
#include <cstdint>

#include "save/zugang.h"

class dlg_Dialog1;

// The user's place in the save dialog, kept between openings, and the
// program's file access, which also keeps where the program started. The
// program owns one and hands it to the dialog at each opening.
class Dateiwahl {
public:
    explicit Dateiwahl(dateisystem::Umgebung umgebung = dateisystem::Umgebung::desProzesses())
        : zugang(std::move(umgebung)) {}

    QString laufwerk;
    QString pfad;
    int16_t dateiIndex = -1;
    dateisystem::Zugang zugang;

    // A file list's index as dateiIndex keeps it: an index beyond 16 bits
    // (a directory of more than 32,767 files) is kept as none (-1), so that a
    // later opening does not select and name another file.
    static int16_t gemerkterIndex(int index);

    void dateiwahlMerken(const dlg_Dialog1& d);
    void dateiwahlHerstellen(dlg_Dialog1& d);
};
