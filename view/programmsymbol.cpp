/*
 * Turns the built-in SVG drawing into an icon with several sizes, without an SVG renderer.
 * formenLesen walks the resource's XML once and keeps only rect and circle elements, as Form
 * records in view-box units. zeichnen paints those records on a transparent square, scaled from 64
 * units to the side it is asked for. programmSymbol repeats this for seven sizes. A resource that
 * is missing or holds no such shapes gives a null icon.
 */
#include "view/programmsymbol.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QXmlStreamReader>
#include <vector>

namespace {

// One shape; a circle is kept as its bounding square, so both kinds draw from rechteck.
struct Form {
    bool kreis = false;
    QRectF rechteck;
    double rundung = 0;
    QColor fuellung, linie;
    double linienBreite = 0;
};

double zahl(const QXmlStreamAttributes& a, const char* name) {
    return a.value(QLatin1String(name)).toDouble();
}

QColor farbe(const QXmlStreamAttributes& a, const char* name) {
    const QStringView wert = a.value(QLatin1String(name));
    // An absent colour or "none" gives an invalid QColor, which zeichnen reads as no brush or no
    // pen.
    return wert.isEmpty() || wert == u"none" ? QColor() : QColor(wert);
}

// The drawing's rectangles and circles in the 64 x 64 units of its view box.
std::vector<Form> formenLesen() {
    std::vector<Form> formen;
    // Built into the program: memory, never the file system.
    const QResource datei(QStringLiteral(":/varnoth.svg"));
    if (!datei.isValid()) return formen;
    QXmlStreamReader xml(datei.uncompressedData());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        Form f;
        if (xml.name() == u"rect") {
            f.rechteck = QRectF(zahl(a, "x"), zahl(a, "y"), zahl(a, "width"), zahl(a, "height"));
            // Only rx is read, and it is used as both corner radii.
            f.rundung = zahl(a, "rx");
        } else if (xml.name() == u"circle") {
            const double r = zahl(a, "r");
            f.kreis = true;
            f.rechteck = QRectF(zahl(a, "cx") - r, zahl(a, "cy") - r, 2 * r, 2 * r);
        } else {
            continue;
        }
        f.fuellung = farbe(a, "fill");
        f.linie = farbe(a, "stroke");
        f.linienBreite = zahl(a, "stroke-width");
        formen.push_back(f);
    }
    return formen;
}

QPixmap zeichnen(const std::vector<Form>& formen, int seite) {
    QImage bild(seite, seite, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 64-unit view box onto the image; at side 128 each unit is 2 pixels, so the shapes'
    // coordinates draw unchanged.
    p.scale(seite / 64.0, seite / 64.0);
    for (const Form& f : formen) {
        p.setBrush(f.fuellung.isValid() ? QBrush(f.fuellung) : QBrush(Qt::NoBrush));
        p.setPen(f.linie.isValid() ? QPen(f.linie, f.linienBreite) : QPen(Qt::NoPen));
        if (f.kreis)
            p.drawEllipse(f.rechteck);
        else
            p.drawRoundedRect(f.rechteck, f.rundung, f.rundung);
    }
    return QPixmap::fromImage(bild);
}

}  // namespace

QIcon programmSymbol() {
    const std::vector<Form> formen = formenLesen();
    QIcon symbol;
    // With no shapes the icon stays null instead of holding blank pixmaps.
    if (formen.empty()) return symbol;
    for (int seite : {16, 24, 32, 48, 64, 128, 256}) symbol.addPixmap(zeichnen(formen, seite));
    return symbol;
}
