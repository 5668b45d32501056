#pragma once
// Control geometry in twips (1/1440 inch). Qt holds whole pixels, so a value
// set in twips is snapped to a pixel and reads back as that pixel's twips.
class QSize;
class QWidget;

namespace twips {

double proPixelX();          // twips per pixel across: 1440 / logical DPI
double proPixelY();          // twips per pixel down
// The primary screen's logical size in pixels (on Wayland read from its
// output, so asked once for both sides); times proPixelX/Y it is in twips.
QSize bildschirmPixel();

int zuPixelX(float t);
int zuPixelY(float t);

void setzeLinks(QWidget* w, float t);
void setzeOben(QWidget* w, float t);
void setzeBreite(QWidget* w, float t);
void setzeHoehe(QWidget* w, float t);
// Left, top, width and height at once.
void setzePlatz(QWidget* w, float links, float oben, float breite, float hoehe);

float links(const QWidget* w);
float oben(const QWidget* w);
float breite(const QWidget* w);
float hoehe(const QWidget* w);

}  // namespace twips
