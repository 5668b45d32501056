// Writing the bitmap: the picture arrives whole, and a failure is told in
// German, from the system's error number where the place says no more.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <ostream>
#include <sys/resource.h>
#include <unistd.h>

#include "save/bitmapdatei.h"
#include "save/dateifehler.h"
#include "tests/save/hilfe.h"
#include "tests/tabelle.h"

namespace {

// --- The German texts by error number -------------------------------------------

struct TextFall {
    const char* name;
    int nummer;
    const char* text;
};

// gtest finds this overload for the parameter, so failure output and test listings show the case's
// name rather than its raw bytes.
void PrintTo(const TextFall& f, std::ostream* os) { *os << f.name; }

class SchreibFehlerText : public ::testing::TestWithParam<TextFall> {};

TEST_P(SchreibFehlerText, SagtDenGrundAufDeutsch) {
    EXPECT_EQ(schreibFehlerText(GetParam().nummer), QString::fromUtf8(GetParam().text));
}

// Each case pairs an error number with the exact wording. EACCES and EPERM share one sentence, and
// 0 gets the general one.
const TextFall textFaelle[] = {
    {"no space", ENOSPC, "Auf dem Datenträger ist kein Platz mehr frei."},
    {"quota", EDQUOT, "Das Speicherkontingent ist erschöpft."},
    {"no access", EACCES, "Keine Berechtigung, hier zu schreiben."},
    {"not permitted", EPERM, "Keine Berechtigung, hier zu schreiben."},
    {"read only file system", EROFS, "Der Datenträger ist schreibgeschützt."},
    {"name too long", ENAMETOOLONG, "Der Dateiname ist zu lang."},
    {"input output error", EIO, "Ein Ein-/Ausgabefehler ist aufgetreten."},
    {"not a directory", ENOTDIR, "Ein Teil des Pfades ist kein Verzeichnis."},
    {"file too large", EFBIG, "Die Datei wird zu groß für den Datenträger."},
    {"no such directory", ENOENT, "Das Verzeichnis gibt es nicht."},
    {"is a directory", EISDIR, "Unter diesem Namen gibt es schon ein Verzeichnis."},
    {"no number given", 0, "Die Datei konnte nicht geschrieben werden."},
    // Others by number: EXDEV and ETXTBSY on Linux.
    {"cross device", 18, "Das Betriebssystem meldet Fehler Nr. 18."},
    {"text file busy", 26, "Das Betriebssystem meldet Fehler Nr. 26."},
};

// The fourth argument is gtest's name generator, so each instantiated test is named from the table
// rather than by index.
INSTANTIATE_TEST_SUITE_P(Faelle, SchreibFehlerText, ::testing::ValuesIn(textFaelle),
                         tabelle::NachName{});

// --- Real writes -------------------------------------------------------------------

// Files the helper process pid writes may grow to `bytes` while this
// lives; beyond, a write fails with EFBIG (the helper ignores the signal).
class Groessengrenze {
public:
    Groessengrenze(pid_t pid, rlim_t bytes) : m_pid(pid) {
        // Only the soft limit becomes bytes. The same call saves the previous pair in m_alt for
        // the destructor.
        rlimit neu{bytes, RLIM_INFINITY};
        // A pid of 0 would make prlimit act on the test process itself, so a pid that is not
        // positive leaves the limit unset and gesetzt() false.
        m_gesetzt = pid > 0 && ::prlimit(pid, RLIMIT_FSIZE, &neu, &m_alt) == 0;
    }
    ~Groessengrenze() {
        // A limit that was never set is never restored.
        if (m_gesetzt) ::prlimit(m_pid, RLIMIT_FSIZE, &m_alt, nullptr);
    }
    // Copies would each restore m_alt in their destructors.
    Groessengrenze(const Groessengrenze&) = delete;
    Groessengrenze& operator=(const Groessengrenze&) = delete;
    bool gesetzt() const { return m_gesetzt; }

private:
    pid_t m_pid;
    rlimit m_alt{};
    bool m_gesetzt = false;
};

class BitmapSchreiben : public ::testing::Test, protected hilfe::Testordner {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        m_bild.fill(QColor(10, 200, 30));
        // One pixel differs from the fill at (3, 5), which is off the diagonal, so a read-back
        // with x and y swapped or with a lost pixel shows.
        m_bild.setPixelColor(3, 5, QColor(250, 0, 100));
    }
    // What bitmapSchreiben says went wrong; nullopt when it was saved.
    std::optional<QString> schreiben(const QImage& bild, const QString& ziel) {
        const Bildspeicherung s = bitmapSchreiben(m_zugang, bild, ziel);
        // Any result other than saved must be fehler. The check is non-fatal, so the reason is
        // still returned to the test.
        if (s.art == dateizugang::Speicherung::gespeichert) return std::nullopt;
        EXPECT_EQ(s.art, dateizugang::Speicherung::fehler);
        return s.grund;
    }
    QImage m_bild{64, 48, QImage::Format_RGB32};
    // Bases are built before members, so Testordner's m_tmp exists when its path is taken here.
    dateizugang::Zugang m_zugang{hilfe::umgebung(m_tmp.path())};
};

TEST_F(BitmapSchreiben, SchreibtEinLesbaresBitmapUndErsetztEinAltes) {
    // The old file is made first, so the write has to replace it. The final listing, holding only
    // that name, shows that no temporary file is left beside it.
    hilfe::anlegen(ort(), {"Bild.BMP"});
    ASSERT_FALSE(schreiben(m_bild, ort("Bild.BMP")).has_value());
    QFile datei(ort("Bild.BMP"));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    EXPECT_EQ(datei.read(2), QByteArray("BM"));
    // The format is named, so Qt does not have to guess it from the upper-case suffix.
    const QImage gelesen(ort("Bild.BMP"), "bmp");
    ASSERT_EQ(gelesen.size(), QSize(64, 48));
    EXPECT_EQ(gelesen.pixelColor(3, 5), QColor(250, 0, 100));
    EXPECT_EQ(gelesen.pixelColor(0, 0), QColor(10, 200, 30));
    EXPECT_EQ(hilfe::inhalt(ort()), QStringList{"Bild.BMP"});
}

TEST_F(BitmapSchreiben, LeeresBild) {
    // A null image is refused before any file is made.
    EXPECT_EQ(schreiben(QImage(), ort("Bild.BMP")), QStringLiteral("Das Bild ist leer."));
    EXPECT_TRUE(hilfe::inhalt(ort()).isEmpty());
}

// 64 x 48 pixels make a bitmap of over 9 KB; 1 KB is allowed.
TEST_F(BitmapSchreiben, ZuGrossFuerDieGrenze) {
    std::optional<QString> grund;
    {
        ASSERT_EQ(m_zugang.auflisten(ort()).art, dateizugang::Auflistung::offen);
        // This limits the helper process, which does the writing, for this block only. The limit
        // ends before the checks below.
        const Groessengrenze grenze(m_zugang.helferPid(), 1024);
        ASSERT_TRUE(grenze.gesetzt());
        grund = schreiben(m_bild, ort("Bild.BMP"));
    }
    // The text for the error number gets the sentence that the picture was not saved and stays on
    // the canvas.
    EXPECT_EQ(grund, QString::fromUtf8("Die Datei wird zu groß für den Datenträger. Das Bild ist nicht "
                                       "gespeichert worden; es bleibt auf der Zeichenfläche."));
    EXPECT_TRUE(hilfe::inhalt(ort()).isEmpty());  // no part left behind
}

struct Fehlschlag {
    const char* name;
    bool nurOhneRoot;  // permissions do not stop root
    std::function<QString(const QString&)> ziel;  // from the temporary directory
    const char* grund;
};

void PrintTo(const Fehlschlag& f, std::ostream* os) { *os << f.name; }

class Fehlschlaege : public BitmapSchreiben, public ::testing::WithParamInterface<Fehlschlag> {};

TEST_P(Fehlschlaege, SagenDenGrundAufDeutschUndHinterlassenNichts) {
    const Fehlschlag& f = GetParam();
    // Permission cases cannot fail for root, so they are skipped rather than reported as failures.
    if (f.nurOhneRoot && geteuid() == 0) GTEST_SKIP() << "root schreibt trotzdem";
    hilfe::anlegen(ort(), {"datei.txt", "nurlesen/", "alt.bmp"});
    QFile::setPermissions(ort("alt.bmp"), QFile::ReadOwner);
    // Read and search but no write: the directory can be entered and listed, and nothing can be
    // made in it.
    QFile::setPermissions(ort("nurlesen"), QFile::ReadOwner | QFile::ExeOwner);
    const QStringList vorher = hilfe::inhalt(ort());

    const std::optional<QString> grund = schreiben(m_bild, f.ziel(ort()));
    // Write permission is given back right after the call, so the temporary directory and its
    // contents can be removed when the test ends.
    QFile::setPermissions(ort("nurlesen"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(grund, QString::fromUtf8(f.grund));
    // Every failure leaves both directories as they were, with no half-written file.
    EXPECT_EQ(hilfe::inhalt(ort()), vorher);
    EXPECT_TRUE(hilfe::inhalt(ort("nurlesen")).isEmpty());
}

// 252 letters plus ".bmp" make a 256-byte name, just over the 255 the first case is named for.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Fehlschlaege,
    ::testing::Values(
        Fehlschlag{"name over 255 bytes", false,
                   [](const QString& t) { return t + "/" + QString(252, QLatin1Char('a')) + ".bmp"; },
                   "Der Dateiname ist zu lang."},
        Fehlschlag{"missing directory", false,
                   [](const QString& t) { return t + "/nichtda/Bild.BMP"; },
                   "Das Verzeichnis gibt es nicht."},
        Fehlschlag{"name is a directory", false, [](const QString& t) { return t + "/nurlesen"; },
                   "Unter diesem Namen gibt es schon ein Verzeichnis."},
        Fehlschlag{"read only directory", true,
                   [](const QString& t) { return t + "/nurlesen/Bild.BMP"; },
                   "Das Verzeichnis ist schreibgeschützt."},
        Fehlschlag{"read only file", true, [](const QString& t) { return t + "/alt.bmp"; },
                   "Die Datei ist schreibgeschützt."},
        // The kernel's directory takes no new files, not even from root: its
        // lookup refuses a name it does not know (ENOENT) before any
        // permission is looked at, for root and users alike.
        Fehlschlag{"kernel directory", false, [](const QString&) { return QStringLiteral("/proc/Bild.BMP"); },
                   "In diesem Verzeichnis lassen sich keine Dateien anlegen."}),
    tabelle::NachName{});

}  // namespace
