#pragma once
#include "engine/abbildung.h"

namespace fraktal {

// What the engine draws on. The canvas above implements it; the engine only
// ever sees this, so it needs no window system. Called once per batch or
// slice, never per point.
class Zeichenziel {
public:
    virtual ~Zeichenziel() = default;
    // The mapping with the image's scanlines and row marks, valid until the
    // next call to any of these.
    virtual Abbildung abbildung() = 0;
    virtual void loeschen() = 0;       // fill with the back colour
    virtual void geaendert() = 0;      // pixels were set: repaint soon
    virtual void sofortZeigen() = 0;   // repaint now (a run stopped)
};

}  // namespace fraktal
