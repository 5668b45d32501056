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
#include "punkte.h"
#include "vorleser.h"
#include "x_sitzung.h"

// Readable QStrings in failure messages.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString hauptTitel = QStringLiteral("^Varnoth$");

enum Befehl { Neustart, VerklHalb, VerklZehntel, Restart, Anhalten, Speichern, ProgEnde };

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

// A message box has been painted: its own background and text, and nothing
// left of the canvas that was on the screen beneath it before.
bool gemalt(const QImage& box) {
    int dunkel = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x) {
            const QRgb p = box.pixel(x, y);
            if ((p & 0xffffff) == (hintergrund & 0xffffff)) return false;
            if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60) ++dunkel;
        }
    return dunkel >= 20;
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
    // mitVorleser: with a screen reader's view of the program through AT-SPI.
    // heim: the program's home folder, where it matters on which drive it lies.
    // leiste: the height of a task bar along the bottom that reserves its room.
    void starten(int breite = 800, int hoehe = 600, bool mitVorleser = false,
                 const QString& heim = QString(), int leiste = 0) {
        sitzung = std::make_unique<XSitzung>(breite, hoehe);
        if (leiste > 0) sitzung->leisteUnten(leiste);
        lage.emplace(breite, hoehe);
        if (!heim.isEmpty()) sitzung->umgebungSetzen("HOME", heim);
        if (mitVorleser) {
            vorleser = std::make_unique<Vorleser>(sitzung->umgebung());
            sitzung->umgebungSetzen("DBUS_SESSION_BUS_ADDRESS", vorleser->adresse());
        }
        sitzung->programmStarten(VARNOTH_PROGRAMM);
    }

    void TearDown() override {
        if (HasFailure() && sitzung) std::cerr << sitzung->bericht().toStdString();
        if (HasFailure() && vorleser) {
            try {
                std::cerr << "--- Fokus-Ereignisse:\n";
                for (const Vorleser::Fokus& f : vorleser->fokusse())
                    std::cerr << f.text().toStdString() << "\n";
                std::cerr << "--- AT-SPI:\n" << vorleser->baum().toStdString();
            } catch (const std::exception& e) {
                std::cerr << "(AT-SPI nicht lesbar: " << e.what() << ")\n";
            }
        }
        sitzung.reset();
        vorleser.reset();
    }

    // The object with this role and name as the program reports it; the
    // program registers with AT-SPI in its own time.
    std::optional<Vorleser::Objekt> objektAbwarten(const QString& rolle, const QString& name) {
        std::optional<Vorleser::Objekt> o;
        const bool da = warten([&] { return (o = vorleser->finden(rolle, name)).has_value(); },
                               frist::reaktion);
        EXPECT_TRUE(da) << "kein " << rolle.toStdString() << " '" << name.toStdString() << "'";
        return o;
    }

    // A run, stopped, then Speichern: waits until the dialog has the focus
    // and returns its window; empty if it does not come.
    QString dialogOeffnen() {
        befehl(Neustart);
        gezeichnetAbwarten(300);
        befehl(Anhalten);
        angehaltenAbwarten();
        befehl(Speichern);
        QString dialog;
        const bool da = warten(
            [&] {
                const QStringList ids =
                    sitzung->sichtbareFenster("^Datei speichern unter\\.\\.\\.$");
                if (ids.isEmpty()) return false;
                dialog = ids.first();
                return sitzung->aktiv(dialog);
            },
            frist::reaktion);
        EXPECT_TRUE(da) << (dialog.isEmpty() ? "kein Dialog" : "der Dialog bekommt den Fokus nicht");
        return da ? dialog : QString();
    }

    // Waits until the main window is mapped where it stays, has the input
    // focus (keys typed from now on reach it) and shows the canvas at the
    // layout's place; notes where its client area starts.
    void hauptfensterAbwarten() {
        QString stand = "kein Fenster namens Varnoth";
        const bool da = warten(
            [&] {
                for (const QString& id : sitzung->sichtbareFenster(hauptTitel)) {
                    const QRect r = sitzung->clientFlaeche(id);
                    Lage hier = *lage;
                    hier.flaecheSetzen(r.size());
                    if (r.width() <= hier.leinwand().right()) continue;  // a message box
                    lage = hier;
                    hauptfenster = id;
                    ursprung = r.topLeft();
                    if (!sitzung->aktiv(id)) {
                        stand = "Hauptfenster ohne Fokus";
                        return false;
                    }
                    // Drawn once the canvas shows its back colour.
                    const QSet<QRgb> f = farben(leinwand());
                    stand = QString("Hauptfenster bei %1,%2, %3 andere Farben auf der Leinwand")
                                .arg(r.x()).arg(r.y()).arg(f.size());
                    return f.isEmpty();
                }
                return false;
            },
            frist::start);
        ASSERT_TRUE(da) << "kein Hauptfenster; zuletzt: " << stand.toStdString();
        speichernGesperrt = knopf(Speichern);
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

    // The canvas and the frames beside it inside the client area, the
    // canvas at its place and square, the bound fields (white) drawn in their
    // frame, and a run drawing on the canvas.
    void imFensterUndGezeichnet(const QRect& client) {
        const QRect innen(QPoint(0, 0), client.size());
        for (const QRect& r : {lage->leinwand(), lage->grenzen(), lage->mausRahmen()})
            EXPECT_TRUE(innen.contains(r)) << text(r) << " nicht in " << text(innen);
        EXPECT_EQ(lage->leinwand().width(), lage->leinwand().height());
        leinwandAmPlatz();
        const QImage rahmen = sitzung->bildschirm().copy(lage->grenzen().translated(ursprung));
        int weiss = 0;
        for (int y = 0; y < rahmen.height(); ++y)
            for (int x = 0; x < rahmen.width(); ++x)
                if ((rahmen.pixel(x, y) & 0xffffff) == 0xffffff) ++weiss;
        EXPECT_GT(weiss, rahmen.width() * rahmen.height() / 5) << "keine Grenzfelder zu sehen";
        befehl(Neustart);
        gezeichnetAbwarten(300);
        befehl(Anhalten);
        ASSERT_NO_FATAL_FAILURE(angehaltenAbwarten());
    }

    bool maximiert() {
        const QString zustand = sitzung->fensterEigenschaft(hauptfenster, "_NET_WM_STATE");
        return zustand.contains("_NET_WM_STATE_MAXIMIZED_VERT") &&
               zustand.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    QPoint mitte(const QRect& r) const { return ursprung + r.center(); }
    void befehl(Befehl b) { sitzung->klick(mitte(lage->befehl(b))); }

    QImage leinwand() { return sitzung->bildschirm().copy(lage->innen().translated(ursprung)); }
    QImage knopf(Befehl b) {
        return sitzung->bildschirm().copy(lage->befehl(b).translated(ursprung));
    }

    // Anhalten has been handled once Speichern no longer looks disabled.
    void angehaltenAbwarten() {
        ASSERT_TRUE(warten([&] { return knopf(Speichern) != speichernGesperrt; },
                           frist::reaktion))
            << "Anhalten gibt Speichern nicht frei";
    }

    // Waits until the canvas holds at least n plotted pixels.
    QImage gezeichnetAbwarten(int n) {
        QImage bild;
        const bool ok = warten(
            [&] {
                bild = leinwand();
                return gezeichnet(bild) >= n;
            },
            frist::reaktion);
        EXPECT_TRUE(ok) << "nur " << gezeichnet(bild) << " Punkte gezeichnet";
        return bild;
    }

    // Waits until three screen reads in a row show the same canvas.
    QImage ruhigAbwarten() {
        const std::optional<QImage> bild = ruhigesBild([&] { return leinwand(); }, frist::reaktion);
        EXPECT_TRUE(bild) << "die Leinwand kommt nicht zur Ruhe";
        return bild.value_or(QImage());
    }

    // Another visible window captioned like the main one, i.e. a message box.
    std::optional<QString> meldung() {
        for (const QString& id : sitzung->sichtbareFenster(hauptTitel))
            if (id != hauptfenster) return id;
        return std::nullopt;
    }

    // Presses Return in the message box once it has the focus.
    void bestaetigen(const QString& id) {
        ASSERT_TRUE(warten([&] { return sitzung->aktiv(id); }, frist::reaktion))
            << "Meldung bekommt den Fokus nicht";
        sitzung->taste("Return");
        ASSERT_TRUE(warten([&] { return !sitzung->sichtbareFenster(hauptTitel).contains(id); },
                           frist::reaktion))
            << "Meldung schliesst nicht";
    }

    // Moves the pointer over the canvas and waits for the mouse coordinates
    // to change on screen: then the program has handled every input and
    // repaint request before this one.
    void mausAbgleich(QPoint imInnern) {
        const QRect maus = lage->mausRahmen().translated(ursprung);
        const QImage vorher = sitzung->bildschirm().copy(maus);
        sitzung->mausZu(ursprung + lage->innen().topLeft() + imInnern);
        ASSERT_TRUE(warten([&] { return sitzung->bildschirm().copy(maus) != vorher; },
                           frist::reaktion))
            << "Mauskoordinaten erscheinen nicht";
    }

    std::unique_ptr<XSitzung> sitzung;
    std::unique_ptr<Vorleser> vorleser;
    std::optional<Lage> lage;
    QString hauptfenster;
    QPoint ursprung;
    QImage speichernGesperrt;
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

// Where the window is smaller than the formulas need, the canvas is made just
// small enough: it, the column beside it and the lowest controls lie inside
// the window, the canvas is square and a run draws on it.
TEST_F(Ende2Ende, HochkantLiegtAllesImFenster) {
    starten(1080, 1920);
    ASSERT_NO_FATAL_FAILURE(hauptfensterAbwarten());
    EXPECT_TRUE(maximiert());
    const QRect client = sitzung->clientFlaeche(hauptfenster);
    EXPECT_EQ(client.width(), 1080);
    // By hand: left 1080 / 22 = 49, top 0.29 * 1920 = 557; the column, 144 px
    // wide, starts 1.1 sides right of 49 and must end by 1080: side 806.
    ASSERT_EQ(lage->leinwand(), QRect(49, 557, 806, 806));
    ASSERT_NO_FATAL_FAILURE(imFensterUndGezeichnet(client));
}

TEST_F(Ende2Ende, TaskleisteVerdecktNichts) {
    starten(1024, 768, false, QString(), 40);
    ASSERT_NO_FATAL_FAILURE(hauptfensterAbwarten());
    EXPECT_TRUE(maximiert());
    const QRect client = sitzung->clientFlaeche(hauptfenster);
    EXPECT_LE(client.bottom(), 767 - 40) << "das Fenster reicht unter die Leiste";
    // The formulas' canvas would end at 223 + 512 = 735, below the window.
    EXPECT_EQ(lage->leinwand().bottom(), client.height() - 1);
    EXPECT_LT(lage->leinwand().height(), 512);
    ASSERT_NO_FATAL_FAILURE(imFensterUndGezeichnet(client));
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
    ASSERT_NO_FATAL_FAILURE(angehaltenAbwarten());
    const QImage erstes = ruhigAbwarten();
    const QRect bereich = gezeichneterBereich(erstes);
    // The Henon attractor: wide and flat.
    ASSERT_GT(bereich.width(), 100) << "kein Attraktor";
    ASSERT_LT(bereich.height(), bereich.width() / 2) << "nicht die Teilchenspur";

    // Mark the left half of the attractor; the outline shows while dragging.
    const QPoint innen = ursprung + lage->innen().topLeft();
    sitzung->ziehen(innen + bereich.topLeft() - QPoint(4, 4),
                    innen + QPoint(bereich.center().x(), bereich.bottom() + 4));
    ASSERT_TRUE(warten([&] { return leinwand() != erstes; }, frist::reaktion))
        << "kein Rahmen zu sehen";

    // Cleared and drawn again at the new scale: the half now spans the width.
    befehl(Restart);
    gezeichnetAbwarten(800);
    befehl(Anhalten);
    ASSERT_NO_FATAL_FAILURE(angehaltenAbwarten());
    const QImage bild = ruhigAbwarten();
    const QRect neu = gezeichneterBereich(bild);
    EXPECT_GT(neu.width(), bereich.width() * 3 / 2);
    EXPECT_LT(neu.left(), 20);
    EXPECT_GT(neu.right(), lage->innen().width() - 20);

    befehl(Speichern);
    // Typing has to wait until the window manager has moved the focus to the
    // dialog; keys sent before that would go to the main window.
    QString dialog;
    ASSERT_TRUE(warten(
        [&] {
            const QStringList ids = sitzung->sichtbareFenster("^Datei speichern unter\\.\\.\\.$");
            if (ids.isEmpty()) return false;
            dialog = ids.first();
            return sitzung->aktiv(dialog);
        },
        frist::reaktion))
        << (dialog.isEmpty() ? "kein Dialog" : "der Dialog bekommt den Fokus nicht");
    // Designed in twips: txt_Datei at 120,6480 (4695 x 285), OK at 4680,600 (1215 x 375).
    const QPoint d = sitzung->clientFlaeche(dialog).topLeft();
    sitzung->feldSchreiben(d + QRect(8, 432, 313, 19).center(), "bild");
    sitzung->klick(d + QRect(312, 40, 81, 25).center());

    const QString datei = sitzung->arbeitsverzeichnis() + "/bild.BMP";
    ASSERT_TRUE(warten([&] { return QFileInfo::exists(datei); }, frist::reaktion))
        << "keine Datei bild.BMP, im Verzeichnis: "
        << QDir(sitzung->arbeitsverzeichnis()).entryList(QDir::Files).join(", ").toStdString();
    ASSERT_TRUE(warten([&] { return sitzung->sichtbareFenster("^Datei speichern").isEmpty(); },
                       frist::reaktion))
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
    ASSERT_TRUE(warten([&] { return (box = meldung()).has_value(); }, frist::reaktion))
        << "keine Meldung";
    EXPECT_EQ(sitzung->fensterName(*box), "Varnoth");
    // Mapped is not yet painted: the check for an icon waits for the box's
    // own content.
    QRect flaeche;
    ASSERT_TRUE(warten(
        [&] {
            flaeche = sitzung->clientFlaeche(*box);
            return !flaeche.isEmpty() && gemalt(sitzung->bildschirm().copy(flaeche));
        },
        frist::reaktion))
        << "die Meldung wird nicht gezeichnet";
    EXPECT_LT(flaeche.width(), 600) << "keine Meldung, sondern ein Fenster";
    EXPECT_EQ(gelb(sitzung->bildschirm().copy(flaeche)), 0) << "die Meldung zeigt ein Symbol";
    ASSERT_NO_FATAL_FAILURE(bestaetigen(*box));
    // The part the box covered is drawn again before the picture to compare with.
    ASSERT_NO_FATAL_FAILURE(mausAbgleich(QPoint(10, 10)));

    // The disabled commands do nothing. Moving the pointer over the canvas
    // afterwards shows new coordinates, so once that is on screen the clicks
    // before it have been handled.
    const QImage vorher = sitzung->bildschirm();
    for (Befehl b : {VerklHalb, VerklZehntel, Restart, Anhalten, Speichern}) befehl(b);
    ASSERT_NO_FATAL_FAILURE(mausAbgleich(lage->innen().center() - lage->innen().topLeft()));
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
    ASSERT_TRUE(warten([&] { return (box = meldung()).has_value(); }, frist::reaktion))
        << "Neustart reagiert nicht";
    ASSERT_NO_FATAL_FAILURE(bestaetigen(*box));
}

TEST_F(Ende2Ende, ProgEndeBeendetLaufendesProgramm) {
    starten();
    ASSERT_NO_FATAL_FAILURE(hauptfensterAbwarten());
    befehl(Neustart);
    gezeichnetAbwarten(500);

    befehl(ProgEnde);
    // At once, with room for a machine busy with other work.
    QProcess& p = sitzung->programm().q();
    ASSERT_TRUE(p.waitForFinished(2000)) << "laeuft nach zwei Sekunden noch";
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
        frist::start);
    ASSERT_TRUE(da) << "keine Warnung";
    EXPECT_TRUE(sitzung->sichtbareFenster(hauptTitel).isEmpty())
        << "das Hauptfenster ist vor der Warnung da";
    EXPECT_EQ(sitzung->fensterName(warnung).trimmed(), "") << "die Titelleiste zeigt Text";
    // Mapped is not yet painted: the sign shows once the box has drawn itself.
    QRect box;
    const bool zeichen = warten(
        [&] {
            box = sitzung->clientFlaeche(warnung);
            return !box.isEmpty() && gelb(sitzung->bildschirm().copy(box)) > 20;
        },
        frist::reaktion);
    EXPECT_TRUE(zeichen) << "kein Ausrufezeichen";
    EXPECT_LT(box.width(), 600);
    // Its own state asks for no task-bar entry; openbox would not add it.
    EXPECT_TRUE(sitzung->fensterEigenschaft(warnung, "_NET_WM_STATE")
                    .contains("_NET_WM_STATE_SKIP_TASKBAR"))
        << sitzung->fensterEigenschaft(warnung, "_NET_WM_STATE").toStdString();

    ASSERT_TRUE(warten([&] { return sitzung->aktiv(warnung); }, frist::reaktion))
        << "die Warnung bekommt den Fokus nicht";
    sitzung->taste("Return");

    // The program goes on: the maximised window with the layout for 640x480.
    ASSERT_NO_FATAL_FAILURE(hauptfensterAbwarten());
    EXPECT_TRUE(maximiert());
    EXPECT_EQ(sitzung->clientFlaeche(hauptfenster).width(), 640);
    leinwandAmPlatz();
}

// What a screen reader says of the presets and of where the picture goes;
// Return in Dateiname presses nothing, Return on the focused OK saves. The
// dialog asks to stay out of the task bar itself: openbox adds nothing.
TEST_F(Ende2Ende, VorleserHoertVorgabenUndSpeicherort) {
    starten(800, 600, true);
    ASSERT_NO_FATAL_FAILURE(hauptfensterAbwarten());

    // The option buttons lie in a group that has a name.
    objektAbwarten("panel", "Vorgaben");
    if (const auto erste = objektAbwarten("radio button", "Pfefferkuchenmann"))
        EXPECT_EQ(vorleser->elternName(*erste), "Vorgaben");

    const QString dialog = dialogOeffnen();
    ASSERT_FALSE(dialog.isEmpty());
    const QString zustand = sitzung->fensterEigenschaft(dialog, "_NET_WM_STATE");
    EXPECT_TRUE(zustand.contains("_NET_WM_STATE_SKIP_TASKBAR")) << zustand.toStdString();

    const QString ort = sitzung->arbeitsverzeichnis();
    const std::optional<Vorleser::Objekt> ok = objektAbwarten("push button", "OK");
    ASSERT_TRUE(ok);
    QString gehoert;
    auto sagt = [&](const QString& datei) {
        return warten([&] { return (gehoert = vorleser->beschreibung(*ok)) ==
                                   "Gespeichert wird unter " + ort + "/" + datei; },
                      frist::reaktion);
    };
    EXPECT_TRUE(sagt("Unbekannt.BMP")) << gehoert.toStdString();

    // Designed in twips: txt_Datei at 120,6480 (4695 x 285).
    const QPoint d = sitzung->clientFlaeche(dialog).topLeft();
    sitzung->feldSchreiben(d + QRect(8, 432, 313, 19).center(), "bild.png");
    EXPECT_TRUE(sagt("bild.BMP")) << gehoert.toStdString();

    // Return in the name box: the name typed after it still reaches the
    // open dialog, and nothing has been written.
    sitzung->taste("Return");
    sitzung->taste("ctrl+a");
    sitzung->tippen("bild2");
    EXPECT_TRUE(sagt("bild2.BMP")) << gehoert.toStdString();
    EXPECT_TRUE(sitzung->sichtbareFenster("^Datei speichern").contains(dialog));
    EXPECT_TRUE(QDir(ort).entryList(QDir::Files).isEmpty())
        << QDir(ort).entryList(QDir::Files).join(", ").toStdString();

    // Tab from the name box leads to OK; Return there saves.
    sitzung->taste("Tab");
    sitzung->taste("Return");
    const QString datei = ort + "/bild2.BMP";
    EXPECT_TRUE(warten([&] { return QFileInfo::exists(datei); }, frist::reaktion))
        << "keine Datei bild2.BMP, im Verzeichnis: "
        << QDir(ort).entryList(QDir::Files).join(", ").toStdString();
    EXPECT_TRUE(warten([&] { return sitzung->sichtbareFenster("^Datei speichern").isEmpty(); },
                       frist::reaktion))
        << "der Dialog bleibt offen";
}

// An arrow key in the drive list refills the directory list; the focus
// stays in the drive list, and no focus event says otherwise.
TEST_F(Ende2Ende, PfeilImLaufwerkMeldetKeinenFokusImVerzeichnis) {
    // A home on another drive (the tmpfs of /dev/shm) lists a second drive.
    QTemporaryDir heim("/dev/shm/varnoth-heim-XXXXXX");
    ASSERT_TRUE(heim.isValid());
    starten(800, 600, true, heim.path());
    ASSERT_NO_FATAL_FAILURE(hauptfensterAbwarten());
    ASSERT_FALSE(dialogOeffnen().isEmpty());
    const std::optional<Vorleser::Objekt> ok = objektAbwarten("push button", "OK");
    ASSERT_TRUE(ok);

    // OK, Abbrechen, Laufwerk: the focus reaches the drive list, and its
    // focus event arrives.
    sitzung->taste("Tab");
    sitzung->taste("Tab");
    qsizetype ab = 0;
    ASSERT_TRUE(warten(
        [&] {
            const auto& f = vorleser->fokusse();
            for (qsizetype i = 0; i < f.size(); ++i)
                if (f[i].rolle == "combo box") ab = i + 1;
            return ab > 0;
        },
        frist::reaktion))
        << "kein Fokus-Ereignis der Laufwerksliste";

    // The next drive: the lists are read anew there.
    sitzung->taste("Down");
    QString gehoert;
    ASSERT_TRUE(warten([&] { return (gehoert = vorleser->beschreibung(*ok)) ==
                                    "Gespeichert wird unter /dev/shm/Unbekannt.BMP"; },
                       frist::reaktion))
        << "kein Laufwerkswechsel, OK sagt: " << gehoert.toStdString();
    // Shift+Tab to Abbrechen: its focus event comes after every one the
    // refill may have sent.
    sitzung->taste("shift+Tab");
    qsizetype bis = -1;
    ASSERT_TRUE(warten(
        [&] {
            const auto& f = vorleser->fokusse();
            for (qsizetype i = ab; i < f.size(); ++i)
                if (f[i].name == "Abbrechen") bis = i;
            return bis >= 0;
        },
        frist::reaktion))
        << "kein Fokus-Ereignis von Abbrechen";
    // Neither refilled list reports a focus it does not have.
    const auto& f = vorleser->fokusse();
    for (qsizetype i = ab; i < bis; ++i)
        for (const QString liste : {"Verzeichnis", "Dateien"})
            EXPECT_TRUE(f[i].name != liste && f[i].eltern != liste)
                << "Fokus-Ereignis aus der Liste " << liste.toStdString() << ": "
                << f[i].text().toStdString();
}

// Return on the focused Neustart starts a run, as Space does; Return in a
// field starts none.
TEST_F(Ende2Ende, ReturnAufNeustartStartetImFeldNicht) {
    starten();
    ASSERT_NO_FATAL_FAILURE(hauptfensterAbwarten());
    const QImage anhalten = knopf(Anhalten);

    sitzung->klick(mitte(lage->feld(13)));
    sitzung->taste("Return");
    // Once the mouse coordinates show, the Return before has been handled.
    ASSERT_NO_FATAL_FAILURE(mausAbgleich(QPoint(10, 10)));
    EXPECT_TRUE(knopf(Anhalten) == anhalten) << "Return im Feld hat einen Lauf gestartet";
    EXPECT_EQ(gezeichnet(leinwand()), 0);

    // Grundzoom follows Neustart in the focus order.
    sitzung->taste("shift+Tab");
    sitzung->taste("Return");
    gezeichnetAbwarten(300);
}

}  // namespace
