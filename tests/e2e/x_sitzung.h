#pragma once
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// A process owned by a test: stopped by its own id when it goes out of scope.
class Prozess {
public:
    Prozess(const QString& programm, const QStringList& argumente,
            const QProcessEnvironment& umgebung, const QString& verzeichnis = QString(),
            const QString& protokoll = QString());
    ~Prozess();
    Prozess(const Prozess&) = delete;
    Prozess& operator=(const Prozess&) = delete;

    QProcess& q() { return q_; }
    bool laeuft() const { return q_.state() != QProcess::NotRunning; }

private:
    QProcess q_;
};

// Polls a condition every 50 ms until it holds or the time is up.
bool warten(const std::function<bool()>& bedingung, int millisekunden);

// An X server of its own (Xvfb on a free display, depth 24, 96 DPI) with
// openbox as window manager, and the program started on it in a fresh
// working directory. Everything is stopped again, by process id, when the
// session ends, also when a test fails or throws.
class XSitzung {
public:
    XSitzung(int breite, int hoehe);
    ~XSitzung();

    void programmStarten();
    Prozess& programm() { return *programm_; }
    QString arbeitsverzeichnis() const { return arbeit_.path(); }
    QString protokoll() const;   // the program's output so far

    // Runs an X tool on this display and returns its standard output.
    // Throws when it fails, unless a failing exit code is allowed.
    QByteArray werkzeug(const QString& programm, const QStringList& argumente,
                        bool fehlerErlaubt = false);

    QImage bildschirm();
    QStringList sichtbareFenster(const QString& namensMuster);
    QString fensterName(const QString& id);
    QRect clientFlaeche(const QString& id);        // in screen coordinates
    QString fensterEigenschaft(const QString& id, const QString& atom);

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
    std::unique_ptr<Prozess> programm_;
};
