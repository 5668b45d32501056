#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// What the save dialog's lists need to know about the file system.
namespace dateisystem {

// p made absolute (against the working directory) and cleaned.
QString absolut(const QString& p);

// Whether p is wurzel itself or lies below it.
bool liegtUnter(const QString& p, const QString& wurzel);

// The drives of this platform: the roots of the mounted volumes that can be
// read, without duplicates and sorted; the file system root is always one.
QStringList laufwerkWurzeln();

// The drive of p: the longest of the roots that p lies under ("/" at worst).
QString laufwerkVon(const QString& p, const QStringList& wurzeln);

// Why the directory p cannot be opened, in German; nullopt when it can.
std::optional<QString> verzeichnisFehler(const QString& p);

// p itself if it can be opened, else its nearest parent that can.
QString naechstesOffenes(const QString& p);

}  // namespace dateisystem
