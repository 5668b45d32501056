#pragma once
#include <QString>
#include <cstdint>

#include "engine/zustand.h"
#include "view/skala.h"

class zorbel2;

// Run control: start-up, the running state and the seven commands.
namespace haupt_mod {

// The main window; the first use creates and loads it.
zorbel2& fenster();
bool fensterGeladen();
void fensterEntladen();

void Main();
void laufzustandSetzen(int16_t x);
void abmessungenZeigen(const skala::Bereich& b);

void befehl(int index);  // click of cmd(index)
void neustart();
void verkleinernHalb();
void verkleinernZehntel();
void restart();
void anhalten();
void speichern();        // opens the save dialog modally
void programmEnde();

// Writes the canvas to the dialog's path as a bitmap (the save dialog's OK).
void bildSpeichern(QString& ziel);

inline const QString hinweisLaeuft =
    QStringLiteral("Bild vergr\u00F6\u00DFern oder Bild speichern: Button Anhalten anklicken");
inline const QString hinweisHalt = QStringLiteral(
    "Bild verg\u00F6\u00DFern: Mit Maus einen Bildabschnitt markieren (linke Maustaste), "
    "dann Restart anklicken");

}  // namespace haupt_mod
