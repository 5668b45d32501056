/*
 * Path arithmetic on plain text for the save dialog's lists: making paths absolute, stepping up,
 * testing containment and finding the deepest root a path lies under. absolut builds on darin, and
 * laufwerkVon on liegtUnter.
 */
#include "dateizugang/pfade.h"

#include <QDir>

namespace dateizugang {

QString absolut(const QString& p, const QString& basis) {
    QString voll = p.startsWith(QLatin1Char('/')) ? p : darin(basis, p);
    // A relative basis gets its slash here, so "x" with basis "" becomes "/x" before cleaning.
    if (!voll.startsWith(QLatin1Char('/'))) voll.prepend(QLatin1Char('/'));
    // cleanPath keeps a leading ".." of a relative path; above the root
    // there is only the root. Only ".." itself: "..foo" is a name.
    voll = QDir::cleanPath(voll);
    while (voll.startsWith(QLatin1String("/../"))) voll.remove(0, 3);
    // The loop strips each leading "/..": "/../../x" becomes "/../x", then "/x".
    if (voll == QLatin1String("/..")) voll = QStringLiteral("/");
    return voll;
}

QString eltern(const QString& p) {
    const qsizetype schnitt = p.lastIndexOf(QLatin1Char('/'));
    // A slash at index 0, or no slash at all, means the parent is the root: "/a" and "a" both give
    // "/", while "/a/b" gives "/a".
    return schnitt <= 0 ? QStringLiteral("/") : p.left(schnitt);
}

bool liegtUnter(const QString& p, const QString& wurzel) {
    if (wurzel == QLatin1String("/")) return p.startsWith(QLatin1Char('/'));
    // The appended slash keeps "/ab" from counting as under "/a"; the root is tested on its own
    // because "/" plus "/" would be "//".
    return p == wurzel || p.startsWith(wurzel + QLatin1Char('/'));
}

QString darin(const QString& p, const QString& name) {
    return p.endsWith(QLatin1Char('/')) ? p + name : p + QLatin1Char('/') + name;
}

QString laufwerkVon(const QString& p, const QStringList& wurzeln) {
    QString bestes = QStringLiteral("/");
    for (const QString& w : wurzeln) {
        // Only a strictly longer root replaces the best one, so of two equally long roots the
        // earlier one wins.
        if (liegtUnter(p, w) && w.size() > bestes.size()) bestes = w;
    }
    return bestes;
}

}  // namespace dateizugang
