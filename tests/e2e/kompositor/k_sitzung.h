#pragma once
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "prozess.h"
#include "vorleser.h"

// A desktop's own compositor, headless, with one monitor of the given
// pixels at an integer scale, on the bus of a screen reader (Vorleser) that
// is its session bus too, in a fresh XDG_RUNTIME_DIR; the program runs on
// it natively (Qt's wayland plugin). Everything is stopped again, by
// process id, when the session ends.
//   GNOME: mutter with a virtual monitor, its scale set through mutter's
//          DisplayConfig interface (gdbus) in the layout mode mutter
//          chooses by itself ("physical" unless its experimental scaling
//          is on).
//   KDE:   kwin_wayland's virtual backend. Run from a copy: the installed
//          binary carries a file capability that some containers refuse to
//          execute; kwin takes its platform plugin only under its own name.
class KSitzung {
public:
    enum class Kompositor { Gnome, Kde };

    // Where the compositor cannot run here at all (not installed, no
    // renderer ...): what it said.
    struct NichtStartbar : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // hochkant: the monitor turned by 90 degrees (GNOME only: kwin's
    // virtual backend turns nothing).
    KSitzung(Kompositor art, int breite, int hoehe, int faktor, bool hochkant = false);
    ~KSitzung();

    void programmStarten();
    Vorleser& vorleser() { return *vorleser_; }
    // mutter's own view of its monitors (GetCurrentState, as gdbus prints it).
    QString anzeigeZustand();
    // For a failure: what the compositor and the program said.
    QString bericht();

private:
    QString gdbus(const QString& methode, const QStringList& argumente);
    void anzeigeSetzen(int faktor, bool hochkant);

    Kompositor art_;
    QTemporaryDir laufzeit_;   // XDG_RUNTIME_DIR: the socket, mode 0700
    QTemporaryDir umfeld_;     // config, logs, the copy of kwin
    QTemporaryDir arbeit_;     // the program's working directory
    QProcessEnvironment umgebung_;
    std::unique_ptr<Vorleser> vorleser_;
    std::unique_ptr<Prozess> kompositor_;
    std::unique_ptr<Prozess> programm_;
};
