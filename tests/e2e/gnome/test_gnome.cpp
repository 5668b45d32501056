// The program on GNOME's compositor at scale 2 in mutter's default layout
// mode, natively on Wayland: laid out for the logical screen the user has,
// so every control lies inside the maximised window, and warned of a screen
// that is small for the user although its pixels are not.
#include <gtest/gtest.h>

#include <QStringList>
#include <iostream>
#include <memory>

#include "g_sitzung.h"

namespace {

const QString warnung = QStringLiteral("Bildschirme mit Aufl\u00F6sung kleiner 800x600 geh\u00F6ren ins M\u00FCll");

std::string text(const QRect& r) {
    return QString("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y())
        .toStdString();
}

class Gnome : public ::testing::Test {
protected:
    // Skips where mutter cannot run here at all, saying why.
    void starten(int breite, int hoehe, int faktor) {
        try {
            sitzung = std::make_unique<GSitzung>(breite, hoehe, faktor);
        } catch (const GSitzung::NichtStartbar& e) {
            GTEST_SKIP() << "mutter laeuft hier nicht: " << e.what();
        }
        sitzung->programmStarten();
    }

    void TearDown() override {
        if (HasFailure() && sitzung) {
            std::cerr << sitzung->bericht().toStdString();
            std::cerr << "--- AT-SPI:\n" << sitzung->vorleser().baum().toStdString();
        }
        sitzung.reset();
    }

    std::optional<Vorleser::Objekt> objektAbwarten(const QString& rolle, const QString& name) {
        std::optional<Vorleser::Objekt> o;
        const bool da = warten(
            [&] { return (o = sitzung->vorleser().finden(rolle, name)).has_value(); },
            frist::start);
        EXPECT_TRUE(da) << "kein " << rolle.toStdString() << " '" << name.toStdString() << "'";
        return o;
    }

    std::unique_ptr<GSitzung> sitzung;
};

// A 3840x2160 monitor at 2 is 1920x1080 for the user: the window, maximised
// by mutter to that size less Qt's own title bar, holds every control, and
// no warning comes.
TEST_F(Gnome, VierKBeiFaktorZweiJedesSteuerelementImFenster) {
    starten(3840, 2160, 2);
    if (IsSkipped()) return;
    ASSERT_TRUE(sitzung->anzeigeZustand().contains("'layout-mode': <uint32 2>"))
        << "nicht im physischen Modus:\n" << sitzung->anzeigeZustand().toStdString();

    const auto fenster = objektAbwarten("filler", "Varnoth");   // Qt names a top level so
    ASSERT_TRUE(fenster);
    ASSERT_TRUE(objektAbwarten("push button", "Prog. Ende"));
    Vorleser& v = sitzung->vorleser();
    // Maximised: the client area nearly the logical screen, 1920x1080 less
    // the title bar and a frame Qt draws around it.
    QRect innen;
    const bool maximiert = warten(
        [&] {
            innen = v.ausdehnung(*fenster);
            return innen.width() > 1800 && innen.width() <= 1920 && innen.height() > 900 &&
                   innen.height() <= 1080;
        },
        frist::reaktion);
    ASSERT_TRUE(maximiert) << "Fenster nicht maximiert: " << text(innen);

    int geprueft = 0;
    QStringList draussen;
    for (const Vorleser::Objekt& o : v.alle()) {
        const QString rolle = v.rolle(o);
        if (rolle == "application" || o.pfad == fenster->pfad) continue;
        const QRect r = v.ausdehnung(o);
        if (r.isEmpty()) continue;
        ++geprueft;
        if (!innen.contains(r))
            draussen << QString("%1 '%2' %3").arg(rolle, v.name(o),
                                                  QString::fromStdString(text(r)));
    }
    EXPECT_GT(geprueft, 40) << "zu wenige Steuerelemente gelesen";
    EXPECT_TRUE(draussen.isEmpty()) << "ausserhalb von " << text(innen) << ":\n"
                                    << draussen.join('\n').toStdString();
    EXPECT_FALSE(v.finden("label", warnung)) << "Warnung bei 1920x1080 logischen Pixeln";
}

// A 1920x1080 monitor at 2 is 960x540 for the user: the warning comes.
TEST_F(Gnome, FullHdBeiFaktorZweiWarnt) {
    starten(1920, 1080, 2);
    if (IsSkipped()) return;
    EXPECT_TRUE(objektAbwarten("label", warnung));
}

}  // namespace
