// Runs driven from the event loop: a run started during a run takes over,
// without nesting, without growth, and the old run never draws again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdint>

#include "engine/zustand.h"
#include "engine/fraktal.h"
#include "tests/window/fenster_hilfe.h"
#include "view/leinwand.h"

namespace {

using Laeufe = hilfe::MitFenster;

uintptr_t g_tiefe = 0;

// Stands in for the command lock of the divergence exit and notes how deep
// in the stack the run that diverged was.
void sperrenUndMessen() {
    volatile char marke = 0;
    g_tiefe = reinterpret_cast<uintptr_t>(&marke);
    for (int i = 1; i <= 5; ++i) haupt_mod::fenster().cmd[i]->setEnabled(false);
}

const QStringList divergent{"1", "0", "0", "1", "0", "0", "0", "0", "0", "0",
                            "0", "0", "3", "0.1"};

QStringList fixpunkt(double a, double b) {
    QStringList t(14, QStringLiteral("0"));
    t[0] = QString::number(a);
    t[8] = QString::number(b);
    t[12] = QStringLiteral("3");
    t[13] = QStringLiteral("0.1");
    return t;
}

uintptr_t tiefeBeiDivergenz() {
    g_tiefe = 0;
    hilfe::felder(divergent);
    hilfe::klick(0);
    EXPECT_TRUE(hilfe::bisGestoppt());
    EXPECT_NE(g_tiefe, 0u);
    return g_tiefe;
}

bool gezeichnetBei(const QImage& b, double x, double y) {
    const Abbildung a = haupt_mod::fenster().pct01->abbildung();
    const double px = a.pixelX(static_cast<float>(x)), py = a.pixelY(static_cast<float>(y));
    return px >= 0 && py >= 0 && px < b.width() && py < b.height() &&
           b.pixel(static_cast<int>(px), static_cast<int>(py)) != Leinwand::hintergrund().rgb();
}

}  // namespace

TEST_F(Laeufe, ZehntausendUebernahmenBleibenFlachUndBegrenzt) {
    zorbel2& f = fenster();
    fraktal::befehleSperrenSetzen(&sperrenUndMessen);
    hilfe::Beantworter antwort;
    const uintptr_t flach = tiefeBeiDivergenz();

    hilfe::felder(fixpunkt(10, 5));
    hilfe::klick(0);
    for (int i = 0; i < 200; ++i) {  // settle allocations before measuring
        hilfe::klick(i % 2 ? 0 : 1);
        hilfe::takte();
    }
    const long rssVorher = hilfe::rssKb();
    const qsizetype zeitgeber = qApp->findChildren<QTimer*>().size();
    const qsizetype kinder = f.findChildren<QObject*>().size();

    for (int i = 0; i < 10000; ++i) {
        hilfe::klick(i % 2 ? 0 : 1);  // Verkl. 1/2, then Neustart, ...
        hilfe::takte();
        if (haupt_mod::laeuft != -1) FAIL() << "run ended at click " << i;
    }
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(hilfe::rssKb() - rssVorher, 16 * 1024);
#else
    (void)rssVorher;  // AddressSanitizer holds freed memory back on purpose
#endif
    EXPECT_EQ(qApp->findChildren<QTimer*>().size(), zeitgeber);
    EXPECT_EQ(f.findChildren<QObject*>().size(), kinder);

    // The last click was Neustart: only its two points are on the canvas.
    hilfe::takte(10);
    const QImage b = hilfe::bild();
    EXPECT_TRUE(gezeichnetBei(b, 0, 0));
    EXPECT_TRUE(gezeichnetBei(b, 10, 5));
    EXPECT_EQ(hilfe::gezeichnet(b), 2);

    // A run that diverges after all those takeovers is no deeper than one
    // started from rest.
    const uintptr_t tief = tiefeBeiDivergenz();
    const uintptr_t abstand = tief > flach ? tief - flach : flach - tief;
    EXPECT_LT(abstand, 16u * 1024u);
    EXPECT_EQ(antwort.boxen.size(), 2);
}

// Anhalten and Restart within one turn of the event loop: one run goes on.
TEST_F(Laeufe, AnhaltenUndRestartImSelbenTakt) {
    hilfe::felder(fixpunkt(10, 5));
    hilfe::klick(0);
    hilfe::takte(2);
    hilfe::klick(4);
    hilfe::klick(3);
    EXPECT_EQ(haupt_mod::laeuft, -1);
    hilfe::takte(5);
    EXPECT_EQ(haupt_mod::laeuft, -1);
    EXPECT_EQ(hilfe::gezeichnet(hilfe::bild()), 2);
    hilfe::klick(4);
    EXPECT_TRUE(hilfe::bisGestoppt());
}
