#pragma once
#include <QString>
#include <cstdint>

class dlg_Dialog1;

// The user's place in the save dialog, kept between openings.
namespace Dateiwahl {
inline QString laufwerk;
inline QString pfad;
inline int16_t dateiIndex = -1;

// A file list's index as dateiIndex keeps it: an index beyond 16 bits
// (a directory of more than 32,767 files) is kept as none (-1), so that a
// later opening does not select and name another file.
int16_t gemerkterIndex(int index);

void dateiwahlMerken(dlg_Dialog1& d);
void dateiwahlHerstellen(dlg_Dialog1& d);
}  // namespace Dateiwahl
