#include "app/InstanceLock.h"
#include "app/Settings.h"
#include "app/Shell.h"
#include "app/frmmain.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TEST(MainWindowTest, EscapeInTheWindowClosesTheLibraryAndTheWindow)
{
    TempDir dir;
    const QString library = DbHelper::CreateLibrary(dir.path(QStringLiteral("lib.mdb")), {});
    QSettings store(dir.path(QStringLiteral("s.ini")), QSettings::IniFormat);
    store.setValue(QStringLiteral("cfg/dbPath"), library);
    Settings settings(store);
    InstanceLock lock(dir.path(QStringLiteral("run")));
    FakePrompts prompts;

    frmmain window(settings, lock, &prompts);
    ASSERT_TRUE(window.Load());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.shell().mDbOpen);
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("tv1"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 1);

    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.shell().mDbOpen);
    EXPECT_FALSE(window.shell().store().hasLibrary());
    EXPECT_TRUE(prompts.shown.isEmpty());
}

} // namespace
