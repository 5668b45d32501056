#pragma once
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>

#include "save/umgebung.h"
#include <QTimer>
#include <functional>
#include <memory>

class dlg_Dialog1;
namespace dateisystem {
class Zugang;
}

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

// Creates the files (names ending in "/" become directories) below wurzel.
void anlegen(const QString& wurzel, const QStringList& namen);

// The entries of a directory, hidden ones included.
QStringList inhalt(const QString& verzeichnis);

// Where a test's program stands: start place ort, the real file helper.
dateisystem::Umgebung umgebung(const QString& ort);

// The path of the test file helper (see testhelfer.cpp).
QString testhelfer();

// Puts into a Zugang the test file helper, with a control folder of its
// own: a touch of a path at or below a place given to haengen does not come
// back until freigeben (at the latest when the Haenger goes), one below a
// place given to sterben ends the helper, and langsam makes each touch take
// its time. Every touch of every helper started so is counted by path.
class Haenger {
public:
    explicit Haenger(dateisystem::Zugang& zugang);
    ~Haenger();
    Haenger(const Haenger&) = delete;
    Haenger& operator=(const Haenger&) = delete;

    void haengen(const QString& ort);
    // The second touch of exactly pfad hangs (a write touches its target
    // once on the way there and again to put the new file in its place).
    void beimZweitenMalHaengen(const QString& pfad);
    void sterben(const QString& ort);
    void langsam(int ms);
    // A write's temporary file hangs at its first touch after it was made.
    void zwischendateiHaengen();
    // Touching a path at or below ort creates the empty file datei.
    void anlegenBeiBeruehrung(const QString& ort, const QString& datei);
    void freigeben();
    int aufrufe(const QString& pfad) const;
    // Helpers started, and those told to let go while they hung.
    int starts() const;
    int verlassene() const;
    QString steuerOrt() const { return m_steuer.path(); }

private:
    QStringList zeilen() const;
    QTemporaryDir m_steuer;
};

}  // namespace hilfe
