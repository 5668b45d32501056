// The commands through their buttons: what each keeps and what it renews.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <ostream>

#include "engine/lauf.h"
#include "engine/fraktal.h"
#include "tests/tabelle.h"
#include "tests/window/fenster_hilfe.h"
#include "view/leinwand.h"
#include "view/skala.h"

namespace {

// X' = a, Y' = b from (0, 0): the run draws exactly two pixels, so where a
// run draws shows which parameters and which view it uses.
QStringList fixpunkt(double a, double b, double zoom) {
    QStringList t(14, QStringLiteral("0"));
    t[0] = QString::number(a);
    t[8] = QString::number(b);
    t[12] = QStringLiteral("2");
    t[13] = QString::number(zoom);
    return t;
}

// Fresh views on the 400-pixel canvas of the 800 x 600 screen, by hand:
// half of 400 pixels times the zoom on each side of the origin.
const skala::Bereich ansicht01{-20, 20, -20, 20};   // zoom 0.1
const skala::Bereich ansicht02{-40, 40, -40, 40};   // zoom 0.2

// Everything a command may change, taken at one moment.
struct Schnappschuss {
    QImage bild;
    QStringList grenzen;
    skala::Bereich ansicht, rahmen;
    int16_t laeuft, rahmenGezeichnet;
    std::array<bool, 7> freigaben;
    QString hinweis;
    std::array<double, 14> faktor, eingabe;
    double xn, yn;
};

// A refusal while stopped with a marking changes nothing at all: picture and
// marking, view and bounds, state and buttons, parameters and orbit.
void erwarteUnveraendertImHalt(const Schnappschuss& vorher, const Schnappschuss& nachher) {
    EXPECT_EQ(nachher.bild, vorher.bild) << "marking erased or canvas changed";
    EXPECT_EQ(nachher.grenzen, vorher.grenzen);
    EXPECT_EQ(nachher.ansicht, vorher.ansicht);
    EXPECT_EQ(nachher.rahmen, vorher.rahmen);
    EXPECT_EQ(nachher.laeuft, 0);
    EXPECT_EQ(nachher.rahmenGezeichnet, -1);
    EXPECT_EQ(nachher.freigaben, vorher.freigaben);
    EXPECT_EQ(nachher.hinweis, vorher.hinweis);
    EXPECT_EQ(nachher.faktor, vorher.faktor);
    EXPECT_EQ(nachher.eingabe, vorher.eingabe);
    EXPECT_EQ(nachher.xn, vorher.xn);
}

// The window fixture with what these tests read off the program.
class MitBefehlen : public hilfe::MitFenster {
protected:
    bool gezeichnetBei(const QImage& b, double x, double y) {
        const Abbildung a = fenster().pct01->abbildung();
        const double px = a.pixelX(static_cast<float>(x)), py = a.pixelY(static_cast<float>(y));
        if (!(px >= 0 && px < b.width() && py >= 0 && py < b.height())) return false;
        return b.pixel(static_cast<int>(px), static_cast<int>(py)) != Leinwand::hintergrund().rgb();
    }

    // The four bound fields show the view to 15 significant digits.
    testing::AssertionResult zeigtGrenzen(const skala::Bereich& b) {
        for (int i = 0; i < 4; ++i) {
            const QLineEdit* feld = fenster().txt_text1[i];
            const QString t = feld->text();
            if (feld->cursorPosition() != 0)
                return testing::AssertionFailure()
                       << "txt_text1(" << i << ") scrolled to its end: " << t.toStdString();
            bool ok = false;
            const double v = QLocale().toDouble(t, &ok);
            if (!ok || std::fabs(v - b[i]) > 1e-14 * std::max(1.0, std::fabs(b[i])))
                return testing::AssertionFailure()
                       << "txt_text1(" << i << ") = \"" << t.toStdString() << "\", view " << b[i];
        }
        return testing::AssertionSuccess();
    }

    void anhaltenUndWarten() {
        klick(Befehl::Anhalten);
        ASSERT_TRUE(bisGestoppt());
    }

    // Starts a run and stops it once it has drawn a few batches.
    void laufenUndAnhalten() {
        klick(Befehl::Neustart);
        ASSERT_TRUE(stapelAbwarten(5));
        anhaltenUndWarten();
    }

    void ziehen(QPoint von, QPoint bis) {
        mausRunter(innen(von.x(), von.y()), Qt::LeftButton);
        mausZiehen(innen(bis.x(), bis.y()), Qt::LeftButton);
        mausLos(innen(bis.x(), bis.y()), Qt::LeftButton);
    }

    QStringList mitZoom(const char* zoom) {
        QStringList t = felderLesen();
        t[fraktal::Grundzoom] = QString::fromUtf8(zoom);
        return t;
    }

    Schnappschuss jetzt() {
        Schnappschuss s;
        s.bild = bild();
        for (QLineEdit* e : fenster().txt_text1) s.grenzen << e->text();
        s.ansicht = skala().ansicht;
        s.rahmen = skala().rahmen;
        s.laeuft = lauf().laeuftWert();
        s.rahmenGezeichnet = skala().rahmenGezeichnet;
        s.freigaben = freigaben();
        s.hinweis = hinweisText();
        std::copy(std::begin(lauf().faktor), std::end(lauf().faktor), s.faktor.begin());
        std::copy(std::begin(programm.eingabe), std::end(programm.eingabe), s.eingabe.begin());
        s.xn = lauf().xn;
        s.yn = lauf().yn;
        return s;
    }
};

using Befehle = MitBefehlen;

}  // namespace

TEST_F(Befehle, RestartOhneRahmenSetztDenBildFortAmAltenPunkt) {
    laufenUndAnhalten();
    const QImage vorher = bild();
    const double x = lauf().xn, y = lauf().yn;
    const skala::Bereich ansicht = skala().ansicht;
    ASSERT_GT(gezeichnet(vorher), 0);

    klick(Befehl::Restart);
    EXPECT_EQ(bild(), vorher) << "Restart cleared the picture";
    EXPECT_EQ(lauf().xn, x);
    EXPECT_EQ(lauf().yn, y);
    EXPECT_TRUE(stapelAbwarten(5));
    EXPECT_TRUE(teilmenge(vorher, bild())) << "points did not accumulate";
    EXPECT_NE(lauf().xn, x) << "the orbit did not go on";
    EXPECT_EQ(skala().ansicht, ansicht);
    EXPECT_TRUE(zeigtGrenzen(ansicht));
    anhaltenUndWarten();
}

TEST_F(Befehle, RestartMitRahmenZoomtHineinUndBeginntNeu) {
    laufenUndAnhalten();
    // Moving corner below and left of the anchor: the bounds come out ordered.
    ziehen({300, 100}, {100, 250});
    ASSERT_EQ(skala().rahmenGezeichnet, -1);
    const skala::Bereich erwartet{weltX(100), weltX(300), weltY(250),
                                  weltY(100)};
    ASSERT_LT(erwartet[0], erwartet[1]);
    ASSERT_LT(erwartet[2], erwartet[3]);

    klick(Befehl::Restart);
    EXPECT_EQ(skala().ansicht, erwartet);
    EXPECT_TRUE(zeigtGrenzen(erwartet));
    EXPECT_EQ(skala().rahmenGezeichnet, 0);
    EXPECT_EQ(gezeichnet(bild()), 0) << "canvas (or the outline) not cleared";
    EXPECT_EQ(lauf().xn, lauf().faktor[fraktal::StartX]);
    EXPECT_EQ(lauf().yn, lauf().faktor[fraktal::StartY]);
    EXPECT_TRUE(stapelAbwarten(3));
    EXPECT_GT(gezeichnet(bild()), 0);
    anhaltenUndWarten();
}

// Verkl. renews the view and the orbit, never the parameters.
TEST_F(Befehle, VerkleinernImLaufBehaeltDieParameterDesLetztenNeustarts) {
    felder(fixpunkt(10, 5, 0.1));
    klick(Befehl::Neustart);
    ASSERT_TRUE(stapelAbwarten(3));
    ASSERT_EQ(programm.grundBreite, 400);
    const skala::Bereich start = ansicht01;
    ASSERT_EQ(skala().ansicht, start);
    felder(fixpunkt(-10, -5, 1));  // edited, but not taken

    struct Fall {
        Befehl knopf;
        double faktor;
    };
    skala::Bereich erwartet = start;
    for (const Fall& fall : {Fall{Befehl::VerkleinernHalb, 2}, Fall{Befehl::VerkleinernZehntel, 10},
                             Fall{Befehl::VerkleinernHalb, 2}}) {
        SCOPED_TRACE(fall.faktor);
        ASSERT_TRUE(stapelAbwarten(2));
        klick(fall.knopf);
        for (double& w : erwartet) w *= fall.faktor;  // the view is centred on 0
        EXPECT_EQ(skala().ansicht, erwartet);
        EXPECT_TRUE(zeigtGrenzen(erwartet));
        EXPECT_EQ(gezeichnet(bild()), 0) << "canvas not cleared";
        EXPECT_EQ(lauf().xn, 0);
        EXPECT_EQ(lauf().faktor[0], 10);
        ASSERT_TRUE(stapelAbwarten(3));
        const QImage b = bild();
        EXPECT_TRUE(gezeichnetBei(b, 10, 5));
        EXPECT_FALSE(gezeichnetBei(b, -10, -5)) << "edited fields were taken";
        EXPECT_EQ(gezeichnet(b), 2);
    }
    EXPECT_EQ(felderLesen(), fixpunkt(-10, -5, 1));
    anhaltenUndWarten();
}

TEST_F(Befehle, NeustartImLaufUebernimmtUndDerAlteLaufZeichnetNieWieder) {
    felder(fixpunkt(10, 5, 0.1));
    klick(Befehl::Neustart);
    ASSERT_TRUE(stapelAbwarten(3));
    ASSERT_TRUE(gezeichnetBei(bild(), 10, 5));

    felder(fixpunkt(-10, -5, 0.2));
    klick(Befehl::Neustart);
    EXPECT_EQ(lauf().laeuftWert(), -1);
    EXPECT_EQ(skala().ansicht, ansicht02);
    EXPECT_TRUE(zeigtGrenzen(ansicht02));
    EXPECT_EQ(programm.eingabe[0], -10);
    EXPECT_EQ(gezeichnet(bild()), 0);
    // Time for the old run, were it still going, to draw its points again.
    ASSERT_TRUE(stapelAbwarten(20));
    const QImage b = bild();
    EXPECT_TRUE(gezeichnetBei(b, -10, -5));
    EXPECT_TRUE(gezeichnetBei(b, 0, 0));
    EXPECT_EQ(gezeichnet(b), 2) << "the old run drew again";
    anhaltenUndWarten();
}

TEST_F(Befehle, NeustartLoeschtDieMarkierungRestartSetztDannNurFort) {
    felder(fixpunkt(10, 5, 0.1));
    ziehen({50, 60}, {200, 210});
    ASSERT_EQ(skala().rahmenGezeichnet, -1);
    klick(Befehl::Neustart);
    EXPECT_EQ(skala().rahmenGezeichnet, 0);
    ASSERT_TRUE(stapelAbwarten(3));
    anhaltenUndWarten();
    const QImage vorher = bild();
    klick(Befehl::Restart);
    EXPECT_EQ(skala().ansicht, ansicht01) << "Restart zoomed";
    EXPECT_EQ(bild(), vorher);
    EXPECT_TRUE(stapelAbwarten(3));
    // The same two pixels, only in new colours: the orbit went on in place.
    EXPECT_TRUE(teilmenge(vorher, bild()));
    EXPECT_TRUE(teilmenge(bild(), vorher));
    EXPECT_EQ(lauf().laeuftWert(), -1);
    anhaltenUndWarten();
}

// Input Neustart cannot take is refused with a message naming the field,
// and nothing else happens.
namespace {
struct Verweigerung {
    int feld;
    const char* text;
    const char* name;
};
const Verweigerung verweigerungen[] = {
    {12, "9.34", "Farbindex"}, {12, "20", "Farbindex"},    {3, "1E400", "Faktor4"},
    {10, "-1e400", "Start X"}, {9, "1,5e400", "Faktor10"}, {13, "0", "Grundzoom"},
    {13, "", "Grundzoom"},     {13, "null", "Grundzoom"},  {13, "-0,0", "Grundzoom"},
};

void PrintTo(const Verweigerung& v, std::ostream* os) { *os << v.name << " = \"" << v.text << '"'; }

void meldungPruefen(const hilfe::Beantworter& a, const Verweigerung& v) {
    ASSERT_EQ(a.boxen.size(), 1);
    EXPECT_TRUE(a.boxen[0].text.contains(QString::fromUtf8(v.name))) << a.boxen[0].text.toStdString();
    EXPECT_TRUE(a.boxen[0].nurOk);
}
}  // namespace

// Each refused input, once while stopped with a marking and once during a run.
class VerweigerteEingabe : public MitBefehlen,
                          public ::testing::WithParamInterface<Verweigerung> {
protected:
    // Types the row's text into its field and presses Neustart: exactly one
    // message, naming the field.
    void verweigern() {
        const Verweigerung& v = GetParam();
        fenster().txtF01[v.feld]->setText(QString::fromUtf8(v.text));
        hilfe::Beantworter antwort;
        klick(Befehl::Neustart);
        meldungPruefen(antwort, v);
    }
};

TEST_P(VerweigerteEingabe, ImHaltAendertNichts) {
    laufenUndAnhalten();
    ziehen({40, 40}, {120, 90});
    ASSERT_EQ(skala().rahmenGezeichnet, -1);
    const Schnappschuss vorher = jetzt();
    verweigern();
    EXPECT_TRUE(stillstand());
    erwarteUnveraendertImHalt(vorher, jetzt());
    // The marking survived the refusal, so Restart still zooms.
    const skala::Bereich markiert = skala().rahmenRechteck();
    klick(Befehl::Restart);
    EXPECT_EQ(skala().ansicht, markiert);
    anhaltenUndWarten();
}

TEST_P(VerweigerteEingabe, ImLaufLaesstDenLaufWeiterlaufen) {
    klick(Befehl::Neustart);
    ASSERT_TRUE(stapelAbwarten(3));
    const Schnappschuss vorher = jetzt();
    verweigern();
    EXPECT_TRUE(stapelAbwarten(3)) << "the run did not go on";
    const Schnappschuss nachher = jetzt();
    EXPECT_TRUE(teilmenge(vorher.bild, nachher.bild)) << "canvas cleared";
    EXPECT_EQ(nachher.grenzen, vorher.grenzen);
    EXPECT_EQ(nachher.ansicht, vorher.ansicht);
    EXPECT_EQ(nachher.laeuft, -1);
    EXPECT_EQ(nachher.freigaben, vorher.freigaben);
    EXPECT_EQ(nachher.hinweis, vorher.hinweis);
    EXPECT_EQ(nachher.faktor, vorher.faktor);
    EXPECT_EQ(nachher.eingabe, vorher.eingabe);
    anhaltenUndWarten();
}

INSTANTIATE_TEST_SUITE_P(Felder, VerweigerteEingabe, ::testing::ValuesIn(verweigerungen),
                         [](const ::testing::TestParamInfo<Verweigerung>& i) {
                             return tabelle::zeilenName(std::string(i.param.name) + " Zeile " +
                                                        std::to_string(i.index));
                         });

// Views single precision cannot hold. The canvas of the 800 x 600 screen is
// 400 pixels (396 inside), so a fresh view is 400 * zoom wide and high. The
// canvas takes widths and heights from the smallest normal single,
// 1.17549435e-38, to the largest, 3.40282347e38.
namespace {

const QString zoomZuKlein = QString::fromUtf8(
    "Der Wert im Feld „Grundzoom“ ist zu klein: Die Ansicht wäre zu eng, um sie auf der "
    "Zeichenfläche darzustellen.");
const QString zoomZuGross = QString::fromUtf8(
    "Der Wert im Feld „Grundzoom“ ist zu groß: Die Ansicht wäre zu weit, um sie auf der "
    "Zeichenfläche darzustellen.");
const QString nichtWeiter = QString::fromUtf8(
    "Das Bild lässt sich nicht weiter verkleinern: Die Ansicht wäre zu weit, um sie auf der "
    "Zeichenfläche darzustellen.");
const QString ausschnittZuKlein = QString::fromUtf8(
    "Der markierte Ausschnitt ist zu klein, um ihn auf der Zeichenfläche darzustellen. Bitte "
    "einen größeren Ausschnitt markieren.");
const QString ausschnittZuSchmal = QString::fromUtf8(
    "Der markierte Ausschnitt ist zu schmal, um ihn auf der Zeichenfläche darzustellen. Bitte "
    "einen breiteren Ausschnitt markieren.");
const QString ausschnittZuNiedrig = QString::fromUtf8(
    "Der markierte Ausschnitt ist zu niedrig, um ihn auf der Zeichenfläche darzustellen. Bitte "
    "einen höheren Ausschnitt markieren.");
const QString ausschnittZuGross = QString::fromUtf8(
    "Der markierte Ausschnitt ist zu groß, um ihn auf der Zeichenfläche darzustellen. Bitte "
    "einen kleineren Ausschnitt markieren.");

struct ZoomFall {
    const char* name;
    const char* zoom;
    const QString* meldung;  // nullptr: taken
    double xmax;             // the fresh view's right edge when taken
};

void PrintTo(const ZoomFall& f, std::ostream* os) { *os << f.name; }

const ZoomFall zoomFaelle[] = {
    // 400 * 1E-50 = 4E-48 is 0 in single precision.
    {"vanishing", "1E-50", &zoomZuKlein, 0},
    // 400 * 1E-41 = 4E-39 and 400 * 2.9E-41 = 1.16E-38 are subnormal.
    {"subnormal", "1E-41", &zoomZuKlein, 0},
    {"just below normal", "2,9E-41", &zoomZuKlein, 0},
    {"negative subnormal", "-1E-41", &zoomZuKlein, 0},
    // 400 * 1E37 = 4E39 and 400 * 8.51E35 = 3.404E38 exceed the largest single.
    {"too wide", "1E37", &zoomZuGross, 0},
    {"just too wide", "8,51E35", &zoomZuGross, 0},
    {"negative too wide", "-1E37", &zoomZuGross, 0},
    {"beyond double", "1E307", &zoomZuGross, 0},
    // Taken: 1.2E-38, 4E-38, 4E37 and 3.4E38; half of each is the right edge.
    {"smallest taken", "3E-41", nullptr, 6e-39},
    {"deep", "1E-40", nullptr, 2e-38},
    {"wide", "1E35", nullptr, 2e37},
    {"widest taken", "8,5E35", nullptr, 1.7e38},
    {"widest taken reversed", "-8,5E35", nullptr, -1.7e38},
};

class ZoomGrenze : public MitBefehlen, public ::testing::WithParamInterface<ZoomFall> {};

// Refused while stopped with a marking: nothing at all changes, and the
// marking still zooms afterwards.
TEST_P(ZoomGrenze, NeustartVerweigertOderNimmt) {
    const ZoomFall& fall = GetParam();
    ASSERT_EQ(programm.grundBreite, 400);
    ASSERT_EQ(programm.grundHoehe, 400);
    laufenUndAnhalten();
    ziehen({40, 40}, {120, 90});
    ASSERT_EQ(skala().rahmenGezeichnet, -1);
    const Schnappschuss vorher = jetzt();
    const QStringList felder = felderLesen();

    fenster().txtF01[fraktal::Grundzoom]->setText(QString::fromUtf8(fall.zoom));
    hilfe::Beantworter antwort;
    klick(Befehl::Neustart);
    if (fall.meldung) {
        EXPECT_TRUE(stillstand());
        ASSERT_EQ(antwort.boxen.size(), 1);
        EXPECT_EQ(antwort.boxen[0].text, *fall.meldung);
        EXPECT_EQ(antwort.boxen[0].titel, QStringLiteral("Varnoth"));
        EXPECT_TRUE(antwort.boxen[0].nurOk);
        const Schnappschuss nachher = jetzt();
        erwarteUnveraendertImHalt(vorher, nachher);
        QStringList erwartet = felder;
        erwartet[fraktal::Grundzoom] = QString::fromUtf8(fall.zoom);
        EXPECT_EQ(felderLesen(), erwartet);
        const skala::Bereich markiert = skala().rahmenRechteck();
        klick(Befehl::Restart);
        EXPECT_EQ(skala().ansicht, markiert);
    } else {
        EXPECT_TRUE(stapelAbwarten(3));
        EXPECT_TRUE(antwort.boxen.isEmpty());
        EXPECT_EQ(lauf().laeuftWert(), -1);
        EXPECT_EQ(skala().rahmenGezeichnet, 0);
        EXPECT_DOUBLE_EQ(skala().ansicht[1], fall.xmax);
        EXPECT_DOUBLE_EQ(skala().ansicht[0], -fall.xmax);
        EXPECT_DOUBLE_EQ(skala().ansicht[3], fall.xmax);
        EXPECT_TRUE(zeigtGrenzen(skala().ansicht));
    }
    anhaltenUndWarten();
}

INSTANTIATE_TEST_SUITE_P(Faelle, ZoomGrenze, ::testing::ValuesIn(zoomFaelle),
                         tabelle::NachName{});

}  // namespace

// Zoom 0.1 gives a view 40 wide; each Verkl. 1/10 makes it ten times wider.
// 36 presses give 4E37; the 37th would give 4E38, beyond single precision.
TEST_F(Befehle, VerkleinernBisZurGrenzeDerEinfachenGenauigkeit) {
    felder(mitZoom("0,1"));
    klick(Befehl::Neustart);
    hilfe::Beantworter antwort;
    for (int i = 1; i <= 36; ++i) {
        klick(Befehl::VerkleinernZehntel);
        ASSERT_TRUE(stapelAbwarten());
    }
    EXPECT_TRUE(antwort.boxen.isEmpty());
    EXPECT_NEAR(skala().ansicht[1], 2e37, 2e37 * 1e-13);
    ASSERT_TRUE(stapelAbwarten(3));
    const Schnappschuss vorher = jetzt();
    klick(Befehl::VerkleinernZehntel);
    ASSERT_EQ(antwort.boxen.size(), 1);
    EXPECT_EQ(antwort.boxen[0].text, nichtWeiter);
    EXPECT_EQ(antwort.boxen[0].titel, QStringLiteral("Varnoth"));
    EXPECT_TRUE(stapelAbwarten(3)) << "the run was stopped";
    const Schnappschuss nachher = jetzt();
    EXPECT_EQ(nachher.ansicht, vorher.ansicht);
    EXPECT_EQ(nachher.grenzen, vorher.grenzen);
    EXPECT_EQ(nachher.laeuft, -1) << "the run was stopped";
    EXPECT_EQ(nachher.freigaben, vorher.freigaben);
    EXPECT_EQ(fenster().pct01->skalaBreite(), static_cast<float>(vorher.ansicht[1] * 2));
    anhaltenUndWarten();
}

// During a run: the refused widening neither clears nor restarts; the
// orbit goes on from where it was. Zoom 1E35 gives 4E37; 1/2 takes it to
// 8E37, 1.6E38 and 3.2E38, and the next would be 6.4E38.
TEST_F(Befehle, VerweigertesVerkleinernImLaufLaesstDenLaufWeiterlaufen) {
    felder(fixpunkt(10, 5, 1e35));
    klick(Befehl::Neustart);
    ASSERT_TRUE(stapelAbwarten(3));
    hilfe::Beantworter antwort;
    klick(Befehl::VerkleinernZehntel);  // 4E38
    ASSERT_EQ(antwort.boxen.size(), 1);
    EXPECT_EQ(antwort.boxen[0].text, nichtWeiter);
    EXPECT_DOUBLE_EQ(skala().ansicht[1], 2e37);
    for (double xmax : {4e37, 8e37, 1.6e38}) {
        klick(Befehl::VerkleinernHalb);
        EXPECT_DOUBLE_EQ(skala().ansicht[1], xmax);
    }
    EXPECT_EQ(antwort.boxen.size(), 1);
    ASSERT_TRUE(stapelAbwarten(3));
    // Draw a mark of our own: a restart would clear it.
    fenster().pct01->punkt(0, 0, qRgb(1, 2, 3));
    const Schnappschuss vorher = jetzt();
    klick(Befehl::VerkleinernHalb);  // 6.4E38
    ASSERT_EQ(antwort.boxen.size(), 2);
    EXPECT_EQ(antwort.boxen[1].text, nichtWeiter);
    EXPECT_TRUE(stapelAbwarten(3)) << "the run did not go on";
    const Schnappschuss nachher = jetzt();
    EXPECT_EQ(nachher.ansicht, vorher.ansicht);
    EXPECT_EQ(nachher.grenzen, vorher.grenzen);
    EXPECT_EQ(nachher.laeuft, -1);
    EXPECT_TRUE(teilmenge(vorher.bild, nachher.bild)) << "canvas cleared";
    EXPECT_EQ(lauf().faktor[0], 10);
    anhaltenUndWarten();
}

// Stopped with a marking: the refused widening keeps the marking, the
// picture and the stopped state.
TEST_F(Befehle, VerweigertesVerkleinernImHaltBehaeltDieMarkierung) {
    felder(mitZoom("8,5E35"));  // 3.4E38 wide: no widening fits
    klick(Befehl::Neustart);
    ASSERT_TRUE(stapelAbwarten(3));
    anhaltenUndWarten();
    ziehen({40, 40}, {120, 90});
    ASSERT_EQ(skala().rahmenGezeichnet, -1);
    for (Befehl knopf : {Befehl::VerkleinernHalb, Befehl::VerkleinernZehntel}) {
        SCOPED_TRACE(static_cast<int>(knopf));
        const Schnappschuss vorher = jetzt();
        hilfe::Beantworter antwort;
        klick(knopf);
        ASSERT_EQ(antwort.boxen.size(), 1);
        EXPECT_EQ(antwort.boxen[0].text, nichtWeiter);
        EXPECT_TRUE(stillstand());
        const Schnappschuss nachher = jetzt();
        erwarteUnveraendertImHalt(vorher, nachher);
    }
}


// Markings single precision cannot hold, refused with a message naming the
// side that fails. The view spans the 396 inner pixels, so one pixel is the
// view's width / 396:
//   zoom 1E-39:  4E-37 wide, 1.0101E-39 a pixel; 1 pixel and 11 pixels
//                (1.1111E-38) are subnormal, 12 pixels (1.2121E-38) and
//                100 pixels (1.0101E-37) are normal;
//   zoom 5E-41:  2E-38 wide, 5.0505E-41 a pixel; 200 pixels (1.0101E-38)
//                are subnormal, the whole canvas, 395 pixels (1.9949E-38), is
//                normal;
//   zoom 8.5E35: 3.4E38 wide, 8.5859E35 a pixel; dragged 40 pixels past the
//                edge, 436 pixels are 3.7434E38, beyond the largest single,
//                while the moving corner itself (2.0477E38) is still finite.
namespace {

struct AusschnittFall {
    const char* name;
    const char* zoom;
    QPoint von, bis;          // inner pixels of the drag
    double breite, hoehe;     // of the marking
    const QString* meldung;   // nullptr: taken
};

void PrintTo(const AusschnittFall& f, std::ostream* os) { *os << f.name; }

const AusschnittFall ausschnittFaelle[] = {
    {"too narrow", "1E-39", {20, 20}, {21, 120}, 1.0101010e-39, 1.0101010e-37,
     &ausschnittZuSchmal},
    {"eleven pixels too narrow", "1E-39", {20, 20}, {31, 120}, 1.1111111e-38, 1.0101010e-37,
     &ausschnittZuSchmal},
    {"too low", "1E-39", {20, 20}, {120, 21}, 1.0101010e-37, 1.0101010e-39,
     &ausschnittZuNiedrig},
    {"too low drawn upwards", "1E-39", {120, 121}, {20, 120}, 1.0101010e-37, 1.0101010e-39,
     &ausschnittZuNiedrig},
    {"too small", "1E-39", {20, 20}, {21, 21}, 1.0101010e-39, 1.0101010e-39, &ausschnittZuKlein},
    {"too small at the smallest zoom", "5E-41", {100, 100}, {300, 300}, 1.0101010e-38,
     1.0101010e-38, &ausschnittZuKlein},
    {"too wide past the edge", "8,5E35", {0, 100}, {436, 200}, 3.7434343e38, 8.5858586e37,
     &ausschnittZuGross},
    {"too high past the edge", "8,5E35", {100, 0}, {200, 436}, 8.5858586e37, 3.7434343e38,
     &ausschnittZuGross},
    {"twelve pixels taken", "1E-39", {20, 20}, {32, 120}, 1.2121212e-38, 1.0101010e-37, nullptr},
    {"whole canvas at the smallest zoom taken", "5E-41", {0, 0}, {395, 395}, 1.9949495e-38,
     1.9949495e-38, nullptr},
};

class AusschnittGrenze : public MitBefehlen,
                         public ::testing::WithParamInterface<AusschnittFall> {};

// Refused while stopped: nothing at all changes, the marking stays.
TEST_P(AusschnittGrenze, RestartVerweigertOderNimmt) {
    const AusschnittFall& fall = GetParam();
    ASSERT_EQ(programm.grundBreite, 400);
    felder(mitZoom(fall.zoom));
    laufenUndAnhalten();
    ziehen(fall.von, fall.bis);
    ASSERT_EQ(skala().rahmenGezeichnet, -1);
    const skala::Bereich markiert = skala().rahmenRechteck();
    // The corners are singles, each rounded by half a unit in its last place.
    EXPECT_NEAR(markiert[1] - markiert[0], fall.breite, fall.breite * 1e-4);
    EXPECT_NEAR(markiert[3] - markiert[2], fall.hoehe, fall.hoehe * 1e-4);
    const Schnappschuss vorher = jetzt();

    hilfe::Beantworter antwort;
    klick(Befehl::Restart);
    if (fall.meldung) {
        ASSERT_EQ(antwort.boxen.size(), 1);
        EXPECT_EQ(antwort.boxen[0].text, *fall.meldung);
        EXPECT_EQ(antwort.boxen[0].titel, QStringLiteral("Varnoth"));
        EXPECT_TRUE(antwort.boxen[0].nurOk);
        EXPECT_TRUE(stillstand());
        erwarteUnveraendertImHalt(vorher, jetzt());
    } else {
        EXPECT_TRUE(antwort.boxen.isEmpty());
        EXPECT_EQ(skala().ansicht, markiert);
        EXPECT_TRUE(zeigtGrenzen(markiert));
        EXPECT_EQ(skala().rahmenGezeichnet, 0);
        EXPECT_EQ(lauf().laeuftWert(), -1);
        EXPECT_TRUE(stapelAbwarten(3));
        anhaltenUndWarten();
    }
}

INSTANTIATE_TEST_SUITE_P(Faelle, AusschnittGrenze, ::testing::ValuesIn(ausschnittFaelle),
                         tabelle::NachName{});

// Return on a focused command button presses it, as Space does; in a
// parameter field Return starts nothing.
using BefehleTastatur = hilfe::MitFenster;

TEST_F(BefehleTastatur, ReturnAufNeustartStartetDenLaufImFeldNicht) {
    fenster().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster()));
    QWidget* zurFokus = nullptr;  // QTest sends to the widget with the focus
    fenster().txtF01[0]->setFocus();
    QTest::keyClick(zurFokus, Qt::Key_Return);
    EXPECT_EQ(lauf().laeuftWert(), 0) << "Return im Feld startet einen Lauf";

    fenster().cmd[0]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), fenster().cmd[0]);
    QTest::keyClick(zurFokus, Qt::Key_Return);
    EXPECT_EQ(lauf().laeuftWert(), -1) << "Return auf Neustart startet keinen Lauf";
    EXPECT_TRUE(stapelAbwarten(3));
}

}  // namespace
