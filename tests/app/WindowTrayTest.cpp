// The window and its notification-area icon: the icon's menu and what its
// items do, a click on the icon, and minimising where the desktop has no
// notification area.
#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "app/WindowActions.h"
#include "app/WindowTexts.h"
#include "support/WindowHarness.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// The window as the tray leaves it: hidden, the icon shown.
void putInTheTray(MainWindow& window)
{
    window.hide();
    window.tray().show();
}

QAction* item(QMenu* menu, const char* text)
{
    for (QAction* action : menu->actions())
        if (action->text() == QString::fromUtf8(text))
            return action;
    return nullptr;
}
} // namespace

TEST(WindowTray, TheIconsMenuRestoresShowsTheAboutBoxAndExits)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    QMenu* menu = h.window->tray().contextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, QStringList({QStringLiteral("恢复窗口(&R)"), QStringLiteral("关于(&A)"),
                                  QStringLiteral("-"), QStringLiteral("退出(&X)")}));
    EXPECT_EQ(h.window->tray().toolTip(), WindowTexts::kCaption);

    putInTheTray(*h.window);
    item(menu, "恢复窗口(&R)")->trigger();
    EXPECT_TRUE(h.window->isVisible());
    EXPECT_FALSE(h.window->tray().isVisible());

    QString opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget())) {
            opened = about->windowTitle();
            about->reject();
        }
    });
    closer.start(20);
    item(menu, "关于(&A)")->trigger();
    closer.stop();
    EXPECT_EQ(opened, QStringLiteral("关于"));

    item(menu, "退出(&X)")->trigger();
    EXPECT_FALSE(h.window->isVisible());
    EXPECT_FALSE(h.window->session().isOpen());
}

TEST(WindowTray, AClickOrADoubleClickOnTheIconBringsTheWindowBack)
{
    for (const auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick}) {
        SCOPED_TRACE(int(reason));
        WindowHarness h;
        ASSERT_TRUE(h.start());
        putInTheTray(*h.window);
        emit h.window->tray().activated(reason);
        EXPECT_TRUE(h.window->isVisible());
        EXPECT_FALSE(h.window->isMinimized());
        EXPECT_FALSE(h.window->tray().isVisible());
    }
}

// With the setting on, minimising goes to the tray where the desktop has a
// notification area, and to the task bar where it has none (nothing could
// bring a hidden window back).
TEST(WindowTray, MinimisingGoesToTheTrayOnlyWhereThereIsOne)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    h.window->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.window->isMinimized(); }, 30000));
    const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
    EXPECT_EQ(h.window->isVisible(), !tray);
    EXPECT_EQ(h.window->tray().isVisible(), tray);
}
