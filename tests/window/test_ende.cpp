// Ending the program while a run is in progress.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "engine/zustand.h"
#include "tests/window/fenster_hilfe.h"

namespace {

using Ende = hilfe::MitFenster;
// Runs the application's event loop as main() does; returns its exit code.
int programmLaufen(std::function<void()> waehrendDesLaufs, QImage& beimEnde) {
    hilfe::klick(0);
    QTimer::singleShot(50, [&] {
        EXPECT_EQ(haupt_mod::laeuft, -1);
        EXPECT_GT(hilfe::gezeichnet(hilfe::bild()), 0);
        waehrendDesLaufs();
        beimEnde = hilfe::bild();
    });
    QTimer notbremse;  // a loop that never ends fails instead of hanging
    notbremse.setSingleShot(true);
    QObject::connect(&notbremse, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    notbremse.start(20000);
    return QApplication::exec();
}
}  // namespace

TEST_F(Ende, SchliessenAmRahmenImLaufBeendetSauber) {
    zorbel2& f = fenster();
    QImage beimEnde;
    const int code = programmLaufen([&] { f.close(); }, beimEnde);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(haupt_mod::laeuft, 0);
    EXPECT_FALSE(f.isVisible());
    hilfe::takte(20);
    EXPECT_EQ(hilfe::bild(), beimEnde) << "the run went on after the window closed";
}

TEST_F(Ende, ProgEndeImLaufBeendetSofort) {
    QImage beimEnde;
    const int code = programmLaufen([] { haupt_mod::befehl(6); }, beimEnde);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(haupt_mod::laeuft, 0);
    // Not one more batch after Prog. Ende.
    EXPECT_EQ(hilfe::bild(), beimEnde);
    hilfe::takte(20);
    EXPECT_EQ(hilfe::bild(), beimEnde);
}

TEST_F(Ende, ProgEndeImHaltBeendetMitNull) {
    QTimer::singleShot(0, [] { hilfe::klick(6); });
    EXPECT_EQ(QApplication::exec(), 0);
}
