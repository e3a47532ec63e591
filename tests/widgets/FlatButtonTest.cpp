/*
 * Drives a FlatButton with synthetic mouse and focus events and checks the signals it raises, the
 * state it reports, where it puts caption and picture, and the pixels it paints. The mouse and
 * focus tests share a fixture with a shown button of 100 by 24 pixels, which the click points rely
 * on. The layout, property and drawing tests use a button that is never shown, since positions can
 * be asked for and grab() can render without a window.
 */
#include "widgets/FlatButton.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The blue part covers 4 to 11 in both directions, so DrawnFace finds magenta at (1, 1) and blue
// at (8, 8). RGB32 carries no alpha, which leaves the magenta colour itself as the only sign of
// transparency.
QImage magentaFramedPicture()
{
    // A blue square on a magenta background.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    return picture;
}

struct Fixture
{
    Fixture()
    {
        button.setGeometry(0, 0, 100, 24);
        button.setBackColor(QColor(212, 208, 200));
        button.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&button));
    }
    FlatButton button;
};
} // namespace

// Press and release are sent separately so that the state between them can be checked: MouseDown
// comes at once, Click only with the release. The pressed look ends there, while the focus
// rectangle stays.
TEST(FlatButton, LeftClickPressesAndRaisesClick)
{
    Fixture f;
    QSignalSpy clicks(&f.button, &FlatButton::Click);
    QSignalSpy downs(&f.button, &FlatButton::MouseDown);
    QSignalSpy ups(&f.button, &FlatButton::MouseUp);

    QTest::mousePress(&f.button, Qt::LeftButton, {}, QPoint(50, 12));
    EXPECT_TRUE(f.button.pressedLook());
    EXPECT_TRUE(f.button.focusRectShown());
    ASSERT_EQ(downs.count(), 1);
    // MouseDown passes the button as a number, 1 for the left one and 2 for the right one.
    EXPECT_EQ(downs.at(0).at(0).value<qint16>(), 1);
    EXPECT_EQ(clicks.count(), 0);

    QTest::mouseRelease(&f.button, Qt::LeftButton, {}, QPoint(50, 12));
    EXPECT_FALSE(f.button.pressedLook());
    EXPECT_TRUE(f.button.focusRectShown());
    EXPECT_EQ(ups.count(), 1);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(FlatButton, RightClickRaisesNoClickAndNoPressedLook)
{
    Fixture f;
    QSignalSpy clicks(&f.button, &FlatButton::Click);
    QSignalSpy downs(&f.button, &FlatButton::MouseDown);
    QSignalSpy ups(&f.button, &FlatButton::MouseUp);

    QTest::mousePress(&f.button, Qt::RightButton, {}, QPoint(50, 12));
    EXPECT_FALSE(f.button.pressedLook());
    QTest::mouseRelease(&f.button, Qt::RightButton, {}, QPoint(50, 12));
    EXPECT_EQ(downs.count(), 1);
    EXPECT_EQ(downs.at(0).at(0).value<qint16>(), 2);
    EXPECT_EQ(ups.count(), 1);
    EXPECT_EQ(clicks.count(), 0);
    // The number of the last button is still there after the release.
    EXPECT_EQ(f.button.lastButton(), 2);
}

// The release at x = 300 lies beyond the width of 100. The button must still come up again, but
// the click is dropped.
TEST(FlatButton, ReleaseOutsideRaisesButNoClick)
{
    Fixture f;
    QSignalSpy clicks(&f.button, &FlatButton::Click);
    QTest::mousePress(&f.button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&f.button, Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_FALSE(f.button.pressedLook());
    EXPECT_EQ(clicks.count(), 0);
}

TEST(FlatButton, DoubleClickRunsClickOnce)
{
    Fixture f;
    QSignalSpy clicks(&f.button, &FlatButton::Click);
    QSignalSpy doubles(&f.button, &FlatButton::DblClick);
    QSignalSpy ups(&f.button, &FlatButton::MouseUp);
    // As the desktop delivers a double click: the second press comes both as
    // a press and as a double click.
    const QPoint at(20, 12);
    QTest::mouseClick(&f.button, Qt::LeftButton, {}, at);
    QTest::mousePress(&f.button, Qt::LeftButton, {}, at);
    // Sent directly so that it follows a plain press at the same spot. The whole sequence gives
    // one Click and one MouseUp from the first click, then one DblClick and the second MouseUp;
    // the last release must not raise another Click.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), f.button.mapToGlobal(QPointF(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.button, &dbl);
    QTest::mouseRelease(&f.button, Qt::LeftButton, {}, at);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(ups.count(), 2);
    EXPECT_FALSE(f.button.pressedLook());
}

TEST(FlatButton, DisabledIgnoresTheMouse)
{
    Fixture f;
    f.button.setEnabled(false);
    QSignalSpy clicks(&f.button, &FlatButton::Click);
    QSignalSpy downs(&f.button, &FlatButton::MouseDown);
    QTest::mouseClick(&f.button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(downs.count(), 0);
    EXPECT_FALSE(f.button.pressedLook());
}

// Having the focus and showing it are separate: the press still sets the focus flag, and the
// setting only holds back the rectangle.
TEST(FlatButton, FocusRectOnlyWhenWanted)
{
    Fixture f;
    f.button.setShowFocusRect(false);
    QTest::mousePress(&f.button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_TRUE(f.button.hasFocusFlag());
    EXPECT_FALSE(f.button.focusRectShown());
    QTest::mouseRelease(&f.button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_FALSE(f.button.focusRectShown());
}

TEST(FlatButton, LosingFocusDropsFocusRect)
{
    Fixture f;
    QTest::mouseClick(&f.button, Qt::LeftButton, {}, QPoint(20, 12));
    ASSERT_TRUE(f.button.focusRectShown());
    // Sending the event directly avoids the need for a second widget to take the focus.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&f.button, &out);
    EXPECT_FALSE(f.button.hasFocusFlag());
    EXPECT_FALSE(f.button.focusRectShown());
}

// Positions are worked out from the measured text width, so the test holds for whatever font is in
// use. With a width of 20, a centred caption starts at 40, or at 43 beside a picture; a
// right-aligned one starts at 74 either way. At the left, the picture moves the start from 6 to
// 22. Alignments outside 0 to 2 put the caption at 0.
TEST(FlatButton, CaptionPlaces)
{
    FlatButton button;
    button.resize(100, 24);
    button.setCaption(QStringLiteral("OK"));
    const int tw = button.fontMetrics().horizontalAdvance(QStringLiteral("OK"));
    struct Case
    {
        int alignment;
        bool picture;
        int x;
    };
    const Case cases[] = {
        {0, false, 6},
        {0, true, 22},
        {1, false, (100 - tw) / 2},
        {1, true, (100 - tw + 6) / 2},
        {2, false, 100 - tw - 6},
        {2, true, 100 - tw - 6},
        {5, false, 0},
        {-1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << " picture " << c.picture);
        button.setPicture(c.picture ? magentaFramedPicture() : QImage());
        button.setCaptionAlignment(c.alignment);
        // In a height of 24 the caption's y is (24 - 16) / 2 + 2 = 6, whatever the alignment.
        EXPECT_EQ(button.captionPosition(), QPoint(c.x, (24 - 16) / 2 + 2));
    }
}

TEST(FlatButton, TwentyPixelsHigh)
{
    FlatButton button;
    button.Size(80, 20);
    // A picture 16 high in a height of 20 leaves (20 - 16) / 2 = 2 above it; the caption sits 2
    // lower, at 4.
    EXPECT_EQ(button.picturePosition(), QPoint(5, 2));
    EXPECT_EQ(button.captionPosition().y(), 4);
}

TEST(FlatButton, WideCentredCaptionStartsLeftOfTheEdge)
{
    FlatButton button;
    button.resize(20, 24);
    button.setCaption(QString::fromUtf8("下载更新下载更新"));
    // The text is wider than 20 pixels, so half of the difference is negative; a width of 96 would
    // give -38. The start must not be clamped to zero, or the text would no longer be centred.
    EXPECT_LT(button.captionPosition().x(), 0);
}

TEST(FlatButton, AccessLetterMarks)
{
    FlatButton button;
    button.setCaption(QStringLiteral("E&xit && stay"));
    // A single ampersand marks the access letter and is dropped; a doubled one stands for one real
    // ampersand.
    EXPECT_EQ(button.shownCaption(), QStringLiteral("Exit & stay"));
}

TEST(FlatButton, PropertyWritesReportTheirKeys)
{
    FlatButton button;
    QSignalSpy changed(&button, &FlatButton::propertyChanged);
    button.setCaption(QStringLiteral("x"));
    button.setButtonStyle(3);
    button.setMouseIcon(QCursor(Qt::PointingHandCursor));
    QFont bigger = button.font();
    // The size has to differ from the current one for this to be a real change of font.
    bigger.setPointSize(bigger.pointSize() + 3);
    button.setFont(bigger);
    // Called through the base class, so the report must also come when the caller knows only a
    // QWidget.
    static_cast<QWidget&>(button).setEnabled(false);
    QStringList keys;
    for (const QList<QVariant>& args : changed)
        keys << args.at(0).toString();
    // The lists are compared in order, so each write must report exactly once, and in the order of
    // the calls above.
    EXPECT_EQ(keys, QStringList({QStringLiteral("Caption"), QStringLiteral("ButtonStyle"),
                                 QStringLiteral("MouseIcon"), QStringLiteral("Font"),
                                 QStringLiteral("Enabled")}));
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
}

// What the face looks like: the edge of each style, the transparent picture.
TEST(FlatButton, DrawnFace)
{
    FlatButton button;
    button.resize(60, 24);
    // No caption, so that text cannot cover the pixels sampled below.
    button.setCaption(QString());
    const QColor face(212, 208, 200);
    button.setBackColor(face);
    button.setPicture(magentaFramedPicture());

    struct Case
    {
        int style;
        bool edge;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.style);
        button.setButtonStyle(c.style);
        const QImage image = button.grab().toImage();
        const QColor corner = image.pixelColor(0, 0);
        EXPECT_EQ(corner != face, c.edge);
        // A second point, in the middle of the top row, shows that the edge runs along the side
        // and is not just a corner dot.
        EXPECT_EQ(image.pixelColor(30, 0) != face, c.edge);
        // Magenta parts of the picture show the face; the blue middle shows.
        const QPoint at = button.picturePosition();
        EXPECT_EQ(image.pixelColor(at + QPoint(1, 1)), face);
        EXPECT_EQ(image.pixelColor(at + QPoint(8, 8)), QColor(0, 0, 255));
    }
}

TEST(FlatButton, DisabledCaptionIsEmbossed)
{
    FlatButton button;
    button.resize(80, 24);
    button.setCaption(QStringLiteral("MMMM"));
    button.setForeColor(Qt::black);
    button.setBackColor(QColor(212, 208, 200));
    // Returns the lowest grey value inside a two-pixel border, which is left out so that a dark
    // edge does not count as text. The face has a grey value of 208, so a result under 40 can only
    // come from the caption.
    auto darkest = [](const QImage& image) {
        int best = 255;
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                best = qMin(best, qGray(image.pixel(x, y)));
        return best;
    };
    const int enabled = darkest(button.grab().toImage());
    button.setEnabled(false);
    const int disabled = darkest(button.grab().toImage());
    EXPECT_LT(enabled, 40);  // black text
    EXPECT_GT(disabled, 60); // grey shadow text, no black
}
