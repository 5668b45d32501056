#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Paths as the save dialog's lists use them. None of these reads a
// directory's entries; verzeichnisFehler and naechstesOffenes look at the
// place itself only.
namespace dateisystem {

// p made absolute (against the working directory) and cleaned.
QString absolut(const QString& p);

// Whether p is wurzel itself or lies below it.
bool liegtUnter(const QString& p, const QString& wurzel);

// name inside the directory p, joined by "/" (a root already ends in it).
QString darin(const QString& p, const QString& name);

// The drive of p: the longest of the roots that p lies under ("/" at worst).
QString laufwerkVon(const QString& p, const QStringList& wurzeln);

// Why the directory p cannot be opened, in German; nullopt when it can.
std::optional<QString> verzeichnisFehler(const QString& p);

// p itself if it can be opened, else its nearest parent that can.
QString naechstesOffenes(const QString& p);

}  // namespace dateisystem
