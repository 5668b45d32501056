/*
 * Corrects a screen's logical size on Wayland, where Qt may report the output's pixel mode
 * instead. logisch finds the compositor output that matches the screen. berichtigt then divides
 * the rotated mode by the output's scale factor, but only when Qt's size equals that mode exactly.
 * On other platforms, or when no output matches, Qt's size stands.
 */
#include "view/schirmgroesse.h"

#include <QGuiApplication>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>

#include "view/waylandausgaben.h"

namespace schirmgroesse {
namespace {

QSize gedreht(const Ausgabe& a) {
    // An odd drehung swaps width and height.
    return (a.drehung % 2 == 1) ? a.modus.transposed() : a.modus;
}

// The output the screen shows: by the connector's name where both have one,
// else by the top left corner; a single output is the single screen's.
const Ausgabe* zugehoerig(const QScreen* schirm, const std::vector<Ausgabe>& ausgaben) {
    for (const Ausgabe& a : ausgaben)
        if (!a.name.isEmpty() && a.name == schirm->name()) return &a;
    for (const Ausgabe& a : ausgaben)
        if (a.lage == schirm->geometry().topLeft()) return &a;
    if (ausgaben.size() == 1 && QGuiApplication::screens().size() == 1) return &ausgaben.front();
    return nullptr;
}

}  // namespace

QSize berichtigt(QSize qt, const Ausgabe& ausgabe) {
    if (ausgabe.faktor <= 1 || ausgabe.modus.isEmpty()) return qt;
    const QSize pixel = gedreht(ausgabe);
    // A size that already differs from the pixel mode is taken as logical; a 3840x2160 mode at
    // factor 2 becomes 1920x1080.
    if (qt != pixel) return qt;
    return pixel / ausgabe.faktor;
}

QSize logisch(QScreen* schirm) {
    const QSize qt = schirm->geometry().size();
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return qt;
    QPlatformNativeInterface* nativ = QGuiApplication::platformNativeInterface();
    if (!nativ) return qt;
    auto* anzeige = static_cast<wl_display*>(
        nativ->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
    if (!anzeige) return qt;
    const WaylandAusgaben ausgaben(anzeige);
    const Ausgabe* a = zugehoerig(schirm, ausgaben.liste());
    return a ? berichtigt(qt, *a) : qt;
}

}  // namespace schirmgroesse
