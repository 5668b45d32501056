#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace dateisystem {

// What a directory holds, as the lists show it: names of subdirectories and
// of files (hidden ones included), each sorted by name with case ignored.
struct Inhalt {
    QStringList verzeichnisse;
    QStringList dateien;
};

// What a name leads to. Everything but directories and regular files
// (devices, pipes, sockets, broken links) is listed nowhere.
enum class Ziel { verzeichnis, datei, anderes };

// One reading of a directory with readdir: plain entries are sorted in by
// their directory entry (lstat where the file system does not say), so no
// target is touched; symbolic links are only named, to be followed apart.
struct Lesung {
    std::optional<QString> fehler;  // why it could not be read, in German
    Inhalt inhalt;
    QStringList links;  // sorted
};
Lesung eintraegeLesen(const QString& p);

// Where a symbolic link leads. Follows it, so it may hang on a dead mount.
Ziel linkZielStandard(const QString& link);

// Sorts names the way the lists show them.
void sortieren(QStringList& namen);

}  // namespace dateisystem
