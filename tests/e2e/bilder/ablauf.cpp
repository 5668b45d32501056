/*
 * Drives a program window through end-to-end steps: restart until the canvas changes, wait until a
 * preset's filling settles, and stop a run, then wait for a still picture. Each step polls through
 * warten or ruhigesBild with a deadline and throws std::runtime_error through fehler when it
 * passes, so callers see a failure as an exception.
 */
#include "ablauf.h"

#include <QElapsedTimer>
#include <stdexcept>
#include <vector>

#include "prozess.h"
#include "punkte.h"

namespace {

// What a preset may take to fill its picture.
constexpr int fuellFrist = 60000;

[[noreturn]] void fehler(const QString& text) { throw std::runtime_error(text.toStdString()); }

}  // namespace

void neustart(Fenster& fenster) {
    const QImage alt = fenster.leinwand();
    fenster.befehl(Fenster::Neustart);
    // Compares against the canvas taken before the command, so any change at all counts as the
    // restart.
    if (!warten([&] { return fenster.leinwand() != alt; }, frist::reaktion))
        fehler("Neustart aendert die Leinwand nicht");
}

int fuellenAbwarten(Fenster& fenster) {
    struct Messung {
        qint64 zeit;
        int punkte;
    };
    std::vector<Messung> verlauf;
    QElapsedTimer uhr;
    uhr.start();
    const QSize groesse = fenster.leinwandGroesse();
    // Needs at least one point per thousand pixels: an 800x600 canvas needs 480.
    const int genug = groesse.width() * groesse.height() / 1000;
    int punkte = 0;
    const bool voll = warten(
        [&] {
            punkte = gezeichnet(fenster.leinwand());
            const qint64 jetzt = uhr.elapsed();
            verlauf.push_back({jetzt, punkte});
            // Against the newest reading that is a second old or more.
            for (auto m = verlauf.rbegin(); m != verlauf.rend(); ++m)
                if (jetzt - m->zeit >= 1000)
                    return punkte >= genug && (punkte - m->punkte) * 100 < punkte;
            // No reading a second old exists yet, so polling goes on.
            return false;
        },
        fuellFrist);
    if (!voll)
        fehler(QString("nach %1 s erst %2 Punkte, und es werden noch mehr")
                   .arg(fuellFrist / 1000).arg(punkte));
    return punkte;
}

QImage anhalten(Fenster& fenster) {
    // Speichern is disabled during a run; once it is not, Anhalten is handled.
    const QImage gesperrt = fenster.knopf(Fenster::Speichern);
    fenster.befehl(Fenster::Anhalten);
    if (!warten([&] { return fenster.knopf(Fenster::Speichern) != gesperrt; }, frist::reaktion))
        fehler("Anhalten gibt Speichern nicht frei");
    return ruhigAbwarten([&] { return fenster.leinwand(); });
}

QImage ruhigAbwarten(const std::function<QImage()>& lesen) {
    const std::optional<QImage> bild = ruhigesBild(lesen, frist::reaktion);
    if (!bild) fehler("das Bild kommt nicht zur Ruhe");
    return *bild;
}
