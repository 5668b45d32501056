#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "control/haupt_mod.h"
#include "engine/fraktal.h"
#include "mainwindow/zorbel2.h"
#include "view/meldung.h"

namespace haupt_mod {

void Programm::befehl(Befehl b) {
    switch (b) {
        case Befehl::Neustart: neustart(); return;
        case Befehl::VerkleinernHalb: verkleinernHalb(); return;
        case Befehl::VerkleinernZehntel: verkleinernZehntel(); return;
        case Befehl::Restart: restart(); return;
        case Befehl::Anhalten: anhalten(); return;
        case Befehl::Speichern: speichern(); return;
        case Befehl::ProgEnde: programmEnde(); return;
    }
    // Any other value is no command: it changes nothing, and certainly does
    // not end the program.
}

void Programm::warnen(const QString& text) {
    Meldung meldung(QMessageBox::Warning, QStringLiteral("Varnoth"), text, m_fenster.get());
    meldung.exec();
}

namespace {

// Why a zoom cannot be taken, worded from what fails.
QString zoomMeldung(skala::Mangel m) {
    return m == skala::Mangel::zuGross
               ? QStringLiteral("Der Wert im Feld \u201EGrundzoom\u201C ist zu gro\u00DF: "
                                "Die Ansicht w\u00E4re zu weit, um sie auf der "
                                "Zeichenfl\u00E4che darzustellen.")
               : QStringLiteral("Der Wert im Feld \u201EGrundzoom\u201C ist zu klein: "
                                "Die Ansicht w\u00E4re zu eng, um sie auf der "
                                "Zeichenfl\u00E4che darzustellen.");
}

// Why a marking cannot be taken, worded from the side that fails: a
// rectangle thin in one direction only needs widening there, not shrinking.
QString ausschnittMeldung(skala::Mangel m) {
    switch (m) {
        case skala::Mangel::zuGross:
            return QStringLiteral("Der markierte Ausschnitt ist zu gro\u00DF, um ihn auf der "
                                  "Zeichenfl\u00E4che darzustellen. Bitte einen kleineren "
                                  "Ausschnitt markieren.");
        case skala::Mangel::zuSchmal:
            return QStringLiteral("Der markierte Ausschnitt ist zu schmal, um ihn auf der "
                                  "Zeichenfl\u00E4che darzustellen. Bitte einen breiteren "
                                  "Ausschnitt markieren.");
        case skala::Mangel::zuNiedrig:
            return QStringLiteral("Der markierte Ausschnitt ist zu niedrig, um ihn auf der "
                                  "Zeichenfl\u00E4che darzustellen. Bitte einen h\u00F6heren "
                                  "Ausschnitt markieren.");
        case skala::Mangel::zuKlein:
        case skala::Mangel::keiner:
            break;
    }
    return QStringLiteral("Der markierte Ausschnitt ist zu klein, um ihn auf der "
                          "Zeichenfl\u00E4che darzustellen. Bitte einen gr\u00F6\u00DFeren "
                          "Ausschnitt markieren.");
}

}  // namespace

void Programm::neustart() {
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
    const skala::Bereich frisch =
        skala::frischeAnsicht(grundBreite, grundHoehe, gelesen[fraktal::Grundzoom]);
    if (const skala::Mangel m = skala::mangel(frisch); m != skala::Mangel::keiner) {
        warnen(zoomMeldung(m));
        return;
    }
    skala::Skala& s = skala();
    s.rahmenEntfernen();
    for (int i = 0; i < 14; ++i) eingabe[i] = gelesen[i];
    s.ansicht = frisch;
    s.skalaSetzen(s.ansicht);
    abmessungenZeigen(s.ansicht);
    laufzustandSetzen(-1);
    for (const Befehl b : {Befehl::Neustart, Befehl::VerkleinernHalb, Befehl::VerkleinernZehntel, Befehl::Anhalten})
        f.knopf(b)->setEnabled(true);
    f.knopf(Befehl::Restart)->setEnabled(false);
    lauf.parameterUebernehmen(eingabe);
    lauf.rechnen();
}

void Programm::verkleinern(double f) {
    skala::Skala& s = skala();
    // The widened view is worked out first: one the canvas cannot take is
    // refused before anything changes, and a run in progress goes on.
    const skala::Bereich weiter = skala::verkleinert(s.ansicht, f);
    if (!skala::darstellbar(weiter)) {
        warnen(QStringLiteral("Das Bild l\u00E4sst sich nicht weiter verkleinern: "
                              "Die Ansicht w\u00E4re zu weit, um sie auf der "
                              "Zeichenfl\u00E4che darzustellen."));
        return;
    }
    s.rahmenEntfernen();
    laufzustandSetzen(-1);
    s.ansicht = weiter;
    s.skalaSetzen(s.ansicht);
    abmessungenZeigen(s.ansicht);
    lauf.startpunktSetzen();
    lauf.rechnen();
}

void Programm::verkleinernHalb() { verkleinern(2); }
void Programm::verkleinernZehntel() { verkleinern(10); }

void Programm::restart() {
    skala::Skala& s = skala();
    if (s.rahmenGezeichnet) {
        const skala::Bereich b = s.rahmenRechteck();
        // A marking single precision cannot hold is refused; it stays on the
        // canvas, and the view and the stopped run stay too.
        if (const skala::Mangel m = skala::mangel(b); m != skala::Mangel::keiner) {
            warnen(ausschnittMeldung(m));
            return;
        }
        s.rahmenEntfernen();
        s.skalaSetzen(b);
        abmessungenZeigen(s.ansicht);
        lauf.startpunktSetzen();
    }
    laufzustandSetzen(-1);
    lauf.rechnen();
}

void Programm::anhalten() { laufzustandSetzen(0); }

void Programm::programmEnde() {
    lauf.laeuftSetzen(0);
    QCoreApplication::exit(0);
}

}  // namespace haupt_mod
