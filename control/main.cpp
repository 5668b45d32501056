/*
 * Runs the event loop only if no signal ended the start-up; otherwise returns 0.
 */
#include <QApplication>

#include "control/anwendung.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Varnoth"));
    haupt_mod::Anwendung anwendung;
    return anwendung.starten() ? app.exec() : 0;
}
