/*
 * Shared test helpers: paths in a fixture's temporary folder, file setup, a start environment
 * using the real helper, a write routed through a memory file, and Haenger. Haenger steers the
 * test helper only through small files in its own control folder, whose path it hands over with
 * --steuer: each setting writes or appends a line to one named file. The log "aufrufe" in that
 * folder is read back by zeilen(), and the counting methods parse its lines.
 */
#include "tests/dateizugang/hilfe.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

#include "dateizugang/speicherdatei.h"
#include "dateizugang/zugang.h"

namespace hilfe {

QString Testordner::ort(const QString& name) const {
    return name.isEmpty() ? m_tmp.path() : m_tmp.path() + QLatin1Char('/') + name;
}

// The ".varnoth-*" filter together with Hidden is what finds the dot-named temporary files; an
// empty ordner means the test's folder.
QStringList Testordner::zwischendateien(const QString& ordner) const {
    return QDir(ordner.isEmpty() ? ort() : ordner)
        .entryList({QStringLiteral(".varnoth-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// Each file holds its own name as UTF-8, e.g. "eins.txt" holds "eins.txt"; a failed ASSERT returns
// from this function only, so callers go on.
void anlegen(const QString& wurzel, const QStringList& namen) {
    for (const QString& n : namen) {
        // mkpath makes missing parents, but a file needs its folder already, so a folder must come
        // before the files in it in namen.
        if (n.endsWith(QLatin1Char('/'))) {
            ASSERT_TRUE(QDir(wurzel).mkpath(n)) << n.toStdString();
        } else {
            QFile f(wurzel + QLatin1Char('/') + n);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
            f.write(n.toUtf8());
        }
    }
}

QStringList inhalt(const QString& verzeichnis) {
    return QDir(verzeichnis).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Start place, home directory, and a helper command of one element.
dateizugang::Umgebung umgebung(const QString& ort) {
    return {ort, QDir::homePath(), {QStringLiteral(VARNOTH_HELFER)}};
}

// EXPECT rather than ASSERT, so a failed step still reaches zugang.schreiben and a result is
// returned.
dateizugang::Speicherung schreiben(dateizugang::Zugang& zugang, const QString& ziel, const QByteArray& daten) {
    dateizugang::Speicherdatei bild;
    EXPECT_TRUE(bild.gueltig()) << bild.fehler();
    EXPECT_EQ(bild.geraet().write(daten), daten.size());
    EXPECT_TRUE(bild.fertig());
    return zugang.schreiben(ziel, bild);
}

QString testhelfer() { return QStringLiteral(VARNOTH_TESTHELFER); }

namespace {
// Truncate makes a later call replace a single setting; Append adds one more entry line, so
// several places can be listed.
void schreiben(const QString& datei, const QByteArray& zeile, QIODevice::OpenMode art) {
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | art)) << datei.toStdString();
    f.write(zeile);
}
}  // namespace

Haenger::Haenger(dateizugang::Zugang& zugang) {
    EXPECT_TRUE(m_steuer.isValid());
    // Helpers started from now on run the test helper on this control folder.
    zugang.helferSetzen({testhelfer(), QStringLiteral("--steuer"), m_steuer.path()});
}

// Releases anything still hanging so those helpers can go on.
Haenger::~Haenger() { freigeben(); }

void Haenger::haengen(const QString& ort) {
    schreiben(m_steuer.filePath("haengen"), QFile::encodeName(ort) + '\n', QIODevice::Append);
}

void Haenger::beimZweitenMalHaengen(const QString& pfad) {
    schreiben(m_steuer.filePath("haengenZweites"), QFile::encodeName(pfad) + '\n', QIODevice::Append);
}

void Haenger::sterben(const QString& ort) {
    schreiben(m_steuer.filePath("sterben"), QFile::encodeName(ort) + '\n', QIODevice::Append);
}

// A later call replaces the earlier value, e.g. langsam(0) after langsam(150).
void Haenger::langsam(int ms) {
    schreiben(m_steuer.filePath("langsam"), QByteArray::number(ms), QIODevice::Truncate);
}

void Haenger::zwischendateiHaengen() {
    schreiben(m_steuer.filePath("haengenMuster"), "/.varnoth-", QIODevice::Truncate);
}

void Haenger::anlegenBeiBeruehrung(const QString& ort, const QString& datei) {
    schreiben(m_steuer.filePath("anlegen"), QFile::encodeName(ort) + ' ' + QFile::encodeName(datei) + '\n',
              QIODevice::Append);
}

void Haenger::sterbenBei(const QString& schritt, int n) {
    schreiben(m_steuer.filePath("sterbenBei"), schritt.toUtf8() + ' ' + QByteArray::number(n) + '\n',
              QIODevice::Append);
}

// The line's order differs from the parameters: step, kind, then path.
void Haenger::ersetzenBei(const QString& schritt, const QString& pfad, const QString& art) {
    schreiben(m_steuer.filePath("ersetzen"),
              schritt.toUtf8() + ' ' + art.toUtf8() + ' ' + QFile::encodeName(pfad) + '\n', QIODevice::Append);
}

void Haenger::fremderBau() { schreiben(m_steuer.filePath("bau"), "0.0.0-fremd", QIODevice::Truncate); }

void Haenger::alsNutzer(uid_t uid) {
    // chown lets a helper running as uid write its log into the control folder; a failure is
    // recorded and the test goes on.
    schreiben(m_steuer.filePath("nutzer"), QByteArray::number(uid), QIODevice::Truncate);
    // Its log is written there.
    if (::chown(QFile::encodeName(m_steuer.path()).constData(), uid, uid) != 0) ADD_FAILURE() << "chown";
}

void Haenger::freigeben() { schreiben(m_steuer.filePath("frei"), {}, QIODevice::Truncate); }

QStringList Haenger::zeilen() const {
    QFile f(m_steuer.filePath("aufrufe"));
    // No log yet (no helper started) gives an empty list; a trailing newline leaves an empty last
    // line, counted neither as touch nor start.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList z;
    for (const QByteArray& zeile : f.readAll().split('\n')) z << QFile::decodeName(zeile);
    return z;
}

namespace {
// A touch's line: "<step> <path>"; "start" and "verlassen <path>" are none.
bool beruehrung(const QString& zeile, QString& schritt, QString& pfad) {
    // The first space splits step from path, so "ziel /tmp/a b" gives step "ziel" and path "/tmp/a
    // b"; "start" has no space.
    const qsizetype leer = zeile.indexOf(QLatin1Char(' '));
    if (leer < 0 || zeile.startsWith(QLatin1String("verlassen "))) return false;
    schritt = zeile.left(leer);
    pfad = zeile.mid(leer + 1);
    return true;
}
}  // namespace

int Haenger::aufrufe(const QString& pfad) const {
    int n = 0;
    QString s, p;
    // Counts exact matches only; a touch below pfad is not counted.
    for (const QString& z : zeilen()) n += beruehrung(z, s, p) && p == pfad ? 1 : 0;
    return n;
}

int Haenger::schritte(const QString& schritt) const {
    int n = 0;
    QString s, p;
    for (const QString& z : zeilen()) n += beruehrung(z, s, p) && s == schritt ? 1 : 0;
    return n;
}

std::string Haenger::protokoll() const { return zeilen().join(QLatin1Char('\n')).toStdString(); }

int Haenger::starts() const { return static_cast<int>(zeilen().count(QStringLiteral("start"))); }

int Haenger::verlassene() const {
    int n = 0;
    for (const QString& z : zeilen()) n += z.startsWith(QLatin1String("verlassen ")) ? 1 : 0;
    return n;
}

}  // namespace hilfe
