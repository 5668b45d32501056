#pragma once
#include <QImage>
#include <QPoint>
#include <QSize>

#include "lage.h"
#include "x_sitzung.h"

// The program's main window on a session, as the pictures need it: found
// once, then clicked and read at the layout's places.
class Fenster {
public:
    enum Befehl { Neustart = 0, Anhalten = 4, Speichern = 5, ProgEnde = 6 };

    // Waits until the main window shows its empty canvas; throws when it
    // does not within the deadline.
    Fenster(XSitzung& sitzung, int breite, int hoehe);

    QImage bildschirm() { return sitzung_.bildschirm(); }
    QImage leinwand();   // the drawing area inside the canvas's border
    QSize leinwandGroesse() const { return lage_.innen().size(); }
    QImage knopf(Befehl b);
    void befehl(Befehl b);
    void vorgabe(int i);   // clicked on its round indicator

private:
    XSitzung& sitzung_;
    Lage lage_;
    QPoint ursprung_;   // the client area's top left corner on the screen
};
