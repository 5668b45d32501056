#pragma once
#include <QImage>

// The canvas's back colour; every other colour on it is a plotted point.
inline constexpr QRgb hintergrund = qRgb(64, 0, 64);

// How many pixels of a picture of the canvas are not the back colour.
int gezeichnet(const QImage& bild);
