// How the program starts its file helper and hears how it ended: it runs the
// executable it opened when it started (a package upgrade meanwhile changes
// nothing), a helper that never greets is a failure of the file access and
// marks no disk, and a helper's last words and its end by a signal or a
// status other than 0 reach standard error.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

#include "dateizugang/protokoll/protokoll.h"
#include "dateizugang/zugang.h"
#include "tests/dateizugang/hilfe.h"
#include "tests/tabelle.h"

namespace {

using dateizugang::Auflistung;
using dateizugang::Speicherung;
using dateizugang::Ursache;

bool beendet(pid_t pid) {
    QFile stand(QStringLiteral("/proc/%1/stat").arg(pid));
    // Gone (collected) or a zombie.
    return !stand.open(QIODevice::ReadOnly) || stand.readAll().contains(") Z ");
}

class Helferstart : public ::testing::Test, protected hilfe::Testordner {
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }
};

// As the package manager installs a new version: the new file is written
// beside the old one and renamed over it. Here the new one cannot even
// greet, so only the old one saves.
TEST_F(Helferstart, NachEinerAktualisierungStartetDerHelferDesProgramms) {
    ASSERT_TRUE(QDir(ort()).mkpath(QStringLiteral("libexec")));
    const QString installiert = ort("libexec/varnoth-datei");
    ASSERT_TRUE(QFile::copy(hilfe::umgebung(ort()).helfer.first(), installiert));
    dateizugang::Umgebung umgebung = hilfe::umgebung(ort());
    umgebung.helfer = {installiert};
    dateizugang::Zugang zugang{umgebung};

    const QString neu = ort("libexec/.varnoth-datei.dpkg-new");
    {
        QFile f(neu);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 7\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(neu).constData(), 0755), 0);
    ASSERT_EQ(::rename(QFile::encodeName(neu).constData(), QFile::encodeName(installiert).constData()), 0);

    const Speicherung s = hilfe::schreiben(zugang, ort("bild.bmp"), QByteArray("neu"));
    ASSERT_EQ(s.art, Speicherung::gespeichert) << "source " << static_cast<int>(s.warum.quelle);

    // A helper that ends is replaced by one of the same file again.
    const pid_t erster = zugang.helferPid();
    ASSERT_GT(erster, 0);
    ASSERT_EQ(::kill(erster, SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return beendet(erster); }, 5000));
    const Auflistung a = zugang.auflisten(ort());
    EXPECT_EQ(a.art, Auflistung::offen) << "source " << static_cast<int>(a.warum.quelle);
    EXPECT_EQ(a.inhalt.dateien, QStringList{"bild.bmp"});
    EXPECT_NE(zugang.helferPid(), erster);
}

// One that takes its requests and never says a word: the file access does
// not work, and no place is refused for it.
TEST_F(Helferstart, DerNieGruesstIstEinFehlerDesDateizugriffs) {
    dateizugang::Zugang zugang{hilfe::umgebung(ort())};
    zugang.helferSetzen({QStringLiteral("/bin/sleep"), QStringLiteral("10")});
    const Speicherung s = hilfe::schreiben(zugang, ort("bild.bmp"), QByteArray("neu"));
    EXPECT_EQ(s.art, Speicherung::fehler);
    EXPECT_EQ(s.warum.quelle, Ursache::Quelle::helferOhneGruss);
    EXPECT_FALSE(zugang.ausstehend(ort()));
    EXPECT_FALSE(zugang.ausstehend(ort("bild.bmp")));
    EXPECT_FALSE(QFile::exists(ort("bild.bmp")));
}

// A helper that greets as it should, then answers a listing with what makes
// no listing: it is not believed, nothing waits for the deadline, and no
// empty place is shown.
struct FalscheAntwort {
    const char* name;
    std::vector<protokoll::Nachricht> antworten;
};
void PrintTo(const FalscheAntwort& f, std::ostream* os) { *os << f.name; }

// A greeting and then worte, for the fake helper to say.
std::string nachDemGruss(const std::vector<protokoll::Nachricht>& worte) {
    std::string bytes = protokoll::verpacken(protokoll::Hallo{std::string(protokoll::baukennung())});
    for (const protokoll::Nachricht& n : worte) protokoll::verpacken(n, bytes);
    return bytes;
}

void schreibenNach(const QString& pfad, const std::string& bytes) {
    QFile datei(pfad);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    ASSERT_EQ(datei.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// Entries whose list holds these bytes (kind, name, 0 each).
protokoll::Eintraege eintraege(std::string liste) {
    protokoll::Eintraege e{"/", {}};
    e.liste.bytes() = std::move(liste);
    return e;
}

class FalscheAntwortAufAuflistung : public Helferstart, public ::testing::WithParamInterface<FalscheAntwort> {};

TEST_P(FalscheAntwortAufAuflistung, BeendetDenHelfer) {
    schreibenNach(ort("antworten"), nachDemGruss(GetParam().antworten));
    dateizugang::Zugang zugang{hilfe::umgebung(ort())};
    zugang.helferSetzen({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                         QStringLiteral("cat '%1'; exec sleep 10").arg(ort("antworten"))});
    QElapsedTimer uhr;
    uhr.start();
    const Auflistung a = zugang.auflisten(ort());
    EXPECT_LT(uhr.elapsed(), dateizugang::antwortFrist.count());
    EXPECT_EQ(a.art, Auflistung::fehler) << "seen " << static_cast<int>(a.art) << " at " << a.ort.toStdString()
                                         << " with " << a.inhalt.dateien.join(u',').toStdString();
    EXPECT_EQ(a.warum.quelle, Ursache::Quelle::helferEnde);
    EXPECT_FALSE(zugang.ausstehend(ort()));
}

INSTANTIATE_TEST_SUITE_P(
    Arten, FalscheAntwortAufAuflistung,
    ::testing::Values(
        FalscheAntwort{"Bereit, was nur ein Schreiben bekommt", {protokoll::Bereit{}}},
        FalscheAntwort{"Fertig ohne Eintraege", {protokoll::Fertig{}}},
        // Believed, the refusal would come back as the file system's.
        FalscheAntwort{"ein Wort nach dem Schluss", {protokoll::Fehler{EACCES, {}, {}}, protokoll::Fertig{}}},
        FalscheAntwort{"Namensliste ohne Ende", {eintraege("fbild.bmp"), protokoll::Fertig{}}},
        FalscheAntwort{"unbekannte Eintragsart", {eintraege(std::string("xbild.bmp\0", 10)), protokoll::Fertig{}}}),
    tabelle::NachName{});

// A word that comes after a request has ended, before the next is sent: a
// stray Fertig must not report the next write as saved. The fake helper
// answers a listing, says Fertig once more when told (the file "weiter"),
// and marks when that is on its way.
TEST_F(Helferstart, EinWortZwischenZweiAnfragenBeendetDenHelfer) {
    schreibenNach(ort("antworten"), nachDemGruss({eintraege(std::string("fbild.bmp\0", 10)), protokoll::Fertig{}}));
    schreibenNach(ort("nachzuegler"), protokoll::verpacken(protokoll::Fertig{}));
    dateizugang::Zugang zugang{hilfe::umgebung(ort())};
    // Only the first helper gets the go; any later one waits (at most 5 s).
    zugang.helferSetzen({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                         QStringLiteral("cd '%1' && cat antworten && for i in $(seq 500); do "
                                        "rm weiter 2>/dev/null && cat nachzuegler && touch gesagt && break; "
                                        "sleep 0.01; done; exec sleep 10")
                             .arg(ort())});
    const Auflistung a = zugang.auflisten(ort());
    ASSERT_EQ(a.art, Auflistung::offen) << "source " << static_cast<int>(a.warum.quelle);
    EXPECT_EQ(a.inhalt.dateien, QStringList{"bild.bmp"});
    const pid_t erster = zugang.helferPid();

    schreibenNach(ort("weiter"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ort("gesagt")); }, 10000));
    const Speicherung s = hilfe::schreiben(zugang, ort("bild.bmp"), QByteArray("neu"));
    EXPECT_NE(s.art, Speicherung::gespeichert);
    EXPECT_NE(zugang.helferPid(), erster) << "the helper that spoke out of turn was asked again";
}

struct Ende {
    const char* name;
    const char* skript;   // for /bin/sh -c
    const char* gesagt;   // what standard error must hold, {pid} its process id
};
void PrintTo(const Ende& e, std::ostream* os) { *os << e.name; }

class HelferEndet : public Helferstart, public ::testing::WithParamInterface<Ende> {};

TEST_P(HelferEndet, StandardfehlerSagtWie) {
    dateizugang::Zugang zugang{hilfe::umgebung(ort())};
    zugang.helferSetzen({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromUtf8(GetParam().skript)});
    testing::internal::CaptureStderr();
    // Started without waiting, so its process id is known.
    zugang.vorabPruefen(ort());
    const pid_t pid = zugang.helferPid();
    const Auflistung a = zugang.auflisten(ort());
    const bool gesammelt = pid > 0 && QTest::qWaitFor([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }, 5000);
    const std::string fehlerausgabe = testing::internal::GetCapturedStderr();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(gesammelt) << "process " << pid << " was not collected";
    EXPECT_EQ(a.art, Auflistung::fehler);
    EXPECT_EQ(a.warum.quelle, Ursache::Quelle::helferEnde);
    std::string gesagt = GetParam().gesagt;
    gesagt.replace(gesagt.find("{pid}"), 5, std::to_string(pid));
    EXPECT_NE(fehlerausgabe.find(gesagt), std::string::npos) << "wanted: " << gesagt << "\nseen:\n" << fehlerausgabe;
}

INSTANTIATE_TEST_SUITE_P(
    Arten, HelferEndet,
    ::testing::Values(Ende{"mit Status", "echo letzte Worte >&2; exit 3",
                           "varnoth: Datei-Helfer (Prozess {pid}) mit Status 3 beendet\n"},
                      Ende{"Worte auf dem Standardfehler", "echo letzte Worte >&2; exit 3",
                           "varnoth-datei[{pid}]: letzte Worte\n"},
                      Ende{"durch Signal", "kill -KILL $$",
                           "varnoth: Datei-Helfer (Prozess {pid}) durch Signal 9 (SIGKILL) beendet\n"}),
    tabelle::NachName{});

}  // namespace
