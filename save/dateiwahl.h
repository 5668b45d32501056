#pragma once
#include <QString>
#include <cstdint>

class dlg_Dialog1;

// The user's place in the save dialog, kept between openings.
namespace Dateiwahl {
inline QString laufwerk;
inline QString pfad;
inline int16_t dateiIndex = -1;

void dateiwahlMerken(dlg_Dialog1& d);
void dateiwahlHerstellen(dlg_Dialog1& d);
}  // namespace Dateiwahl
