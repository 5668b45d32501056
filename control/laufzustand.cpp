#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "control/haupt_mod.h"
#include "engine/fraktal.h"
#include "mainwindow/zorbel2.h"
#include "view/leinwand.h"
#include "view/twips.h"

namespace haupt_mod {
namespace {

zorbel2* g_fenster = nullptr;

void befehleSperren() {
    for (int i = 1; i <= 5; ++i) fenster().cmd[i]->setEnabled(false);
}

void keinFraktal() {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Varnoth"),
                    QStringLiteral("Kein Fraktal, bitte andere Faktoren w\u00E4hlen!"),
                    QMessageBox::Ok);
    box.exec();
}

}  // namespace

zorbel2& fenster() {
    if (!g_fenster) {
        fraktal::divergenzMeldungSetzen(&keinFraktal);
        fraktal::befehleSperrenSetzen(&befehleSperren);
        g_fenster = new zorbel2;
        QObject::connect(g_fenster, &zorbel2::befehl, g_fenster, &befehl);
        g_fenster->laden();
    }
    return *g_fenster;
}

bool fensterGeladen() { return g_fenster != nullptr; }

void fensterEntladen() {
    laeuft = 0;
    delete g_fenster;
    g_fenster = nullptr;
}

void laufzustandSetzen(int16_t x) {
    laeuft = x;
    zorbel2& f = fenster();
    if (laeuft) {
        f.cmd[5]->setEnabled(false);
        f.cmd[3]->setEnabled(false);
        f.cmd[4]->setEnabled(true);
        f.txt_hinweis->setPlainText(hinweisLaeuft);
    } else {
        f.cmd[5]->setEnabled(true);
        f.cmd[3]->setEnabled(true);
        f.cmd[4]->setEnabled(false);
        f.txt_hinweis->setPlainText(hinweisHalt);
    }
}

void Main() {
    laufzustandSetzen(0);
    rahmenGezeichnet = 0;
    zorbel2& f = fenster();
    f.showMaximized();
    grundBreite = twips::breite(f.pct01) / twips::proPixelX();
    grundHoehe = twips::hoehe(f.pct01) / twips::proPixelY();
    for (int i = 1; i <= 5; ++i) f.cmd[i]->setEnabled(false);
}

void abmessungenZeigen(const skala::Bereich& b) { fenster().grenzenZeigen(b); }

}  // namespace haupt_mod
