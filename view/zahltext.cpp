#include "view/zahltext.h"

#include <QLocale>
#include <cmath>

QString zahlText(double v) {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    if (v == 0) v = 0;  // no "-0"
    return l.toString(v, 'G', 15);
}

QString kurzText(float v) {
    if (v == 0) return QStringLiteral(" 0");
    QString s = QString::number(static_cast<double>(v), 'G', 7);
    const bool negativ = s.startsWith(u'-');
    if (negativ) s.remove(0, 1);
    if (s.startsWith(QStringLiteral("0."))) s.remove(0, 1);
    return (negativ ? QStringLiteral("-") : QStringLiteral(" ")) + s;
}
