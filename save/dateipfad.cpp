#include "save/dateipfad.h"

#include "dateizugang/pfade.h"

QString dateiPfadBilden(const QString& verzeichnis, const QString& name) {
    QString pfad = dateizugang::darin(verzeichnis, name);

    // The ending starts at the first dot of the file name. Dots in the
    // directory (~/.local, my.pictures) are no ending and must survive.
    const qsizetype namensAnfang = pfad.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype punkt = pfad.indexOf(QLatin1Char('.'), namensAnfang);
    QString basis = punkt < 0 ? pfad : pfad.left(punkt);
    QString endung = punkt < 0 ? QString() : pfad.mid(punkt);
    if (endung != QLatin1String(".bmp")) endung = QStringLiteral(".BMP");
    return basis + endung;
}
