/*
 * Sorts names with case ignored; names equal that way fall back to case-sensitive order, so "A"
 * comes before "a".
 */
#include "dateizugang/verzeichnisinhalt.h"

#include <algorithm>

namespace dateizugang {

void sortieren(QStringList& namen) {
    std::sort(namen.begin(), namen.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

}  // namespace dateizugang
