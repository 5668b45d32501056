#pragma once
#include <array>
#include <cstdint>

class Leinwand;

// The view rectangle on the canvas and the marking rectangle.
namespace skala {

// Xmin, Xmax, Ymin, Ymax (the marking rectangle gives them its own meaning).
using Bereich = std::array<double, 4>;

inline Bereich ansicht{};
inline double ansichtBreite = 0;
inline double ansichtHoehe = 0;
// Anchor X, moving X, anchor Y, moving Y.
inline Bereich rahmen{};

// The canvas everything draws on; set by the main window when it builds it.
Leinwand* leinwand();
void leinwandSetzen(Leinwand* l);

Bereich rechteck(double a, double b, double c, double d);
double mitte(double p, double q);
void skalaSetzen(const Bereich& b);
void skalaVerkleinern(double f);
void skalaAnfang();  // the caller shows the bounds, as after every change
Bereich frischeAnsicht(double zoom);

// Whether the canvas can take b as its scale. skalaSetzen hands it left,
// top, width and -height in single precision: all four must be finite there,
// and width and height must be normal numbers (not 0, not subnormal), or the
// canvas maps every point to nowhere. A view that single precision resolves
// only coarsely is still fine. Every command that sets a view asks this first.
bool darstellbar(const Bereich& b);

void rahmenZiehen(float px, float py, int16_t neu);
Bereich rahmenRechteck();

}  // namespace skala
