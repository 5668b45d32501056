/*
 * Returns the screen size it is given, cut down to the primary screen's work area, or unchanged
 * when Qt has no primary screen.
 */
#include "view/fensterflaeche.h"

#include <QGuiApplication>
#include <QScreen>

namespace fensterflaeche {

QSize vorDemZeigen(QSize schirm) {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return schirm;
    return schirm.boundedTo(s->availableGeometry().size());
}

}  // namespace fensterflaeche
