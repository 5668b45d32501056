// The program as a user meets it: a real X server, a window manager, the
// mouse and the keyboard.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <iostream>
#include <memory>
#include <optional>

#include "lage.h"
#include "x_sitzung.h"

// Readable QStrings in failure messages.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QRgb hintergrund = qRgb(64, 0, 64);
const QString hauptTitel = QStringLiteral("^Varnoth$");

enum Befehl { Neustart, VerklHalb, VerklZehntel, Restart, Anhalten, Speichern, ProgEnde };

int gezeichnet(const QImage& bild) {
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if ((bild.pixel(x, y) & 0xffffff) != (hintergrund & 0xffffff)) ++n;
    return n;
}

// Bounding box of the plotted pixels.
QRect gezeichneterBereich(const QImage& bild) {
    QRect r;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if ((bild.pixel(x, y) & 0xffffff) != (hintergrund & 0xffffff))
                r |= QRect(x, y, 1, 1);
    return r;
}

// Bounding box of the pixels in which two pictures of one size differ.
QRect unterschied(const QImage& a, const QImage& b) {
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
    return r;
}

std::string text(const QRect& r) {
    return QString("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y())
        .toStdString();
}

// Pixels of the yellow of the exclamation sign.
int gelb(const QImage& bild) {
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            const QRgb p = bild.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) > 160 && qBlue(p) < 90) ++n;
        }
    return n;
}

QSet<QRgb> farben(const QImage& bild) {
    QSet<QRgb> s;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) s.insert(bild.pixel(x, y) & 0xffffff);
    s.remove(hintergrund & 0xffffff);
    return s;
}

class Ende2Ende : public ::testing::Test {
protected:
    void starten(int breite = 800, int hoehe = 600) {
        sitzung = std::make_unique<XSitzung>(breite, hoehe);
        lage.emplace(breite, hoehe);
        sitzung->programmStarten();
    }

    void TearDown() override {
        if (HasFailure() && sitzung)
            std::cerr << "Programmausgabe:\n" << sitzung->protokoll().toStdString();
        sitzung.reset();
    }

    // Waits for the main window and notes where its client area starts.
    void hauptfensterAbwarten() {
        const bool da = warten(
            [&] {
                for (const QString& id : sitzung->sichtbareFenster(hauptTitel)) {
                    const QRect r = sitzung->clientFlaeche(id);
                    if (r.width() > lage->leinwand().right()) {
                        hauptfenster = id;
                        ursprung = r.topLeft();
                        return true;
                    }
                }
                return false;
            },
            15000);
        ASSERT_TRUE(da) << "kein Hauptfenster";
        // Drawn once the canvas shows its back colour.
        ASSERT_TRUE(warten([&] { return farben(leinwand()).isEmpty(); }, 10000));
    }

    // The back colour fills exactly the inside of the canvas's 2 px border,
    // and neither the border nor the window around it has it.
    void leinwandAmPlatz() {
        const QImage schirm = sitzung->bildschirm();
        const QRect aussen = lage->leinwand().translated(ursprung);
        for (int ring = 0; ring < 3; ++ring) {
            const QRect r = aussen.adjusted(ring - 1, ring - 1, 1 - ring, 1 - ring);
            for (int x = r.left(); x <= r.right(); ++x) {
                EXPECT_NE(schirm.pixel(x, r.top()), hintergrund) << x << "," << r.top();
                EXPECT_NE(schirm.pixel(x, r.bottom()), hintergrund) << x << "," << r.bottom();
            }
            for (int y = r.top(); y <= r.bottom(); ++y) {
                EXPECT_NE(schirm.pixel(r.left(), y), hintergrund) << r.left() << "," << y;
                EXPECT_NE(schirm.pixel(r.right(), y), hintergrund) << r.right() << "," << y;
            }
        }
        EXPECT_TRUE(farben(schirm.copy(lage->innen().translated(ursprung))).isEmpty());
    }

    bool maximiert() {
        const QString zustand = sitzung->fensterEigenschaft(hauptfenster, "_NET_WM_STATE");
        return zustand.contains("_NET_WM_STATE_MAXIMIZED_VERT") &&
               zustand.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    QPoint mitte(const QRect& r) const { return ursprung + r.center(); }
    void befehl(Befehl b) { sitzung->klick(mitte(lage->befehl(b))); }

    QImage leinwand() { return sitzung->bildschirm().copy(lage->innen().translated(ursprung)); }

    // Waits until the canvas holds at least n plotted pixels.
    QImage gezeichnetAbwarten(int n) {
        QImage bild;
        const bool ok = warten(
            [&] {
                bild = leinwand();
                return gezeichnet(bild) >= n;
            },
            15000);
        EXPECT_TRUE(ok) << "nur " << gezeichnet(bild) << " Punkte gezeichnet";
        return bild;
    }

    // Waits until two screen reads in a row show the same canvas.
    QImage ruhigAbwarten() {
        QImage vorher = leinwand(), jetzt;
        const bool ok = warten(
            [&] {
                jetzt = leinwand();
                if (jetzt == vorher) return true;
                vorher = jetzt;
                return false;
            },
            10000);
        EXPECT_TRUE(ok) << "die Leinwand kommt nicht zur Ruhe";
        return jetzt;
    }

    // Another visible window captioned like the main one, i.e. a message box.
    std::optional<QString> meldung() {
        for (const QString& id : sitzung->sichtbareFenster(hauptTitel))
            if (id != hauptfenster) return id;
        return std::nullopt;
    }

    // Presses Return in the message box once it has the focus.
    void bestaetigen(const QString& id) {
        const bool aktiv = warten(
            [&] {
                return sitzung->werkzeug("xdotool", {"getactivewindow"}, true).trimmed() ==
                       id.toLatin1();
            },
            5000);
        ASSERT_TRUE(aktiv) << "Meldung bekommt den Fokus nicht";
        sitzung->taste("Return");
        ASSERT_TRUE(warten([&] { return !sitzung->sichtbareFenster(hauptTitel).contains(id); },
                           5000))
            << "Meldung schliesst nicht";
    }

    std::unique_ptr<XSitzung> sitzung;
    std::optional<Lage> lage;
    QString hauptfenster;
    QPoint ursprung;
};

TEST_F(Ende2Ende, OeffnetMaximiertMitLeinwandAmPlatz) {
    starten();
    ASSERT_NO_FATAL_FAILURE(hauptfensterAbwarten());

    const QRect client = sitzung->clientFlaeche(hauptfenster);
    EXPECT_EQ(client.left(), 0);
    EXPECT_EQ(client.width(), 800);
    EXPECT_EQ(client.bottom(), 599) << "reicht nicht bis an den Bildschirmrand";
    EXPECT_TRUE(maximiert());

    // The layout's own figures at this size: 400 by 400 at (36, 174).
    ASSERT_EQ(lage->leinwand(), QRect(36, 174, 400, 400));
    leinwandAmPlatz();
}

// Preset, run, stop, zoom into a marked part, run again, stop, save.
TEST_F(Ende2Ende, TypischerGebrauch) {
    starten();
    ASSERT_NO_FATAL_FAILURE(hauptfensterAbwarten());

    // Teilchenspur, clicked on its round indicator.
    const QRect teilchenspur = lage->vorgabe(4);
    sitzung->klick(ursprung + QPoint(teilchenspur.left() + 8, teilchenspur.center().y()));
    befehl(Neustart);
    gezeichnetAbwarten(800);
    befehl(Anhalten);
    const QImage erstes = ruhigAbwarten();
    const QRect bereich = gezeichneterBereich(erstes);
    // The Henon attractor: wide and flat.
    ASSERT_GT(bereich.width(), 100) << "kein Attraktor";
    ASSERT_LT(bereich.height(), bereich.width() / 2) << "nicht die Teilchenspur";

    // Mark the left half of the attractor; the outline shows while dragging.
    const QPoint innen = ursprung + lage->innen().topLeft();
    sitzung->ziehen(innen + bereich.topLeft() - QPoint(4, 4),
                    innen + QPoint(bereich.center().x(), bereich.bottom() + 4));
    ASSERT_TRUE(warten([&] { return leinwand() != erstes; }, 5000)) << "kein Rahmen zu sehen";

    // Cleared and drawn again at the new scale: the half now spans the width.
    befehl(Restart);
    gezeichnetAbwarten(800);
    befehl(Anhalten);
    const QImage bild = ruhigAbwarten();
    const QRect neu = gezeichneterBereich(bild);
    EXPECT_GT(neu.width(), bereich.width() * 3 / 2);
    EXPECT_LT(neu.left(), 20);
    EXPECT_GT(neu.right(), lage->innen().width() - 20);

    befehl(Speichern);
    QString dialog;
    ASSERT_TRUE(warten(
        [&] {
            const QStringList ids = sitzung->sichtbareFenster("^Datei speichern unter\\.\\.\\.$");
            if (ids.isEmpty()) return false;
            dialog = ids.first();
            return true;
        },
        10000))
        << "kein Dialog";
    // Designed in twips: txt_Datei at 120,6480 (4695 x 285), OK at 4680,600 (1215 x 375).
    const QPoint d = sitzung->clientFlaeche(dialog).topLeft();
    sitzung->feldSchreiben(d + QRect(8, 432, 313, 19).center(), "bild");
    sitzung->klick(d + QRect(312, 40, 81, 25).center());

    const QString datei = sitzung->arbeitsverzeichnis() + "/bild.BMP";
    ASSERT_TRUE(warten([&] { return QFileInfo::exists(datei); }, 10000))
        << "keine Datei bild.BMP, im Verzeichnis: "
        << QDir(sitzung->arbeitsverzeichnis()).entryList(QDir::Files).join(", ").toStdString();
    ASSERT_TRUE(warten([&] { return sitzung->sichtbareFenster("^Datei speichern").isEmpty(); },
                       5000))
        << "der Dialog bleibt offen";
    QImage gespeichert;
    ASSERT_TRUE(gespeichert.load(datei, "BMP")) << "kein lesbares BMP";
    EXPECT_EQ(gespeichert.size(), QSize(396, 396));
    EXPECT_GE(farben(gespeichert).size(), 2) << "Punkte in mehr als einer Farbe erwartet";
    const QImage erwartet = bild.convertToFormat(QImage::Format_RGB32);
    const QImage ist = gespeichert.convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(ist == erwartet) << "die Datei zeigt nicht das Bild der Leinwand, Unterschied "
                                 << text(unterschied(ist, erwartet));
}

TEST_F(Ende2Ende, DivergenzMeldetUndSperrtBefehle) {
    starten();
    ASSERT_NO_FATAL_FAILURE(hauptfensterAbwarten());

    const QStringList werte = {"1", "0", "0", "1", "0", "0", "0",
                               "0", "0", "0", "0", "0", "3", "0.1"};
    for (int i = 0; i < 14; ++i) sitzung->feldSchreiben(mitte(lage->feld(i)), werte[i]);
    befehl(Neustart);

    std::optional<QString> box;
    ASSERT_TRUE(warten([&] { return (box = meldung()).has_value(); }, 10000))
        << "keine Meldung";
    EXPECT_EQ(sitzung->fensterName(*box), "Varnoth");
    const QRect flaeche = sitzung->clientFlaeche(*box);
    EXPECT_LT(flaeche.width(), 600) << "keine Meldung, sondern ein Fenster";
    EXPECT_EQ(gelb(sitzung->bildschirm().copy(flaeche)), 0) << "die Meldung zeigt ein Symbol";
    ASSERT_NO_FATAL_FAILURE(bestaetigen(*box));

    // The disabled commands do nothing. Moving the pointer over the canvas
    // afterwards shows coordinates, so once that is on screen the clicks
    // before it have been handled.
    const QImage vorher = sitzung->bildschirm();
    for (Befehl b : {VerklHalb, VerklZehntel, Restart, Anhalten, Speichern}) befehl(b);
    const QRect maus = lage->mausRahmen().translated(ursprung);
    sitzung->mausZu(mitte(lage->innen()));
    ASSERT_TRUE(warten([&] { return sitzung->bildschirm().copy(maus) != vorher.copy(maus); },
                       5000))
        << "Mauskoordinaten erscheinen nicht";
    const QImage nachher = sitzung->bildschirm();
    // The disabled buttons, and the canvas with the bounds and the hint
    // beside it. (Neustart may lose its hover look meanwhile.)
    const QRect gesperrt = lage->befehl(VerklHalb) | lage->befehl(Speichern);
    const QRect ansicht(lage->leinwand().topLeft(),
                        QPoint(lage->mausRahmen().right(), lage->mausRahmen().top() - 2));
    for (QRect r : {gesperrt, ansicht}) {
        r.translate(ursprung);
        EXPECT_TRUE(nachher.copy(r) == vorher.copy(r))
            << "ein gesperrter Befehl hat etwas bewirkt: "
            << text(unterschied(nachher.copy(r), vorher.copy(r)).translated(r.topLeft()));
    }
    EXPECT_FALSE(meldung().has_value());

    // Neustart still works, and diverges again.
    befehl(Neustart);
    ASSERT_TRUE(warten([&] { return (box = meldung()).has_value(); }, 10000))
        << "Neustart reagiert nicht";
    ASSERT_NO_FATAL_FAILURE(bestaetigen(*box));
}

TEST_F(Ende2Ende, ProgEndeBeendetLaufendesProgramm) {
    starten();
    ASSERT_NO_FATAL_FAILURE(hauptfensterAbwarten());
    befehl(Neustart);
    gezeichnetAbwarten(500);

    befehl(ProgEnde);
    QProcess& p = sitzung->programm().q();
    ASSERT_TRUE(p.waitForFinished(1000)) << "laeuft nach einer Sekunde noch";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

TEST_F(Ende2Ende, KleinerBildschirmWarntVorDemFenster) {
    starten(640, 480);

    // The warning comes up while the main window is still being loaded.
    QString warnung;
    const bool da = warten(
        [&] {
            const QByteArray aus = sitzung->werkzeug(
                "xdotool",
                {"search", "--onlyvisible", "--pid",
                 QString::number(sitzung->programm().q().processId())},
                true);
            const QStringList ids = QString::fromLatin1(aus).split('\n', Qt::SkipEmptyParts);
            if (ids.isEmpty()) return false;
            warnung = ids.first();
            return true;
        },
        15000);
    ASSERT_TRUE(da) << "keine Warnung";
    EXPECT_TRUE(sitzung->sichtbareFenster(hauptTitel).isEmpty())
        << "das Hauptfenster ist vor der Warnung da";
    const QRect box = sitzung->clientFlaeche(warnung);
    EXPECT_LT(box.width(), 600);
    EXPECT_EQ(sitzung->fensterName(warnung).trimmed(), "") << "die Titelleiste zeigt Text";
    EXPECT_GT(gelb(sitzung->bildschirm().copy(box)), 20) << "kein Ausrufezeichen";

    const bool aktiv = warten(
        [&] {
            return sitzung->werkzeug("xdotool", {"getactivewindow"}, true).trimmed() ==
                   warnung.toLatin1();
        },
        5000);
    ASSERT_TRUE(aktiv);
    sitzung->taste("Return");

    // The program goes on: the maximised window with the layout for 640x480.
    ASSERT_NO_FATAL_FAILURE(hauptfensterAbwarten());
    EXPECT_TRUE(maximiert());
    EXPECT_EQ(sitzung->clientFlaeche(hauptfenster).width(), 640);
    leinwandAmPlatz();
}

}  // namespace
