#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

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

void zorbel2::anzeige1() {
    const double a = koordFeldBreite, h = zeilenHoehe;
    const double f = (a + a / 2) * 1.2;
    twips::setzeBreite(frm02, static_cast<float>(f));
    for (int i = 0; i <= 3; ++i) {
        schriftKopieren(Label1[i]);
        platz(Label1[i], f / 20, 1.5 * h + 2 * i * h, a / 2, h);
        schriftKopieren(txt_text1[i]);
        platz(txt_text1[i], f / 20 + a / 2 + f / 20, 1.5 * h + 2 * i * h, a,
              4 * zeilenEinheit);
    }
    twips::setzeHoehe(frm02, static_cast<float>(1.5 * h + 6 * h + 2.2 * h));
    schriftKopieren(frm02);
    twips::setzeOben(frm02, twips::oben(pct01));
    twips::setzeLinks(frm02, static_cast<float>(spalteNebenBild()));
}

void zorbel2::anzeige2() {
    const double a = koordFeldBreite, h = zeilenHoehe;
    const double f = (a + a / 2) * 1.2;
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
