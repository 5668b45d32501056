#include "punkte.h"

int gezeichnet(const QImage& bild) {
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if ((bild.pixel(x, y) & 0xffffff) != (hintergrund & 0xffffff)) ++n;
    return n;
}
