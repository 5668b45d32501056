#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The orbit engine: parameter set, the map, and the run loop.
namespace fraktal {

enum Index { F1 = 0, F10 = 9, StartX = 10, StartY = 11, Farbindex = 12, Grundzoom = 13 };

// The fields' captions, by parameter index; messages name fields by them.
inline constexpr const char* feldNamen[14] = {
    "Faktor1", "Faktor2", "Faktor3", "Faktor4",  "Faktor5",   "Faktor6",   "Faktor7",
    "Faktor8", "Faktor9", "Faktor10", "Start X", "Start Y", "Farbindex", "Grundzoom"};

inline double faktor[14] = {};
inline int32_t punkteJeFarbe = 0;
inline double xn = 0, yn = 0;
inline double xAlt = 0, yAlt = 0;
inline uint32_t farbe = 0;  // 0xffRRGGBB, as the image stores it
inline double k = 0;

// Reads the fourteen field texts into werte. Returns a German message that
// names the offending field when a value cannot be taken (beyond the double
// range, 10^Farbindex beyond 32 bits, zoom 0); werte is then unusable.
// Whether the view a zoom gives fits the canvas is for the caller to check,
// which knows the canvas.
std::optional<QString> parameterLesen(const QStringList& texte, double werte[14]);

// 10^c rounded to the nearest integer, halves to even; nullopt beyond int32.
std::optional<int32_t> punkteAusFarbindex(double c);

void parameterUebernehmen(const double werte[14]);
void startpunktSetzen();

inline double vorzeichen(double x) { return x < 0 ? -1.0 : 1.0; }

// Starts or continues the active run until laeuft is cleared. Returns at
// once. The driver is a zero-interval QTimer, a child of the application
// named "fraktal::antrieb"; there is only ever one. Each time it fires it
// runs whole batches for about a millisecond (a longer batch alone), so
// commands act between slices. It draws on ziel() (engine/zeichenziel.h).
void rechnen();

// Runs one batch now; false when it ended in the divergence exit.
bool stapel();

// The rows [von, bis) of the target's image (of this height) that batches
// drew in since the last call, and the record cleared; von == bis: none.
// The canvas repaints just these rows.
struct Zeilen {
    int von = 0, bis = 0;
};
Zeilen gezeichneteZeilen(int hoehe);

// Divergence exit hooks, set by the run control at start-up: the message
// box, then the locking of the commands. Unset, the exit only stops. Each
// returns the hook it replaces, so a caller (a test) can put it back.
using Aktion = void (*)();
Aktion divergenzMeldungSetzen(Aktion meldung);
Aktion befehleSperrenSetzen(Aktion sperren);

// Where each batch's colour seed comes from: by default a count started
// from the clock, one step per batch. A test injects its own to know the
// colours.
using Samenquelle = uint64_t (*)();
Samenquelle samenquelleSetzen(Samenquelle quelle);

}  // namespace fraktal
