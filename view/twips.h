#pragma once
// Control geometry in twips (1/1440 inch). Qt holds whole pixels, so a value
// set in twips is snapped to a pixel and reads back as that pixel's twips.
class QWidget;

namespace twips {

double proPixelX();          // twips per pixel across: 1440 / logical DPI
double proPixelY();          // twips per pixel down
double bildschirmBreite();   // primary screen, in twips
double bildschirmHoehe();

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
