#pragma once
#include <QSize>

#include "view/waylandausgaben.h"

class QScreen;

// The size of a screen in the logical pixels the user really has. Qt takes
// it from the compositor; mutter in its default layout mode ("physical")
// gives an output's pixel size as its logical size also at a scale above 1,
// so a 3840x2160 monitor at scale 2 reads 3840x2160 there while every
// window on it is laid out in 1920x1080.
namespace schirmgroesse {

using Ausgabe = WaylandAusgaben::Ausgabe;

// Qt's geometry, except where it equals the mode's pixels at a scale above
// 1: that only mutter's physical mode reports (a fractional scale never gives
// the mode as logical size), and there the user has the mode divided by the
// scale.
QSize berichtigt(QSize qt, const Ausgabe& ausgabe);

// The screen's logical size. On X11 and offscreen Qt's geometry, at once;
// on Wayland corrected by what the screen's output says (berichtigt), asked
// on a queue of its own.
QSize logisch(QScreen* schirm);

}  // namespace schirmgroesse
