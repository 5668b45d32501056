#include <QImage>
#include <QLabel>
#include <QMessageBox>

#include "control/haupt_mod.h"
#include "mainwindow/zorbel2.h"
#include "save/bitmapdatei.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "save/namen.h"
#include "view/leinwand.h"
#include "view/skala.h"

namespace haupt_mod {

void Programm::speichern() {
    // The dialog is made for this opening and gets the remembered choice.
    dlg_Dialog1 dialog(dateiwahl, m_fenster.get());
    connect(&dialog, &dlg_Dialog1::okGedrueckt, &dialog, [this, &dialog] { bildSpeichern(dialog); });
    dateiwahl.dateiwahlHerstellen(dialog);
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
    const dateisystem::Speicherung s = bitmapSchreiben(dateiwahl.zugang, leinwand->bild(), ziel);
    QString grund;
    switch (s.art) {
    case dateisystem::Speicherung::gespeichert: return;
    case dateisystem::Speicherung::fehler: grund = s.grund; break;
    case dateisystem::Speicherung::keineAntwort:
        grund = QStringLiteral("Der Datentr\u00E4ger antwortet nicht. Das Bild ist nicht gespeichert "
                               "worden; es bleibt auf der Zeichenfl\u00E4che und l\u00E4sst sich an "
                               "anderer Stelle speichern.");
        break;
    case dateisystem::Speicherung::ungewiss:
        grund = QStringLiteral("Der Datentr\u00E4ger hat aufgeh\u00F6rt zu antworten, als die Datei "
                               "fertig war. Ob sie ihren Platz eingenommen hat, ist ungewiss; das "
                               "Bild bleibt auf der Zeichenfl\u00E4che.");
        break;
    }
    QMessageBox meldung(QMessageBox::Warning, QStringLiteral("Varnoth"),
                        QStringLiteral("Das Bild konnte nicht gespeichert werden:\n") +
                            namen::anzeige(ziel) + QLatin1Char('\n') + grund,
                        QMessageBox::Ok, &dialog);
    meldung.exec();
}

}  // namespace haupt_mod
