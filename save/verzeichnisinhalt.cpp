/*
 * Reads a directory in one readdir pass, sorting each entry into directories, files or links by
 * its own type, and turns read errors into German text. sortieren puts the lists in display order.
 * linkZielStandard is the separate step that follows a link.
 */
#include "save/verzeichnisinhalt.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace dateisystem {

namespace {

QString leseFehler(int nummer) {
    switch (nummer) {
    case ENOENT: return QStringLiteral("Das Verzeichnis gibt es nicht.");
    case ENOTDIR: return QStringLiteral("Das ist kein Verzeichnis.");
    case EACCES:
    case EPERM: return QStringLiteral("Keine Berechtigung, das Verzeichnis zu lesen.");
    default: return QStringLiteral("Das Verzeichnis kann nicht gelesen werden.");
    }
}

// The entry's own type; lstat only where readdir does not tell.
unsigned char typVon(int ordner, const dirent& e) {
    if (e.d_type != DT_UNKNOWN) return e.d_type;
    struct stat s {};
    // Looked up relative to the open directory's descriptor and without following links. On
    // failure the entry falls to DT_UNKNOWN and is left out.
    if (::fstatat(ordner, e.d_name, &s, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
    if (S_ISDIR(s.st_mode)) return DT_DIR;
    if (S_ISREG(s.st_mode)) return DT_REG;
    if (S_ISLNK(s.st_mode)) return DT_LNK;
    return DT_UNKNOWN;
}

}  // namespace

void sortieren(QStringList& namen) {
    std::sort(namen.begin(), namen.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        // Ties are broken by exact comparison so the order is fixed: "Bild" and "bild" are equal
        // with case ignored, and 'B' (66) before 'b' (98) puts "Bild" first.
        return c != 0 ? c < 0 : a < b;
    });
}

Lesung eintraegeLesen(const QString& p) {
    Lesung l;
    DIR* d = ::opendir(QFile::encodeName(p).constData());
    if (!d) {
        l.fehler = leseFehler(errno);
        return l;
    }
    const int ordner = ::dirfd(d);
    for (;;) {
        // readdir returns null both at the end and on an error. Only a nonzero errno tells the two
        // apart, so errno is cleared before each call.
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            if (errno != 0) l.fehler = leseFehler(errno);
            break;
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        const QString name = QFile::decodeName(e->d_name);
        switch (typVon(ordner, *e)) {
        case DT_DIR: l.inhalt.verzeichnisse << name; break;
        case DT_REG: l.inhalt.dateien << name; break;
        case DT_LNK: l.links << name; break;
        default: break;
        }
    }
    ::closedir(d);
    sortieren(l.inhalt.verzeichnisse);
    sortieren(l.inhalt.dateien);
    sortieren(l.links);
    return l;
}

Ziel linkZielStandard(const QString& link) {
    struct stat s {};
    if (::stat(QFile::encodeName(link).constData(), &s) != 0) return Ziel::anderes;
    if (S_ISDIR(s.st_mode)) return Ziel::verzeichnis;
    if (S_ISREG(s.st_mode)) return Ziel::datei;
    return Ziel::anderes;
}

}  // namespace dateisystem
