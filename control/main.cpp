#include <QApplication>

#include "control/haupt_mod.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Varnoth"));
    haupt_mod::Main();
    const int code = app.exec();
    haupt_mod::fensterEntladen();
    return code;
}
