// The program on Wayland, through Qt's wayland platform plugin, under a
// headless Weston: it opens maximised with its layout in place and ends
// cleanly when the session tells it to.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <iostream>
#include <memory>
#include <optional>

#include "lage.h"
#include "w_sitzung.h"

namespace {

const QRgb leinwandFarbe = qRgb(64, 0, 64);
const QRgb schwarz = qRgb(0, 0, 0);
const QRgb weiss = qRgb(255, 255, 255);

std::string text(const QRect& r) {
    return QString("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y())
        .toStdString();
}

QRect bereichIn(const QImage& bild, QRgb farbe) {
    QRect r;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (bild.pixel(x, y) == farbe) r |= QRect(x, y, 1, 1);
    return r;
}

int anzahl(const QImage& bild, QRgb farbe) {
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (bild.pixel(x, y) == farbe) ++n;
    return n;
}

// The formula label is the one black 1 px box of its width near the top: its
// top line is a run of exactly that many black pixels. Its place gives the
// client area's origin, wherever the shell and Qt's own title bar put it.
std::optional<QPoint> ursprungSuchen(const QImage& bild, const Lage& lage) {
    const QRect formel = lage.formel();
    for (int y = 0; y < bild.height() / 4; ++y) {
        int lauf = 0;
        for (int x = 0; x <= bild.width(); ++x) {
            if (x < bild.width() && bild.pixel(x, y) == schwarz) {
                ++lauf;
                continue;
            }
            if (lauf == formel.width()) return QPoint(x - lauf, y) - formel.topLeft();
            lauf = 0;
        }
    }
    return std::nullopt;
}

class Wayland : public ::testing::Test {
protected:
    void starten(int breite, int hoehe) {
        sitzung = std::make_unique<WSitzung>(breite, hoehe);
        lage.emplace(breite, hoehe);
        sitzung->programmStarten();
    }

    void TearDown() override {
        if (HasFailure() && sitzung) std::cerr << sitzung->bericht().toStdString();
        sitzung.reset();
    }

    // Waits until the window shows the formula label and, at the layout's
    // place relative to it, the canvas in its back colour; returns that
    // screen and notes the client area's origin.
    QImage hauptfensterAbwarten() {
        QImage bild;
        QString stand = "kein Formelfeld zu sehen";
        const bool da = warten(
            [&] {
                bild = sitzung->bildschirm();
                const std::optional<QPoint> o = ursprungSuchen(bild, *lage);
                if (!o) return false;
                ursprung = *o;
                const QRect innen = lage->innen().translated(ursprung);
                const int voll = innen.width() * innen.height();
                const int da = anzahl(bild.copy(innen), leinwandFarbe);
                stand = QString("Ursprung %1,%2, Leinwand %3 von %4 Punkten in ihrer Farbe")
                            .arg(ursprung.x()).arg(ursprung.y()).arg(da).arg(voll);
                return da == voll;
            },
            frist::start);
        EXPECT_TRUE(da) << "kein Hauptfenster; zuletzt: " << stand.toStdString();
        return bild;
    }

    std::unique_ptr<WSitzung> sitzung;
    std::optional<Lage> lage;
    QPoint ursprung;
};

TEST_F(Wayland, OeffnetMaximiertMitLeinwandAmPlatz) {
    starten(1024, 768);
    const QImage schirm = hauptfensterAbwarten();
    ASSERT_FALSE(HasFailure());

    // Maximised: the window covers the whole output, no desktop shows.
    EXPECT_EQ(anzahl(schirm, WSitzung::hintergrund), 0)
        << "Desktop sichtbar in " << text(bereichIn(schirm, WSitzung::hintergrund));

    // The client area starts at the window's left, below Qt's title bar.
    EXPECT_GE(ursprung.x(), 0);
    EXPECT_LE(ursprung.x(), 8) << "links neben dem Inhalt mehr als ein Rahmen";
    EXPECT_GT(ursprung.y(), 0) << "keine Titelleiste";
    EXPECT_LE(ursprung.y(), 60) << "ueber dem Inhalt mehr als eine Titelleiste";

    // The formula label: a 1 px black box, white inside, of the layout's size.
    const QRect formel = lage->formel().translated(ursprung);
    EXPECT_EQ(formel.size(), QSize(1004, 17));
    for (int x = formel.left(); x <= formel.right(); ++x)
        EXPECT_EQ(schirm.pixel(x, formel.bottom()), schwarz) << x << "," << formel.bottom();
    for (int y = formel.top(); y <= formel.bottom(); ++y) {
        EXPECT_EQ(schirm.pixel(formel.left(), y), schwarz) << formel.left() << "," << y;
        EXPECT_EQ(schirm.pixel(formel.right(), y), schwarz) << formel.right() << "," << y;
    }
    EXPECT_GT(anzahl(schirm.copy(formel.adjusted(1, 1, -1, -1)), weiss),
              (formel.width() - 2) * (formel.height() - 2) / 2);

    // The canvas: its back colour fills exactly the inside of its 2 px border,
    // at the layout's place: 512 by 512 at (47, 223) at this size.
    ASSERT_EQ(lage->leinwand(), QRect(47, 223, 512, 512));
    // (Looked for in the canvas's surroundings only: the hint beside it
    // writes in the same colour.)
    const QRect innen = lage->innen().translated(ursprung);
    const QRect umgebung = innen.adjusted(-20, -20, 20, 20) & schirm.rect();
    const QRect gefunden =
        bereichIn(schirm.copy(umgebung), leinwandFarbe).translated(umgebung.topLeft());
    EXPECT_EQ(gefunden, innen) << "Leinwand bei " << text(gefunden) << " statt " << text(innen);
    // The sunken border and the window around it: no back colour, and the
    // border darker than the window's background beside it.
    const QRect aussen = lage->leinwand().translated(ursprung);
    for (int ring = 0; ring < 3; ++ring) {
        const QRect r = aussen.adjusted(ring - 1, ring - 1, 1 - ring, 1 - ring);
        for (int x = r.left(); x <= r.right(); ++x) {
            EXPECT_NE(schirm.pixel(x, r.top()), leinwandFarbe) << x << "," << r.top();
            EXPECT_NE(schirm.pixel(x, r.bottom()), leinwandFarbe) << x << "," << r.bottom();
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            EXPECT_NE(schirm.pixel(r.left(), y), leinwandFarbe) << r.left() << "," << y;
            EXPECT_NE(schirm.pixel(r.right(), y), leinwandFarbe) << r.right() << "," << y;
        }
    }
    const QRgb daneben = schirm.pixel(aussen.left() - 1, aussen.center().y());
    const QRgb oben = schirm.pixel(aussen.center().x(), aussen.top());
    EXPECT_LT(qGray(oben), qGray(daneben)) << "der Rand oben ist nicht eingesenkt";
}

TEST_F(Wayland, EndetSauberAufSigterm) {
    starten(1024, 768);
    hauptfensterAbwarten();
    ASSERT_FALSE(HasFailure());

    QProcess& p = sitzung->programm().q();
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(5000)) << "laeuft nach SIGTERM noch fuenf Sekunden";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "durch das Signal abgebrochen";
    EXPECT_EQ(p.exitCode(), 0);
    // Nothing on stderr that tells of a crash, a failed assertion or a
    // broken connection to the compositor.
    static const QRegularExpression absturz(
        "segmentation|abort|core dumped|terminate called|fatal|assert|sanitizer|double free|"
        "corrupt|protocol error|connection broke|compositor die",
        QRegularExpression::CaseInsensitiveOption);
    const QString fehler = sitzung->programmFehler();
    EXPECT_FALSE(absturz.match(fehler).hasMatch()) << "stderr:\n" << fehler.toStdString();
}

}  // namespace
