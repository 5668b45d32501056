// The commands through their buttons: what each keeps and what it renews.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <ostream>

#include "engine/zustand.h"
#include "engine/fraktal.h"
#include "tests/tabelle.h"
#include "tests/window/fenster_hilfe.h"
#include "view/leinwand.h"
#include "view/skala.h"

namespace {

using Befehle = hilfe::MitFenster;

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

bool gezeichnetBei(const QImage& b, double x, double y) {
    const Abbildung a = haupt_mod::fenster().pct01->abbildung();
    const double px = a.pixelX(static_cast<float>(x)), py = a.pixelY(static_cast<float>(y));
    if (!(px >= 0 && px < b.width() && py >= 0 && py < b.height())) return false;
    return b.pixel(static_cast<int>(px), static_cast<int>(py)) != Leinwand::hintergrund().rgb();
}

// Fresh views on the 400-pixel canvas of the 800 x 600 screen, by hand:
// half of 400 pixels times the zoom on each side of the origin.
const skala::Bereich ansicht01{-20, 20, -20, 20};   // zoom 0.1
const skala::Bereich ansicht02{-40, 40, -40, 40};   // zoom 0.2

// The four bound fields show the view to 15 significant digits.
testing::AssertionResult zeigtGrenzen(const skala::Bereich& b) {
    for (int i = 0; i < 4; ++i) {
        const QLineEdit* feld = haupt_mod::fenster().txt_text1[i];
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
    hilfe::klick(4);
    ASSERT_TRUE(hilfe::bisGestoppt());
}

void ziehen(QPoint von, QPoint bis) {
    hilfe::mausRunter(hilfe::innen(von.x(), von.y()), Qt::LeftButton);
    hilfe::mausZiehen(hilfe::innen(bis.x(), bis.y()), Qt::LeftButton);
    hilfe::mausLos(hilfe::innen(bis.x(), bis.y()), Qt::LeftButton);
}

}  // namespace

TEST_F(Befehle, RestartOhneRahmenSetztDenBildFortAmAltenPunkt) {
    hilfe::klick(0);
    hilfe::takte(5);
    anhaltenUndWarten();
    const QImage vorher = hilfe::bild();
    const double x = fraktal::xn, y = fraktal::yn;
    const skala::Bereich ansicht = skala::ansicht;
    ASSERT_GT(hilfe::gezeichnet(vorher), 0);

    hilfe::klick(3);
    EXPECT_EQ(hilfe::bild(), vorher) << "Restart cleared the picture";
    EXPECT_EQ(fraktal::xn, x);
    EXPECT_EQ(fraktal::yn, y);
    hilfe::takte(5);
    EXPECT_TRUE(hilfe::teilmenge(vorher, hilfe::bild())) << "points did not accumulate";
    EXPECT_NE(fraktal::xn, x) << "the orbit did not go on";
    EXPECT_EQ(skala::ansicht, ansicht);
    EXPECT_TRUE(zeigtGrenzen(ansicht));
    anhaltenUndWarten();
}

TEST_F(Befehle, RestartMitRahmenZoomtHineinUndBeginntNeu) {
    hilfe::klick(0);
    hilfe::takte(5);
    anhaltenUndWarten();
    // Moving corner below and left of the anchor: the bounds come out ordered.
    ziehen({300, 100}, {100, 250});
    ASSERT_EQ(haupt_mod::rahmenGezeichnet, -1);
    const skala::Bereich erwartet{hilfe::weltX(100), hilfe::weltX(300), hilfe::weltY(250),
                                  hilfe::weltY(100)};
    ASSERT_LT(erwartet[0], erwartet[1]);
    ASSERT_LT(erwartet[2], erwartet[3]);

    hilfe::klick(3);
    EXPECT_EQ(skala::ansicht, erwartet);
    EXPECT_TRUE(zeigtGrenzen(erwartet));
    EXPECT_EQ(haupt_mod::rahmenGezeichnet, 0);
    EXPECT_EQ(hilfe::gezeichnet(hilfe::bild()), 0) << "canvas (or the outline) not cleared";
    EXPECT_EQ(fraktal::xn, fraktal::faktor[fraktal::StartX]);
    EXPECT_EQ(fraktal::yn, fraktal::faktor[fraktal::StartY]);
    hilfe::takte(3);
    EXPECT_GT(hilfe::gezeichnet(hilfe::bild()), 0);
    anhaltenUndWarten();
}

// Verkl. renews the view and the orbit, never the parameters.
TEST_F(Befehle, VerkleinernImLaufBehaeltDieParameterDesLetztenNeustarts) {
    hilfe::felder(fixpunkt(10, 5, 0.1));
    hilfe::klick(0);
    hilfe::takte(3);
    ASSERT_EQ(haupt_mod::grundBreite, 400);
    const skala::Bereich start = ansicht01;
    ASSERT_EQ(skala::ansicht, start);
    hilfe::felder(fixpunkt(-10, -5, 1));  // edited, but not taken

    struct Fall {
        int knopf;
        double faktor;
    };
    skala::Bereich erwartet = start;
    for (const Fall& fall : {Fall{1, 2}, Fall{2, 10}, Fall{1, 2}}) {
        SCOPED_TRACE(fall.faktor);
        hilfe::takte(2);
        hilfe::klick(fall.knopf);
        for (double& w : erwartet) w *= fall.faktor;  // the view is centred on 0
        EXPECT_EQ(skala::ansicht, erwartet);
        EXPECT_TRUE(zeigtGrenzen(erwartet));
        EXPECT_EQ(hilfe::gezeichnet(hilfe::bild()), 0) << "canvas not cleared";
        EXPECT_EQ(fraktal::xn, 0);
        EXPECT_EQ(fraktal::faktor[0], 10);
        hilfe::takte(3);
        const QImage b = hilfe::bild();
        EXPECT_TRUE(gezeichnetBei(b, 10, 5));
        EXPECT_FALSE(gezeichnetBei(b, -10, -5)) << "edited fields were taken";
        EXPECT_EQ(hilfe::gezeichnet(b), 2);
    }
    EXPECT_EQ(hilfe::felderLesen(), fixpunkt(-10, -5, 1));
    anhaltenUndWarten();
}

TEST_F(Befehle, NeustartImLaufUebernimmtUndDerAlteLaufZeichnetNieWieder) {
    hilfe::felder(fixpunkt(10, 5, 0.1));
    hilfe::klick(0);
    hilfe::takte(3);
    ASSERT_TRUE(gezeichnetBei(hilfe::bild(), 10, 5));

    hilfe::felder(fixpunkt(-10, -5, 0.2));
    hilfe::klick(0);
    EXPECT_EQ(haupt_mod::laeuft, -1);
    EXPECT_EQ(skala::ansicht, ansicht02);
    EXPECT_TRUE(zeigtGrenzen(ansicht02));
    EXPECT_EQ(haupt_mod::eingabe[0], -10);
    EXPECT_EQ(hilfe::gezeichnet(hilfe::bild()), 0);
    hilfe::takte(20);
    const QImage b = hilfe::bild();
    EXPECT_TRUE(gezeichnetBei(b, -10, -5));
    EXPECT_TRUE(gezeichnetBei(b, 0, 0));
    EXPECT_EQ(hilfe::gezeichnet(b), 2) << "the old run drew again";
    anhaltenUndWarten();
}

TEST_F(Befehle, NeustartLoeschtDieMarkierungRestartSetztDannNurFort) {
    hilfe::felder(fixpunkt(10, 5, 0.1));
    ziehen({50, 60}, {200, 210});
    ASSERT_EQ(haupt_mod::rahmenGezeichnet, -1);
    hilfe::klick(0);
    EXPECT_EQ(haupt_mod::rahmenGezeichnet, 0);
    hilfe::takte(3);
    anhaltenUndWarten();
    const QImage vorher = hilfe::bild();
    hilfe::klick(3);
    EXPECT_EQ(skala::ansicht, ansicht01) << "Restart zoomed";
    EXPECT_EQ(hilfe::bild(), vorher);
    hilfe::takte(3);
    // The same two pixels, only in new colours: the orbit went on in place.
    EXPECT_TRUE(hilfe::teilmenge(vorher, hilfe::bild()));
    EXPECT_TRUE(hilfe::teilmenge(hilfe::bild(), vorher));
    EXPECT_EQ(haupt_mod::laeuft, -1);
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

struct Schnappschuss {
    QImage bild;
    QStringList grenzen;
    skala::Bereich ansicht, rahmen;
    int16_t laeuft, rahmenGezeichnet;
    std::array<bool, 7> freigaben;
    QString hinweis;
    std::array<double, 14> faktor, eingabe;
    double xn, yn;

    static Schnappschuss jetzt() {
        Schnappschuss s;
        s.bild = hilfe::bild();
        for (QLineEdit* e : haupt_mod::fenster().txt_text1) s.grenzen << e->text();
        s.ansicht = skala::ansicht;
        s.rahmen = skala::rahmen;
        s.laeuft = haupt_mod::laeuft;
        s.rahmenGezeichnet = haupt_mod::rahmenGezeichnet;
        s.freigaben = hilfe::freigaben();
        s.hinweis = hilfe::hinweisText();
        std::copy(std::begin(fraktal::faktor), std::end(fraktal::faktor), s.faktor.begin());
        std::copy(std::begin(haupt_mod::eingabe), std::end(haupt_mod::eingabe),
                  s.eingabe.begin());
        s.xn = fraktal::xn;
        s.yn = fraktal::yn;
        return s;
    }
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

void PrintTo(const Verweigerung& v, std::ostream* os) { *os << v.name << " = \"" << v.text << '"'; }

void meldungPruefen(const hilfe::Beantworter& a, const Verweigerung& v) {
    ASSERT_EQ(a.boxen.size(), 1);
    EXPECT_TRUE(a.boxen[0].text.contains(QString::fromUtf8(v.name))) << a.boxen[0].text.toStdString();
    EXPECT_TRUE(a.boxen[0].nurOk);
}
}  // namespace

// Each refused input, once while stopped with a marking and once during a run.
class VerweigerteEingabe : public hilfe::MitFenster,
                          public ::testing::WithParamInterface<Verweigerung> {
protected:
    // Types the row's text into its field and presses Neustart: exactly one
    // message, naming the field.
    void verweigern() {
        const Verweigerung& v = GetParam();
        haupt_mod::fenster().txtF01[v.feld]->setText(QString::fromUtf8(v.text));
        hilfe::Beantworter antwort;
        hilfe::klick(0);
        meldungPruefen(antwort, v);
    }
};

TEST_P(VerweigerteEingabe, ImHaltAendertNichts) {
    hilfe::klick(0);
    hilfe::takte(5);
    anhaltenUndWarten();
    ziehen({40, 40}, {120, 90});
    ASSERT_EQ(haupt_mod::rahmenGezeichnet, -1);
    const Schnappschuss vorher = Schnappschuss::jetzt();
    verweigern();
    hilfe::takte(5);
    erwarteUnveraendertImHalt(vorher, Schnappschuss::jetzt());
    // The marking survived the refusal, so Restart still zooms.
    const skala::Bereich markiert = skala::rahmenRechteck();
    hilfe::klick(3);
    EXPECT_EQ(skala::ansicht, markiert);
    anhaltenUndWarten();
}

TEST_P(VerweigerteEingabe, ImLaufLaesstDenLaufWeiterlaufen) {
    hilfe::klick(0);
    hilfe::takte(3);
    const Schnappschuss vorher = Schnappschuss::jetzt();
    verweigern();
    hilfe::takte(3);
    const Schnappschuss nachher = Schnappschuss::jetzt();
    EXPECT_TRUE(hilfe::teilmenge(vorher.bild, nachher.bild)) << "canvas cleared";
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

class ZoomGrenze : public hilfe::MitFenster, public ::testing::WithParamInterface<ZoomFall> {};

// Refused while stopped with a marking: nothing at all changes, and the
// marking still zooms afterwards.
TEST_P(ZoomGrenze, NeustartVerweigertOderNimmt) {
    const ZoomFall& fall = GetParam();
    ASSERT_EQ(haupt_mod::grundBreite, 400);
    ASSERT_EQ(haupt_mod::grundHoehe, 400);
    hilfe::klick(0);
    hilfe::takte(5);
    anhaltenUndWarten();
    ziehen({40, 40}, {120, 90});
    ASSERT_EQ(haupt_mod::rahmenGezeichnet, -1);
    const Schnappschuss vorher = Schnappschuss::jetzt();
    const QStringList felder = hilfe::felderLesen();

    haupt_mod::fenster().txtF01[fraktal::Grundzoom]->setText(QString::fromUtf8(fall.zoom));
    hilfe::Beantworter antwort;
    hilfe::klick(0);
    hilfe::takte(3);
    if (fall.meldung) {
        ASSERT_EQ(antwort.boxen.size(), 1);
        EXPECT_EQ(antwort.boxen[0].text, *fall.meldung);
        EXPECT_EQ(antwort.boxen[0].titel, QStringLiteral("Varnoth"));
        EXPECT_TRUE(antwort.boxen[0].nurOk);
        const Schnappschuss nachher = Schnappschuss::jetzt();
        erwarteUnveraendertImHalt(vorher, nachher);
        QStringList erwartet = felder;
        erwartet[fraktal::Grundzoom] = QString::fromUtf8(fall.zoom);
        EXPECT_EQ(hilfe::felderLesen(), erwartet);
        const skala::Bereich markiert = skala::rahmenRechteck();
        hilfe::klick(3);
        EXPECT_EQ(skala::ansicht, markiert);
    } else {
        EXPECT_TRUE(antwort.boxen.isEmpty());
        EXPECT_EQ(haupt_mod::laeuft, -1);
        EXPECT_EQ(haupt_mod::rahmenGezeichnet, 0);
        EXPECT_DOUBLE_EQ(skala::ansicht[1], fall.xmax);
        EXPECT_DOUBLE_EQ(skala::ansicht[0], -fall.xmax);
        EXPECT_DOUBLE_EQ(skala::ansicht[3], fall.xmax);
        EXPECT_TRUE(zeigtGrenzen(skala::ansicht));
    }
    anhaltenUndWarten();
}

INSTANTIATE_TEST_SUITE_P(Faelle, ZoomGrenze, ::testing::ValuesIn(zoomFaelle),
                         tabelle::NachName{});

QStringList mitZoom(const char* zoom) {
    QStringList t = hilfe::felderLesen();
    t[fraktal::Grundzoom] = QString::fromUtf8(zoom);
    return t;
}

}  // namespace

// Zoom 0.1 gives a view 40 wide; each Verkl. 1/10 makes it ten times wider.
// 36 presses give 4E37; the 37th would give 4E38, beyond single precision.
TEST_F(Befehle, VerkleinernBisZurGrenzeDerEinfachenGenauigkeit) {
    hilfe::felder(mitZoom("0,1"));
    hilfe::klick(0);
    hilfe::Beantworter antwort;
    for (int i = 1; i <= 36; ++i) {
        hilfe::klick(2);
        hilfe::takte(1);
    }
    EXPECT_TRUE(antwort.boxen.isEmpty());
    EXPECT_NEAR(skala::ansicht[1], 2e37, 2e37 * 1e-13);
    hilfe::takte(3);
    const Schnappschuss vorher = Schnappschuss::jetzt();
    hilfe::klick(2);
    ASSERT_EQ(antwort.boxen.size(), 1);
    EXPECT_EQ(antwort.boxen[0].text, nichtWeiter);
    EXPECT_EQ(antwort.boxen[0].titel, QStringLiteral("Varnoth"));
    hilfe::takte(3);
    const Schnappschuss nachher = Schnappschuss::jetzt();
    EXPECT_EQ(nachher.ansicht, vorher.ansicht);
    EXPECT_EQ(nachher.grenzen, vorher.grenzen);
    EXPECT_EQ(nachher.laeuft, -1) << "the run was stopped";
    EXPECT_EQ(nachher.freigaben, vorher.freigaben);
    EXPECT_EQ(haupt_mod::fenster().pct01->skalaBreite(), static_cast<float>(vorher.ansicht[1] * 2));
    anhaltenUndWarten();
}

// During a run: the refused widening neither clears nor restarts; the
// orbit goes on from where it was. Zoom 1E35 gives 4E37; 1/2 takes it to
// 8E37, 1.6E38 and 3.2E38, and the next would be 6.4E38.
TEST_F(Befehle, VerweigertesVerkleinernImLaufLaesstDenLaufWeiterlaufen) {
    hilfe::felder(fixpunkt(10, 5, 1e35));
    hilfe::klick(0);
    hilfe::takte(3);
    hilfe::Beantworter antwort;
    hilfe::klick(2);  // 4E38
    ASSERT_EQ(antwort.boxen.size(), 1);
    EXPECT_EQ(antwort.boxen[0].text, nichtWeiter);
    EXPECT_DOUBLE_EQ(skala::ansicht[1], 2e37);
    for (double xmax : {4e37, 8e37, 1.6e38}) {
        hilfe::klick(1);
        EXPECT_DOUBLE_EQ(skala::ansicht[1], xmax);
    }
    EXPECT_EQ(antwort.boxen.size(), 1);
    hilfe::takte(3);
    // Draw a mark of our own: a restart would clear it.
    haupt_mod::fenster().pct01->punkt(0, 0, qRgb(1, 2, 3));
    const Schnappschuss vorher = Schnappschuss::jetzt();
    hilfe::klick(1);  // 6.4E38
    ASSERT_EQ(antwort.boxen.size(), 2);
    EXPECT_EQ(antwort.boxen[1].text, nichtWeiter);
    hilfe::takte(3);
    const Schnappschuss nachher = Schnappschuss::jetzt();
    EXPECT_EQ(nachher.ansicht, vorher.ansicht);
    EXPECT_EQ(nachher.grenzen, vorher.grenzen);
    EXPECT_EQ(nachher.laeuft, -1);
    EXPECT_TRUE(hilfe::teilmenge(vorher.bild, nachher.bild)) << "canvas cleared";
    EXPECT_EQ(fraktal::faktor[0], 10);
    anhaltenUndWarten();
}

// Stopped with a marking: the refused widening keeps the marking, the
// picture and the stopped state.
TEST_F(Befehle, VerweigertesVerkleinernImHaltBehaeltDieMarkierung) {
    hilfe::felder(mitZoom("8,5E35"));  // 3.4E38 wide: no widening fits
    hilfe::klick(0);
    hilfe::takte(3);
    anhaltenUndWarten();
    ziehen({40, 40}, {120, 90});
    ASSERT_EQ(haupt_mod::rahmenGezeichnet, -1);
    for (int knopf : {1, 2}) {
        SCOPED_TRACE(knopf);
        const Schnappschuss vorher = Schnappschuss::jetzt();
        hilfe::Beantworter antwort;
        hilfe::klick(knopf);
        ASSERT_EQ(antwort.boxen.size(), 1);
        EXPECT_EQ(antwort.boxen[0].text, nichtWeiter);
        hilfe::takte(3);
        const Schnappschuss nachher = Schnappschuss::jetzt();
        erwarteUnveraendertImHalt(vorher, nachher);
    }
}

// Zoom 5E-41 gives a view 2E-38 wide, 5.05E-41 a pixel inside the canvas.
// A marking 200 pixels across is about 1.01E-38 wide, below the smallest
// normal single: refused. The whole canvas, 395 pixels, is about 1.99E-38:
// taken.
TEST_F(Befehle, RestartMitZuKleinemRahmenVerweigert) {
    hilfe::felder(mitZoom("5E-41"));
    hilfe::klick(0);
    hilfe::takte(3);
    anhaltenUndWarten();
    ziehen({100, 100}, {300, 300});
    ASSERT_EQ(haupt_mod::rahmenGezeichnet, -1);
    const Schnappschuss vorher = Schnappschuss::jetzt();
    {
        hilfe::Beantworter antwort;
        hilfe::klick(3);
        ASSERT_EQ(antwort.boxen.size(), 1);
        EXPECT_EQ(antwort.boxen[0].text, ausschnittZuKlein);
        EXPECT_EQ(antwort.boxen[0].titel, QStringLiteral("Varnoth"));
    }
    hilfe::takte(3);
    const Schnappschuss nachher = Schnappschuss::jetzt();
    erwarteUnveraendertImHalt(vorher, nachher);

    ziehen({0, 0}, {395, 395});
    const skala::Bereich ganz = skala::rahmenRechteck();
    hilfe::Beantworter antwort;
    hilfe::klick(3);
    EXPECT_TRUE(antwort.boxen.isEmpty());
    EXPECT_EQ(skala::ansicht, ganz);
    EXPECT_EQ(haupt_mod::laeuft, -1);
    anhaltenUndWarten();
}
