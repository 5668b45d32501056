#include <QApplication>

#include "control/haupt_mod.h"
#include "control/signale.h"
#include "control/uebersetzung.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Varnoth"));
    const DeutscheTexte deutsch;
    haupt_mod::SignalEnde signale;
    haupt_mod::Programm programm;
    programm.Main();
    return signale.angefordert() ? 0 : app.exec();
}
