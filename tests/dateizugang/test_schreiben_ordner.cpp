// The target's folder swapped for another after the walk found it: the
// picture goes into the folder that was checked, or the save is refused as
// the target changed, and the folder put in its place gets nothing.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

#include "dateizugang/zugang.h"
#include "tests/dateizugang/hilfe.h"
#include "tests/tabelle.h"

namespace {

using dateizugang::Speicherung;
using protokoll::Grund;

QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

struct Tausch {
    const char* name;
    const char* schritt;  // the helper's step at which the two folders swap names
    bool zielDa;          // the checked folder holds the target already
    bool gespeichert;     // else refused as the target changed
    bool hart = false;    // the target has a second name: written into itself
};
void PrintTo(const Tausch& t, std::ostream* os) { *os << t.name; }

class OrdnerGetauscht : public ::testing::TestWithParam<Tausch>, protected hilfe::Testordner {
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }
    dateizugang::Zugang m_zugang{hilfe::umgebung(m_tmp.path())};
    hilfe::Haenger m_haenger{m_zugang};
};

TEST_P(OrdnerGetauscht, BildNurImGeprueftenOrdner) {
    const Tausch& t = GetParam();
    // "anders" has a picture of the same name: a write that found the
    // target by its path again would find that one.
    hilfe::anlegen(ort(), {"sub/", "anders/", "anders/bild.bmp"});
    if (t.zielDa) hilfe::anlegen(ort(), {"sub/bild.bmp"});
    if (t.hart) {
        ASSERT_EQ(::link(QFile::encodeName(ort("sub/bild.bmp")).constData(),
                         QFile::encodeName(ort("sub/zweit.bmp")).constData()), 0);
    }
    m_haenger.ersetzenBei(QString::fromUtf8(t.schritt), ort("sub"), QStringLiteral("tausch:") + ort("anders"));
    const QByteArray neu(3000, 'n');

    const Speicherung s = hilfe::schreiben(m_zugang, ort("sub/bild.bmp"), neu);
    // The folder checked is named "anders" now, the other one "sub".
    ASSERT_EQ(m_haenger.schritte(QString::fromUtf8(t.schritt)), 1) << m_haenger.protokoll();
    EXPECT_EQ(lesen(ort("sub/bild.bmp")), QByteArray("anders/bild.bmp")) << m_haenger.protokoll();
    EXPECT_EQ(hilfe::inhalt(ort("sub")), QStringList{QStringLiteral("bild.bmp")});
    if (t.gespeichert) {
        EXPECT_EQ(s.art, Speicherung::gespeichert) << s.warum.nummer << '\n' << m_haenger.protokoll();
        EXPECT_EQ(lesen(ort("anders/bild.bmp")), neu);
        EXPECT_EQ(s.anOrt, t.hart);
    } else {
        EXPECT_EQ(s.art, Speicherung::fehler) << m_haenger.protokoll();
        EXPECT_EQ(s.warum.grund, Grund::zielVeraendert) << s.warum.nummer;
        EXPECT_EQ(lesen(ort("anders/bild.bmp")), t.zielDa ? QByteArray("sub/bild.bmp") : QByteArray("<fehlt>"));
    }
    EXPECT_TRUE(zwischendateien(ort("anders")).isEmpty()) << zwischendateien(ort("anders")).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Schritte, OrdnerGetauscht,
    ::testing::Values(
        // Between the walk's look at the folder and at the target: the
        // folder opened is not the one the walk saw.
        Tausch{"beim Ziel", "ziel", true, false}, Tausch{"beim Ziel neu", "ziel", false, false},
        // Once the folder is held, every step stays in it.
        Tausch{"vor der Zwischendatei", "zwischendatei", true, true},
        Tausch{"beim Schreiben neu", "teil", false, true}, Tausch{"vor dem Umbenennen", "umbenennen", true, true},
        Tausch{"in die Datei selbst", "anOrt", true, true, true}),
    tabelle::NachName{});

}  // namespace
