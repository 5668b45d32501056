// Makes the README's pictures: the whole window after a run of the first
// preset, and each preset's orbit at half the canvas size. Runs the given
// program on an X session of its own and drives it as a user would.
//   varnoth_bilder PROGRAMM ZIELORDNER
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ablauf.h"
#include "fenster.h"
#include "png.h"
#include "x_sitzung.h"

namespace {

// The screen; the window opens maximised on it.
constexpr int breite = 1024, hoehe = 768;

using Bilder = std::vector<std::pair<QString, QImage>>;

void melden(const QString& text) { std::cout << text.toStdString() << std::endl; }

Bilder aufnehmen(XSitzung& sitzung) {
    Fenster fenster(sitzung, breite, hoehe);
    Bilder bilder;

    // The whole window with the first preset, which the window starts with.
    melden("fenster");
    neustart(fenster);
    melden(QString("  %1 Punkte").arg(fuellenAbwarten(fenster)));
    anhalten(fenster);
    // The pointer off the buttons, so none shows its hover look.
    sitzung.mausZu(QPoint(breite - 1, hoehe - 1));
    bilder.emplace_back("fenster", ruhigAbwarten([&] { return fenster.bildschirm(); }));

    // Each preset's orbit at half the canvas size, small enough for a row.
    const QStringList namen = {"pfefferkuchenmann", "muster1", "muster2", "stengel",
                               "teilchenspur"};
    for (int i = 0; i < namen.size(); ++i) {
        melden(namen[i]);
        fenster.vorgabe(i);
        neustart(fenster);
        melden(QString("  %1 Punkte").arg(fuellenAbwarten(fenster)));
        const QImage leinwand = anhalten(fenster);
        bilder.emplace_back(namen[i], leinwand.scaled(leinwand.size() / 2, Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation));
    }

    fenster.befehl(Fenster::ProgEnde);
    QProcess& programm = sitzung.programm().q();
    if (!programm.waitForFinished(frist::reaktion))
        throw std::runtime_error("Prog. Ende beendet das Programm nicht");
    if (programm.exitStatus() != QProcess::NormalExit || programm.exitCode() != 0)
        throw std::runtime_error("das Programm endet mit Fehler");
    return bilder;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList argumente = app.arguments();
    if (argumente.size() != 3) {
        std::cerr << "Aufruf: varnoth_bilder PROGRAMM ZIELORDNER\n";
        return 2;
    }
    // The program runs in a directory of its own; a relative path would be
    // looked up there.
    const QString programm = QFileInfo(argumente[1]).absoluteFilePath();
    const QDir ziel(argumente[2]);

    std::unique_ptr<XSitzung> sitzung;
    try {
        sitzung = std::make_unique<XSitzung>(breite, hoehe);
        sitzung->programmStarten(programm);
        // Only a complete set replaces the pictures: all are taken first.
        const Bilder bilder = aufnehmen(*sitzung);
        if (!ziel.mkpath(".")) throw std::runtime_error("kann den Zielordner nicht anlegen");
        for (const auto& [name, bild] : bilder) {
            const QString pfad = ziel.filePath(name + ".png");
            pngSchreiben(bild, pfad);
            melden(QString("%1 (%2x%3)").arg(pfad).arg(bild.width()).arg(bild.height()));
        }
    } catch (const std::exception& e) {
        std::cerr << "varnoth_bilder: " << e.what() << "\n";
        if (sitzung) std::cerr << sitzung->bericht().toStdString();
        return 1;
    }
    return 0;
}
