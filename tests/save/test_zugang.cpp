// The dialog reads a directory once, through the file helper, within the
// deadline: plain entries without touching any target, links followed there,
// and those whose target does not answer left out, also at start-up; the
// mount table is read once per opening of the dialog and once per write.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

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
class HaengendeVerweise : public hilfe::DialogMitTabelle {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_draussen.isValid());
        hilfe::anlegen(m_draussen.path(), {"ziel/", "weit/", "datei.txt"});
        hilfe::anlegen(m_tmp.path(), {"unter/", "eins.txt"});
        ASSERT_TRUE(QFile::link(draussen("ziel"), ort("a_gut")));
        ASSERT_TRUE(QFile::link(draussen("datei.txt"), ort("b_datei")));
        for (const char* n : {"netz1", "netz2", "netz3"}) ASSERT_TRUE(QFile::link(draussen("weit"), ort(n)));
        // "weit" is a network share of its own.
        ASSERT_NO_FATAL_FAILURE(tabelleSchreiben("srv:/weit " + draussen("weit").toUtf8() + " nfs4 rw 0 0\n"));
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
};

// The list cut short by the deadline shows what came, and says that it is
// not all.
TEST_F(HaengendeVerweise, OeffnungWartetEinmalUndSagtDassLinksFehlen) {
    QElapsedTimer uhr;
    uhr.start();
    oeffnen();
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
    oeffnen();
    m_d.reset();

    QElapsedTimer uhr;
    uhr.start();
    oeffnen();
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
    oeffnen();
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
class EinmalGelesen : public hilfe::DialogMitTabelle {
protected:
    void SetUp() override {
        hilfe::anlegen(m_tmp.path(), {"netz/drin/", "netz/bild.bmp"});
        ASSERT_TRUE(QFile::link(ort("netz/drin"), ort("netz/verweis")));
        ASSERT_NO_FATAL_FAILURE(tabelleSchreiben("srv:/netz " + ort("netz").toUtf8() + " nfs4 rw 0 0\n"));
        // While the helper follows the link, two files appear beside it: a
        // second reading would list them.
        m_haenger.anlegenBeiBeruehrung(ort("netz/drin"), ort("netz/spaet.txt"));
        m_haenger.anlegenBeiBeruehrung(ort("netz/drin"), ort("netz/spaet.bmp"));
        oeffnen();
    }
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

// --- The mount table, read once -------------------------------------------

// Every opening of the table's file is seen (inotify, which the kernel
// fills as it opens): the dialog reads it once when it opens, its listings
// go by that reading, and a write reads it once more.
class TabelleEinmal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        hilfe::anlegen(m_tmp.path(), {"unter/", "unter/p.txt"});
        ASSERT_TRUE(m_tabelle.open());
        m_tabelle.write("/dev/vda / ext4 rw 0 0\n");
        m_tabelle.close();
        m_zugang.tabelle = m_tabelle.fileName();
        ASSERT_GE(m_melder, 0);
        // The closings too: two openings in a row would be told as one.
        ASSERT_GE(::inotify_add_watch(m_melder, QFile::encodeName(m_tabelle.fileName()).constData(),
                                      IN_OPEN | IN_CLOSE_NOWRITE),
                  0);
    }
    void TearDown() override { ::close(m_melder); }
    // How often the table was opened since the last look.
    int geoeffnet() {
        int n = 0;
        alignas(inotify_event) char puffer[4096];
        ssize_t gelesen = 0;
        while ((gelesen = ::read(m_melder, puffer, sizeof puffer)) > 0) {
            for (ssize_t i = 0; i < gelesen;) {
                inotify_event e{};
                std::memcpy(&e, puffer + i, sizeof e);
                if (e.mask & IN_OPEN) ++n;
                i += static_cast<ssize_t>(sizeof e + e.len);
            }
        }
        return n;
    }
    QString ort(const QString& name = {}) const {
        return name.isEmpty() ? m_tmp.path() : m_tmp.path() + QLatin1Char('/') + name;
    }

    QTemporaryDir m_tmp;
    QTemporaryFile m_tabelle;
    int m_melder = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    dateizugang::Zugang m_zugang{hilfe::umgebung(m_tmp.path())};
    Dateiwahl m_wahl;
    std::optional<dlg_Dialog1> m_d;
};

TEST_F(TabelleEinmal, BeimOeffnenDesDialogsUndBeimSchreiben) {
    m_d.emplace(m_wahl, m_zugang);
    m_d->dateiwahlHerstellen();
    EXPECT_EQ(geoeffnet(), 1) << "opening the dialog and reading the start place";
    hilfe::doppelklicken(m_d->txt_Dir1, m_d->txt_Dir1->count() - 1);
    ASSERT_EQ(m_d->txt_Dir1->pfad(), ort("unter"));
    EXPECT_EQ(geoeffnet(), 0) << "listing another place";
    const dateizugang::Speicherung s = hilfe::schreiben(m_zugang, ort("unter/bild.bmp"), QByteArray("neu"));
    ASSERT_EQ(s.art, dateizugang::Speicherung::gespeichert);
    EXPECT_EQ(geoeffnet(), 1) << "the write";
}

}  // namespace
