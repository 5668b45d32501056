#include "dateizugang/umgebung.h"

#include <QDir>
#include <cerrno>
#include <climits>
#include <unistd.h>

#include "dateizugang/namen.h"

namespace dateizugang {

namespace {

// The target of a link in /proc: the kernel's own record, never a mount.
QByteArray procLink(const char* link) {
    QByteArray ziel(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link, ziel.data(), static_cast<size_t>(ziel.size()));
    if (n <= 0 || n >= ziel.size()) return {};
    ziel.resize(n);
    return ziel;
}

QByteArray arbeitsverzeichnis() {
    QByteArray ort(PATH_MAX, '\0');
    if (::getcwd(ort.data(), static_cast<size_t>(ort.size()))) return QByteArray(ort.constData());
    // Removed while the program stood in it: the kernel still knows where
    // it was, and the dialog starts at what is left above it.
    QByteArray war = procLink("/proc/self/cwd");
    const QByteArray geloescht(" (deleted)");
    if (war.endsWith(geloescht)) war.chop(geloescht.size());
    return war.startsWith('/') ? war : QByteArray("/");
}

}  // namespace

Umgebung Umgebung::desProzesses() {
    Umgebung u;
    u.startOrt = namen::ausBytes(arbeitsverzeichnis());
    u.heim = QDir::homePath();
    // The helper lies where the install puts it, relative to the program.
    const QString programm = namen::ausBytes(procLink("/proc/self/exe"));
    const qsizetype schnitt = programm.lastIndexOf(QLatin1Char('/'));
    u.helfer << QDir::cleanPath(programm.left(schnitt + 1) + QStringLiteral(VARNOTH_HELFER_RELATIV));
    return u;
}

}  // namespace dateizugang
