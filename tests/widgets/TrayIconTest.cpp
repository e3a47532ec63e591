/*
 * Checks the tray icon on its own, then the window behaviour built on it. The first half writes
 * TrayIcon's properties, compares them with the QSystemTrayIcon underneath, and feeds notify()
 * message numbers that come out as signals. In the second half the tests set a window state and
 * call minimiseStep() by hand, which remembers the state or hides the window in the tray; a left
 * press on the icon or bringToFront() brings it back. Whether a notification area exists is passed
 * to TrayBehaviour as its last argument, so both answers can be tested on one machine.
 */
#include "widgets/TrayIcon.h"

#include <QPixmap>
#include <QSignalSpy>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {
// The pixmap is filled so that the icon is a real one; a null icon would take the tray icon away.
QIcon someIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}
} // namespace

TEST(TrayIcon, StartsEmpty)
{
    TrayIcon tray;
    EXPECT_TRUE(tray.Icon().isNull());
    EXPECT_EQ(tray.ToolTip(), QString());
    EXPECT_FALSE(tray.Visible());
}

TEST(TrayIcon, VisibleWritesOnlyOnChange)
{
    TrayIcon tray;
    // Set before the spy exists, so that only the writes of the visible state are counted.
    tray.setIcon(someIcon());
    QSignalSpy changed(&tray, &TrayIcon::propertyChanged);
    tray.setVisible(true);
    // Writing the same value again must not report: the count is 1 here and reaches 2 only with
    // the change to false.
    tray.setVisible(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(tray.Visible());
    EXPECT_TRUE(tray.systemIcon()->isVisible());
    tray.setVisible(false);
    EXPECT_FALSE(tray.systemIcon()->isVisible());
    EXPECT_EQ(changed.count(), 2);
}

TEST(TrayIcon, NoPictureTakesTheIconAway)
{
    TrayIcon tray;
    tray.setIcon(someIcon());
    tray.setVisible(true);
    // A null icon has to clear the visible property as well as hide the system icon, so that the
    // two stay in step.
    tray.setIcon(QIcon());
    EXPECT_FALSE(tray.Visible());
    EXPECT_FALSE(tray.systemIcon()->isVisible());
}

TEST(TrayIcon, TipIsTrimmedAndKeptWhileHidden)
{
    TrayIcon tray;
    // Written while there is neither a picture nor a visible icon; the trimmed text must still
    // reach the system icon once it is shown.
    tray.setToolTip(QStringLiteral("  Velmora  "));
    EXPECT_EQ(tray.ToolTip(), QStringLiteral("Velmora"));
    tray.setIcon(someIcon());
    tray.setVisible(true);
    EXPECT_EQ(tray.systemIcon()->toolTip(), QStringLiteral("Velmora"));
}

TEST(TrayIcon, MouseActionsBecomeEvents)
{
    TrayIcon tray;
    QList<QString> seen;
    QObject::connect(&tray, &TrayIcon::MouseMove, [&] { seen << QStringLiteral("move"); });
    QObject::connect(&tray, &TrayIcon::MouseDown,
                     [&](qint16& button) { seen << QStringLiteral("down%1").arg(button); });
    QObject::connect(&tray, &TrayIcon::MouseUp,
                     [&](qint16& button) { seen << QStringLiteral("up%1").arg(button); });
    QObject::connect(&tray, &TrayIcon::DblClick, [&] { seen << QStringLiteral("double"); });
    // The seven numbers give, in order, move, left down, left up, double, right down, right up and
    // double. Both double clicks raise the same signal, which does not tell the buttons apart.
    for (int message : {512, 513, 514, 515, 516, 517, 518})
        EXPECT_TRUE(tray.notify(message)) << message;
    // An unknown message returns false and raises nothing, so the list below has exactly seven
    // entries.
    EXPECT_FALSE(tray.notify(519));
    EXPECT_FALSE(tray.notify(0));
    EXPECT_EQ(seen, (QList<QString>{QStringLiteral("move"), QStringLiteral("down1"),
                                    QStringLiteral("up1"), QStringLiteral("double"),
                                    QStringLiteral("down2"), QStringLiteral("up2"),
                                    QStringLiteral("double")}));
}

// Under offscreen (and Xvfb) there is no notification area: the window must
// stay reachable, so the tray is reported unavailable.
TEST(TrayIcon, NoNotificationAreaHere)
{
    EXPECT_FALSE(TrayIcon::available());
}

// ---- the window's side: minimise to the tray and restore ----

#include "app/Settings.h"
#include "app/TrayBehaviour.h"
#include "tests/support/TempDir.h"

#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include <functional>

namespace {
// Members are built in the order they are declared: the directory, the store in it, then the
// settings that read the store. On destruction the store writes pending changes to its file, so
// the directory must outlive it.
struct TrayFixture
{
    TrayFixture() : store(dir.path(QStringLiteral("s.ini")), QSettings::IniFormat), settings(store)
    {
        tray.setIcon(someIcon());
        tray.setToolTip(QStringLiteral("Velmora"));
        window.resize(300, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    TempDir dir;
    QSettings store;
    Settings settings;
    QWidget window;
    TrayIcon tray;
    QMenu menu;
};
} // namespace

TEST(TrayBehaviour, WithoutNotificationAreaTheWindowStaysReachable)
{
    TrayFixture f;
    // The last argument says that there is no notification area. A window hidden now could not be
    // brought back, so minimising must leave it alone.
    TrayBehaviour behaviour(f.window, f.tray, f.settings, &f.menu, false);
    f.window.setWindowState(Qt::WindowMinimized);
    behaviour.minimiseStep();
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_FALSE(f.tray.Visible());
}

TEST(TrayBehaviour, MinimiseToTrayAndRestoreMaximised)
{
    TrayFixture f;
    TrayBehaviour behaviour(f.window, f.tray, f.settings, &f.menu, true);
    f.window.setWindowState(Qt::WindowMaximized);
    behaviour.minimiseStep();
    // 2 is what is kept for a maximised window; the restore below depends on it.
    EXPECT_EQ(behaviour.mLastWindowState, 2);

    f.window.setWindowState(Qt::WindowMinimized);
    behaviour.minimiseStep();
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_TRUE(f.tray.Visible());
    EXPECT_EQ(behaviour.mLastWindowState, 2); // not overwritten while minimised

    // A right press does nothing; a left press restores.
    f.tray.notify(TrayIcon::RightDown);
    EXPECT_FALSE(f.window.isVisible());
    f.tray.notify(TrayIcon::LeftDown);
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_FALSE(f.tray.Visible());
    // The window state is a set of flags and may hold others, such as the active one, so only the
    // maximised bit is tested.
    EXPECT_TRUE(f.window.windowState() & Qt::WindowMaximized);
}

TEST(TrayBehaviour, SettingOffMinimisesToTaskBar)
{
    TrayFixture f;
    // The setting is a text, and "0" turns minimising to the tray off; the tests that leave it
    // alone do reach the tray.
    f.settings.setMinsize(QStringLiteral("0"));
    TrayBehaviour behaviour(f.window, f.tray, f.settings, &f.menu, true);
    f.window.setWindowState(Qt::WindowMinimized);
    behaviour.minimiseStep();
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_FALSE(f.tray.Visible());
}

TEST(TrayBehaviour, RightReleaseOpensTheMenu)
{
    TrayFixture f;
    f.menu.addAction(QStringLiteral("&Restore"));
    TrayBehaviour behaviour(f.window, f.tray, f.settings, &f.menu, true);
    f.tray.notify(TrayIcon::RightDown);
    EXPECT_FALSE(f.menu.isVisible());
    f.tray.notify(TrayIcon::LeftUp);
    EXPECT_FALSE(f.menu.isVisible());
    // The menu opens on the release, not the press. notify() has to return while the menu is still
    // open; a menu that blocked until it was closed would hang the test here.
    f.tray.notify(TrayIcon::RightUp);
    EXPECT_TRUE(f.menu.isVisible());
    f.menu.hide();
}

// What a later start of the program asks for: the window in front, from
// wherever it was, in the state it had before it went away.
TEST(TrayBehaviour, BringToFrontFromWhereverTheWindowIs)
{
    const struct
    {
        const char* where;
        // Puts the window where the case wants it, after the behaviour has been built.
        std::function<void(TrayFixture&, TrayBehaviour&)> put;
        bool maximised;
    } cases[] = {
        {"in the tray, maximised before",
         [](TrayFixture& f, TrayBehaviour& behaviour) {
             f.window.setWindowState(Qt::WindowMaximized);
             behaviour.minimiseStep();
             f.window.setWindowState(Qt::WindowMinimized);
             behaviour.minimiseStep();
             // ASSERT returns from the lambda only, so the loop body below still runs after a
             // failure here.
             ASSERT_FALSE(f.window.isVisible());
         },
         true},
        {"in the task bar",
         [](TrayFixture& f, TrayBehaviour& behaviour) {
             // Written when the behaviour already exists, so this case counts on the setting being
             // read at the step itself.
             f.settings.setMinsize(QStringLiteral("0"));
             f.window.setWindowState(Qt::WindowMinimized);
             behaviour.minimiseStep();
             ASSERT_TRUE(f.window.isMinimized());
         },
         false},
        {"behind another window", [](TrayFixture&, TrayBehaviour&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TrayFixture f;
        TrayBehaviour behaviour(f.window, f.tray, f.settings, &f.menu, true);
        c.put(f, behaviour);
        // Another window takes the activation first; otherwise the check at the end could pass
        // without bringToFront() doing anything.
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

        behaviour.bringToFront();
        EXPECT_TRUE(f.window.isVisible());
        EXPECT_FALSE(f.window.isMinimized());
        EXPECT_EQ(f.window.isMaximized(), c.maximised);
        EXPECT_FALSE(f.tray.Visible());
        // Activation goes through the window system and may arrive later, so it is waited for.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f.window));
    }
}

TEST(TrayBehaviour, WindowNotShownYetIsNotBroughtForward)
{
    TrayFixture f;
    // Hidden directly and not through minimiseStep(), so no tray icon stands for it. That is the
    // difference from a window waiting in the tray, which bringToFront() does show.
    f.window.hide();
    TrayBehaviour behaviour(f.window, f.tray, f.settings, &f.menu, true);
    behaviour.bringToFront();
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_FALSE(f.tray.Visible());
}
