/*
 * Builds an OK-only message box and gives it its Return-key, task-bar and restoring helpers, each
 * owned by the box.
 */
#include "view/meldung.h"

#include "view/knopftaste.h"
#include "view/ohnetaskleiste.h"
#include "view/zurueckholen.h"

Meldung::Meldung(Icon symbol, const QString& titel, const QString& text, QWidget* eltern)
    : QMessageBox(symbol, titel, text, QMessageBox::Ok, eltern) {
    new KnopfTaste(this);
    new OhneTaskleiste(this);
    new ZurueckHolen(this);
}
