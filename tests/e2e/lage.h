#pragma once
#include <QRect>
#include <QSize>

// Where the main window places its controls on a screen of the given size
// in pixels at 15 twips per pixel (96 DPI), in pixels relative to the
// window's client area. Worked out from the placement formulas on their own,
// so the tests do not take the program's word for it. Where the client area
// the desktop gave is smaller than the formulas need, the canvas is the
// largest square with which it and the column beside it fit.
class Lage {
public:
    Lage(int breitePx, int hoehePx);

    // The maximised window's client area, once it is known.
    void flaecheSetzen(QSize flaeche) { flaeche_ = flaeche; }

    QRect formel() const;         // lbl_anl, the formula in its 1 px box
    QRect befehl(int i) const;    // cmd(i)
    QRect feld(int i) const;      // txtF01(i)
    QRect vorgabe(int i) const;   // opt(i)
    QRect leinwand() const;       // pct01, outer size with its border
    QRect innen() const;          // pct01's drawing area inside the 2 px border
    QRect mausRahmen() const;     // frm03, the frame of the mouse coordinates
    QRect grenzen() const;        // frm02, the frame of the bounds

private:
    double b_, hoehe_, u_, l_;
    QSize flaeche_;
};
