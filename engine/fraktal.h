#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The parameter set: its meaning by index, reading it from the fields.
namespace fraktal {

enum Index { F1 = 0, F10 = 9, StartX = 10, StartY = 11, Farbindex = 12, Grundzoom = 13 };

// The fields' captions, by parameter index; messages name fields by them.
inline constexpr const char* feldNamen[14] = {
    "Faktor1", "Faktor2", "Faktor3", "Faktor4",  "Faktor5",   "Faktor6",   "Faktor7",
    "Faktor8", "Faktor9", "Faktor10", "Start X", "Start Y", "Farbindex", "Grundzoom"};

// Reads the fourteen field texts into werte. Returns a German message that
// names the offending field when a value cannot be taken (beyond the double
// range, 10^Farbindex beyond 32 bits, zoom 0); werte is then unusable.
// Whether the view a zoom gives fits the canvas is for the caller to check,
// which knows the canvas.
std::optional<QString> parameterLesen(const QStringList& texte, double werte[14]);

// 10^c rounded to the nearest integer, halves to even; nullopt beyond int32.
std::optional<int32_t> punkteAusFarbindex(double c);

inline double vorzeichen(double x) { return x < 0 ? -1.0 : 1.0; }

}  // namespace fraktal
