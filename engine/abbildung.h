#pragma once
#include <cstddef>
#include <cstdint>

// World-to-pixel mapping of a user scale onto an image's scanlines. The same
// mapping serves plotting, box drawing and the mouse, so a box drawn at the
// pointer's world position lies on the pixels under the pointer.
struct Abbildung {
    double links = 0, oben = 0;       // scale left and top
    double skalaBreite = 1, skalaHoehe = 1;
    double fx = 1, fy = 1;            // pixels per world unit (may be negative)
    int breite = 0, hoehe = 0;        // image size in pixels
    unsigned char* bits = nullptr;
    std::ptrdiff_t zeilenLaenge = 0;  // bytes per scanline
    // One byte per image row, owned by the image's keeper: a run sets the
    // rows it draws in, so only those need repainting.
    unsigned char* zeilenMarken = nullptr;

    // The scale (single precision, as the canvas holds it) over an image.
    static Abbildung aus(float links, float oben, float skalaBreite, float skalaHoehe,
                         unsigned char* bits, int breite, int hoehe, std::ptrdiff_t zeilenLaenge,
                         unsigned char* zeilenMarken) {
        Abbildung a;
        a.links = links;
        a.oben = oben;
        a.skalaBreite = skalaBreite;
        a.skalaHoehe = skalaHoehe;
        a.breite = breite;
        a.hoehe = hoehe;
        a.fx = breite / a.skalaBreite;
        a.fy = hoehe / a.skalaHoehe;
        a.bits = bits;
        a.zeilenLaenge = zeilenLaenge;
        a.zeilenMarken = zeilenMarken;
        return a;
    }

    double pixelX(double x) const { return (x - links) * fx; }
    double pixelY(double y) const { return (y - oben) * fy; }

    // Sets one pixel; positions off the image (or NaN) are clipped.
    void punkt(float x, float y, uint32_t farbe) const {
        const double dx = pixelX(x);
        const double dy = pixelY(y);
        if (dx >= 0.0 && dx < breite && dy >= 0.0 && dy < hoehe) {
            reinterpret_cast<uint32_t*>(bits + static_cast<std::ptrdiff_t>(dy) * zeilenLaenge)
                [static_cast<int>(dx)] = farbe;
        }
    }

    // World position at the centre of pixel (px, py).
    float weltX(int px) const {
        return static_cast<float>(links + (px + 0.5) * skalaBreite / breite);
    }
    float weltY(int py) const {
        return static_cast<float>(oben + (py + 0.5) * skalaHoehe / hoehe);
    }
};
