#pragma once
#include <QStringList>

namespace dateizugang {

// What a directory holds, as the lists show it: names of subdirectories and
// of files (hidden ones included, links as what they lead to), each sorted
// by name with case ignored. Names that are not UTF-8 keep their bytes (see
// namen::ausBytes).
struct Inhalt {
    QStringList verzeichnisse;
    QStringList dateien;
};

// Sorts names the way the lists show them.
void sortieren(QStringList& namen);

}  // namespace dateizugang
