#include <QApplication>

#include "control/haupt_mod.h"
#include "control/signale.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Varnoth"));
    haupt_mod::beendenBeiSignal();
    haupt_mod::Main();
    const int code = haupt_mod::beendenAngefordert() ? 0 : app.exec();
    haupt_mod::fensterEntladen();
    return code;
}
