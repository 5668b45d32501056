#pragma once
#include "control/haupt_mod.h"
#include "control/signale.h"
#include "control/uebersetzung.h"

namespace haupt_mod {

// Everything main() builds after the QApplication, in the order it needs:
// Qt's German texts before the first widget, the signal handling before the
// start-up (whose warning box a signal may already end), then the program.
// Destroyed the other way round, so the window goes while the translator and
// the handlers are still there.
class Anwendung {
public:
    Anwendung();
    Anwendung(const Anwendung&) = delete;
    Anwendung& operator=(const Anwendung&) = delete;

    // Starts the program (Main). False when a signal ended it during the
    // start-up: then the main event loop must not run at all.
    bool starten();

    Programm& programm() { return m_programm; }

private:
    const DeutscheTexte m_deutsch;
    SignalEnde m_signale;
    Programm m_programm;
};

}  // namespace haupt_mod
