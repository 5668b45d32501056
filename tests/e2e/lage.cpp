/*
 * Turns the main window's placement formulas, worked in twips, into pixel rectangles in the client
 * area. The constructor derives width and height in twips, a vertical unit of one two-hundredth of
 * the height, and a frame width; each accessor then places one control from these. After
 * flaecheSetzen, the canvas shrinks to fit, and the frames beside it follow it.
 */
#include "lage.h"

#include <cmath>

namespace {

// At 800x600: b_ 12000, hoehe_ 9000, u_ 45, l_ about 10673.
constexpr double twipsJePixel = 15;
constexpr double zeile = 255;        // height of the formula label, the line height
constexpr double feldBreite = 855;

// Values are handed to the controls in single precision and held in pixels.
int px(double twips) { return int(std::lround(static_cast<float>(twips) / twipsJePixel)); }

QRect rechteck(double links, double oben, double breite, double hoehe) {
    return QRect(px(links), px(oben), px(breite), px(hoehe));
}

}  // namespace

Lage::Lage(int breitePx, int hoehePx)
    : b_(breitePx * twipsJePixel),
      hoehe_(hoehePx * twipsJePixel),
      u_(hoehe_ / 200),
      l_(9 * b_ / 11 + feldBreite) {}

QRect Lage::formel() const { return rechteck(b_ / 100, u_, 98 * b_ / 100, zeile); }

QRect Lage::befehl(int i) const {
    // Buttons start at b_/22 and step by a sixth of nine tenths of l_.
    return rechteck(b_ / 22 + i * (l_ * 9 / 10 / 6), 47 * u_, l_ / 10, 8 * u_);
}

QRect Lage::feld(int i) const {
    // Indices 0 to 9 share one row, each centred in an eleventh of the width; from 10 on, a second
    // row in fifths.
    if (i < 10) return rechteck(b_ / 11 / 2 + i * (b_ / 11), 12 * u_, feldBreite, zeile);
    return rechteck(b_ / 5 / 2 + (i - 10) * (b_ / 5), 24 * u_, feldBreite, zeile);
}

QRect Lage::vorgabe(int i) const {
    static const double breiten[5] = {1815, 1095, 1095, 1575, 1575};
    const QRect rahmen = rechteck(b_ / 22, 30 * u_, l_, 13 * u_);
    // Positions inside the frame follow its rounded pixel width rather than the unrounded formula.
    const double w = rahmen.width() * twipsJePixel;  // the frame's width as read back
    const QRect imRahmen = rechteck(w / 20 + i * ((w - w / 10) / 4.5), 5 * u_, breiten[i], zeile);
    return imRahmen.translated(rahmen.topLeft());
}

QRect Lage::leinwand() const {
    const QPoint ecke(px(b_ / 22), px(58 * u_));
    auto spalteRechts = [&](int seite) {
        // The column's left edge lies a tenth of the side right of the canvas; it is 2160 twips,
        // 144 px, wide.
        return px((ecke.x() + seite + 0.1 * seite) * twipsJePixel) + px(2160);
    };
    // At 800x600: corner (36, 174), side 6000 twips, 400 px.
    int hoch = px(hoehe_ * 2 / 3);  // square: width = height read back
    if (flaeche_.isValid())
        while (hoch > 1 && (ecke.y() + hoch > flaeche_.height() ||
                            spalteRechts(hoch) > flaeche_.width()))
            --hoch;
    return QRect(ecke, QSize(hoch, hoch));
}

QRect Lage::innen() const { return leinwand().adjusted(2, 2, -2, -2); }

QRect Lage::mausRahmen() const {
    const QRect bild = leinwand();
    const double links = bild.x() * twipsJePixel, breite = bild.width() * twipsJePixel;
    const double oben = bild.y() * twipsJePixel, hoch = bild.height() * twipsJePixel;
    const double a = 1200, f = (a + a / 2) * 1.2;
    const double rahmenHoehe = px(1.5 * zeile + 2 * zeile + 2.2 * zeile) * twipsJePixel;
    // The frame's bottom lines up with the canvas bottom.
    return rechteck(links + breite + 0.1 * breite, oben + hoch - rahmenHoehe, f, rahmenHoehe);
}

QRect Lage::grenzen() const {
    const QRect bild = leinwand();
    const double breite = bild.width() * twipsJePixel;
    const double a = 1200, f = (a + a / 2) * 1.2;
    return rechteck(bild.x() * twipsJePixel + breite + 0.1 * breite, bild.y() * twipsJePixel, f,
                    1.5 * zeile + 6 * zeile + 2.2 * zeile);
}
