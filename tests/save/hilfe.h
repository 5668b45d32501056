#pragma once
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "dateizugang/zugang.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "tests/dateizugang/hilfe.h"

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

// The dialog on a machine whose mount table the test writes: the test's
// folder is where the program starts, the test helper hangs where it is
// told, and the dialog is made when the test opens it.
class DialogMitTabelle : public ::testing::Test, protected Testordner {
protected:
    DialogMitTabelle() = default;
    explicit DialogMitTabelle(const QString& vorlage) : Testordner(vorlage) {}

    // The table: the root's disk, then zeilen (a mount a line).
    void tabelleSchreiben(const QByteArray& zeilen);
    // A new dialog, set up as the program opens it.
    void oeffnen();

    QTemporaryFile m_tabelle;
    dateizugang::Zugang m_zugang{umgebung(m_tmp.path())};
    Dateiwahl m_wahl;
    Haenger m_haenger{m_zugang};
    std::optional<dlg_Dialog1> m_d;
};

// Clicks (or double clicks) entry `zeile` of a list the way a user does.
void klicken(QListWidget* liste, int zeile);
void doppelklicken(QListWidget* liste, int zeile);

}  // namespace hilfe
