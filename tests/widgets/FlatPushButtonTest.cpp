// The flat push button as a user meets it: the mouse and the keys press it,
// Tab reaches it and rings it, and its face is the flat one it always had.
#include "widgets/FlatPushButton.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <array>

#include <gtest/gtest.h>

namespace {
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

// A box before the button, so that Tab has somewhere to come from.
struct Fixture
{
    Fixture()
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(box);
        column->addWidget(button);
        window.resize(160, 80);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QPoint middle() const { return button->rect().center(); }

    QWidget window;
    QLineEdit* box = new QLineEdit(&window);
    FlatPushButton* button = new FlatPushButton(QStringLiteral("下载更新"), &window);
};

// As a screen shows them, eight bits a channel.
QRgb light(const QWidget& w) { return w.palette().color(QPalette::Light).rgb(); }
QRgb dark(const QWidget& w) { return w.palette().color(QPalette::Dark).rgb(); }
} // namespace

TEST(FlatPushButton, SpaceEnterAndReturnPressItWhenItHasTheFocus)
{
    const std::pair<const char*, Qt::Key> keys[] = {
        {"Space", Qt::Key_Space}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        Fixture f;
        QSignalSpy clicks(f.button, &QPushButton::clicked);
        f.box->setFocus();
        QTest::keyClick(f.box, Qt::Key_Tab);
        ASSERT_TRUE(f.button->hasFocus());
        QTest::keyClick(f.button, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(clicks.count(), 1);
    }
}

TEST(FlatPushButton, TabBringsTheFocusAndAFocusRing)
{
    Fixture f;
    f.box->setFocus();
    const QImage without = f.button->grab().toImage();
    QTest::keyClick(f.box, Qt::Key_Tab);
    ASSERT_TRUE(f.button->hasFocus());
    const QImage with = f.button->grab().toImage();
    // The ring is dotted along the top inside the edge, above the caption,
    // where the face is bare without the focus.
    const QRgb face = f.button->palette().color(QPalette::Button).rgb();
    int ringDots = 0;
    for (int x = 3; x < with.width() - 3; ++x)
        ringDots += with.pixel(x, 2) != face;
    EXPECT_GT(ringDots, (with.width() - 6) / 4);
    for (int x = 3; x < without.width() - 3; ++x)
        EXPECT_EQ(without.pixel(x, 2), face) << x;
    // A click gives the focus too, as it always did.
    QTest::mouseClick(f.box, Qt::LeftButton);
    QTest::mouseClick(f.button, Qt::LeftButton, {}, f.middle());
    EXPECT_TRUE(f.button->hasFocus());
}

TEST(FlatPushButton, OnlyALeftClickOverItPressesIt)
{
    Fixture f;
    QSignalSpy clicks(f.button, &QPushButton::clicked);
    QTest::mouseClick(f.button, Qt::RightButton, {}, f.middle());
    EXPECT_EQ(clicks.count(), 0);
    QTest::mousePress(f.button, Qt::LeftButton, {}, f.middle());
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(f.button->isDown());
    QTest::mouseClick(f.button, Qt::LeftButton, {}, f.middle());
    EXPECT_EQ(clicks.count(), 1);
}

TEST(FlatPushButton, ADoubleClickPressesItOnce)
{
    Fixture f;
    QSignalSpy clicks(f.button, &QPushButton::clicked);
    // As the desktop delivers a double click: the second press comes both as
    // a press and as a double click.
    const QPoint at = f.middle();
    QTest::mouseClick(f.button, Qt::LeftButton, {}, at);
    QTest::mousePress(f.button, Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), f.button->mapToGlobal(QPointF(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.button, &dbl);
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, at);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(f.button->isDown());
    // The next click is a click again.
    QTest::mouseClick(f.button, Qt::LeftButton, {}, at);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(FlatPushButton, DisabledTakesNoPress)
{
    Fixture f;
    f.button->setEnabled(false);
    QSignalSpy clicks(f.button, &QPushButton::clicked);
    QTest::mouseClick(f.button, Qt::LeftButton, {}, f.middle());
    QTest::keyClick(f.button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 0);
}

// The face: the button colour under a one-pixel edge, light at the top and
// left and dark at the bottom and right; held down, the edge sinks (dark at
// the top and left); the pointer over it changes nothing, as it never did.
TEST(FlatPushButton, FaceIsRaisedSinksWhenHeldAndIgnoresThePointer)
{
    Fixture f;
    const QRgb face = f.button->palette().color(QPalette::Button).rgb();
    const auto edges = [&](const QImage& image) {
        const int w = image.width(), h = image.height();
        return std::array<QRgb, 4>{image.pixel(w / 2, 0), image.pixel(0, h / 2),
                                   image.pixel(w / 2, h - 1), image.pixel(w - 1, h / 2)};
    };
    const QImage raised = f.button->grab().toImage();
    EXPECT_EQ(raised.pixel(raised.width() - 4, raised.height() / 2), face);
    EXPECT_EQ(edges(raised), (std::array<QRgb, 4>{light(*f.button), light(*f.button),
                                                    dark(*f.button), dark(*f.button)}));

    QTest::mouseMove(f.button, f.middle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.button->underMouse(); }));
    EXPECT_EQ(f.button->grab().toImage(), raised);

    QTest::mousePress(f.button, Qt::LeftButton, {}, f.middle());
    const QImage sunk = f.button->grab().toImage();
    EXPECT_EQ(edges(sunk), (std::array<QRgb, 4>{dark(*f.button), dark(*f.button),
                                                  light(*f.button), light(*f.button)}));
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, f.middle());
    // Space held down sinks it the same way.
    QTest::keyPress(f.button, Qt::Key_Space);
    EXPECT_EQ(edges(f.button->grab().toImage()), edges(sunk));
    QTest::keyRelease(f.button, Qt::Key_Space);
    f.box->setFocus(); // no ring in the comparison
    EXPECT_EQ(edges(f.button->grab().toImage()), edges(raised));
}

TEST(FlatPushButton, MagentaInThePictureShowsTheFace)
{
    Fixture f;
    f.button->setPicture(magentaFramedPicture());
    f.button->alignCaptionLeft();
    const QImage image = f.button->grab().toImage();
    int blue = 0;
    int firstBlue = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            EXPECT_NE(c, QColor(255, 0, 255)) << x << "," << y;
            if (c == QColor(0, 0, 255)) {
                ++blue;
                firstBlue = qMin(firstBlue, x);
            }
        }
    EXPECT_EQ(blue, 64);
    // The picture stands at the left, the caption after it.
    EXPECT_LT(firstBlue, 16);
}

TEST(FlatPushButton, DisabledCaptionIsGrey)
{
    Fixture f;
    const auto darkest = [](const QImage& image) {
        int best = 255;
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                best = qMin(best, qGray(image.pixel(x, y)));
        return best;
    };
    f.button->setFont(QFont(f.button->font().family(), 14));
    EXPECT_LT(darkest(f.button->grab().toImage()), 40); // black caption
    f.button->setEnabled(false);
    EXPECT_GT(darkest(f.button->grab().toImage()), 60); // grey, no black
}

TEST(FlatPushButton, ScreenReadersHearItsCaption)
{
    Fixture f;
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(f.button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("下载更新"));
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}
