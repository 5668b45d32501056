#pragma once
#include <QMessageBox>

// A message box of the program: the text with an OK button, the symbol and
// title asked for, no task-bar entry of its own, and Return on its focused
// button pressing it like in every other window of the program. It asks
// for no minimise or maximise button (QMessageBox's own flags) and keeps a
// fixed size; where it is minimised all the same, activating the window it
// blocks brings it back (ZurueckHolen).
class Meldung : public QMessageBox {
    Q_OBJECT
public:
    Meldung(Icon symbol, const QString& titel, const QString& text, QWidget* eltern = nullptr);
};
