// The file helper that does not answer, answers slowly or dies: the window's
// event loop keeps turning, the deadline holds, a dead mount is refused by
// its mount, a write that comes back late is discarded, and the next request
// gets a helper that works.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "dateizugang/helferprozess.h"
#include "dateizugang/zugang.h"
#include "tests/dateizugang/hilfe.h"
#include "tests/tabelle.h"

namespace {

using dateizugang::Auflistung;
using dateizugang::Speicherung;

// A start place with a network share "netz" (a mount of its own in the
// table) and a link into it; the file helper is the test one.
class Helfer : public ::testing::Test, protected hilfe::Testordner {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        hilfe::anlegen(m_tmp.path(), {"netz/a/", "netz/b/", "lokal/", "eins.txt"});
        ASSERT_TRUE(QFile::link(ort("netz/b"), ort("lokal/zur_netz")));
        ASSERT_TRUE(m_tabelle.open());
        m_tabelle.write("/dev/vda / ext4 rw 0 0\nsrv:/netz " + ort("netz").toUtf8() + " nfs4 rw 0 0\n");
        m_tabelle.flush();
        m_zugang.tabelle = m_tabelle.fileName();
    }
    // Runs f, counting the turns of a 10 ms timer meanwhile; returns the ms.
    template <class F>
    qint64 mitTakt(F f, int& takte) {
        QTimer takt;
        takte = 0;
        QObject::connect(&takt, &QTimer::timeout, [&takte] { ++takte; });
        takt.start(10);
        QElapsedTimer uhr;
        uhr.start();
        f();
        return uhr.elapsed();
    }

    QTemporaryFile m_tabelle;
    dateizugang::Zugang m_zugang{hilfe::umgebung(m_tmp.path())};
    hilfe::Haenger m_haenger{m_zugang};
};

TEST_F(Helfer, DerNichtAntwortetKostetDieFristUndDieSchleifeLaeuft) {
    m_haenger.haengen(ort("netz"));
    int takte = 0;
    Auflistung p;
    const qint64 ms = mitTakt([&] { p = m_zugang.auflisten(ort("netz/a")); }, takte);
    EXPECT_EQ(p.art, Auflistung::keineAntwort);
    EXPECT_EQ(p.ort, ort("netz"));  // its mount
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 5000);
    // The event loop turned all along (a frozen one would give 0).
    EXPECT_GE(takte, 20);
    // The helper was told it is not needed any more.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_haenger.verlassene() == 1; }, 5000));
}

TEST_F(Helfer, GeschwisterUndElternDesToteEinhaengepunktsOhneNeueWartezeit) {
    m_haenger.haengen(ort("netz/a"));
    ASSERT_EQ(m_zugang.auflisten(ort("netz/a")).art, Auflistung::keineAntwort);

    struct Fall {
        const char* name;
        QString pfad;
    };
    for (const Fall& f : {Fall{"Geschwister", ort("netz/b")}, Fall{"Eltern", ort("netz")},
                          Fall{"tiefer", ort("netz/b/c/d")}}) {
        SCOPED_TRACE(f.name);
        const int vorher = m_haenger.aufrufe(f.pfad);
        QElapsedTimer uhr;
        uhr.start();
        const Auflistung p = m_zugang.auflisten(f.pfad);
        EXPECT_LT(uhr.elapsed(), 500);
        EXPECT_EQ(p.art, Auflistung::keineAntwort);
        EXPECT_EQ(p.ort, ort("netz"));
        EXPECT_EQ(m_haenger.aufrufe(f.pfad), vorher);
    }
    // A link into the share from elsewhere is left out of its listing at
    // once; the listing itself answers.
    QElapsedTimer uhr;
    uhr.start();
    const Auflistung lokal = m_zugang.auflisten(ort("lokal"));
    EXPECT_LT(uhr.elapsed(), 1500);
    EXPECT_EQ(lokal.art, Auflistung::offen);
    EXPECT_TRUE(lokal.inhalt.verzeichnisse.isEmpty());
    EXPECT_EQ(m_haenger.aufrufe(ort("netz/b")), 0);
    // Only the first helper hangs; the one after it served the rest.
    EXPECT_EQ(m_haenger.starts(), 2);

    // Once the check answers, the mount is usable again.
    m_haenger.freigeben();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_zugang.ausstehend(ort("netz")); }, 5000));
    EXPECT_EQ(m_zugang.auflisten(ort("netz/b")).art, Auflistung::offen);
    EXPECT_EQ(m_zugang.auflisten(ort("lokal")).inhalt.verzeichnisse, QStringList{"zur_netz"});
}

TEST_F(Helfer, LangsamerHelferWirdAbgewartet) {
    m_haenger.langsam(120);  // per touch; a few touches stay under the deadline
    int takte = 0;
    Auflistung p;
    const qint64 ms = mitTakt([&] { p = m_zugang.auflisten(ort("netz")); }, takte);
    ASSERT_EQ(p.art, Auflistung::offen);
    EXPECT_EQ(p.inhalt.verzeichnisse, (QStringList{"a", "b"}));
    EXPECT_GE(ms, 120);
    EXPECT_GE(takte, 5);
    EXPECT_FALSE(m_zugang.ausstehend(ort("netz")));
}

// The deadline counts from the last sign of progress, not from the request:
// a folder whose links each take their time opens whole, though all of
// them together take far longer than the deadline.
TEST_F(Helfer, FristZaehltVomLetztenFortschritt) {
    constexpr int links = 6;
    hilfe::anlegen(ort(), {"viele/"});
    for (int i = 0; i < links; ++i) {
        // Each into a folder of its own, so that each is announced.
        const QString ziel = QStringLiteral("ziele/z%1/d").arg(i);
        hilfe::anlegen(ort(), {ziel + QLatin1Char('/')});
        ASSERT_TRUE(QFile::link(ort(ziel), ort(QStringLiteral("viele/l%1").arg(i))));
    }
    m_haenger.langsam(250);  // per touch: about 5 s in all, never 2 s without a word
    QElapsedTimer uhr;
    uhr.start();
    const Auflistung p = m_zugang.auflisten(ort("viele"));
    const qint64 ms = uhr.elapsed();
    ASSERT_EQ(p.art, Auflistung::offen) << p.ort.toStdString();
    EXPECT_FALSE(p.unvollstaendig) << "cut short at " << p.haengt.toStdString() << " after " << ms << " ms";
    EXPECT_EQ(p.inhalt.verzeichnisse.size(), links) << p.inhalt.verzeichnisse.join(' ').toStdString();
    EXPECT_GT(ms, 2 * dateizugang::antwortFrist.count());
    EXPECT_FALSE(m_zugang.ausstehend(ort("viele")));
}

TEST_F(Helfer, GestorbenerHelferWirdErsetzt) {
    m_haenger.sterben(ort("netz/a"));
    const Auflistung tot = m_zugang.auflisten(ort("netz/a"));
    EXPECT_EQ(tot.art, Auflistung::fehler);
    EXPECT_EQ(tot.warum.quelle, dateizugang::Ursache::Quelle::helferEnde);
    EXPECT_FALSE(m_zugang.ausstehend(ort("netz")));
    // The next request gets a new helper, and it answers.
    const Auflistung weiter = m_zugang.auflisten(ort());
    ASSERT_EQ(weiter.art, Auflistung::offen);
    EXPECT_EQ(weiter.inhalt.dateien, QStringList{"eins.txt"});
    EXPECT_EQ(m_haenger.starts(), 2);
}

TEST_F(Helfer, SchreibenDasNichtAntwortetWirdVerworfen) {
    m_haenger.zwischendateiHaengen();
    const QByteArray daten(300000, 'x');
    int takte = 0;
    Speicherung s;
    const qint64 ms = mitTakt([&] { s = hilfe::schreiben(m_zugang, ort("Bild.bmp"), daten); }, takte);
    EXPECT_EQ(s.art, Speicherung::keineAntwort);
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 5000);
    EXPECT_GE(takte, 20);
    // The temporary file hangs about while the medium does not answer...
    EXPECT_EQ(zwischendateien().size(), 1);
    EXPECT_FALSE(QFile::exists(ort("Bild.bmp")));

    // ...and when it answers late, the write is discarded: nothing is saved.
    m_haenger.freigeben();
    ASSERT_TRUE(QTest::qWaitFor([&] { return zwischendateien().isEmpty(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_zugang.ausstehend(ort()); }, 5000));
    EXPECT_FALSE(QFile::exists(ort("Bild.bmp")));
}

// A write given up while it still has parts to go stops after the part in
// hand, instead of putting the rest of the picture on a medium that is slow
// enough to have been given up.
TEST_F(Helfer, AufgegebenesSchreibenHoertNachDemTeilAuf) {
    m_haenger.zwischendateiHaengen();
    const QByteArray daten(5 * 1024 * 1024, 'v');
    EXPECT_EQ(hilfe::schreiben(m_zugang, ort("Gross.bmp"), daten).art, Speicherung::keineAntwort);
    const QStringList zwischen = zwischendateien();
    ASSERT_EQ(zwischen.size(), 1);
    const QString pfad = ort(zwischen.front());
    const int beruehrt = m_haenger.aufrufe(pfad);
    m_haenger.freigeben();
    ASSERT_TRUE(QTest::qWaitFor([&] { return zwischendateien().isEmpty(); }, 5000));
    EXPECT_EQ(m_haenger.aufrufe(pfad), beruehrt) << "it went on with the next part";
    EXPECT_FALSE(QFile::exists(ort("Gross.bmp")));
}

TEST_F(Helfer, HaengerBeimUmbenennenIstUngewiss) {
    hilfe::anlegen(ort(), {"Bild.bmp"});
    m_haenger.beimZweitenMalHaengen(ort("Bild.bmp"));
    const QByteArray neu(1000, 'y');
    const Speicherung s = hilfe::schreiben(m_zugang, ort("Bild.bmp"), neu);
    EXPECT_EQ(s.art, Speicherung::ungewiss);
    // It had been told to put the file in place: when the medium answers,
    // the new picture stands there whole, and nothing else is left.
    ASSERT_TRUE(m_zugang.ausstehend(ort("Bild.bmp")));
    m_haenger.freigeben();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_zugang.ausstehend(ort("Bild.bmp")); }, 5000));
    QFile f(ort("Bild.bmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), neu);
    EXPECT_TRUE(zwischendateien().isEmpty());
}

TEST_F(Helfer, SchreibenGelingtInTeilenMitFortschritt) {
    // Each part of the picture answers on its own: a slow medium that keeps
    // going is not a dead one, though the whole takes longer than the deadline.
    m_haenger.langsam(300);
    const QByteArray daten(5 * 1024 * 1024 + 17, 'z');
    QElapsedTimer uhr;
    uhr.start();
    const Speicherung s = hilfe::schreiben(m_zugang, ort("Gross.bmp"), daten);
    ASSERT_EQ(s.art, Speicherung::gespeichert) << s.warum.nummer;
    EXPECT_GT(uhr.elapsed(), dateizugang::antwortFrist.count());
    QFile f(ort("Gross.bmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), daten);
    EXPECT_TRUE(zwischendateien().isEmpty());
}

// A link to a picture is followed: the picture it leads to is replaced and
// the link stays; the new file keeps the old one's permissions, not its
// special bits.
TEST_F(Helfer, SchreibenUeberEinenLinkErsetztSeinZiel) {
    hilfe::anlegen(ort(), {"bilder/", "bilder/echt.bmp"});
    ASSERT_TRUE(QFile::link(ort("bilder/echt.bmp"), ort("link.bmp")));
    ASSERT_EQ(::chmod(QFile::encodeName(ort("bilder/echt.bmp")).constData(), 04750), 0);
    const QByteArray neu(2000, 'n');
    const Speicherung s = hilfe::schreiben(m_zugang, ort("link.bmp"), neu);
    ASSERT_EQ(s.art, Speicherung::gespeichert) << s.warum.nummer;
    EXPECT_EQ(QFileInfo(ort("link.bmp")).symLinkTarget(), ort("bilder/echt.bmp"));
    QFile f(ort("bilder/echt.bmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), neu);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ort("bilder/echt.bmp")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_TRUE(zwischendateien().isEmpty());
    EXPECT_TRUE(zwischendateien(ort("bilder")).isEmpty());
}

// The wait turns the event loop; what runs there and asks the file access
// again is refused at once, and the request waited for gets its own answer.
TEST_F(Helfer, AnfrageWaehrendEinerAnderenWirdAbgewiesen) {
    m_haenger.langsam(150);
    Speicherung schreiben;
    Auflistung pruefen;
    bool gelaufen = false;
    QTimer::singleShot(50, [&] {
        schreiben = hilfe::schreiben(m_zugang, ort("Bild.bmp"), QByteArray(10, 'x'));
        pruefen = m_zugang.auflisten(ort());
        gelaufen = true;
    });
    const Auflistung aussen = m_zugang.auflisten(ort("netz"));
    ASSERT_TRUE(gelaufen);
    EXPECT_EQ(schreiben.art, Speicherung::fehler);
    EXPECT_EQ(schreiben.warum.quelle, dateizugang::Ursache::Quelle::beschaeftigt);
    EXPECT_EQ(pruefen.art, Auflistung::fehler);
    EXPECT_EQ(pruefen.warum.quelle, dateizugang::Ursache::Quelle::beschaeftigt);
    ASSERT_EQ(aussen.art, Auflistung::offen);
    EXPECT_EQ(aussen.inhalt.verzeichnisse, (QStringList{"a", "b"}));
    EXPECT_FALSE(QFile::exists(ort("Bild.bmp")));
    EXPECT_TRUE(zwischendateien().isEmpty());
    // Afterwards it answers again.
    m_haenger.langsam(0);
    EXPECT_EQ(hilfe::schreiben(m_zugang, ort("Bild.bmp"), QByteArray(10, 'x')).art, Speicherung::gespeichert);
}

// A helper that ended between two requests, before the event loop noticed,
// is replaced before the next request is sent to it.
TEST_F(Helfer, UnbemerktBeendeterHelferWirdVorDerAnfrageErsetzt) {
    ASSERT_EQ(m_zugang.auflisten(ort()).art, Auflistung::offen);
    const pid_t alt = m_zugang.helferPid();
    ASSERT_GT(alt, 0);
    ASSERT_EQ(::kill(alt, SIGKILL), 0);
    // Waited for without the event loop: ended ("Z") is all there is to see.
    const QString stand = QStringLiteral("/proc/%1/stat").arg(alt);
    QElapsedTimer uhr;
    uhr.start();
    for (;;) {
        QFile f(stand);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (f.readAll().contains(") Z ")) break;
        ASSERT_LT(uhr.elapsed(), 5000);
        ::usleep(2000);
    }
    const Auflistung p = m_zugang.auflisten(ort());
    ASSERT_EQ(p.art, Auflistung::offen) << p.warum.nummer;
    EXPECT_EQ(p.inhalt.dateien, QStringList{"eins.txt"});
    EXPECT_NE(m_zugang.helferPid(), alt);
}

// A request for a helper that has gone fails there, and does not end the
// program with SIGPIPE (under ctest SIGPIPE ends a process).
TEST(Helferprozess, AnfrageAnEinenBeendetenIstKeinAbsturz) {
    int fehler = -1;
    auto h = dateizugang::Helferprozess::starten({QStringLiteral("/bin/true")}, -1, fehler);
    ASSERT_TRUE(h);
    EXPECT_EQ(fehler, 0);
    const QString stand = QStringLiteral("/proc/%1/stat").arg(h->pid());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile f(stand);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains(") Z ");
        },
        5000));
    h->senden(protokoll::Oeffnen{"/", false, true, "", {}, {}});
    EXPECT_TRUE(h->tot());
}

// A helper let go, or left behind and answering late, ends on its own and
// is collected without waiting for another request, so no ended process is
// left behind for the rest of the session.
TEST_F(Helfer, EntlassenerHelferWirdEingesammelt) {
    // Gone: neither running nor an ended process waiting to be collected.
    const auto weg = [](pid_t p) { return !QFile::exists(QStringLiteral("/proc/%1").arg(p)); };
    ASSERT_EQ(m_zugang.auflisten(ort()).art, Auflistung::offen);
    const pid_t entlassen = m_zugang.helferPid();
    ASSERT_GT(entlassen, 0);
    m_zugang.helferSetzen({hilfe::testhelfer(), QStringLiteral("--steuer"), m_haenger.steuerOrt()});
    EXPECT_TRUE(QTest::qWaitFor([&] { return weg(entlassen); }, 5000)) << "the helper let go was not collected";

    ASSERT_EQ(m_zugang.auflisten(ort()).art, Auflistung::offen);
    const pid_t verlassen = m_zugang.helferPid();
    m_haenger.haengen(ort("netz"));
    ASSERT_EQ(m_zugang.auflisten(ort("netz")).art, Auflistung::keineAntwort);
    m_haenger.freigeben();
    EXPECT_TRUE(QTest::qWaitFor([&] { return weg(verlassen); }, 5000)) << "the helper left behind was not collected";
    EXPECT_FALSE(m_zugang.ausstehend(ort("netz")));
}

}  // namespace
