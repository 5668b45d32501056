#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "prozess.h"

// An X server of its own (Xvfb on a free display, depth 24, 96 DPI) with
// openbox as window manager, and a program started on it in a fresh
// working directory. Everything is stopped again, by process id, when the
// session ends, also when a test fails or throws.
class XSitzung {
public:
    XSitzung(int breite, int hoehe);
    ~XSitzung();

    // What the tools and the program are started with; a variable set
    // before programmStarten reaches the program too.
    const QProcessEnvironment& umgebung() const { return umgebung_; }
    void umgebungSetzen(const QString& name, const QString& wert) { umgebung_.insert(name, wert); }
    // A task bar along the bottom edge, hoehe pixels high, that reserves its
    // room (_NET_WM_STRUT_PARTIAL) as a desktop's panel does; returns once
    // the window manager's work area leaves it out.
    void leisteUnten(int hoehe);
    void programmStarten(const QString& pfad);
    Prozess& programm() { return *programm_; }
    QString arbeitsverzeichnis() const { return arbeit_.path(); }
    QString protokoll() const;   // the program's output so far
    // For a failure: what the server, the window manager and the program
    // said, and which windows exist.
    QString bericht();

    // Runs an X tool on this display and returns its standard output.
    // Throws when it fails, unless a failing exit code is allowed.
    QByteArray werkzeug(const QString& programm, const QStringList& argumente,
                        bool fehlerErlaubt = false);

    QImage bildschirm();
    QStringList sichtbareFenster(const QString& namensMuster);
    QString fensterName(const QString& id);
    // The client window's place on the screen; empty once the window is gone.
    QRect clientFlaeche(const QString& id);
    QString fensterEigenschaft(const QString& id, const QString& atom);
    // Whether the window manager has given this window the input focus, so
    // that keys typed now reach it.
    bool aktiv(const QString& id);

    void mausZu(QPoint p);
    void klick(QPoint p);
    void ziehen(QPoint von, QPoint bis);
    void taste(const QString& name);
    void tippen(const QString& text);
    // Clicks into a line edit, selects everything and types over it.
    void feldSchreiben(QPoint p, const QString& text);

private:
    QTemporaryDir arbeit_;   // the program's working directory, nothing else in it
    QTemporaryDir umfeld_;   // logs and the window manager's config and cache
    QProcessEnvironment umgebung_;
    std::unique_ptr<Prozess> xvfb_;
    std::unique_ptr<Prozess> openbox_;
    std::unique_ptr<Prozess> leiste_;
    std::unique_ptr<Prozess> programm_;
};
