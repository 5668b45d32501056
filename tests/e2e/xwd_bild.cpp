/*
 * Turns the bytes xwd prints into a QImage. The fixed header is read as big-endian 32-bit fields
 * and checked for a 24- or 32-bit ZPixmap in true or direct colour; then each pixel is assembled
 * in the header's byte order, split by the red, green and blue masks and shifted down to its
 * value. For direct colour that value indexes the colour map after the header, and the map's
 * component replaces it.
 */
#include "xwd_bild.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

// xwd writes its header in big-endian order whatever the host.
uint16_t gross16(const QByteArray& d, qsizetype stelle) {
    const auto* p = reinterpret_cast<const unsigned char*>(d.constData()) + stelle;
    return uint16_t((p[0] << 8) | p[1]);
}

uint32_t gross32(const QByteArray& d, qsizetype stelle) {
    const auto* p = reinterpret_cast<const unsigned char*>(d.constData()) + stelle;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Counts the zero bits below the mask's lowest set bit: 0x00ff0000 gives 16, 0x000000ff gives 0,
// and an empty mask gives 0.
int verschiebung(uint32_t maske) {
    int s = 0;
    while (maske && !(maske & 1u)) {
        maske >>= 1;
        ++s;
    }
    return s;
}

}  // namespace

QImage xwdLesen(const QByteArray& daten) {
    constexpr qsizetype kopfFelder = 25;
    if (daten.size() < kopfFelder * 4) throw std::runtime_error("xwd: zu kurz");
    auto feld = [&](int i) { return gross32(daten, i * 4); };
    const uint32_t kopfGroesse = feld(0), version = feld(1), format = feld(2);
    const uint32_t breite = feld(4), hoehe = feld(5), byteFolge = feld(7);
    const uint32_t bitsJePixel = feld(11), zeilenLaenge = feld(12), klasse = feld(13);
    const uint32_t rot = feld(14), gruen = feld(15), blau = feld(16), farben = feld(19);
    // With windows of several visuals on screen xwd composes the picture
    // itself and labels it DirectColor, with the colours in its colour map.
    const bool direkt = klasse == 5;
    if (version != 7 || format != 2 || (klasse != 4 && !direkt) ||
        (bitsJePixel != 24 && bitsJePixel != 32))
        throw std::runtime_error("xwd: nicht unterstuetztes Format, bpp " +
                                 std::to_string(bitsJePixel));
    // Pixels start after the header and a colour map of 12-byte entries; a 104-byte header with
    // 256 entries puts them at 104 + 3072 = 3176.
    const qsizetype anfang = qsizetype(kopfGroesse) + qsizetype(farben) * 12;
    auto farbe = [&](uint32_t index, int kanal) {   // kanal 0, 1, 2: red, green, blue
        if (!direkt) return int(index);
        if (index >= farben) throw std::runtime_error("xwd: Farbe nicht in der Farbtabelle");
        // In an entry the red, green and blue components are 16-bit values at offsets 4, 6 and 8;
        // shifting right by 8 keeps the upper byte, so 0xc0c0 becomes 192.
        return gross16(daten, qsizetype(kopfGroesse) + qsizetype(index) * 12 + 4 + 2 * kanal) >> 8;
    };
    // Each row must hold at least width times bytes per pixel, e.g. 4096 bytes for 1024 pixels at
    // 32 bits, and the data must reach the end of the last row.
    if (breite == 0 || hoehe == 0 || zeilenLaenge < breite * (bitsJePixel / 8) ||
        daten.size() < anfang + qsizetype(zeilenLaenge) * hoehe)
        throw std::runtime_error("xwd: Bilddaten unvollstaendig");

    const int bytes = int(bitsJePixel / 8);
    const int sr = verschiebung(rot), sg = verschiebung(gruen), sb = verschiebung(blau);
    QImage bild(int(breite), int(hoehe), QImage::Format_RGB32);
    const auto* roh = reinterpret_cast<const unsigned char*>(daten.constData()) + anfang;
    for (uint32_t y = 0; y < hoehe; ++y) {
        const unsigned char* z = roh + qsizetype(y) * zeilenLaenge;
        auto* ziel = reinterpret_cast<QRgb*>(bild.scanLine(int(y)));
        for (uint32_t x = 0; x < breite; ++x, z += bytes) {
            uint32_t p = 0;
            for (int i = 0; i < bytes; ++i)   // byte order 0: least significant first
                p |= uint32_t(z[i]) << (8 * (byteFolge == 0 ? i : bytes - 1 - i));
            ziel[x] = qRgb(farbe((p & rot) >> sr, 0), farbe((p & gruen) >> sg, 1),
                           farbe((p & blau) >> sb, 2));
        }
    }
    return bild;
}
