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

void speichern() {
    dlg_Dialog1 dialog(&fenster());
    QObject::connect(&dialog, &dlg_Dialog1::okGedrueckt, &dialog,
                     [&dialog] { bildSpeichern(dialog.dateiPfad); });
    Dateiwahl::dateiwahlHerstellen(dialog);
    dialog.exec();
}

void bildSpeichern(QString& ziel) {
    dlg_Dialog1* dialog = dlg_Dialog1::geladen();
    if (dialog) ziel = dialog->lbl_datei->text();  // the path the user saw
    skala::rahmenZiehen(0, 0, -1);                  // a marked rectangle is not saved
    Leinwand* leinwand = skala::leinwand();
    if (!leinwand) return;
    leinwand->sofortZeigen();
    if (auto fehler = bitmapSchreiben(leinwand->bild(), ziel)) {
        QWidget* eltern = dialog ? static_cast<QWidget*>(dialog)
                                 : fensterGeladen() ? &fenster() : nullptr;
        QMessageBox meldung(QMessageBox::Warning, QStringLiteral("Varnoth"),
                            QStringLiteral("Das Bild konnte nicht gespeichert werden:\n") + ziel +
                                QLatin1Char('\n') + *fehler,
                            QMessageBox::Ok, eltern);
        meldung.exec();
    }
}

}  // namespace haupt_mod
