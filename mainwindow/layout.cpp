#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "mainwindow/zorbel2.h"
#include "view/leinwand.h"
#include "view/twips.h"

namespace {

// Every placement is worked out in doubles and handed over in single precision.
void platz(QWidget* w, double links, double oben, double breite, double hoehe) {
    twips::setzePlatz(w, static_cast<float>(links), static_cast<float>(oben),
                      static_cast<float>(breite), static_cast<float>(hoehe));
}

}  // namespace

void zorbel2::anordnen(double schirmBreite, double schirmHoehe, double flaecheBreite,
                       double flaecheHoehe) {
    bildschirmBreite = schirmBreite;
    bildschirmHoehe = schirmHoehe;
    fensterBreite = flaecheBreite;
    fensterHoehe = flaecheHoehe;
    feldBreite = 855;
    koordFeldBreite = 1200;
    zeilenHoehe = twips::hoehe(lbl_anl);
    zeilenEinheit = bildschirmHoehe / 200;
    const double u = zeilenEinheit;

    twips::setzeOben(lbl_anl, static_cast<float>(u));
    twips::setzeLinks(lbl_anl, static_cast<float>(bildschirmBreite / 100));
    formelBreite();
    lbl_anl->setText(QStringLiteral(
        "X(n+1) = F1 + F2*Yn + F3*|Xn| + F4*(Xn^2+F5) + sign(Xn)*F6*(|F7*Xn+F8|)^2   "
        "Y(n+1) = F9 + F10*Xn"));

    wertezuweisung();
    faktoren();
    zusatz();

    leistenBreite = 9 * bildschirmBreite / 11 + feldBreite;
    platz(fr01, bildschirmBreite / 22, 30 * u, leistenBreite, 13 * u);

    vorwahl();
    commandButtons();
    bildUndSpalte();
}

// The formula's box spans the screen but for a hundredth each side; a
// window narrower than that (a panel at its side) ends it at its own edge.
void zorbel2::formelBreite() {
    twips::setzeBreite(lbl_anl, static_cast<float>(std::min(98 * bildschirmBreite / 100,
                                                            fensterBreite - bildschirmBreite / 100)));
}

// The canvas's side: two thirds of the screen height, or, where the window
// is smaller than the formulas assume (an upright screen, a task bar, a
// compositor's top bar), just small enough that the canvas and the column
// beside it lie inside the window. Worked out in the pixels the controls
// get, with their rounding.
double zorbel2::leinwandSeite() const {
    const double formel = bildschirmHoehe * 2 / 3;
    const double px = twips::proPixelX(), py = twips::proPixelY();
    const int oben = twips::zuPixelY(static_cast<float>(58 * zeilenEinheit));
    const int links = twips::zuPixelX(static_cast<float>(bildschirmBreite / 22));
    const int spalte = twips::zuPixelX(static_cast<float>(anzeigeBreite()));
    const int breite = static_cast<int>(std::floor(fensterBreite / px + 1e-9));
    const int hoehe = static_cast<int>(std::floor(fensterHoehe / py + 1e-9));
    auto passt = [&](int seite) {
        const int w = twips::zuPixelX(static_cast<float>(seite * py));
        const int neben = twips::zuPixelX(static_cast<float>((links + w + 0.1 * w) * px));
        return oben + seite <= hoehe && neben + spalte <= breite;
    };
    const int ganz = twips::zuPixelY(static_cast<float>(formel));
    if (passt(ganz)) return formel;
    int seite = std::min({ganz, hoehe - oben,
                          static_cast<int>((breite - spalte - links) / 1.1)});
    // The estimate is within a pixel of rounding: settle on the largest side that fits.
    while (seite + 1 < ganz && passt(seite + 1)) ++seite;
    while (seite > 1 && !passt(seite)) --seite;
    return std::max(seite, 1) * py;
}

// Steps 7 to 10: the canvas, the first view, the column beside it.
void zorbel2::bildUndSpalte() {
    twips::setzeOben(pct01, static_cast<float>(58 * zeilenEinheit));
    twips::setzeHoehe(pct01, static_cast<float>(leinwandSeite()));
    twips::setzeBreite(pct01, twips::hoehe(pct01));
    pct01->setzeVordergrund(QColor(255, 255, 255));

    m_skala->skalaAnfang();
    grenzenZeigen(m_skala->ansicht);

    twips::setzeLinks(pct01, static_cast<float>(bildschirmBreite / 22));

    anzeige1();
    anzeige2();
    hinweis();
}

void zorbel2::schriftKopieren(QWidget* w) {
    QFont f = w->font();
    f.setFamily(lbl_anl->font().family());
    f.setPointSizeF(8.25);
    f.setBold(false);
    w->setFont(f);
}

void zorbel2::faktoren() {
    const double b = bildschirmBreite, u = zeilenEinheit, h = zeilenHoehe;
    for (int i = 0; i <= 9; ++i) {
        const double x = b / 11 / 2 + i * (b / 11);
        platz(lbl01[i], x, 8 * u, 855, h);
        schriftKopieren(lbl01[i]);
        platz(txtF01[i], x, 12 * u, 855, h);
        schriftKopieren(txtF01[i]);
    }
}

void zorbel2::zusatz() {
    const double b = bildschirmBreite, u = zeilenEinheit, h = zeilenHoehe;
    for (int i = 10; i <= 13; ++i) {
        const double x = b / 5 / 2 + (i - 10) * (b / 5);
        schriftKopieren(lbl01[i]);
        platz(lbl01[i], x, 20 * u, 855, h);
        platz(txtF01[i], x, 24 * u, 855, h);
        schriftKopieren(txtF01[i]);
    }
}

void zorbel2::vorwahl() {
    const double w = twips::breite(fr01);
    for (int i = 0; i <= 4; ++i) {
        twips::setzeLinks(opt[i], static_cast<float>(w / 20 + i * ((w - w / 10) / 4.5)));
        twips::setzeOben(opt[i], static_cast<float>(5 * zeilenEinheit));
        schriftKopieren(opt[i]);
        twips::setzeHoehe(opt[i], static_cast<float>(zeilenHoehe));
    }
}

void zorbel2::commandButtons() {
    const double b = bildschirmBreite, l = leistenBreite;
    for (int i = 0; i <= 6; ++i) {
        platz(cmd[i], b / 22 + i * (l * 9 / 10 / 6), 47 * zeilenEinheit, l / 10,
              8 * zeilenEinheit);
        schriftKopieren(cmd[i]);
    }
    const char* const titel[7] = {"Neustart", "Verkl.  1/2", "Verkl. 1/10", "Restart",
                                  "Anhalten", "Speichern",   "Prog. Ende"};
    for (int i = 0; i <= 6; ++i) cmd[i]->setText(QString::fromLatin1(titel[i]));
}

// The displays' column: a tenth of the canvas width right of the canvas, from
// the canvas's own (pixel-snapped) placement.
double zorbel2::spalteNebenBild() const {
    return double(twips::links(pct01)) + twips::breite(pct01) + 0.1 * twips::breite(pct01);
}

// The width of both frames and the hint beside the canvas.
double zorbel2::anzeigeBreite() const {
    const double a = koordFeldBreite;
    return (a + a / 2) * 1.2;
}

// A bound's field is four row units high, but never lower than its text
// needs (the unit shrinks with the screen, the text grows with the font) and
// never into the next field two label heights below.
double zorbel2::grenzFeldHoehe(const QLineEdit* feld) const {
    const double text = feld->minimumSizeHint().height() * twips::proPixelY();
    return std::min(std::max(4 * zeilenEinheit, text), 2 * zeilenHoehe);
}

void zorbel2::anzeige1() {
    const double a = koordFeldBreite, h = zeilenHoehe;
    const double f = anzeigeBreite();
    twips::setzeBreite(frm02, static_cast<float>(f));
    for (int i = 0; i <= 3; ++i) {
        schriftKopieren(Label1[i]);
        platz(Label1[i], f / 20, 1.5 * h + 2 * i * h, a / 2, h);
        schriftKopieren(txt_text1[i]);
        platz(txt_text1[i], f / 20 + a / 2 + f / 20, 1.5 * h + 2 * i * h, a,
              grenzFeldHoehe(txt_text1[i]));
    }
    twips::setzeHoehe(frm02, static_cast<float>(1.5 * h + 6 * h + 2.2 * h));
    schriftKopieren(frm02);
    twips::setzeOben(frm02, twips::oben(pct01));
    twips::setzeLinks(frm02, static_cast<float>(spalteNebenBild()));
}

void zorbel2::anzeige2() {
    const double a = koordFeldBreite, h = zeilenHoehe;
    const double f = anzeigeBreite();
    const double l = f / 20;
    twips::setzeBreite(frm03, static_cast<float>(f));
    schriftKopieren(lbl_Mx);
    platz(lbl_Mx, l, 1.5 * h, a / 2, h);
    schriftKopieren(txt_X);
    platz(txt_X, l + a / 2 + l, 1.5 * h, a, h);
    schriftKopieren(lbl_My);
    platz(lbl_My, l, 1.5 * h + 2 * h, a / 2, h);
    schriftKopieren(txt_Y);
    platz(txt_Y, l + a / 2 + l, 1.5 * h + 2 * h, a, h);
    schriftKopieren(frm03);
    twips::setzeLinks(frm03, static_cast<float>(spalteNebenBild()));
    twips::setzeHoehe(frm03, static_cast<float>(1.5 * h + 2 * h + 2.2 * h));
    twips::setzeOben(frm03, static_cast<float>(double(twips::oben(pct01)) + twips::hoehe(pct01) -
                                               twips::hoehe(frm03)));
}

void zorbel2::hinweis() {
    twips::setzeHoehe(txt_hinweis, 1500);
    twips::setzeBreite(txt_hinweis, twips::breite(frm02));
    twips::setzeLinks(txt_hinweis, static_cast<float>(spalteNebenBild()));
    const double obenFrm02 = twips::oben(frm02), hoeheFrm02 = twips::hoehe(frm02);
    twips::setzeOben(txt_hinweis,
                     static_cast<float>(obenFrm02 + hoeheFrm02 +
                                        (twips::oben(frm03) -
                                         (obenFrm02 + hoeheFrm02 + twips::hoehe(txt_hinweis))) /
                                            2));
}
