#pragma once
#include <QString>
#include <QStringList>

// Paths as the save dialog's lists use them: text only, nothing here
// touches the file system.
namespace dateizugang {

// p cleaned and made absolute against basis (itself absolute). The result
// always starts with "/", whatever p is, so every walk up it ends at "/".
QString absolut(const QString& p, const QString& basis = QStringLiteral("/"));

// The directory above p ("/" stays "/").
QString eltern(const QString& p);

// Whether p is wurzel itself or lies below it.
bool liegtUnter(const QString& p, const QString& wurzel);

// name inside the directory p, joined by "/" (a root already ends in it).
QString darin(const QString& p, const QString& name);

// The drive of p: the longest of the roots that p lies under ("/" at worst).
QString laufwerkVon(const QString& p, const QStringList& wurzeln);

}  // namespace dateizugang
