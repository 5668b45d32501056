/*
 * Gives the dialog, the file-choice helpers and the main save calls bodies that do nothing beyond
 * building the QDialog base.
 */
#include "control/haupt_mod.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"

dlg_Dialog1::dlg_Dialog1(QWidget* eltern) : QDialog(eltern) {}

namespace Dateiwahl {
void dateiwahlMerken(dlg_Dialog1&) {}
void dateiwahlHerstellen(dlg_Dialog1&) {}
}  // namespace Dateiwahl

namespace haupt_mod {
void speichern() {}
void bildSpeichern(QString&) {}
}  // namespace haupt_mod
