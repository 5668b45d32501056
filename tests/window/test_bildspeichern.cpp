#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

#include "control/haupt_mod.h"
#include "tests/save/hilfe.h"
#include "mainwindow/zorbel2.h"
#include "tests/window/programm.h"
#include "save/dateiwahl.h"
#include "save/dlg_dialog1.h"
#include "save/verzeichnisliste.h"
#include "view/leinwand.h"
#include "view/skala.h"

namespace {

const QString kopf = QStringLiteral("Das Bild konnte nicht gespeichert werden:\n");

class BildSpeichern : public MitProgramm {
protected:
    void SetUp() override {
        MitProgramm::SetUp();
        bildMalen();
        m_bild = fenster().pct01->bild().copy();
    }
    // Marks a rectangle over the middle of the view.
    void markieren() {
        const auto& a = skala().ansicht;
        skala().rahmenZiehen(static_cast<float>(a[0] + (a[1] - a[0]) / 4),
                            static_cast<float>(a[2] + (a[3] - a[2]) / 4), -1);
        skala().rahmenZiehen(static_cast<float>(a[1] - (a[1] - a[0]) / 4),
                            static_cast<float>(a[3] - (a[3] - a[2]) / 4), 0);
        ASSERT_EQ(skala().rahmenGezeichnet, -1);
        ASSERT_NE(fenster().pct01->bild(), m_bild) << "Der Rahmen ist nicht zu sehen.";
    }
    // Saves through a dialog whose label shows ziel, as its OK does.
    void speichernNach(const QString& ziel) {
        dlg_Dialog1 dialog(programm.dateiwahl, programm.zugang, &fenster());
        dialog.lbl_datei->setText(ziel);
        programm.bildSpeichern(dialog);
        EXPECT_EQ(dialog.dateiPfad, ziel);
    }
    QImage m_bild;  // the canvas before marking
};

TEST_F(BildSpeichern, OkSchreibtDieLeinwandOhneRahmenAlsBitmap) {
    markieren();
    hilfe::anlegen(ort(), {"Bild.BMP"});  // an older file of that name is replaced
    hilfe::Meldungen meldungen;
    QString gezeigt;
    speichernMit([&](dlg_Dialog1* d) {
        d->ortOeffnen(ort());
        d->txt_Datei->setText(QStringLiteral("Bild"));
        gezeigt = d->lbl_datei->text();
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });

    EXPECT_TRUE(meldungen.texte.isEmpty()) << meldungen.texte.join("|").toStdString();
    EXPECT_EQ(gezeigt, ort("Bild.BMP"));
    EXPECT_EQ(hilfe::inhalt(ort()), QStringList{"Bild.BMP"});  // no temporary left over

    QImageReader leser(ort("Bild.BMP"));
    EXPECT_EQ(leser.format(), QByteArray("bmp"));
    const QImage datei = leser.read();
    ASSERT_FALSE(datei.isNull()) << leser.errorString().toStdString();

    const zorbel2& f = fenster();
    const QSize innen(f.pct01->width() - 2 * Leinwand::rand, f.pct01->height() - 2 * Leinwand::rand);
    EXPECT_EQ(datei.size(), innen);
    EXPECT_EQ(datei.convertToFormat(QImage::Format_RGB32), m_bild);

    // The rectangle stays erased: Restart would resume, not zoom.
    EXPECT_EQ(skala().rahmenGezeichnet, 0);
    EXPECT_EQ(fenster().pct01->bild(), m_bild);
    EXPECT_EQ(programm.dateiwahl.pfad, ort());
}

struct Fehlschlag {
    const char* name;
    bool nurOhneRoot;                            // permissions do not stop root
    std::function<QString(const QString&)> ziel;  // from the temporary directory
    const char* grund;                           // empty: the system's own text
};
void PrintTo(const Fehlschlag& f, std::ostream* os) { *os << f.name; }

class Fehlschlaege : public BildSpeichern, public ::testing::WithParamInterface<Fehlschlag> {};

TEST_P(Fehlschlaege, MeldenPfadUndGrundUndHinterlassenNichts) {
    const Fehlschlag& f = GetParam();
    if (f.nurOhneRoot && geteuid() == 0) GTEST_SKIP() << "root schreibt trotzdem";
    markieren();
    hilfe::anlegen(ort(), {"datei.txt", "nurlesen/"});
    QFile::setPermissions(ort("nurlesen"), QFile::ReadOwner | QFile::ExeOwner);
    const QString ziel = f.ziel(ort());
    const QString ordner = QFileInfo(ziel).absolutePath();
    // /proc gains and loses process directories on its own; those are not
    // what a save could leave behind.
    auto eintraege = [&ordner] {
        QStringList l = hilfe::inhalt(ordner);
        l.removeIf([](const QString& n) {
            bool zahl = false;
            n.toLongLong(&zahl);
            return zahl;
        });
        return l;
    };
    const QStringList vorher = eintraege();

    hilfe::Meldungen meldungen;
    speichernNach(ziel);
    QFile::setPermissions(ort("nurlesen"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_EQ(meldungen.texte.size(), 1);
    const QString& text = meldungen.texte[0];
    EXPECT_TRUE(text.startsWith(kopf + ziel + "\n")) << text.toStdString();
    const QString grund = text.mid(kopf.size() + ziel.size() + 1);
    if (*f.grund) EXPECT_EQ(grund, QString::fromUtf8(f.grund));
    else EXPECT_FALSE(grund.trimmed().isEmpty());
    EXPECT_FALSE(QFileInfo(ziel).isFile());
    EXPECT_EQ(eintraege(), vorher);
    EXPECT_EQ(skala().rahmenGezeichnet, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Schreiben, Fehlschlaege,
    ::testing::Values(
        Fehlschlag{"fehlendesVerzeichnis", false,
                   [](const QString& t) { return t + "/nichtda/Bild.BMP"; },
                   "Das Verzeichnis gibt es nicht."},
        Fehlschlag{"DateiStattVerzeichnis", false,
                   [](const QString& t) { return t + "/datei.txt/Bild.BMP"; },
                   "Das Verzeichnis gibt es nicht."},
        // The kernel's directory takes no new files, not even from root.
        Fehlschlag{"Kernverzeichnis", false, [](const QString&) { return QStringLiteral("/proc/Bild.BMP"); },
                   ""},
        Fehlschlag{"schreibgeschuetzt", true,
                   [](const QString& t) { return t + "/nurlesen/Bild.BMP"; },
                   "Das Verzeichnis ist schreibgeschützt."},
        Fehlschlag{"NameIstVerzeichnis", false,
                   [](const QString& t) { return t + "/nurlesen"; },
                   "Unter diesem Namen gibt es schon ein Verzeichnis."},
        // A pipe of that name stays a pipe: a reader at its other end would
        // otherwise get the picture, or the pipe would be gone.
        Fehlschlag{"NameIstFIFO", false,
                   [](const QString& t) {
                       const QString p = t + "/rohr.bmp";
                       EXPECT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0);
                       return p;
                   },
                   "Unter diesem Namen gibt es schon eine benannte Pipe (FIFO), keine Bilddatei. Es "
                   "wird nicht ersetzt."}),
    [](const auto& info) { return std::string(info.param.name); });

// Stands for a full disk: writes of the file helper pid past a few
// kilobytes fail, for root too (the helper takes the signal for an error).
class Dateigroessengrenze {
public:
    Dateigroessengrenze(pid_t pid, rlim_t bytes) : m_pid(pid) {
        rlimit neu{bytes, RLIM_INFINITY};
        m_gesetzt = pid > 0 && ::prlimit(pid, RLIMIT_FSIZE, &neu, &m_alt) == 0;
        EXPECT_TRUE(m_gesetzt);
    }
    ~Dateigroessengrenze() {
        if (m_gesetzt) ::prlimit(m_pid, RLIMIT_FSIZE, &m_alt, nullptr);
    }

private:
    pid_t m_pid;
    rlimit m_alt{};
    bool m_gesetzt = false;
};

TEST_F(BildSpeichern, AbgebrochenesUeberschreibenLaesstDieAlteDateiHeil) {
    hilfe::anlegen(ort(), {"Bild.BMP"});
    QFile alt(ort("Bild.BMP"));
    ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
    const QByteArray inhaltVorher = alt.readAll();
    alt.close();

    hilfe::Meldungen meldungen;
    const QString ziel = ort("Bild.BMP");
    {
        Dateigroessengrenze grenze(programm.zugang.helferPid(), 4096);
        speichernNach(ziel);
    }
    ASSERT_EQ(meldungen.texte.size(), 1);
    EXPECT_TRUE(meldungen.texte[0].startsWith(kopf + ziel + "\n"));
    ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
    EXPECT_EQ(alt.readAll(), inhaltVorher);
    EXPECT_EQ(hilfe::inhalt(ort()), QStringList{"Bild.BMP"});

    // Without the limit the same call replaces it with the whole picture.
    speichernNach(ziel);
    EXPECT_EQ(meldungen.texte.size(), 1);
    EXPECT_EQ(QImage(ziel).convertToFormat(QImage::Format_RGB32), m_bild);
}

TEST_F(BildSpeichern, FehlschlagBeiOkSchliesstTrotzdemUndMerkt) {
    hilfe::anlegen(ort(), {"unter/"});
    hilfe::Meldungen meldungen;
    speichernMit([&](dlg_Dialog1* d) {
        d->ortOeffnen(ort("unter"));
        d->txt_Datei->setText(QStringLiteral("fehlt/Bild"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    ASSERT_EQ(meldungen.texte.size(), 1);
    EXPECT_EQ(meldungen.texte[0],
              kopf + ort("unter/fehlt/Bild.BMP") + "\nDas Verzeichnis gibt es nicht.");
    EXPECT_FALSE(dialogLebt());
    EXPECT_EQ(programm.dateiwahl.pfad, ort("unter"));
    EXPECT_TRUE(hilfe::inhalt(ort("unter")).isEmpty());
}

}  // namespace

namespace {

// The medium stops answering while the picture is written: the window keeps
// turning, the message says the picture was not saved, the dialog closes,
// the canvas keeps the picture, and the write that comes back late leaves
// nothing behind.
TEST_F(BildSpeichern, DatentraegerDerNichtAntwortetVerliertNichts) {
    markieren();
    hilfe::Haenger haenger(programm.zugang);
    haenger.zwischendateiHaengen();
    hilfe::Meldungen meldungen;
    int takte = 0;
    QTimer takt;
    QObject::connect(&takt, &QTimer::timeout, [&takte] { ++takte; });
    takt.start(10);
    QElapsedTimer uhr;
    uhr.start();
    speichernMit([&](dlg_Dialog1* d) {
        d->ortOeffnen(ort());
        d->txt_Datei->setText(QStringLiteral("Bild"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    const qint64 ms = uhr.elapsed();
    takt.stop();

    EXPECT_EQ(meldungen.texte,
              QStringList{kopf + ort("Bild.BMP") +
                          QString::fromUtf8("\nDer Datenträger antwortet nicht. Das Bild ist nicht "
                                            "gespeichert worden; es bleibt auf der Zeichenfläche "
                                            "und lässt sich an anderer Stelle speichern.")});
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 10000);
    EXPECT_GE(takte, 20) << "the event loop stood still during the write";
    EXPECT_FALSE(dialogLebt());
    EXPECT_EQ(fenster().pct01->bild(), m_bild);
    EXPECT_EQ(skala().rahmenGezeichnet, 0);
    EXPECT_FALSE(QFile::exists(ort("Bild.BMP")));

    // When the medium answers after all, its write is thrown away...
    haenger.freigeben();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hilfe::inhalt(ort()).isEmpty(); }, 5000))
        << hilfe::inhalt(ort()).join(' ').toStdString();
    // ...and the picture still on the canvas can be saved.
    speichernNach(ort("Wieder.BMP"));
    EXPECT_EQ(meldungen.texte.size(), 1);
    EXPECT_EQ(QImage(ort("Wieder.BMP")).convertToFormat(QImage::Format_RGB32), m_bild);
}

}  // namespace
