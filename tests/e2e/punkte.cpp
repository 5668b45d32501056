/*
 * Counts plotted pixels of canvas pictures and waits for a picture to stop changing.
 */
#include "punkte.h"

#include "prozess.h"

int gezeichnet(const QImage& bild) {
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if ((bild.pixel(x, y) & 0xffffff) != (hintergrund & 0xffffff)) ++n;
    return n;
}

std::optional<QImage> ruhigesBild(const std::function<QImage()>& lesen, int millisekunden) {
    QImage vorher = lesen(), jetzt;
    int gleich = 0;
    const bool ruhig = warten(
        [&] {
            jetzt = lesen();
            // Two equal pairs in a row mean three identical reads; any change resets the count.
            gleich = jetzt == vorher ? gleich + 1 : 0;
            vorher = jetzt;
            return gleich >= 2;
        },
        millisekunden);
    if (!ruhig) return std::nullopt;
    return jetzt;
}
