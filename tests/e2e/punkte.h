#pragma once
#include <QImage>
#include <functional>
#include <optional>

// The canvas's back colour; every other colour on it is a plotted point.
inline constexpr QRgb hintergrund = qRgb(64, 0, 64);

// How many pixels of a picture of the canvas are not the back colour.
int gezeichnet(const QImage& bild);

// Reads a picture until three reads in a row are the same, at most for
// `millisekunden`; nullopt if it never comes to rest.
std::optional<QImage> ruhigesBild(const std::function<QImage()>& lesen, int millisekunden);
