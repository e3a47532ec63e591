// Minimising to the notification area and coming back: the setting, the
// icon's clicks and its menu, as the window meets them.
#include "app/Settings.h"
#include "app/TrayBehaviour.h"
#include "tests/support/TempDir.h"

#include <QMenu>
#include <QPixmap>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

TEST(TrayBehaviour, MinimiseActionFollowsTheSettingAndTheDesktop)
{
    struct Case
    {
        const char* name;
        const char* minsize;
        bool minimised;
        bool tray;
        bool record;
        bool hide;
    };
    const Case cases[] = {
        {"on, normal window records state", "1", false, true, true, false},
        {"on, minimised goes to tray", "1", true, true, false, true},
        {"on, no notification area: task bar", "1", true, false, false, false},
        {"off", "0", true, true, false, false},
        {"off, normal", "0", false, true, false, false},
        {"not a number", "yes", true, true, false, false},
        {"spaces around", " 1 ", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto action =
            TrayBehaviour::minimiseAction(QString::fromLatin1(c.minsize), c.minimised, c.tray);
        EXPECT_EQ(action.recordState, c.record);
        EXPECT_EQ(action.hideToTray, c.hide);
    }
}

namespace {
QIcon someIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// A shown window, its icon and a tray menu. Under the offscreen platform the
// desktop has no notification area, so each test says whether to act as if
// it had one.
struct TrayFixture
{
    TrayFixture() : store(dir.path(QStringLiteral("s.ini")), QSettings::IniFormat), settings(store)
    {
        icon.setIcon(someIcon());
        icon.setToolTip(QStringLiteral("Velmora"));
        window.resize(300, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // As the window does on every change of its state.
    void setState(TrayBehaviour& behaviour, Qt::WindowStates state)
    {
        window.setWindowState(state);
        behaviour.minimiseStep();
    }

    TempDir dir;
    QSettings store;
    Settings settings;
    QWidget window;
    QSystemTrayIcon icon;
    QMenu menu;
};
} // namespace

TEST(TrayBehaviour, WithoutNotificationAreaTheWindowStaysReachable)
{
    TrayFixture f;
    TrayBehaviour behaviour(f.window, f.icon, f.settings, &f.menu, false);
    f.setState(behaviour, Qt::WindowMinimized);
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_TRUE(f.window.isMinimized());
    EXPECT_FALSE(f.icon.isVisible());
}

TEST(TrayBehaviour, SettingOffMinimisesToTaskBar)
{
    TrayFixture f;
    f.settings.setMinsize(QStringLiteral("0"));
    TrayBehaviour behaviour(f.window, f.icon, f.settings, &f.menu, true);
    f.setState(behaviour, Qt::WindowMinimized);
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_FALSE(f.icon.isVisible());
}

// A click and a double click on the icon bring the window back as it was
// before it went to the tray; the other activations leave it there.
TEST(TrayBehaviour, ClickOrDoubleClickOnTheIconRestoresTheWindowAsItWas)
{
    const struct
    {
        const char* name;
        QSystemTrayIcon::ActivationReason reason;
        bool restores;
    } reasons[] = {
        {"click", QSystemTrayIcon::Trigger, true},
        {"double click", QSystemTrayIcon::DoubleClick, true},
        {"middle click", QSystemTrayIcon::MiddleClick, false},
        {"context menu", QSystemTrayIcon::Context, false},
    };
    for (const bool maximised : {true, false}) {
        for (const auto& r : reasons) {
            SCOPED_TRACE(testing::Message() << r.name << (maximised ? ", maximised" : ", normal"));
            TrayFixture f;
            TrayBehaviour behaviour(f.window, f.icon, f.settings, &f.menu, true);
            f.setState(behaviour, maximised ? Qt::WindowMaximized : Qt::WindowNoState);
            f.setState(behaviour, Qt::WindowMinimized);
            ASSERT_FALSE(f.window.isVisible());
            ASSERT_TRUE(f.icon.isVisible());

            emit f.icon.activated(r.reason);
            EXPECT_EQ(f.window.isVisible(), r.restores);
            EXPECT_EQ(f.icon.isVisible(), !r.restores);
            if (r.restores) {
                EXPECT_FALSE(f.window.isMinimized());
                EXPECT_EQ(f.window.isMaximized(), maximised);
            }
        }
    }
}

// Some desktops send a click and then a double click: the second finds the
// window back and changes nothing.
TEST(TrayBehaviour, ADoubleClickAfterTheRestoringClickChangesNothing)
{
    TrayFixture f;
    TrayBehaviour behaviour(f.window, f.icon, f.settings, &f.menu, true);
    f.setState(behaviour, Qt::WindowMinimized);
    emit f.icon.activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(f.window.isVisible());
    f.window.setWindowState(Qt::WindowMaximized);
    emit f.icon.activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(f.window.isMaximized());
    EXPECT_FALSE(f.icon.isVisible());
}

// While minimised the state is not recorded again: a window maximised before
// comes back maximised.
TEST(TrayBehaviour, TheStateBeforeTheMinimiseIsKeptWhileInTheTray)
{
    TrayFixture f;
    TrayBehaviour behaviour(f.window, f.icon, f.settings, &f.menu, true);
    f.setState(behaviour, Qt::WindowMaximized);
    f.setState(behaviour, Qt::WindowMinimized);
    behaviour.minimiseStep(); // another pass while in the tray
    behaviour.restoreFromTray();
    EXPECT_TRUE(f.window.isMaximized());
    EXPECT_TRUE(f.window.isVisible());
}

// What a later start of the program asks for: the window in front, from
// wherever it was, in the state it had before it went away.
TEST(TrayBehaviour, BringToFrontFromWhereverTheWindowIs)
{
    const struct
    {
        const char* where;
        std::function<void(TrayFixture&, TrayBehaviour&)> put;
        bool maximised;
    } cases[] = {
        {"in the tray, maximised before",
         [](TrayFixture& f, TrayBehaviour& behaviour) {
             f.setState(behaviour, Qt::WindowMaximized);
             f.setState(behaviour, Qt::WindowMinimized);
             ASSERT_FALSE(f.window.isVisible());
         },
         true},
        {"in the task bar",
         [](TrayFixture& f, TrayBehaviour& behaviour) {
             f.settings.setMinsize(QStringLiteral("0"));
             f.setState(behaviour, Qt::WindowMinimized);
             ASSERT_TRUE(f.window.isMinimized());
         },
         false},
        {"behind another window", [](TrayFixture&, TrayBehaviour&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TrayFixture f;
        TrayBehaviour behaviour(f.window, f.icon, f.settings, &f.menu, true);
        c.put(f, behaviour);
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

        behaviour.bringToFront();
        EXPECT_TRUE(f.window.isVisible());
        EXPECT_FALSE(f.window.isMinimized());
        EXPECT_EQ(f.window.isMaximized(), c.maximised);
        EXPECT_FALSE(f.icon.isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f.window));
    }
}

TEST(TrayBehaviour, WindowNotShownYetIsNotBroughtForward)
{
    TrayFixture f;
    f.window.hide();
    TrayBehaviour behaviour(f.window, f.icon, f.settings, &f.menu, true);
    behaviour.bringToFront();
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_FALSE(f.icon.isVisible());
}
