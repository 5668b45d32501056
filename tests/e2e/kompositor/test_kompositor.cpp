// The program on the desktops' own compositors at scale 2, natively on
// Wayland: laid out for the logical screen the user has, so every control
// lies inside the maximised window, and warned of a screen that is small for
// the user although its pixels are not. GNOME's mutter in its default layout
// mode gives a monitor's pixels as its logical size; KDE's kwin does not.
#include <gtest/gtest.h>

#include <QStringList>
#include <iostream>
#include <memory>
#include <ostream>

#include "eingabe.h"
#include "k_sitzung.h"
#include "tests/tabelle.h"

namespace {

const QString warnung =
    QStringLiteral("Bildschirme mit Aufl\u00F6sung kleiner 800x600 geh\u00F6ren ins M\u00FCll");

std::string text(const QRect& r) {
    return QString("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y())
        .toStdString();
}

struct Fall {
    const char* name;
    KSitzung::Kompositor art;
    int breite, hoehe, faktor;   // the monitor's pixels
    bool hochkant;               // turned by 90 degrees
    QSize logisch;               // what the user has: pixels / scale, turned, by hand
    bool warnt;                  // below 800x600 logical
};

std::ostream& operator<<(std::ostream& o, const Fall& f) { return o << f.name; }

class MitSitzung : public ::testing::Test {
protected:
    // Skips where the compositor cannot run here at all, saying why.
    void starten(KSitzung::Kompositor art, int breite, int hoehe, int faktor, bool hochkant) {
        try {
            sitzung = std::make_unique<KSitzung>(art, breite, hoehe, faktor, hochkant);
        } catch (const KSitzung::NichtStartbar& e) {
            GTEST_SKIP() << "Kompositor laeuft hier nicht: " << e.what();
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

    std::unique_ptr<KSitzung> sitzung;
};

class Kompositor : public MitSitzung, public ::testing::WithParamInterface<Fall> {
protected:
    void SetUp() override {
        const Fall& f = GetParam();
        starten(f.art, f.breite, f.hoehe, f.faktor, f.hochkant);
    }
};

TEST_P(Kompositor, LegtFuerDieLogischeGroesseAus) {
    const Fall& f = GetParam();
    if (f.art == KSitzung::Kompositor::Gnome)
        ASSERT_TRUE(sitzung->anzeigeZustand().contains("'layout-mode': <uint32 2>"))
            << "mutter nicht im physischen Modus:\n" << sitzung->anzeigeZustand().toStdString();
    if (f.warnt) {
        EXPECT_TRUE(objektAbwarten("label", warnung));
        return;
    }

    // Qt names a top level without a role of its own "filler".
    const auto fenster = objektAbwarten("filler", "Varnoth");
    ASSERT_TRUE(fenster);
    ASSERT_TRUE(objektAbwarten("push button", "Prog. Ende"));
    Vorleser& v = sitzung->vorleser();
    // Maximised: the client area nearly the logical screen, less a title
    // bar and a frame.
    QRect innen;
    const bool maximiert = warten(
        [&] {
            innen = v.ausdehnung(*fenster);
            return innen.width() > f.logisch.width() * 9 / 10 &&
                   innen.width() <= f.logisch.width() &&
                   innen.height() > f.logisch.height() * 8 / 10 &&
                   innen.height() <= f.logisch.height();
        },
        frist::reaktion);
    ASSERT_TRUE(maximiert) << "Fenster nicht maximiert: " << text(innen);

    int geprueft = 0;
    QStringList draussen;
    for (const Vorleser::Objekt& o : v.alle()) {
        const QString rolle = v.rolle(o);
        if (rolle == "application" || o.pfad == fenster->pfad) continue;
        const QRect r = v.ausdehnung(o);
        if (r.isEmpty()) continue;   // hidden: the hint's scroll bars
        ++geprueft;
        if (!innen.contains(r))
            draussen << QString("%1 '%2' %3").arg(rolle, v.name(o),
                                                  QString::fromStdString(text(r)));
    }
    EXPECT_GT(geprueft, 40) << "zu wenige Steuerelemente gelesen";
    EXPECT_TRUE(draussen.isEmpty()) << "ausserhalb von " << text(innen) << ":\n"
                                    << draussen.join('\n').toStdString();
    EXPECT_FALSE(v.finden("label", warnung)) << "Warnung bei " << f.logisch.width() << "x"
                                             << f.logisch.height() << " logischen Pixeln";
}

using K = KSitzung::Kompositor;
INSTANTIATE_TEST_SUITE_P(
    Schirme, Kompositor,
    ::testing::Values(
        Fall{"GNOME 3840x2160 at 2", K::Gnome, 3840, 2160, 2, false, {1920, 1080}, false},
        Fall{"GNOME 1920x1080 at 2", K::Gnome, 1920, 1080, 2, false, {960, 540}, true},
        Fall{"GNOME 3840x2160 upright at 2", K::Gnome, 3840, 2160, 2, true, {1080, 1920}, false},
        Fall{"KDE 3840x2160 at 2", K::Kde, 3840, 2160, 2, false, {1920, 1080}, false},
        Fall{"KDE 1920x1080 at 2", K::Kde, 1920, 1080, 2, false, {960, 540}, true}),
    tabelle::NachName{});

// Minimised by GNOME's own key (Super+H), which tells the program nothing,
// the save dialog comes back when the user clicks the main window it blocks.
// mutter ignores Qt 6.4's request to activate it (no activation token), so
// the dialog is mapped anew, which shows it afresh.
TEST_F(MitSitzung, GnomeMinimierterDialogKommtMitKlickAufsHauptfensterWieder) {
    starten(KSitzung::Kompositor::Gnome, 1920, 1080, 1, false);
    if (IsSkipped()) return;
    Vorleser& v = sitzung->vorleser();
    const auto fenster = objektAbwarten("filler", "Varnoth");
    ASSERT_TRUE(fenster);
    // Speichern is open once a run has been stopped.
    for (const char* knopf : {"Neustart", "Anhalten", "Speichern"}) {
        const auto k = objektAbwarten("push button", knopf);
        ASSERT_TRUE(k);
        ASSERT_TRUE(warten([&] { return v.ausloesen(*k); }, frist::reaktion)) << knopf;
    }
    const auto dialog = objektAbwarten("dialog", "Datei speichern unter...");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(warten([&] { return v.aktiv(*dialog); }, frist::reaktion)) << "Dialog nie aktiv";

    Eingabe eingabe(v.adresse());
    constexpr uint superL = 0xffeb, h = 0x68;
    const qsizetype vorher = v.fokusse().size();
    eingabe.tasten({superL, h});
    eingabe.klick(40, 1000);
    // Seen by a screen reader: the focus goes to the main window (minimised
    // dialog, a window it blocks active), then back into the dialog.
    const auto imFenster = [&](const QString& eltern, qsizetype ab) {
        const auto& f = v.fokusse();
        for (qsizetype i = ab; i < f.size(); ++i)
            if (f[i].eltern == eltern) return i;
        return qsizetype(-1);
    };
    qsizetype imHaupt = -1, zurueck = -1;
    const bool weg = warten([&] { return (imHaupt = imFenster("Varnoth", vorher)) >= 0; },
                            frist::reaktion);
    const bool wieder = weg && warten([&] {
        return (zurueck = imFenster("Datei speichern unter...", imHaupt + 1)) >= 0 &&
               v.aktiv(*dialog);
    }, frist::reaktion);
    QStringList gehoert;
    for (qsizetype i = vorher; i < v.fokusse().size(); ++i) gehoert << v.fokusse()[i].text();
    EXPECT_TRUE(weg) << "das Hauptfenster bekam den Fokus nie; gehoert:\n"
                     << gehoert.join('\n').toStdString();
    EXPECT_TRUE(wieder) << "der Dialog kam nicht zurueck; gehoert:\n"
                        << gehoert.join('\n').toStdString();
}

}  // namespace
