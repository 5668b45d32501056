#include <QPlainTextEdit>
#include <QPushButton>

#include "control/haupt_mod.h"
#include "mainwindow/zorbel2.h"
#include "view/leinwand.h"
#include "view/meldung.h"
#include "view/twips.h"

namespace haupt_mod {

namespace {

// The commands that need a picture: off at the start and after divergence,
// which leave only Neustart and Prog. Ende.
constexpr Befehl brauchenBild[] = {Befehl::VerkleinernHalb, Befehl::VerkleinernZehntel, Befehl::Restart,
                                   Befehl::Anhalten, Befehl::Speichern};

}  // namespace

QString hinweisLaeuft() {
    return QStringLiteral("Bild vergr\u00F6\u00DFern oder Bild speichern: Button Anhalten anklicken");
}

QString hinweisHalt() {
    return QStringLiteral(
        "Bild verg\u00F6\u00DFern: Mit Maus einen Bildabschnitt markieren (linke Maustaste), "
        "dann Restart anklicken");
}

Programm::Programm(dateizugang::Umgebung umgebung)
    : zugang(std::move(umgebung)), m_fenster(std::make_unique<zorbel2>(lauf)) {
    lauf.zielSetzen(m_fenster->pct01);
    connect(m_fenster.get(), &zorbel2::befehl, this, &Programm::befehl);
    // The canvas placed for the window the desktop really gave: its size is
    // the base for every fresh view.
    connect(m_fenster.get(), &zorbel2::leinwandGelegt, this, &Programm::grundMessen);
    // The divergence exit: the message, then only Neustart and Prog. Ende.
    connect(&lauf, &fraktal::Lauf::divergiert, this, [this] {
        keinFraktal();
        for (const Befehl b : brauchenBild) m_fenster->knopf(b)->setEnabled(false);
    });
}

Programm::~Programm() {
    // The run must not outlive the canvas it draws on.
    lauf.laeuftSetzen(0);
    lauf.zielSetzen(nullptr);
    m_fenster.reset();
}

skala::Skala& Programm::skala() { return m_fenster->skala(); }

void Programm::keinFraktal() {
    Meldung box(QMessageBox::NoIcon, QStringLiteral("Varnoth"),
                QStringLiteral("Kein Fraktal, bitte andere Faktoren w\u00E4hlen!"));
    box.exec();
}

void Programm::laufzustandSetzen(int16_t x) {
    lauf.laeuftSetzen(x);
    zorbel2& f = fenster();
    if (x) {
        f.knopf(Befehl::Speichern)->setEnabled(false);
        f.knopf(Befehl::Restart)->setEnabled(false);
        f.knopf(Befehl::Anhalten)->setEnabled(true);
        f.txt_hinweis->setPlainText(hinweisLaeuft());
    } else {
        f.knopf(Befehl::Speichern)->setEnabled(true);
        f.knopf(Befehl::Restart)->setEnabled(true);
        f.knopf(Befehl::Anhalten)->setEnabled(false);
        f.txt_hinweis->setPlainText(hinweisHalt());
    }
}

void Programm::Main() {
    zorbel2& f = fenster();
    f.laden(dateiwahl, zugang);
    laufzustandSetzen(0);
    skala().rahmenGezeichnet = 0;
    f.showMaximized();
    grundMessen();
    for (const Befehl b : brauchenBild) f.knopf(b)->setEnabled(false);
}

void Programm::grundMessen() {
    grundBreite = twips::breite(fenster().pct01) / twips::proPixelX();
    grundHoehe = twips::hoehe(fenster().pct01) / twips::proPixelY();
}

void Programm::abmessungenZeigen(const skala::Bereich& b) { fenster().grenzenZeigen(b); }

}  // namespace haupt_mod
