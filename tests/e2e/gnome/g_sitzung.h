#pragma once
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "prozess.h"
#include "vorleser.h"

// GNOME's compositor of its own: a headless mutter with one virtual monitor
// of the given pixels, on the bus of a screen reader (Vorleser) that is its
// session bus too, in a fresh XDG_RUNTIME_DIR; the monitor's scale set
// through mutter's DisplayConfig interface in the layout mode mutter
// chooses by itself. The program runs on it natively (Qt's wayland
// plugin). Everything is stopped again, by process id, when it ends.
class GSitzung {
public:
    // Where mutter cannot run here at all (no renderer, no seat ...): what
    // it said.
    struct NichtStartbar : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    GSitzung(int breite, int hoehe, int faktor);
    ~GSitzung();

    void programmStarten();
    Vorleser& vorleser() { return *vorleser_; }
    // mutter's own view of its monitors (GetCurrentState, as gdbus prints it).
    QString anzeigeZustand();
    // For a failure: what mutter and the program said, and the monitors.
    QString bericht();

private:
    QString gdbus(const QString& methode, const QStringList& argumente);
    void faktorSetzen(int faktor);

    QTemporaryDir laufzeit_;   // XDG_RUNTIME_DIR: the socket, mode 0700
    QTemporaryDir umfeld_;     // config, logs
    QTemporaryDir arbeit_;     // the program's working directory
    QProcessEnvironment umgebung_;
    std::unique_ptr<Vorleser> vorleser_;
    std::unique_ptr<Prozess> mutter_;
    std::unique_ptr<Prozess> programm_;
};
