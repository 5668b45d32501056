#pragma once
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

#include "engine/lauf.h"
#include "mainwindow/befehl.h"
#include "dateizugang/zugang.h"
#include "save/dateiwahl.h"
#include "view/skala.h"

class zorbel2;
class dlg_Dialog1;

// Run control: start-up, the running state and the seven commands.
namespace haupt_mod {

// The program: one object, owned by what main() builds (Anwendung). It owns the run, the main
// window (which owns the canvas and its view), the file access and the save
// dialog's remembered choice, and wires them together. Only it sets the running
// flag (the run clears it on divergence).
class Programm : public QObject {
    Q_OBJECT
public:
    // umgebung: where the program was started and its file helper (tests
    // hand in their own).
    explicit Programm(dateizugang::Umgebung umgebung = dateizugang::Umgebung::desProzesses());
    ~Programm() override;

    fraktal::Lauf lauf;
    // The program's one way to the file system, for the main window's load,
    // the save dialog and the write.
    dateizugang::Zugang zugang;
    Dateiwahl dateiwahl;
    double grundBreite = 0;  // canvas outer size in pixels, measured at start
    double grundHoehe = 0;
    double eingabe[14] = {};  // parameters as last read by Neustart

    zorbel2& fenster() { return *m_fenster; }
    skala::Skala& skala();

    // Start-up: loads and shows the main window in the stopped state.
    void Main();
    void laufzustandSetzen(int16_t x);
    void abmessungenZeigen(const skala::Bereich& b);
    void grundMessen();  // the canvas's size in pixels as the base dimensions

    void befehl(Befehl b);  // click of a command button
    void neustart();
    void verkleinernHalb();
    void verkleinernZehntel();
    void restart();
    void anhalten();
    void speichern();  // opens the save dialog modally
    void programmEnde();

    // Writes the canvas to the path the dialog shows (its OK).
    void bildSpeichern(dlg_Dialog1& dialog);

private:
    void verkleinern(double f);
    void warnen(const QString& text);
    void keinFraktal();

    std::unique_ptr<zorbel2> m_fenster;
};

// The hint for a run in progress and for the stopped state.
QString hinweisLaeuft();
QString hinweisHalt();

}  // namespace haupt_mod
