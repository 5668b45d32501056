#pragma once
#include <QIcon>

// The program's own icon, the same drawing as the menu entry's
// (dist/varnoth.svg, built into the program), in the sizes title bars and
// task bars ask for. Qt reads no SVG without its SVG module, and the drawing
// is a rounded square and dots, so it is drawn here from the file's
// rectangle and circles.
QIcon programmSymbol();
