#include "save/bitmapdatei.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace {

// The system's own text only where no plainer German one is known.
QString grund(const QString& ziel, const QString& systemText) {
    const QFileInfo datei(ziel);
    const QFileInfo ordner(datei.absolutePath());
    if (!ordner.isDir()) return QStringLiteral("Das Verzeichnis gibt es nicht.");
    if (datei.isDir()) return QStringLiteral("Unter diesem Namen gibt es schon ein Verzeichnis.");
    if (!ordner.isWritable()) return QStringLiteral("Das Verzeichnis ist schreibgesch\u00FCtzt.");
    return systemText;
}

}  // namespace

std::optional<QString> bitmapSchreiben(const QImage& bild, const QString& ziel) {
    QSaveFile datei(ziel);
    if (!datei.open(QIODevice::WriteOnly)) return grund(ziel, datei.errorString());
    QImageWriter schreiber(&datei, "bmp");
    if (!schreiber.write(bild)) {
        const QString text = datei.error() != QFileDevice::NoError ? datei.errorString()
                                                                   : schreiber.errorString();
        datei.cancelWriting();
        return grund(ziel, text);
    }
    if (!datei.commit()) return grund(ziel, datei.errorString());
    return std::nullopt;
}
