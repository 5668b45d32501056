#include "control/anwendung.h"

#include <QApplication>

#include "view/programmsymbol.h"

namespace haupt_mod {

Anwendung::Anwendung() {
    // Every window's icon, the dialogs' too, from the program itself; on
    // Wayland the compositor finds the menu entry of that name.
    QApplication::setWindowIcon(programmSymbol());
    QGuiApplication::setDesktopFileName(QStringLiteral("varnoth"));
}

bool Anwendung::starten() {
    m_programm.Main();
    return !m_signale.angefordert();
}

}  // namespace haupt_mod
