// The dialog reads a directory once, through the file helper, within the
// deadline: plain entries without touching any target, links followed there,
// and those whose target does not answer left out, also at start-up.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

#include "save/dateiliste.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "save/laufwerkliste.h"
#include "save/verzeichnisliste.h"
#include "dateizugang/zugang.h"
#include "tests/save/hilfe.h"

namespace {

QStringList namen(const QListWidget* liste, int ab = 0) {
    QStringList t;
    for (int i = ab; i < liste->count(); ++i) t << liste->item(i)->text();
    return t;
}

// --- Links into a mount that does not answer ---------------------------------

// The start place holds links; three lead into a mount that hangs.
class HaengendeVerweise : public ::testing::Test, protected hilfe::Testordner {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        ASSERT_TRUE(m_draussen.isValid());
        hilfe::anlegen(m_draussen.path(), {"ziel/", "weit/", "datei.txt"});
        hilfe::anlegen(m_tmp.path(), {"unter/", "eins.txt"});
        ASSERT_TRUE(QFile::link(draussen("ziel"), ort("a_gut")));
        ASSERT_TRUE(QFile::link(draussen("datei.txt"), ort("b_datei")));
        for (const char* n : {"netz1", "netz2", "netz3"}) ASSERT_TRUE(QFile::link(draussen("weit"), ort(n)));
        // "weit" is a network share of its own.
        ASSERT_TRUE(m_tabelle.open());
        m_tabelle.write("/dev/vda / ext4 rw 0 0\nsrv:/weit " + draussen("weit").toUtf8() + " nfs4 rw 0 0\n");
        m_tabelle.flush();
        m_zugang.tabelle = m_tabelle.fileName();
        m_haenger.haengen(draussen("weit"));
    }
    QString draussen(const QString& name) const { return m_draussen.path() + QLatin1Char('/') + name; }

    QString unvollstaendig() const {
        return QString::fromUtf8("\u201E") + draussen("weit") +
               QString::fromUtf8("\u201C hat nicht rechtzeitig geantwortet. Die Listen zeigen nicht alles, "
                                 "was in \u201E") +
               ort() + QString::fromUtf8("\u201C liegt: Verkn\u00FCpfungen, die dorthin f\u00FChren, fehlen.");
    }

    hilfe::Meldungen m_meldungen;
    QTemporaryDir m_draussen;
    QTemporaryFile m_tabelle;
    dateizugang::Zugang m_zugang{hilfe::umgebung(m_tmp.path())};
    Dateiwahl m_wahl;
    hilfe::Haenger m_haenger{m_zugang};
    std::optional<dlg_Dialog1> m_d;
};

// The list cut short by the deadline shows what came, and says that it is
// not all.
TEST_F(HaengendeVerweise, OeffnungWartetEinmalUndSagtDassLinksFehlen) {
    QElapsedTimer uhr;
    uhr.start();
    m_d.emplace(m_wahl, m_zugang);
    m_d->dateiwahlHerstellen();
    const qint64 ms = uhr.elapsed();

    // One deadline for all the links, not one each.
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 3500);
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort());
    const int weg = m_d->txt_Dir1->count() - 2;  // the way down, then two subdirectories
    EXPECT_EQ(namen(m_d->txt_Dir1, weg), (QStringList{"a_gut", "unter"}));
    EXPECT_EQ(namen(m_d->txt_File1), (QStringList{"b_datei", "eins.txt"}));
    EXPECT_EQ(m_d->lbl_datei->text(), ort("Unbekannt.BMP"));
    // The share was asked once, by the helper; the mount is now refused.
    EXPECT_EQ(m_haenger.aufrufe(draussen("weit")), 1);
    EXPECT_EQ(m_haenger.aufrufe(ort("a_gut")), 1);
    EXPECT_TRUE(m_zugang.ausstehend(draussen("weit/tiefer")));
    EXPECT_FALSE(m_zugang.ausstehend(ort()));
    EXPECT_EQ(m_meldungen.texte, QStringList{unvollstaendig()});
}

TEST_F(HaengendeVerweise, NaechsteOeffnungWartetNichtMehr) {
    m_d.emplace(m_wahl, m_zugang);
    m_d->dateiwahlHerstellen();
    m_d.reset();

    QElapsedTimer uhr;
    uhr.start();
    m_d.emplace(m_wahl, m_zugang);
    m_d->dateiwahlHerstellen();
    EXPECT_LT(uhr.elapsed(), 500);
    EXPECT_EQ(namen(m_d->txt_Dir1, m_d->txt_Dir1->count() - 2), (QStringList{"a_gut", "unter"}));
    EXPECT_EQ(namen(m_d->txt_File1), (QStringList{"b_datei", "eins.txt"}));
    // Every link into the share is left out without a touch of it; the
    // list is whole but for those, and says nothing more.
    EXPECT_EQ(m_haenger.aufrufe(draussen("weit")), 1);
    EXPECT_EQ(m_haenger.aufrufe(ort("a_gut")), 2);
    EXPECT_EQ(m_meldungen.texte, QStringList{unvollstaendig()});
}

TEST_F(HaengendeVerweise, NachDerAntwortSindSieWiederDa) {
    m_d.emplace(m_wahl, m_zugang);
    m_d->dateiwahlHerstellen();
    m_haenger.freigeben();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_zugang.ausstehend(draussen("weit")); }, 5000));

    ASSERT_TRUE(m_d->ortOeffnen(ort("unter")));
    ASSERT_TRUE(m_d->ortOeffnen(ort()));
    EXPECT_EQ(namen(m_d->txt_Dir1, m_d->txt_Dir1->count() - 5),
              (QStringList{"a_gut", "netz1", "netz2", "netz3", "unter"}));
}

// --- The lists show what the check read ---------------------------------------

// A link's check adds files to the directory after it was read: a second
// reading would list them.
class EinmalGelesen : public ::testing::Test, protected hilfe::Testordner {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        hilfe::anlegen(m_tmp.path(), {"netz/drin/", "netz/bild.bmp"});
        ASSERT_TRUE(QFile::link(ort("netz/drin"), ort("netz/verweis")));
        ASSERT_TRUE(m_tabelle.open());
        m_tabelle.write("/dev/vda / ext4 rw 0 0\nsrv:/netz " + ort("netz").toUtf8() + " nfs4 rw 0 0\n");
        m_tabelle.flush();
        m_zugang.tabelle = m_tabelle.fileName();
        // While the helper follows the link, two files appear beside it: a
        // second reading would list them.
        m_haenger.anlegenBeiBeruehrung(ort("netz/drin"), ort("netz/spaet.txt"));
        m_haenger.anlegenBeiBeruehrung(ort("netz/drin"), ort("netz/spaet.bmp"));
        m_d.emplace(m_wahl, m_zugang);
        m_d->dateiwahlHerstellen();
    }
    QTemporaryFile m_tabelle;
    dateizugang::Zugang m_zugang{hilfe::umgebung(m_tmp.path())};
    Dateiwahl m_wahl;
    hilfe::Haenger m_haenger{m_zugang};
    std::optional<dlg_Dialog1> m_d;
};

TEST_F(EinmalGelesen, LaufwerkWahl) {
    m_d->txt_Drive1->setCurrentIndex(m_d->txt_Drive1->findData(ort("netz")));
    ASSERT_EQ(m_d->txt_Dir1->pfad(), ort("netz"));
    ASSERT_TRUE(QFileInfo::exists(ort("netz/spaet.txt")));
    EXPECT_EQ(namen(m_d->txt_Dir1), (QStringList{ort("netz"), "drin", "verweis"}));
    EXPECT_EQ(namen(m_d->txt_File1), QStringList{"bild.bmp"});
}

TEST_F(EinmalGelesen, VerzeichnisWahl) {
    hilfe::doppelklicken(m_d->txt_Dir1, m_d->txt_Dir1->count() - 1);
    ASSERT_EQ(m_d->txt_Dir1->pfad(), ort("netz"));
    ASSERT_TRUE(QFileInfo::exists(ort("netz/spaet.bmp")));
    EXPECT_EQ(namen(m_d->txt_Dir1, m_d->txt_Dir1->count() - 2), (QStringList{"drin", "verweis"}));
    EXPECT_EQ(namen(m_d->txt_File1), QStringList{"bild.bmp"});
}

}  // namespace
