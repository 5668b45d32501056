// The dialog's drives (the mount table's reading: tests/dateizugang/
// test_mounttabelle.cpp): a drive is opened only when picked, and one that
// does not answer in time leaves the lists where they were and is refused at
// once until its check comes back. The remembered file index keeps to 16 bits.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>

#include "save/dateiliste.h"
#include "dateizugang/pfade.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "save/laufwerkliste.h"
#include "save/verzeichnisliste.h"
#include "tests/save/hilfe.h"
#include "tests/tabelle.h"

namespace {

// --- Drives that do not answer -------------------------------------------

const QString haengend = QStringLiteral("/varnoth-test/haengt");

// The mount table of a machine with two network mounts: one that is not
// there at all and hangs from the start, and one in the working directory
// that a test may make hang.
class HaengendesLaufwerk : public hilfe::DialogMitTabelle {
protected:
    // Below /tmp, so that the drives sort as written here.
    HaengendesLaufwerk() : hilfe::DialogMitTabelle(QStringLiteral("/tmp/varnoth-XXXXXX")) {}
    void SetUp() override {
        hilfe::anlegen(m_tmp.path(), {"unter/", "eins.txt", "netz/drin/", "netz/bild.bmp"});
        ASSERT_NO_FATAL_FAILURE(tabelleSchreiben("srv:/export " + haengend.toUtf8() + " nfs4 rw 0 0\nsrv:/netz " +
                                                 ort("netz").toUtf8() + " nfs4 rw 0 0\nproc /proc proc rw 0 0\n"));
        m_haenger.haengen(haengend);
        oeffnen();
    }
    QStringList verzeichnisse() const {
        QStringList t;
        for (int i = 0; i < m_d->txt_Dir1->count(); ++i) t << m_d->txt_Dir1->item(i)->text();
        return t;
    }
    void waehlen(const QString& laufwerk) {
        m_d->txt_Drive1->setCurrentIndex(m_d->txt_Drive1->findData(laufwerk));
    }
    static QString antwortetNicht(const QString& laufwerk) {
        return QString::fromUtf8("Das Laufwerk „") + laufwerk + QString::fromUtf8("“ antwortet nicht.");
    }
};

TEST_F(HaengendesLaufwerk, ListeUndStartBeruehrenEsNicht) {
    EXPECT_EQ(m_d->txt_Drive1->wurzeln(), (QStringList{"/", ort("netz"), haengend}));
    EXPECT_EQ(m_d->txt_Drive1->count(), 3);
    // The start is the working directory; the hanging drive was never asked.
    EXPECT_EQ(m_d->txt_Drive1->laufwerk(), QStringLiteral("/"));
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort());
    EXPECT_EQ(m_haenger.aufrufe(haengend), 0);
    EXPECT_EQ(m_haenger.aufrufe(ort()), 1);
}

TEST_F(HaengendesLaufwerk, WahlMeldetNachDerFristUndLaesstDieListen) {
    m_d->show();
    const QStringList vorher = verzeichnisse();

    hilfe::Meldungen meldungen;
    QElapsedTimer uhr;
    uhr.start();
    waehlen(haengend);
    const qint64 ms = uhr.elapsed();

    EXPECT_EQ(m_haenger.aufrufe(haengend), 1);
    // Waited for the deadline of 2 s, and not much longer.
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 5000);
    ASSERT_EQ(meldungen.texte.size(), 1);
    EXPECT_EQ(meldungen.texte[0],
              QString::fromUtf8("Das Laufwerk „/varnoth-test/haengt“ antwortet nicht."));
    EXPECT_EQ(m_d->txt_Drive1->laufwerk(), QStringLiteral("/"));
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort());
    EXPECT_EQ(verzeichnisse(), vorher);
    EXPECT_EQ(m_d->txt_File1->pfad(), ort());
    EXPECT_EQ(m_d->lbl_datei->text(), ort("Unbekannt.BMP"));

    // The dialog still works: another directory opens at once.
    uhr.restart();
    hilfe::doppelklicken(m_d->txt_Dir1, m_d->txt_Dir1->count() - 1);
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort("unter"));
    EXPECT_LT(uhr.elapsed(), 1500);
}

TEST_F(HaengendesLaufwerk, WiederholteWahlWirdSofortAbgewiesenBisDiePruefungAntwortet) {
    const QString netz = ort("netz");
    m_haenger.haengen(netz);
    m_d->show();
    const QStringList vorher = verzeichnisse();
    hilfe::Meldungen meldungen;

    QElapsedTimer uhr;
    uhr.start();
    waehlen(netz);
    EXPECT_GE(uhr.elapsed(), 1900);
    EXPECT_EQ(meldungen.texte, QStringList{antwortetNicht(netz)});

    // The first check still hangs: no new thread, no wait, the same message.
    uhr.restart();
    waehlen(netz);
    EXPECT_LT(uhr.elapsed(), 500);
    EXPECT_EQ(meldungen.texte, (QStringList{antwortetNicht(netz), antwortetNicht(netz)}));
    EXPECT_EQ(m_haenger.aufrufe(netz), 1);
    EXPECT_EQ(m_d->txt_Drive1->laufwerk(), QStringLiteral("/"));
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort());
    EXPECT_EQ(verzeichnisse(), vorher);

    // Below it nothing is asked either, and it is the same message.
    uhr.restart();
    EXPECT_FALSE(m_d->ortOeffnen(netz + "/drin"));
    EXPECT_LT(uhr.elapsed(), 500);
    EXPECT_EQ(meldungen.texte.size(), 3);
    EXPECT_EQ(meldungen.texte.back(), antwortetNicht(netz));
    EXPECT_EQ(m_haenger.aufrufe(netz + "/drin"), 0);

    // Once the mount answers, the drive opens again.
    m_haenger.freigeben();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_zugang.ausstehend(netz); }, 5000));
    waehlen(netz);
    EXPECT_EQ(meldungen.texte.size(), 3);
    EXPECT_EQ(m_haenger.aufrufe(netz), 2);
    EXPECT_EQ(m_d->txt_Drive1->laufwerk(), netz);
    EXPECT_EQ(m_d->txt_Dir1->pfad(), netz);
    EXPECT_EQ(verzeichnisse(), (QStringList{netz, "drin"}));
    EXPECT_EQ(m_d->txt_File1->count(), 1);
    EXPECT_EQ(m_d->txt_File1->item(0)->text(), QStringLiteral("bild.bmp"));
}

TEST_F(HaengendesLaufwerk, VerzeichnisDasNichtAntwortetMeldetUndBleibt) {
    m_haenger.haengen(ort("unter"));  // a mount point inside the directory
    m_d->show();
    hilfe::Meldungen meldungen;
    hilfe::doppelklicken(m_d->txt_Dir1, m_d->txt_Dir1->count() - 1);
    ASSERT_EQ(meldungen.texte.size(), 1);
    EXPECT_EQ(meldungen.texte[0], antwortetNicht(ort("unter")));
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort());
    EXPECT_EQ(m_d->txt_File1->pfad(), ort());
    EXPECT_EQ(m_haenger.aufrufe(ort("unter")), 1);
}

// A remembered place that does not answer: the restore goes into the
// remembered directory itself, waits for it once, says so, and the dialog
// stays at its start; the next opening's restore is refused at once. In
// the second row the drive answers and only the directory on it hangs.
struct GemerkterHaenger {
    const char* name;
    QString laufwerk, pfad;  // "%t" stands for the test's folder
    QString tot;             // the place that does not answer
};
void PrintTo(const GemerkterHaenger& g, std::ostream* os) { *os << g.name; }

class GemerktUndHaengend : public HaengendesLaufwerk,
                           public ::testing::WithParamInterface<GemerkterHaenger> {
protected:
    QString hier(QString p) const { return p.replace(QStringLiteral("%t"), ort()); }
};

TEST_P(GemerktUndHaengend, BleibtBeimStartUndWirdDannSofortAbgewiesen) {
    const GemerkterHaenger& g = GetParam();
    const QString tot = hier(g.tot);
    m_haenger.haengen(tot);
    m_wahl.laufwerk = hier(g.laufwerk);
    m_wahl.pfad = hier(g.pfad);
    m_wahl.dateiIndex = 0;
    hilfe::Meldungen meldungen;
    QElapsedTimer uhr;
    uhr.start();
    m_d->dateiwahlHerstellen();
    EXPECT_GE(uhr.elapsed(), 1900);
    EXPECT_LT(uhr.elapsed(), 5000);
    EXPECT_EQ(meldungen.texte, QStringList{antwortetNicht(tot)});
    EXPECT_EQ(m_haenger.aufrufe(tot), 1);
    EXPECT_EQ(m_d->txt_Drive1->laufwerk(), QStringLiteral("/"));
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort());
    EXPECT_EQ(m_d->txt_File1->gewaehlt(), -1);
    EXPECT_EQ(m_d->txt_Datei->text(), QStringLiteral("Unbekannt"));

    m_d.emplace(m_wahl, m_zugang);
    uhr.restart();
    m_d->dateiwahlHerstellen();
    EXPECT_LT(uhr.elapsed(), 500);
    EXPECT_EQ(meldungen.texte, (QStringList{antwortetNicht(tot), antwortetNicht(tot)}));
    EXPECT_EQ(m_haenger.aufrufe(tot), 1);
    EXPECT_EQ(m_d->txt_Dir1->pfad(), ort());
}

INSTANTIATE_TEST_SUITE_P(
    Orte, GemerktUndHaengend,
    ::testing::Values(GemerkterHaenger{"Laufwerk", haengend, haengend + QStringLiteral("/bilder"), haengend},
                      GemerkterHaenger{"OrdnerAufAntwortendemLaufwerk", QStringLiteral("/"),
                                       QStringLiteral("%t/unter"), QStringLiteral("%t/unter")}),
    tabelle::NachName{});

// The remembered place's drive is listed although the rule hides it (here:
// below /run), so the next opening can go back there.
class GemerkterOrt : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tabelle.open());
        m_tabelle.write("/dev/vda / ext4 rw 0 0\ntmpfs /run/user/1000 tmpfs rw 0 0\n");
        m_tabelle.flush();
        m_zugang.tabelle = m_tabelle.fileName();
    }
    QTemporaryFile m_tabelle;
    dateizugang::Zugang m_zugang{hilfe::umgebung(QDir::tempPath())};
    Dateiwahl m_wahl;
    std::optional<dlg_Dialog1> m_d;
};

TEST_F(GemerkterOrt, SeinLaufwerkStehtInDerListe) {
    m_wahl.laufwerk = QStringLiteral("/run/user/1000");
    m_wahl.pfad = QStringLiteral("/run/user/1000/bilder");
    m_d.emplace(m_wahl, m_zugang);
    m_d->dateiwahlHerstellen();
    EXPECT_TRUE(m_d->txt_Drive1->wurzeln().contains(QStringLiteral("/run/user/1000")));
}

TEST_F(GemerkterOrt, OhneIhnFehltDasVersteckteLaufwerk) {
    m_d.emplace(m_wahl, m_zugang);
    m_d->dateiwahlHerstellen();
    EXPECT_FALSE(m_d->txt_Drive1->wurzeln().contains(QStringLiteral("/run/user/1000")));
}

// --- The remembered file index --------------------------------------------

struct IndexFall {
    const char* name;
    int index;
    int16_t gemerkt;
};

void PrintTo(const IndexFall& f, std::ostream* os) { *os << f.name; }

class GemerkterIndex : public ::testing::TestWithParam<IndexFall> {};

TEST_P(GemerkterIndex, PasstInSechzehnBitOderKeiner) {
    EXPECT_EQ(Dateiwahl::gemerkterIndex(GetParam().index), GetParam().gemerkt);
}

const IndexFall indexFaelle[] = {
    {"none", -1, -1},
    {"first", 0, 0},
    {"some", 1234, 1234},
    {"last that fits", 32767, 32767},
    {"first that does not fit", 32768, -1},
    {"would wrap to none", 65535, -1},
    {"would wrap to the first", 65536, -1},
    {"seventy thousand", 70000, -1},
    {"largest int", std::numeric_limits<int>::max(), -1},
    {"below none", -2, -1},
};

INSTANTIATE_TEST_SUITE_P(Faelle, GemerkterIndex, ::testing::ValuesIn(indexFaelle),
                         tabelle::NachName{});

}  // namespace
