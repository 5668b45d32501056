#pragma once
#include <QImage>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>

#include "control/haupt_mod.h"
#include "mainwindow/zorbel2.h"
#include "tests/save/hilfe.h"

// Drives the real main window the way a user would.
namespace hilfe {

// Answers every modal message box that comes up while it lives, with OK,
// and keeps what each box showed.
class Beantworter {
public:
    struct Box {
        QString text, titel;
        QMessageBox::Icon symbol = QMessageBox::NoIcon;
        int knoepfe = 0;
        bool nurOk = false;
    };
    Beantworter();
    QList<Box> boxen;
    // Called while a box is up, before it is answered: a test looks at the
    // program's state at that moment.
    std::function<void()> vorAntwort;

private:
    QTimer m_takt;
};

// How long a wait for something the program does may take on a busy
// machine; it only matters when the program does not do it.
inline constexpr int frist = 20000;

// Every window test starts on a program of its own, started as main() starts
// it (the window loaded, shown and stopped), and ends with it.
class MitFenster : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    zorbel2& fenster() { return programm.fenster(); }
    fraktal::Lauf& lauf() { return programm.lauf; }
    skala::Skala& skala() { return programm.skala(); }

    // Clicks the button of b with the left mouse button.
    void klick(Befehl b);
    // Waits until the run has taken n more batches (each batch takes one
    // seed); false when the deadline passed first.
    bool stapelAbwarten(uint64_t n = 1);
    // Waits until no run is in progress and the driver is off; false if not
    // by the deadline.
    bool bisGestoppt();
    // Nothing more is drawn: over a short wait the run takes no further
    // batch, and the driver is off.
    testing::AssertionResult stillstand(int ms = 50);

    // Puts the fourteen texts into the parameter fields.
    void felder(const QStringList& texte);
    QStringList felderLesen();

    // Canvas contents and the set of drawn (non-background) pixels.
    QImage bild();
    static int gezeichnet(const QImage& b);
    // Every drawn pixel of 'teil' is also drawn in 'ganz'; on failure, how
    // many and which went back to the back colour.
    testing::AssertionResult teilmenge(const QImage& teil, const QImage& ganz);

    // The seed every test's runs start from. Batch colours are uniform over
    // all colours, the back colour included, and a batch in it un-draws the
    // points it hits, so a clock seed would now and then make drawn pixels
    // vanish without anything being cleared. From this seed the first batch
    // in the back colour is over 22 million batches away, far more than any
    // test runs: what a test saw drawn stays drawn until a clear.
    static constexpr uint64_t ersterSamen = 0;

    // Enabled state of cmd(0..6) and the hint text.
    std::array<bool, 7> freigaben();
    QString hinweisText();

    // Canvas-local widget position of inner pixel (px, py).
    static QPoint innen(int px, int py);
    // World position the canvas reports for inner pixel (px, py).
    float weltX(int px);
    float weltY(int py);

    // Mouse on the canvas, as the toolkit delivers it.
    void mausRunter(QPoint p, Qt::MouseButton knopf);
    void mausZiehen(QPoint p, Qt::MouseButtons knoepfe);
    void mausLos(QPoint p, Qt::MouseButton knopf);

    // Where the program was started: a fresh folder, so the save dialog's
    // first place is known.
    QTemporaryDir m_start;
    haupt_mod::Programm programm{hilfe::umgebung(m_start.path())};
    // The message boxes the start-up showed (the small-screen warning).
    QList<Beantworter::Box> startMeldungen;
};

// Resident memory of this process in kilobytes.
long rssKb();

}  // namespace hilfe
