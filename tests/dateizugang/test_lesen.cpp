// A directory is read once, through the file helper: plain entries without
// touching any target, links followed there.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

#include "dateizugang/zugang.h"
#include "tests/dateizugang/hilfe.h"

namespace {

using dateizugang::Auflistung;

// Fixture over a temporary folder holding two directories, three plain files, links to a
// directory, a file and a missing target, and a named pipe.
class Lesen : public ::testing::Test, protected hilfe::Testordner {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        hilfe::anlegen(m_tmp.path(), {"ordner/", ".versteckt/", "datei.txt", ".hidden", "Zweite.txt"});
        ASSERT_TRUE(QFile::link(ort("ordner"), ort("zu_ordner")));
        ASSERT_TRUE(QFile::link(ort("datei.txt"), ort("zu_datei")));
        // "nichtda" is never created, so this link stays broken.
        ASSERT_TRUE(QFile::link(ort("nichtda"), ort("kaputt")));
        ASSERT_EQ(::mkfifo(QFile::encodeName(ort("rohr")).constData(), 0600), 0);
    }
    // The base class's temporary folder exists before this member is built, since base classes are
    // initialised before members.
    dateizugang::Zugang m_zugang{hilfe::umgebung(m_tmp.path())};
};

TEST_F(Lesen, OrdnetJedenEintragEin) {
    const Auflistung p = m_zugang.auflisten(ort());
    ASSERT_EQ(p.art, Auflistung::offen);
    // Links count as what they lead to; a broken link and a pipe are neither.
    EXPECT_EQ(p.inhalt.verzeichnisse, (QStringList{".versteckt", "ordner", "zu_ordner"}));
    // Byte order would put "Zweite.txt" before "datei.txt", so the expected lists are ordered
    // without regard to case.
    EXPECT_EQ(p.inhalt.dateien, (QStringList{".hidden", "datei.txt", "zu_datei", "Zweite.txt"}));
    EXPECT_FALSE(p.unvollstaendig);
    EXPECT_FALSE(m_zugang.ausstehend(ort()));
}

TEST_F(Lesen, SagtWarumNichtAlsCode) {
    const Auflistung fehlt = m_zugang.auflisten(ort("nichtda"));
    EXPECT_EQ(fehlt.art, Auflistung::fehler);
    EXPECT_EQ(fehlt.warum.quelle, dateizugang::Ursache::Quelle::system);
    EXPECT_EQ(fehlt.warum.nummer, ENOENT);
    const Auflistung datei = m_zugang.auflisten(ort("datei.txt"));
    EXPECT_EQ(datei.art, Auflistung::fehler);
    EXPECT_EQ(datei.warum.nummer, ENOTDIR);
    // The broken link gives ENOENT like a missing name, so the link is followed to its target.
    const Auflistung kaputt = m_zugang.auflisten(ort("kaputt"));
    EXPECT_EQ(kaputt.warum.nummer, ENOENT);
}

TEST_F(Lesen, NaechstesOffenesGehtHinauf) {
    // Neither "nichtda" nor its child exists, so the search climbs to the test folder itself.
    const Auflistung p = m_zugang.naechstesOffenes(ort("nichtda/tiefer"));
    ASSERT_EQ(p.art, Auflistung::offen);
    EXPECT_EQ(p.ort, ort());
}

}  // namespace
