#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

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

void neustart() {
    zorbel2& f = fenster();
    QStringList texte;
    for (int i = 0; i < 14; ++i) texte << f.txtF01[i]->text();
    double gelesen[14];
    // Refused input changes nothing: no view, no clear, no run.
    if (auto fehler = fraktal::parameterLesen(texte, gelesen)) {
        QMessageBox::warning(&f, QStringLiteral("Varnoth"), *fehler);
        return;
    }
    skala::rahmenZiehen(0, 0, -1);
    for (int i = 0; i < 14; ++i) eingabe[i] = gelesen[i];
    skala::ansicht = skala::frischeAnsicht(eingabe[fraktal::Grundzoom]);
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
    skala::rahmenZiehen(0, 0, -1);
    laufzustandSetzen(-1);
    skala::skalaVerkleinern(faktor);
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
