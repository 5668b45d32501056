// Runs driven from the event loop: a run started during a run takes over,
// without nesting, without growth, and the old run never draws again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdint>

#include "engine/lauf.h"
#include "engine/fraktal.h"
#include "tests/window/fenster_hilfe.h"
#include "view/leinwand.h"

namespace {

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

class Laeufe : public hilfe::MitFenster {
protected:
    void SetUp() override {
        MitFenster::SetUp();
        // Notes how deep in the stack the run that diverged was: the
        // divergence exit is where a nested run would show its depth.
        QObject::connect(&lauf(), &fraktal::Lauf::divergiert, &m_messer, [this] {
            volatile char marke = 0;
            m_tiefe = reinterpret_cast<uintptr_t>(&marke);
        });
    }

    uintptr_t tiefeBeiDivergenz() {
        m_tiefe = 0;
        felder(divergent);
        klick(Befehl::Neustart);
        EXPECT_TRUE(bisGestoppt());
        EXPECT_NE(m_tiefe, 0u);
        return m_tiefe;
    }

    bool gezeichnetBei(const QImage& b, double x, double y) {
        const Abbildung a = fenster().pct01->abbildung();
        const double px = a.pixelX(static_cast<float>(x)), py = a.pixelY(static_cast<float>(y));
        return px >= 0 && py >= 0 && px < b.width() && py < b.height() &&
               b.pixel(static_cast<int>(px), static_cast<int>(py)) != Leinwand::hintergrund().rgb();
    }

private:
    QObject m_messer;  // the measuring connection's receiver, gone with the test
    uintptr_t m_tiefe = 0;
};

}  // namespace

TEST_F(Laeufe, ZehntausendUebernahmenBleibenFlachUndBegrenzt) {
    zorbel2& f = fenster();
    hilfe::Beantworter antwort;
    const uintptr_t flach = tiefeBeiDivergenz();

    felder(fixpunkt(10, 5));
    klick(Befehl::Neustart);
    for (int i = 0; i < 200; ++i) {  // settle allocations before measuring
        klick(i % 2 ? Befehl::Neustart : Befehl::VerkleinernHalb);
        ASSERT_TRUE(stapelAbwarten());
    }
    const long rssVorher = hilfe::rssKb();
    const qsizetype zeitgeber = qApp->findChildren<QTimer*>().size();
    const qsizetype kinder = f.findChildren<QObject*>().size();

    for (int i = 0; i < 10000; ++i) {
        // Verkl. 1/2, then Neustart, ...
        klick(i % 2 ? Befehl::Neustart : Befehl::VerkleinernHalb);
        if (!stapelAbwarten()) FAIL() << "no batch after click " << i;
        if (lauf().laeuftWert() != -1) FAIL() << "run ended at click " << i;
    }
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(hilfe::rssKb() - rssVorher, 16 * 1024);
#else
    (void)rssVorher;  // AddressSanitizer holds freed memory back on purpose
#endif
    EXPECT_EQ(qApp->findChildren<QTimer*>().size(), zeitgeber);
    EXPECT_EQ(f.findChildren<QObject*>().size(), kinder);

    // The last click was Neustart: only its two points are on the canvas.
    ASSERT_TRUE(stapelAbwarten(10));
    const QImage b = bild();
    EXPECT_TRUE(gezeichnetBei(b, 0, 0));
    EXPECT_TRUE(gezeichnetBei(b, 10, 5));
    EXPECT_EQ(gezeichnet(b), 2);

    // A run that diverges after all those takeovers is no deeper than one
    // started from rest.
    const uintptr_t tief = tiefeBeiDivergenz();
    const uintptr_t abstand = tief > flach ? tief - flach : flach - tief;
    EXPECT_LT(abstand, 16u * 1024u);
    EXPECT_EQ(antwort.boxen.size(), 2);
}

// Anhalten and Restart within one turn of the event loop: one run goes on.
TEST_F(Laeufe, AnhaltenUndRestartImSelbenTakt) {
    felder(fixpunkt(10, 5));
    klick(Befehl::Neustart);
    ASSERT_TRUE(stapelAbwarten(2));
    klick(Befehl::Anhalten);
    klick(Befehl::Restart);
    EXPECT_EQ(lauf().laeuftWert(), -1);
    EXPECT_TRUE(stapelAbwarten(5));
    EXPECT_EQ(lauf().laeuftWert(), -1);
    EXPECT_EQ(gezeichnet(bild()), 2);
    klick(Befehl::Anhalten);
    EXPECT_TRUE(bisGestoppt());
}
