/*
 * Drives a Tray through its setters and through message numbers, and compares its own state with
 * the QSystemTrayIcon behind it. Icon, tip and visibility are set in different orders to show how
 * they depend on one another. The event test feeds numbers to notify and records the signals that
 * come out.
 */
#include "widgets/Tray.h"

#include <QPixmap>
#include <QSignalSpy>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {
QIcon someIcon()
{
    // A null icon would hide the tray, so the tests need one with a real pixmap.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}
} // namespace

TEST(Tray, StartsEmpty)
{
    Tray tray;
    EXPECT_TRUE(tray.Icon().isNull());
    EXPECT_EQ(tray.ToolTip(), QString());
    EXPECT_FALSE(tray.Visible());
}

TEST(Tray, VisibleWritesOnlyOnChange)
{
    Tray tray;
    tray.setIcon(someIcon());
    // Listening starts after setIcon, so the count covers visibility alone: one for the first
    // true, none for the repeat, one for false.
    QSignalSpy changed(&tray, &Tray::propertyChanged);
    tray.setVisible(true);
    tray.setVisible(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(tray.Visible());
    EXPECT_TRUE(tray.systemIcon()->isVisible());
    tray.setVisible(false);
    EXPECT_FALSE(tray.systemIcon()->isVisible());
    EXPECT_EQ(changed.count(), 2);
}

TEST(Tray, NoPictureTakesTheIconAway)
{
    Tray tray;
    tray.setIcon(someIcon());
    tray.setVisible(true);
    // Nothing calls setVisible(false) here; the null icon alone must turn Visible off.
    tray.setIcon(QIcon());
    EXPECT_FALSE(tray.Visible());
    EXPECT_FALSE(tray.systemIcon()->isVisible());
}

TEST(Tray, TipIsTrimmedAndKeptWhileHidden)
{
    Tray tray;
    tray.setToolTip(QStringLiteral("  Velmora  "));
    EXPECT_EQ(tray.ToolTip(), QStringLiteral("Velmora"));
    tray.setIcon(someIcon());
    tray.setVisible(true);
    EXPECT_EQ(tray.systemIcon()->toolTip(), QStringLiteral("Velmora"));
}

TEST(Tray, MouseActionsBecomeEvents)
{
    Tray tray;
    QList<QString> seen;
    QObject::connect(&tray, &Tray::MouseMove, [&] { seen << QStringLiteral("move"); });
    QObject::connect(&tray, &Tray::MouseDown,
                     [&](qint16& button) { seen << QStringLiteral("down%1").arg(button); });
    QObject::connect(&tray, &Tray::MouseUp,
                     [&](qint16& button) { seen << QStringLiteral("up%1").arg(button); });
    QObject::connect(&tray, &Tray::DblClick, [&] { seen << QStringLiteral("double"); });
    // In order, 512 gives move, 513 and 514 down and up of button 1, 515 double, 516 and 517 down
    // and up of button 2, and 518 double again.
    for (int message : {512, 513, 514, 515, 516, 517, 518})
        EXPECT_TRUE(tray.notify(message)) << message;
    EXPECT_FALSE(tray.notify(519));
    EXPECT_FALSE(tray.notify(0));
    EXPECT_EQ(seen, (QList<QString>{QStringLiteral("move"), QStringLiteral("down1"),
                                    QStringLiteral("up1"), QStringLiteral("double"),
                                    QStringLiteral("down2"), QStringLiteral("up2"),
                                    QStringLiteral("double")}));
}

// Under offscreen (and Xvfb) there is no notification area: the window must
// stay reachable, so the tray is reported unavailable.
TEST(Tray, NoNotificationAreaHere)
{
    EXPECT_FALSE(Tray::available());
}
