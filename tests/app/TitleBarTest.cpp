/*
 * Checks the pixels of the title bar's background. The first test pins the 22 by 22 strip itself;
 * the second paints a wider bar and compares it with that strip, so it relies on the first.
 */
#include "app/TitleBar.h"
#include "app/Pictures.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>

#include <gtest/gtest.h>

TEST(TitleStrip, GradientInEvenSteps)
{
    const QImage strip = Pictures::titleStrip();
    ASSERT_EQ(strip.size(), QSize(22, 22));
    EXPECT_EQ(strip.pixelColor(0, 0), QColor(140, 164, 185));
    EXPECT_EQ(strip.pixelColor(21, 21), QColor(44, 64, 88));
    for (int y = 0; y < 22; ++y) {
        SCOPED_TRACE(y);
        // Every row one colour.
        EXPECT_EQ(strip.pixel(0, y), strip.pixel(21, y));
        if (y > 0) {
            // Red falls from 140 to 44 over 21 steps, 96 / 21 = 4.57 a row, so whole values differ
            // by 4 or 5.
            const int step = QColor(strip.pixel(0, y - 1)).red() - QColor(strip.pixel(0, y)).red();
            EXPECT_GE(step, 4);
            EXPECT_LE(step, 5);
        }
    }
}

TEST(paintTitleBar, TilesTheStripAndDrawsTheWhiteLine)
{
    QImage bar(100, 22, QImage::Format_RGB32);
    bar.fill(Qt::black);
    {
        QPainter painter(&bar);
        paintTitleBar(painter, bar.size());
    }
    const QImage strip = Pictures::titleStrip();
    // Columns 21 and 22 sit on either side of the first seam; row 21 is left to the white line.
    for (int x : {0, 21, 22, 50, 99})
        for (int y : {0, 10, 20}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(bar.pixel(x, y), strip.pixel(x % 22, y));
        }
    // 1/180 inch above the bottom edge is the last pixel row at 96 dpi.
    for (int x : {0, 50, 99})
        EXPECT_EQ(bar.pixelColor(x, 21), QColor(Qt::white));
}
