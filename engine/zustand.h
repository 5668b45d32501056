#pragma once
#include <cstdint>

// Program-wide state of the run control. It sits at the bottom because the
// run loop, the marking rectangle and the mouse all read it, and the run
// control above them sets it. Flags hold -1 for true, 0 for false.
namespace haupt_mod {
inline int16_t laeuft = 0;            // a run is in progress
inline int16_t rahmenGezeichnet = 0;  // a marking rectangle is on the canvas
inline double grundBreite = 0;        // canvas outer size in pixels
inline double grundHoehe = 0;
inline double eingabe[14] = {};       // parameters as last read by Neustart
}  // namespace haupt_mod
