#pragma once
#include <QImage>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <gtest/gtest.h>

#include "control/haupt_mod.h"
#include "mainwindow/zorbel2.h"

// Drives the real main window the way a user would.
namespace hilfe {

// A freshly loaded main window with the program state as at start.
zorbel2& frisch();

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

private:
    QTimer m_takt;
};

// Every window test starts on a freshly loaded main window, as after start,
// and ends with no run in progress and no marking, whatever it left behind.
class MitFenster : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static zorbel2& fenster() { return haupt_mod::fenster(); }
};

// Clicks cmd(i) with the left mouse button.
void klick(int i);
// Lets the event loop take n turns (about one batch each while running).
void takte(int n = 1);
// Turns until no run is in progress; false if it is still running at the end.
bool bisGestoppt(int hoechstens = 20000);

// Puts the fourteen texts into the parameter fields.
void felder(const QStringList& texte);
QStringList felderLesen();

// Canvas contents and the set of drawn (non-background) pixels.
QImage bild();
int gezeichnet(const QImage& b);
// True when every drawn pixel of 'teil' is also drawn in 'ganz'.
bool teilmenge(const QImage& teil, const QImage& ganz);

// Enabled state of cmd(0..6) and the hint text.
std::array<bool, 7> freigaben();
QString hinweisText();

// Canvas-local widget position of inner pixel (px, py).
QPoint innen(int px, int py);
// World position the canvas reports for inner pixel (px, py).
float weltX(int px);
float weltY(int py);

// Mouse on the canvas, as the toolkit delivers it.
void mausRunter(QPoint p, Qt::MouseButton knopf);
void mausZiehen(QPoint p, Qt::MouseButtons knoepfe);
void mausLos(QPoint p, Qt::MouseButton knopf);

// Resident memory of this process in kilobytes.
long rssKb();

}  // namespace hilfe
