#include "png.h"

#include <QList>
#include <QSaveFile>
#include <QSet>
#include <stdexcept>

namespace {

// The picture's colours, or an empty set once there are more than 256.
QSet<QRgb> palette(const QImage& bild) {
    QSet<QRgb> farben;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            farben.insert(bild.pixel(x, y));
            if (farben.size() > 256) return {};
        }
    return farben;
}

}  // namespace

void pngSchreiben(const QImage& bild, const QString& pfad) {
    // Up to 256 colours fit a palette exactly, which keeps the file small.
    // More stay true colour: Qt would fall back to a fixed colour cube, which
    // shifts every colour, the back colour and the window's greys included.
    const QSet<QRgb> farben = palette(bild);
    const QImage aus = farben.isEmpty()
                           ? bild.convertToFormat(QImage::Format_RGB888)
                           : bild.convertToFormat(QImage::Format_Indexed8,
                                                  QList<QRgb>(farben.begin(), farben.end()));
    QSaveFile datei(pfad);
    // Quality 0 is PNG's strongest compression.
    if (!datei.open(QIODevice::WriteOnly) || !aus.save(&datei, "PNG", 0) || !datei.commit())
        throw std::runtime_error(("kann " + pfad + " nicht schreiben: " + datei.errorString())
                                     .toStdString());
}
