#include <QImage>
#include <QLabel>

#include "control/haupt_mod.h"
#include "mainwindow/zorbel2.h"
#include "save/bitmapdatei.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "dateizugang/namen.h"
#include "view/leinwand.h"
#include "view/meldung.h"
#include "view/skala.h"

namespace haupt_mod {

void Programm::speichern() {
    // The dialog is made for this opening and gets the remembered choice.
    dlg_Dialog1 dialog(dateiwahl, zugang, m_fenster.get());
    connect(&dialog, &dlg_Dialog1::okGedrueckt, &dialog, [this, &dialog] { bildSpeichern(dialog); });
    dialog.dateiwahlHerstellen();
    dialog.exec();
}

void Programm::bildSpeichern(dlg_Dialog1& dialog) {
    QString& ziel = dialog.dateiPfad;
    ziel = dialog.gezeigterPfad();   // the path the user saw
    skala().rahmenEntfernen();        // a marked rectangle is not saved
    Leinwand* leinwand = fenster().pct01;
    leinwand->sofortZeigen();
    // The window keeps answering while the medium writes; one that stops
    // answering costs the deadline, and the picture stays on the canvas.
    const Bildspeicherung s = bitmapSchreiben(zugang, leinwand->bild(), ziel);
    if (s.art == dateizugang::Speicherung::gespeichert) return;
    Meldung meldung(QMessageBox::Warning, QStringLiteral("Varnoth"),
                    QStringLiteral("Das Bild konnte nicht gespeichert werden:\n") +
                        namen::anzeige(ziel) + QLatin1Char('\n') + s.grund,
                    &dialog);
    meldung.exec();
}

}  // namespace haupt_mod
