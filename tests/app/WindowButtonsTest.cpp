// The buttons of the address row in the window, from the keyboard: Tab goes
// along the row, and the red delete button deletes the chosen thread on
// Space, Enter or Return as on a click.
#include "app/AddressBar.h"
#include "app/MainWindow.h"
#include "app/PostViewDisplay.h"
#include "app/ReaderSelection.h"
#include "app/ThreadListModel.h"
#include "app/WindowActions.h"
#include "store/Library.h"
#include "support/WindowHarness.h"
#include "widgets/FlatPushButton.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The question names the thread and its posts.
const QString kAskDelete = QStringLiteral("确定要删除帖子“甲的帖子”吗？\r\n它的 0 个帖子会从帖子库中删除，无法恢复。");

// A window on a library with one thread of 甲, the thread chosen in the list.
struct ThreadWindow : WindowHarness
{
    ThreadWindow()
    {
        if (const std::unique_ptr<Library> filling = Library::open(library))
            filling->addThread(QStringLiteral("甲的帖子"), QStringLiteral("甲"),
                               QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/5.shtml"));
        started = start();
        if (!started)
            return;
        window->viewDisplay().setPageFilePath(dir.path(QStringLiteral("page.html")));
        window->selection().selectThread(0);
    }

    QToolButton* deleteButton() const { return window->addressBar().deleteButton(); }

    bool started = false;
};

} // namespace

// The delete button takes part while a thread is chosen (it is enabled
// only then).
TEST(WindowButtons, TabGoesAlongTheAddressRow)
{
    ThreadWindow h;
    ASSERT_TRUE(h.started);
    AddressBar& row = h.window->addressBar();
    row.deleteButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(row.deleteButton()->hasFocus());
    QTest::keyClick(row.deleteButton(), Qt::Key_Tab);
    EXPECT_TRUE(row.addressEdit()->hasFocus());
    QTest::keyClick(row.addressEdit(), Qt::Key_Tab);
    EXPECT_TRUE(row.downloadButton()->hasFocus());
    QTest::keyClick(row.downloadButton(), Qt::Key_Backtab);
    EXPECT_TRUE(row.addressEdit()->hasFocus());
    QTest::keyClick(row.addressEdit(), Qt::Key_Backtab);
    EXPECT_TRUE(row.deleteButton()->hasFocus());
}

TEST(WindowButtons, KeysOnTheDeleteButtonAskToDeleteTheChosenThread)
{
    const std::pair<const char*, Qt::Key> keys[] = {
        {"Space", Qt::Key_Space}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        ThreadWindow h;
        ASSERT_TRUE(h.started);
        ASSERT_TRUE(h.window->selection().threadSelected());
        h.deleteButton()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(h.deleteButton()->hasFocus());
        h.prompts.answers.enqueue(false);
        QTest::keyClick(h.deleteButton(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_EQ(h.prompts.shown.size(), 1);
        EXPECT_EQ(h.prompts.shown[0].kind, QStringLiteral("question"));
        EXPECT_EQ(h.prompts.shown[0].text, kAskDelete);
        // Answered No: the thread stays.
        EXPECT_EQ(h.window->threadList().rowCount(), 1);
    }
}

TEST(WindowButtons, ADeleteByKeyThatIsConfirmedDeletesTheThread)
{
    ThreadWindow h;
    ASSERT_TRUE(h.started);
    h.deleteButton()->setFocus(Qt::TabFocusReason);
    h.prompts.answers.enqueue(true);
    QTest::keyClick(h.deleteButton(), Qt::Key_Return);
    EXPECT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.window->threadList().rowCount(), 0);
    EXPECT_FALSE(h.window->session().library()->findThread(QStringLiteral("甲的帖子")).value);
}

TEST(WindowButtons, ScreenReadersHearWhatTheRowsButtonsDo)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    AddressBar& row = h.window->addressBar();
    const auto name = [](QWidget* widget) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(name(row.deleteButton()), QStringLiteral("删除帖子"));
    EXPECT_EQ(name(row.downloadButton()), QStringLiteral("下载更新"));
    // The tip says what the button does, in the program's language.
    EXPECT_EQ(row.deleteButton()->toolTip(), QStringLiteral("删除选中的帖子"));
}
