// The program's icon is the drawing of dist/varnoth.svg, built into the
// program: a purple square in a grey border, with yellow dots.
#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

#include "view/programmsymbol.h"

TEST(ProgrammSymbol, ZeichnetDieDateiInJederGroesse) {
    const QIcon symbol = programmSymbol();
    ASSERT_FALSE(symbol.isNull()) << "the built-in drawing was not read";
    for (int seite : {16, 32, 64, 256}) {
        const QImage bild = symbol.pixmap(seite).toImage();
        ASSERT_EQ(bild.size(), QSize(seite, seite));
        // The rounded corner is left open.
        EXPECT_LT(qAlpha(bild.pixel(0, 0)), 128) << seite;
    }
    // At 64 px one unit is one pixel: the border (grey, x 0 to 2) and the
    // square's purple (#400040) where no dot lies (its left part, x 4).
    const QImage bild = symbol.pixmap(64).toImage();
    const QRgb rand = bild.pixel(1, 32), innen = bild.pixel(4, 32);
    EXPECT_NEAR(qRed(rand), 0xc0, 8);
    EXPECT_NEAR(qBlue(rand), 0xc0, 8);
    EXPECT_EQ(QColor(innen), QColor(0x40, 0x00, 0x40));
    int gelb = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (qRed(bild.pixel(x, y)) > 200 && qGreen(bild.pixel(x, y)) > 150 &&
                qBlue(bild.pixel(x, y)) < 130)
                ++gelb;
    // 183 yellow dots of 1.8 units, each mostly on at least one pixel.
    EXPECT_GT(gelb, 90) << "the yellow dots";
}
