#include "save/bitmapdatei.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <cerrno>

#include "save/schreibfehler.h"

namespace {

// nummer is errno as the failing call left it. Where the place itself says
// more plainly what is wrong, that is said instead.
QString grund(const QString& ziel, int nummer) {
    const QFileInfo datei(ziel);
    const QFileInfo ordner(datei.absolutePath());
    if (!ordner.isDir()) return QStringLiteral("Das Verzeichnis gibt es nicht.");
    if (datei.isDir()) return schreibFehlerText(EISDIR);
    const bool verweigert = nummer == EACCES || nummer == EPERM || nummer == 0;
    if (verweigert && !ordner.isWritable())
        return QStringLiteral("Das Verzeichnis ist schreibgesch\u00FCtzt.");
    // The directory is there, yet the name could not be made (/proc).
    if (nummer == ENOENT)
        return QStringLiteral("In diesem Verzeichnis lassen sich keine Dateien anlegen.");
    return schreibFehlerText(nummer);
}

}  // namespace

std::optional<QString> bitmapSchreiben(const QImage& bild, const QString& ziel) {
    // Encoded first, so what fails below is the file alone.
    if (bild.isNull()) return QStringLiteral("Das Bild ist leer.");
    QByteArray bmp;
    {
        QBuffer puffer(&bmp);
        puffer.open(QIODevice::WriteOnly);
        if (!QImageWriter(&puffer, "bmp").write(bild))
            return QStringLiteral("Das Bild l\u00E4sst sich nicht als Bitmap darstellen.");
    }

    // errno is read as the failing system call left it, before anything
    // else can change it. Unbuffered, so that a write cut short (a full
    // disk, a size limit) shows here: a buffered one only fails in commit,
    // which then still renames the cut file into place.
    QSaveFile datei(ziel);
    errno = 0;
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return grund(ziel, errno);
    errno = 0;
    if (datei.write(bmp) != bmp.size()) {
        const int nummer = errno;
        datei.cancelWriting();
        return grund(ziel, nummer);
    }
    errno = 0;
    if (!datei.commit()) return grund(ziel, errno);
    return std::nullopt;
}
