#pragma once
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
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

// Makes ort the working directory while it lives.
class Arbeitsverzeichnis {
public:
    explicit Arbeitsverzeichnis(const QString& ort);
    ~Arbeitsverzeichnis();
    Arbeitsverzeichnis(const Arbeitsverzeichnis&) = delete;
    Arbeitsverzeichnis& operator=(const Arbeitsverzeichnis&) = delete;

private:
    QString m_alt;
};

// Puts into a Zugang a directory check and a link check that do not come
// back for anything at or below the places given to haengen until
// freigeben (at the latest when the Haenger goes); all else is checked as
// usual. Both count their calls per path, and the calls made on the thread
// that created the Haenger (the GUI thread), which should be none.
class Haenger {
public:
    explicit Haenger(dateisystem::Zugang& zugang);
    ~Haenger();
    Haenger(const Haenger&) = delete;
    Haenger& operator=(const Haenger&) = delete;

    void haengen(const QString& ort);
    void freigeben();
    int aufrufe(const QString& pfad) const;
    int aufrufeImGuiFaden() const;

    struct Stand;  // shared with the checks' threads, which may outlive it

private:
    std::shared_ptr<Stand> m_stand;
};

}  // namespace hilfe
