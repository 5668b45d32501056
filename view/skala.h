#pragma once
#include <array>
#include <cstdint>

class Leinwand;
namespace fraktal {
class Lauf;
}

// The view rectangle on the canvas and the marking rectangle.
namespace skala {

// Xmin, Xmax, Ymin, Ymax (the marking rectangle gives them its own meaning).
using Bereich = std::array<double, 4>;

Bereich rechteck(double a, double b, double c, double d);
double mitte(double p, double q);

// b widened by f about its centre.
Bereich verkleinert(const Bereich& b, double f);

// The fresh view of a Neustart: centred on the origin, one pixel of the
// canvas (grundBreite x grundHoehe pixels) spanning about z world units.
Bereich frischeAnsicht(double grundBreite, double grundHoehe, double z);

// Whether the canvas can take b as its scale. skalaSetzen hands it left,
// top, width and -height in single precision: all four must be finite there,
// and width and height must be normal numbers (not 0, not subnormal), or the
// canvas maps every point to nowhere. A view that single precision resolves
// only coarsely is still fine. Every command that sets a view asks this first.
bool darstellbar(const Bereich& b);

// Why the canvas cannot take b: nothing, too large (a side or an edge beyond
// single precision), or a side too thin for it (width, height or both).
enum class Mangel { keiner, zuGross, zuSchmal, zuNiedrig, zuKlein };
Mangel mangel(const Bereich& b);

// The view of one canvas and the rectangle marked on it. The main window
// owns it with the canvas; the run tells it whether it may draw.
class Skala {
public:
    Skala(Leinwand& leinwand, const fraktal::Lauf& lauf);

    Bereich ansicht{};
    double ansichtBreite = 0;  // of the view last set by skalaSetzen
    double ansichtHoehe = 0;
    // Anchor X, moving X, anchor Y, moving Y.
    Bereich rahmen{};
    int16_t rahmenGezeichnet = 0;  // -1 while the marking is on the canvas

    void skalaSetzen(const Bereich& b);
    void skalaAnfang();  // the caller shows the bounds, as after every change

    void rahmenZiehen(float px, float py, int16_t neu);
    // Erases a marking and clears the flag, leaving both corners at (0, 0).
    void rahmenEntfernen() { rahmenZiehen(0, 0, -1); }
    Bereich rahmenRechteck() const;

private:
    Leinwand& m_leinwand;
    const fraktal::Lauf& m_lauf;
};

}  // namespace skala
