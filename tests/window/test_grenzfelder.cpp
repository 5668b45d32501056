// The four bound fields show their text whole: as many rows of ink as the
// same field shows with room to spare, on a small screen and with fonts at
// 150 % (the row unit they were sized by does not grow with the font).
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

#include "tests/window/fenster_hilfe.h"

namespace {

// Rows of the field's inside (its 2 px frame left out) with dark ink.
int tintenZeilen(QLineEdit& feld) {
    const QImage bild = feld.grab().toImage();
    int zeilen = 0;
    for (int y = 2; y < bild.height() - 2; ++y)
        for (int x = 3; x < bild.width() - 3; ++x)
            if (qGray(bild.pixel(x, y)) < 128) {
                ++zeilen;
                break;
            }
    return zeilen;
}

using Grenzfelder = hilfe::MitFenster;

TEST_F(Grenzfelder, ZeigenIhrenTextGanz) {
    zorbel2& f = fenster();
    for (int i = 0; i < 4; ++i) {
        QLineEdit* feld = f.txt_text1[i];
        feld->setText(QStringLiteral("-2,46"));
        feld->setCursorPosition(0);
        QLineEdit frei;  // the same field with three times the height
        frei.setFont(feld->font());
        frei.setText(feld->text());
        frei.setCursorPosition(0);
        frei.resize(feld->width(), 3 * feld->height());
        const int gezeigt = tintenZeilen(*feld), ganz = tintenZeilen(frei);
        EXPECT_GT(ganz, 5);
        EXPECT_EQ(gezeigt, ganz) << "Feld " << i << " (" << feld->width() << "x"
                                 << feld->height() << ") zeigt " << gezeigt << " von " << ganz
                                 << " Zeilen";
        if (i < 3) {
            EXPECT_LE(feld->geometry().bottom(), f.txt_text1[i + 1]->y()) << "Feld " << i;
        }
    }
    // Inside their frame.
    EXPECT_LE(f.txt_text1[3]->geometry().bottom(), f.frm02->height());
}

}  // namespace
