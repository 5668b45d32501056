// Names that are not UTF-8, as an old stick or an unpacked archive has them:
// shown with a stand-in, and written back byte for byte.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "save/bitmapdatei.h"
#include "save/dateiliste.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "save/verzeichnisliste.h"
#include "tests/save/hilfe.h"

namespace {

const std::string gruesse = "Gr\xFC\xDF" "e.bmp";      // Latin-1
const std::string oma = "Bilder f\xFCr Oma";            // Latin-1
const QString gruesseGezeigt = QString::fromUtf8("Gr\uFFFD\uFFFDe.bmp");
const QString omaGezeigt = QString::fromUtf8("Bilder f\uFFFDr Oma");

// The entries of a directory as the disk has them.
std::set<std::string> rohInhalt(const std::string& ordner) {
    std::set<std::string> namen;
    DIR* d = ::opendir(ordner.c_str());
    if (!d) return namen;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") namen.insert(n);
    }
    ::closedir(d);
    return namen;
}

std::string rohLesen(const std::string& datei) {
    const int fd = ::open(datei.c_str(), O_RDONLY);
    std::string inhalt;
    char puffer[4096];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, puffer, sizeof puffer)) > 0;)
        inhalt.append(puffer, static_cast<std::size_t>(n));
    if (fd >= 0) ::close(fd);
    return inhalt;
}

// Removes a tree by the bytes of its names: Qt's own removal goes through
// text and leaves a name behind that is not UTF-8.
int entfernen(const char* pfad, const struct stat*, int art, FTW*) {
    return art == FTW_DP ? ::rmdir(pfad) : ::unlink(pfad);
}

int zeileMit(const QListWidget* liste, const QString& text) {
    for (int i = 0; i < liste->count(); ++i) {
        if (liste->item(i)->text().trimmed() == text) return i;
    }
    return -1;
}

class Latin1Namen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        m_roh = m_tmp.path().toStdString();
        const int fd = ::open((m_roh + "/" + gruesse).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "alt", 3), 3);
        ::close(fd);
        ASSERT_EQ(::mkdir((m_roh + "/" + oma).c_str(), 0755), 0);
        m_d.emplace(m_wahl, m_zugang);
        m_d->dateiwahlHerstellen();
        m_bild.fill(Qt::darkMagenta);
    }
    void TearDown() override {
        m_d.reset();
        // A box would mean the place did not open as it should.
        EXPECT_TRUE(m_meldungen.texte.isEmpty()) << m_meldungen.texte.join('|').toStdString();
        ASSERT_EQ(::nftw(m_roh.c_str(), entfernen, 16, FTW_DEPTH | FTW_PHYS), 0);
        EXPECT_FALSE(QDir(m_tmp.path()).exists());
    }

    // Answers any message box, so a wrong turn fails instead of hanging.
    hilfe::Meldungen m_meldungen;
    QTemporaryDir m_tmp;
    std::string m_roh;
    dateizugang::Zugang m_zugang{hilfe::umgebung(m_tmp.path())};
    Dateiwahl m_wahl;
    std::optional<dlg_Dialog1> m_d;
    QImage m_bild{8, 8, QImage::Format_RGB32};
};

TEST_F(Latin1Namen, DateiWirdGezeigtUndGenauUeberschrieben) {
    ASSERT_EQ(m_d->txt_File1->count(), 1);
    EXPECT_EQ(m_d->txt_File1->item(0)->text(), gruesseGezeigt);

    hilfe::klicken(m_d->txt_File1, 0);
    EXPECT_EQ(m_d->txt_Datei->text(), gruesseGezeigt);
    EXPECT_EQ(m_d->lbl_datei->text(), m_tmp.path() + "/" + gruesseGezeigt);

    const Bildspeicherung s = bitmapSchreiben(m_zugang, m_bild, m_d->gezeigterPfad());
    ASSERT_EQ(s.art, dateizugang::Speicherung::gespeichert) << s.grund.toStdString();
    // The very file was replaced; no second one with a garbled name.
    EXPECT_EQ(rohInhalt(m_roh), (std::set<std::string>{gruesse, oma}));
    EXPECT_EQ(rohLesen(m_roh + "/" + gruesse).substr(0, 2), "BM");
}

TEST_F(Latin1Namen, EingetippterNameMitGleichemBildBleibtText) {
    // What the user types is text: the stand-in typed by hand is not the
    // byte behind a listed name.
    hilfe::klicken(m_d->txt_File1, 0);
    m_d->txt_Datei->setText(QStringLiteral("neu.bmp"));
    EXPECT_EQ(m_d->gezeigterPfad(), m_tmp.path() + "/neu.bmp");
    m_d->txt_Datei->setText(gruesseGezeigt);
    EXPECT_EQ(m_d->gezeigterPfad(), m_tmp.path() + "/" + gruesseGezeigt)
        << "Nur ein aus der Liste gewaehlter Name behaelt seine Bytes.";
}

TEST_F(Latin1Namen, OrdnerOeffnetSichUndDasBildLandetDarin) {
    const int zeile = zeileMit(m_d->txt_Dir1, omaGezeigt);
    ASSERT_GE(zeile, 0);
    hilfe::doppelklicken(m_d->txt_Dir1, zeile);
    EXPECT_EQ(m_d->lbl_path->text(), m_tmp.path() + "/" + omaGezeigt);
    EXPECT_EQ(m_d->txt_File1->count(), 0);

    m_d->txt_Datei->setText(QStringLiteral("Bild"));
    const Bildspeicherung s = bitmapSchreiben(m_zugang, m_bild, m_d->gezeigterPfad());
    ASSERT_EQ(s.art, dateizugang::Speicherung::gespeichert) << s.grund.toStdString();
    EXPECT_EQ(rohInhalt(m_roh + "/" + oma), std::set<std::string>{"Bild.BMP"});
    EXPECT_EQ(rohInhalt(m_roh), (std::set<std::string>{gruesse, oma}));
}

// A name with a line break in it is one entry, shown with a visible
// stand-in, and the write hits that very file.
TEST_F(Latin1Namen, ZeilenumbruchImNamenIstEinEintrag) {
    const std::string umbruch = "zwei\nZeilen.bmp";
    const int fd = ::open((m_roh + "/" + umbruch).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_TRUE(m_d->ortOeffnen(m_tmp.path()));
    const QString gezeigt = QString::fromUtf8("zwei\u240AZeilen.bmp");
    ASSERT_EQ(m_d->txt_File1->count(), 2);
    const int zeile = zeileMit(m_d->txt_File1, gezeigt);
    ASSERT_GE(zeile, 0);
    hilfe::klicken(m_d->txt_File1, zeile);
    EXPECT_EQ(m_d->lbl_datei->text(), m_tmp.path() + "/" + gezeigt);
    const Bildspeicherung s = bitmapSchreiben(m_zugang, m_bild, m_d->gezeigterPfad());
    ASSERT_EQ(s.art, dateizugang::Speicherung::gespeichert) << s.grund.toStdString();
    EXPECT_EQ(rohInhalt(m_roh), (std::set<std::string>{gruesse, oma, umbruch}));
    EXPECT_EQ(rohLesen(m_roh + "/" + umbruch).substr(0, 2), "BM");
}

}  // namespace
