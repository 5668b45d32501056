#include <QImage>
#include <QLabel>
#include <QMessageBox>

#include "control/haupt_mod.h"
#include "mainwindow/zorbel2.h"
#include "save/bitmapdatei.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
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
    ziel = dialog.lbl_datei->text();  // the path the user saw
    skala().rahmenEntfernen();        // a marked rectangle is not saved
    Leinwand* leinwand = fenster().pct01;
    leinwand->sofortZeigen();
    if (auto fehler = bitmapSchreiben(leinwand->bild(), ziel)) {
        QMessageBox meldung(QMessageBox::Warning, QStringLiteral("Varnoth"),
                            QStringLiteral("Das Bild konnte nicht gespeichert werden:\n") + ziel +
                                QLatin1Char('\n') + *fehler,
                            QMessageBox::Ok, &dialog);
        meldung.exec();
    }
}

}  // namespace haupt_mod
