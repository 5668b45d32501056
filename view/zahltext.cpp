#include "view/zahltext.h"

#include <QLocale>
#include <cmath>

QString zahlText(double v) {
    if (v == 0) v = 0;  // no "-0"
    // Plain ASCII digits and "-", whatever the locale writes (a Swedish
    // U+2212 minus, Arabic-Indic digits): the bounds are copied into the
    // parameter fields, and those read only these. Of the locale only the
    // decimal separator is taken, and only as far as the fields read it back
    // ("," becomes "." there); any other separator (the Arabic U+066B) is
    // written as ".".
    QString s = QString::number(v, 'G', 15);
    if (QLocale().decimalPoint() == QLatin1String(",")) s.replace(u'.', u',');
    return s;
}

QString kurzText(float v) {
    if (v == 0) return QStringLiteral(" 0");
    QString s = QString::number(static_cast<double>(v), 'G', 7);
    const bool negativ = s.startsWith(u'-');
    if (negativ) s.remove(0, 1);
    if (s.startsWith(QStringLiteral("0."))) s.remove(0, 1);
    return (negativ ? QStringLiteral("-") : QStringLiteral(" ")) + s;
}
