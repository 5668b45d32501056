/*
 * Converts control geometry between twips and pixels of the primary screen. Twips per pixel come
 * from the screen's logical DPI each time they are asked for, with 96 DPI when there is no screen.
 */
#include "view/twips.h"

#include "view/schirmgroesse.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <limits>

namespace twips {
namespace {

QScreen* schirm() { return QGuiApplication::primaryScreen(); }

// Rounds to the nearest pixel; values beyond int range are held at its ends.
int runden(double px) {
    // Only NaN compares unequal to itself, and it becomes 0.
    if (!(px == px)) return 0;
    // Clamping to a billion keeps std::lround and the cast inside int range.
    constexpr double grenze = 1.0e9;
    if (px > grenze) px = grenze;
    if (px < -grenze) px = -grenze;
    return static_cast<int>(std::lround(px));
}

}  // namespace

double proPixelX() {
    QScreen* s = schirm();
    double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    // At 96 DPI this is 1440 / 96 = 15 twips per pixel; a DPI of 0 or less also gives 15.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

double proPixelY() {
    QScreen* s = schirm();
    double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

QSize bildschirmPixel() {
    QScreen* s = schirm();
    return s ? schirmgroesse::logisch(s) : QSize(800, 600);
}

// At 96 DPI, 1440 twips give 96 pixels.
int zuPixelX(float t) { return runden(t / proPixelX()); }
int zuPixelY(float t) { return runden(t / proPixelY()); }

void setzeLinks(QWidget* w, float t) { w->move(zuPixelX(t), w->y()); }
void setzeOben(QWidget* w, float t) { w->move(w->x(), zuPixelY(t)); }
// A negative size is held at 0.
void setzeBreite(QWidget* w, float t) { w->resize(std::max(0, zuPixelX(t)), w->height()); }
void setzeHoehe(QWidget* w, float t) { w->resize(w->width(), std::max(0, zuPixelY(t))); }

void setzePlatz(QWidget* w, float links, float oben, float breite, float hoehe) {
    setzeLinks(w, links);
    setzeOben(w, oben);
    setzeBreite(w, breite);
    setzeHoehe(w, hoehe);
}

// Gives back the whole pixel times twips per pixel, so at 96 DPI a left of 100 twips, set as pixel
// 7, reads back as 105.
float links(const QWidget* w) { return static_cast<float>(w->x() * proPixelX()); }
float oben(const QWidget* w) { return static_cast<float>(w->y() * proPixelY()); }
float breite(const QWidget* w) { return static_cast<float>(w->width() * proPixelX()); }
float hoehe(const QWidget* w) { return static_cast<float>(w->height() * proPixelY()); }

}  // namespace twips
