/*
 * Checks the title bar from its picture up to its place in the window. The strip is tested on its
 * own first, then as PaintTitleBar tiles it, and last real widgets are registered by name with a
 * LayoutApplier. There sizes and column widths go from pixels into the layout's twips, a fold is
 * triggered, and the result comes back as pixel geometry.
 */
#include "app/TitleBar.h"
#include "app/LayoutApplier.h"
#include "app/MainLayout.h"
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
            // Red falls by 96, from 140 to 44, over 21 steps, about 4.57 each, so whole numbers
            // give steps of 4 or 5.
            const int step = QColor(strip.pixel(0, y - 1)).red() - QColor(strip.pixel(0, y)).red();
            EXPECT_GE(step, 4);
            EXPECT_LE(step, 5);
        }
    }
}

TEST(PaintTitleBar, TilesTheStripAndDrawsTheWhiteLine)
{
    QImage bar(100, 22, QImage::Format_RGB32);
    bar.fill(Qt::black);
    {
        QPainter painter(&bar);
        PaintTitleBar(painter, bar.size());
    }
    const QImage strip = Pictures::titleStrip();
    // Columns 21 and 22 lie on either side of the first seam; 50 maps to strip column 6 and 99 to
    // 11. Row 21 is left out because the white line covers it.
    for (int x : {0, 21, 22, 50, 99})
        for (int y : {0, 10, 20}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(bar.pixel(x, y), strip.pixel(x % 22, y));
        }
    // 330 - 8 twips is the last pixel row at 96 dpi.
    for (int x : {0, 50, 99})
        EXPECT_EQ(bar.pixelColor(x, 21), QColor(Qt::white));
}

TEST(LayoutApplier, PlacesWidgetsInPixels)
{
    QWidget client;
    client.resize(837, 520);
    auto* bar4 = new TitleBar(&client);
    auto* arrow = new QLabel(bar4);
    auto* title = new QLabel(QStringLiteral("帖子列表"), bar4);
    auto* list = new QTreeWidget(&client);
    list->setColumnCount(4);
    auto* address = new QWidget(&client);

    LayoutApplier applier(96.0);
    applier.add(QStringLiteral("pBar4"), bar4);
    applier.add(QStringLiteral("ImgUpdown"), arrow);
    applier.add(QStringLiteral("Label2"), title);
    applier.add(QStringLiteral("LstV"), list);
    applier.add(QStringLiteral("txtFind"), address);

    MainLayout layout;
    // At 96 dpi a pixel is 15 twips: 837 * 15 = 12555 and 520 * 15 = 7800.
    EXPECT_EQ(applier.scaleWidth(client), 12555);
    EXPECT_EQ(applier.scaleHeight(client), 7800);
    list->header()->resizeSection(0, 40);
    list->header()->resizeSection(1, 200);
    list->header()->resizeSection(2, 60);
    applier.readColumns(layout);
    EXPECT_EQ(layout.listColumns[1], 3000);
    layout.Resize(applier.scaleWidth(client), applier.scaleHeight(client));
    layout.ImgUpdownMouseDown(1, 12555, 7800);
    applier.apply(layout);

    EXPECT_EQ(bar4->geometry(), QRect(176, 81, 661, 22));
    EXPECT_EQ(address->geometry(), QRect(200, 51, 564, 22));
    EXPECT_EQ(arrow->pos(),
              QPoint(Twips::toPixels(layout.box(QStringLiteral("ImgUpdown")).left), 4));
    EXPECT_EQ(arrow->toolTip(), QStringLiteral("Show"));
    EXPECT_FALSE(arrow->pixmap().isNull());
    EXPECT_EQ(title->text(), QString::fromUtf8("文章浏览"));
    // client is never shown, so isVisible would be false in any case; isHidden tells that the list
    // itself was hidden.
    EXPECT_TRUE(list->isHidden());
    EXPECT_EQ(list->header()->sectionSize(3), Twips::toPixels(layout.listColumns[3]));
}
