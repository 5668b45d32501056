#include "fenster.h"

#include <stdexcept>

#include "punkte.h"

Fenster::Fenster(XSitzung& sitzung, int breite, int hoehe)
    : sitzung_(sitzung), lage_(breite, hoehe) {
    QString stand = QStringLiteral("kein Fenster namens Varnoth");
    const bool da = warten(
        [&] {
            // Without an event loop the process's state is only brought up
            // to date by a wait.
            if (sitzung_.programm().q().waitForFinished(0))
                throw std::runtime_error("das Programm hat sich beendet (" +
                                         sitzung_.programm().zustand().toStdString() + ")");
            for (const QString& id : sitzung_.sichtbareFenster("^Varnoth$")) {
                // The main window, not a message box: wide enough for the canvas.
                const QRect r = sitzung_.clientFlaeche(id);
                if (r.width() <= lage_.leinwand().right()) continue;
                ursprung_ = r.topLeft();
                // Drawn once the canvas shows its back colour only.
                const int punkte = gezeichnet(leinwand());
                stand = QString("Hauptfenster bei %1,%2, %3 Punkte auf der Leinwand")
                            .arg(r.x()).arg(r.y()).arg(punkte);
                return punkte == 0;
            }
            return false;
        },
        frist::start);
    if (!da) throw std::runtime_error("kein Hauptfenster; zuletzt: " + stand.toStdString());
}

QImage Fenster::leinwand() {
    return sitzung_.bildschirm().copy(lage_.innen().translated(ursprung_));
}

QImage Fenster::knopf(Befehl b) {
    return sitzung_.bildschirm().copy(lage_.befehl(b).translated(ursprung_));
}

void Fenster::befehl(Befehl b) { sitzung_.klick(ursprung_ + lage_.befehl(b).center()); }

void Fenster::vorgabe(int i) {
    const QRect r = lage_.vorgabe(i);
    sitzung_.klick(ursprung_ + QPoint(r.left() + 8, r.center().y()));
}
