#include "save/bitmapdatei.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

dateisystem::Speicherung bitmapSchreiben(dateisystem::Zugang& zugang, const QImage& bild,
                                         const QString& ziel) {
    // Encoded in memory first, so that what can fail later is the medium alone.
    using dateisystem::Speicherung;
    if (bild.isNull()) return {Speicherung::fehler, QStringLiteral("Das Bild ist leer.")};
    QByteArray bmp;
    {
        QBuffer puffer(&bmp);
        puffer.open(QIODevice::WriteOnly);
        if (!QImageWriter(&puffer, "bmp").write(bild))
            return {Speicherung::fehler,
                    QStringLiteral("Das Bild l\u00E4sst sich nicht als Bitmap darstellen.")};
    }
    return zugang.schreiben(ziel, bmp);
}
