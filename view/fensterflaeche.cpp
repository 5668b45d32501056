#include "view/fensterflaeche.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "view/twips.h"

namespace fensterflaeche {

QSize vorDemZeigen() {
    const QSize schirm(static_cast<int>(std::lround(twips::bildschirmBreite() / twips::proPixelX())),
                       static_cast<int>(std::lround(twips::bildschirmHoehe() / twips::proPixelY())));
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return schirm;
    return schirm.boundedTo(s->availableGeometry().size());
}

}  // namespace fensterflaeche
