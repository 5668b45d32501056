// The commands through their buttons: what each keeps and what it renews.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "engine/zustand.h"
#include "engine/fraktal.h"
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

void meldungPruefen(const hilfe::Beantworter& a, const Verweigerung& v) {
    ASSERT_EQ(a.boxen.size(), 1);
    EXPECT_TRUE(a.boxen[0].text.contains(QString::fromUtf8(v.name))) << a.boxen[0].text.toStdString();
    EXPECT_TRUE(a.boxen[0].nurOk);
}
}  // namespace

TEST_F(Befehle, VerweigerteEingabeImHaltAendertNichts) {
    const QStringList gut = hilfe::felderLesen();
    hilfe::klick(0);
    hilfe::takte(5);
    anhaltenUndWarten();
    ziehen({40, 40}, {120, 90});
    ASSERT_EQ(haupt_mod::rahmenGezeichnet, -1);

    for (const Verweigerung& v : verweigerungen) {
        SCOPED_TRACE(std::string(v.name) + " = " + v.text);
        const Schnappschuss vorher = Schnappschuss::jetzt();
        haupt_mod::fenster().txtF01[v.feld]->setText(QString::fromUtf8(v.text));
        {
            hilfe::Beantworter antwort;
            hilfe::klick(0);
            meldungPruefen(antwort, v);
        }
        hilfe::takte(5);
        const Schnappschuss nachher = Schnappschuss::jetzt();
        EXPECT_EQ(nachher.bild, vorher.bild);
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
        hilfe::felder(gut);
    }
    // The marking survived every refusal, so Restart still zooms.
    const skala::Bereich markiert = skala::rahmenRechteck();
    hilfe::klick(3);
    EXPECT_EQ(skala::ansicht, markiert);
    anhaltenUndWarten();
}

TEST_F(Befehle, VerweigerteEingabeImLaufLaesstDenLaufWeiterlaufen) {
    const QStringList gut = hilfe::felderLesen();
    hilfe::klick(0);
    hilfe::takte(3);
    for (const Verweigerung& v : verweigerungen) {
        SCOPED_TRACE(std::string(v.name) + " = " + v.text);
        const Schnappschuss vorher = Schnappschuss::jetzt();
        haupt_mod::fenster().txtF01[v.feld]->setText(QString::fromUtf8(v.text));
        {
            hilfe::Beantworter antwort;
            hilfe::klick(0);
            meldungPruefen(antwort, v);
        }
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
        hilfe::felder(gut);
    }
    anhaltenUndWarten();
}
