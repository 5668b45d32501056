#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>

#include "control/haupt_mod.h"
#include "engine/fraktal.h"
#include "mainwindow/zorbel2.h"

namespace haupt_mod {

void befehl(int index) {
    switch (index) {
        case 0: neustart(); break;
        case 1: verkleinernHalb(); break;
        case 2: verkleinernZehntel(); break;
        case 3: restart(); break;
        case 4: anhalten(); break;
        case 5: speichern(); break;
        default: programmEnde(); break;
    }
}

namespace {

// A view the canvas cannot take fails by being too wide (else too narrow).
bool zuWeit(const skala::Bereich& b) {
    return !(std::fabs(b[1] - b[0]) < 1 && std::fabs(b[3] - b[2]) < 1);
}

void warnen(const QString& text) {
    QMessageBox::warning(&fenster(), QStringLiteral("Varnoth"), text);
}

}  // namespace

void neustart() {
    zorbel2& f = fenster();
    QStringList texte;
    for (int i = 0; i < 14; ++i) texte << f.txtF01[i]->text();
    double gelesen[14];
    // Refused input changes nothing: no view, no clear, no run.
    if (auto fehler = fraktal::parameterLesen(texte, gelesen)) {
        warnen(*fehler);
        return;
    }
    // A zoom so small or so large that single precision cannot hold the view
    // would start a run that never draws: refused like a zoom of 0.
    const skala::Bereich frisch = skala::frischeAnsicht(gelesen[fraktal::Grundzoom]);
    if (!skala::darstellbar(frisch)) {
        warnen(zuWeit(frisch)
                   ? QStringLiteral("Der Wert im Feld \u201EGrundzoom\u201C ist zu gro\u00DF: "
                                    "Die Ansicht w\u00E4re zu weit, um sie auf der "
                                    "Zeichenfl\u00E4che darzustellen.")
                   : QStringLiteral("Der Wert im Feld \u201EGrundzoom\u201C ist zu klein: "
                                    "Die Ansicht w\u00E4re zu eng, um sie auf der "
                                    "Zeichenfl\u00E4che darzustellen."));
        return;
    }
    skala::rahmenZiehen(0, 0, -1);
    for (int i = 0; i < 14; ++i) eingabe[i] = gelesen[i];
    skala::ansicht = frisch;
    skala::skalaSetzen(skala::ansicht);
    abmessungenZeigen(skala::ansicht);
    laufzustandSetzen(-1);
    for (int i = 0; i <= 4; ++i) f.cmd[i]->setEnabled(true);
    f.cmd[3]->setEnabled(false);
    fraktal::parameterUebernehmen(eingabe);
    fraktal::rechnen();
}

namespace {
void verkleinern(double faktor) {
    // The widened view is tried first: one the canvas cannot take is refused
    // before anything changes, and a run in progress goes on undisturbed.
    const skala::Bereich vorher = skala::ansicht;
    skala::skalaVerkleinern(faktor);
    const skala::Bereich weiter = skala::ansicht;
    skala::ansicht = vorher;
    if (!skala::darstellbar(weiter)) {
        warnen(QStringLiteral("Das Bild l\u00E4sst sich nicht weiter verkleinern: "
                              "Die Ansicht w\u00E4re zu weit, um sie auf der "
                              "Zeichenfl\u00E4che darzustellen."));
        return;
    }
    skala::rahmenZiehen(0, 0, -1);
    laufzustandSetzen(-1);
    skala::ansicht = weiter;
    skala::skalaSetzen(skala::ansicht);
    abmessungenZeigen(skala::ansicht);
    fraktal::startpunktSetzen();
    fraktal::rechnen();
}
}  // namespace

void verkleinernHalb() { verkleinern(2); }
void verkleinernZehntel() { verkleinern(10); }

void restart() {
    if (rahmenGezeichnet) {
        const skala::Bereich b = skala::rahmenRechteck();
        // A marking too small (or too large) for single precision is refused;
        // it stays on the canvas, and the view and the stopped run stay too.
        if (!skala::darstellbar(b)) {
            warnen(zuWeit(b) ? QStringLiteral("Der markierte Ausschnitt ist zu gro\u00DF, um ihn "
                                              "auf der Zeichenfl\u00E4che darzustellen. Bitte "
                                              "einen kleineren Ausschnitt markieren.")
                             : QStringLiteral("Der markierte Ausschnitt ist zu klein, um ihn "
                                              "auf der Zeichenfl\u00E4che darzustellen. Bitte "
                                              "einen gr\u00F6\u00DFeren Ausschnitt markieren."));
            return;
        }
        skala::rahmenZiehen(0, 0, -1);
        skala::skalaSetzen(b);
        abmessungenZeigen(skala::ansicht);
        fraktal::startpunktSetzen();
    }
    laufzustandSetzen(-1);
    fraktal::rechnen();
}

void anhalten() { laufzustandSetzen(0); }

void programmEnde() {
    laeuft = 0;
    QCoreApplication::exit(0);
}

}  // namespace haupt_mod
