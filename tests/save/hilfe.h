#pragma once
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/dateizugang/hilfe.h"
#include <QTimer>
#include <functional>
#include <memory>

class dlg_Dialog1;

namespace hilfe {

// Answers the save dialog once exec() shows it: tun drives it and closes it.
// If no dialog comes within a few seconds, the test fails and the window is
// closed so nothing hangs.
void beiDialog(std::function<void(dlg_Dialog1*)> tun);

// Records and confirms every message box shown while it lives, including
// those opened from inside a modal dialog.
class Meldungen {
public:
    Meldungen();
    QStringList texte;

private:
    QTimer m_takt;
};

// Clicks (or double clicks) entry `zeile` of a list the way a user does.
void klicken(QListWidget* liste, int zeile);
void doppelklicken(QListWidget* liste, int zeile);

}  // namespace hilfe
