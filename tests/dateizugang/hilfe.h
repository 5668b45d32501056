#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <sys/types.h>

#include "dateizugang/umgebung.h"

#include <QByteArray>

namespace dateizugang {
class Zugang;
struct Speicherung;
}

// What the file access's tests share: files to set up, the helper to start,
// and a helper that hangs where it is told to.
namespace hilfe {

// What the file access's fixtures share: a fresh temporary folder of the
// test's own (m_tmp), a fixture's base beside ::testing::Test. Its members
// are made before the fixture's, so a Zugang member may start there.
class Testordner {
protected:
    Testordner() = default;
    // vorlage as QTemporaryDir takes it ("/tmp/name-XXXXXX").
    explicit Testordner(const QString& vorlage) : m_tmp(vorlage) {}

    // A path in the folder; the folder itself for no name.
    QString ort(const QString& name = {}) const;
    // The temporary files of a write left in ordner (the test's folder for
    // none): whatever one has become, hidden and system entries (a FIFO, a
    // socket, a link to nothing) count.
    QStringList zwischendateien(const QString& ordner = {}) const;

    QTemporaryDir m_tmp;
};

// Creates the files (names ending in "/" become directories) below wurzel.
void anlegen(const QString& wurzel, const QStringList& namen);

// The entries of a directory, hidden ones included.
QStringList inhalt(const QString& verzeichnis);

// Where a test's program stands: start place ort, the real file helper.
dateizugang::Umgebung umgebung(const QString& ort);

// Writes daten to ziel through the file access, as the program writes a
// picture (from a memory file).
dateizugang::Speicherung schreiben(dateizugang::Zugang& zugang, const QString& ziel, const QByteArray& daten);

// The path of the test file helper (see testhelfer.cpp).
QString testhelfer();

// Puts into a Zugang the test file helper, with a control folder of its
// own: a touch of a path at or below a place given to haengen does not come
// back until freigeben (at the latest when the Haenger goes), one below a
// place given to sterben ends the helper, and langsam makes each touch take
// its time. Every touch of every helper started so is counted by path and
// by step (helfer::Schritt, named as in testhelfer.cpp: "ziel", "teil",
// "umbenennen", ...).
class Haenger {
public:
    explicit Haenger(dateizugang::Zugang& zugang);
    ~Haenger();
    Haenger(const Haenger&) = delete;
    Haenger& operator=(const Haenger&) = delete;

    void haengen(const QString& ort);
    // The second touch of exactly pfad hangs (a write touches its target
    // once on the way there and again to put the new file in its place).
    void beimZweitenMalHaengen(const QString& pfad);
    void sterben(const QString& ort);
    void langsam(int ms);
    // A write's temporary file hangs at its first touch after it was made.
    void zwischendateiHaengen();
    // Touching a path at or below ort creates the empty file datei.
    void anlegenBeiBeruehrung(const QString& ort, const QString& datei);
    // The n-th touch at the step schritt ends the helper.
    void sterbenBei(const QString& schritt, int n = 1);
    // At each touch at the step schritt, what is at pfad goes and art takes
    // its place: "datei" (an empty file), "fifo", "link" (to /dev/null),
    // "hart:<file>" (another name of that file) or "weg" (nothing).
    void ersetzenBei(const QString& schritt, const QString& pfad, const QString& art);
    // Helpers started from now on are of another build.
    void fremderBau();
    // Helpers started from now on (by root) run as the user uid.
    void alsNutzer(uid_t uid);
    void freigeben();
    int aufrufe(const QString& pfad) const;
    int schritte(const QString& schritt) const;
    // The log of every touch, for a failure's message.
    std::string protokoll() const;
    // Helpers started, and those told to let go while they hung.
    int starts() const;
    int verlassene() const;
    QString steuerOrt() const { return m_steuer.path(); }

private:
    QStringList zeilen() const;
    QTemporaryDir m_steuer;
};

}  // namespace hilfe
