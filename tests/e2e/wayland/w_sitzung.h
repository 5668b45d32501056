#pragma once
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "prozess.h"

// A headless Weston of its own (desktop shell, pixman renderer, one output
// of the given size, its screenshooter enabled) in a fresh XDG_RUNTIME_DIR,
// and the program started on it through Qt's wayland platform plugin.
// Everything is stopped again, by process id, when the session ends.
class WSitzung {
public:
    WSitzung(int breite, int hoehe);
    ~WSitzung();

    void programmStarten();
    Prozess& programm() { return *programm_; }
    QString programmAusgabe() const;   // stdout
    QString programmFehler() const;    // stderr
    // For a failure: what Weston and the program said, and Weston's scene
    // graph (which surfaces exist, and where).
    QString bericht();

    // The whole output, as Weston's screenshooter writes it.
    QImage bildschirm();
    // Weston's own description of its surfaces; empty when it does not answer.
    QString szene();

    static const QRgb hintergrund;   // the desktop's colour, set in weston.ini

private:
    QByteArray werkzeug(const QString& programm, const QStringList& argumente,
                        const QString& verzeichnis = QString());

    QTemporaryDir laufzeit_;   // XDG_RUNTIME_DIR: the socket, mode 0700
    QTemporaryDir umfeld_;     // config, logs, screenshots
    QTemporaryDir arbeit_;     // the program's working directory
    QProcessEnvironment umgebung_;
    std::unique_ptr<Prozess> weston_;
    std::unique_ptr<Prozess> programm_;
};
