#pragma once
#include <QImage>
#include <functional>

#include "fenster.h"

// The states of a run that a picture is taken in, each waited for with a
// deadline; a deadline passed throws std::runtime_error.

// Presses Neustart and waits until the canvas shows the new run (cleared or
// drawn on), so the old picture is not taken for the new one.
void neustart(Fenster& fenster);

// Lets the run go on until the picture is well filled: something drawn, and
// less than 1 % more points than a second before. Returns the points.
int fuellenAbwarten(Fenster& fenster);

// Presses Anhalten and returns the canvas once nothing is drawn any more.
QImage anhalten(Fenster& fenster);

// Reads until three reads in a row are the same, and returns that picture.
QImage ruhigAbwarten(const std::function<QImage()>& lesen);
