#include "save/bitmapdatei.h"

#include <QImageWriter>

#include "dateizugang/speicherdatei.h"
#include "save/dateifehler.h"

Bildspeicherung bitmapSchreiben(dateizugang::Zugang& zugang, const QImage& bild, const QString& ziel) {
    using dateizugang::Speicherung;
    if (bild.isNull()) return {Speicherung::fehler, QStringLiteral("Das Bild ist leer.")};
    // Encoded straight into a memory file, which goes to the file helper as
    // it is: what can fail later is the medium alone.
    dateizugang::Speicherdatei datei;
    if (!datei.gueltig() || !QImageWriter(&datei.geraet(), "bmp").write(bild) || !datei.fertig())
        return {Speicherung::fehler, QStringLiteral("Das Bild l\u00E4sst sich nicht als Bitmap darstellen.")};
    const Speicherung s = zugang.schreiben(ziel, datei);
    return {s.art, speicherFehlerText(s)};
}
