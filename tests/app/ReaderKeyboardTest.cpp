// Reading with the keyboard: moving through the tree and the list in their
// real views shows what a click would, once the keys rest.
#include "ReaderLibrary.h"
#include "support/WindowParts.h"

#include "app/AuthorTreeView.h"
#include "app/RowChoice.h"
#include "app/ThreadListView.h"

#include <QSplitter>
#include <QTest>

#include "support/Eventually.h"

#include <gtest/gtest.h>

namespace {

// Two starters, 乙 and then 甲 with eight threads, in the views wired to
// the reader as the window wires them; 甲 is chosen.
class ReaderKeyboardTest : public ::testing::Test, public WindowParts
{
protected:
    // Checks here are EXPECT rather than ASSERT because a constructor cannot use ASSERT, which
    // returns a value expression; a failed setup is reported but the test body still runs.
    ReaderKeyboardTest()
    {
        // `threads` keeps the ids in the order added, and the tests count on row i of the list
        // being threads.at(i), titled 帖子i.
        for (int i = 0; i < 8; ++i)
            threads.append(lib.addThread(QStringLiteral("帖子%1").arg(i), QStringLiteral("甲")));
        // This thread stays out of `threads`, so the loop below gives a post to the threads of 甲
        // only.
        lib.addThread(QStringLiteral("另一个帖子"), QStringLiteral("乙"));
        for (qint32 thread : threads)
            lib.addPost(thread, QStringLiteral("甲"), QStringLiteral("body"));
        EXPECT_TRUE(session.open(lib.path()).ok());
        display.setPageFilePath(lib.folder() + QStringLiteral("/TEMP.html"));
        // Without these two connections the keys would move the views' own rows, but the reader
        // would never learn of a choice.
        QObject::connect(treeView, &AuthorTreeView::rowChosen, &selection,
                         &ReaderSelection::starterClicked);
        QObject::connect(listView, &ThreadListView::rowChosen, &selection,
                         &ReaderSelection::threadClicked);
        panes.resize(800, 400);
        panes.show();
        // The tests click at positions taken from visualRect, so the views must be on screen and
        // laid out first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panes));
        // The row is looked up by name since 甲 was added first but stands below 乙 in the tree.
        selection.selectStarter(tree.starterIndex(QStringLiteral("甲")).row());
    }

    // The key pressed and released in the view, as a user types it.
    static void press(QWidget* view, Qt::Key key) { QTest::keyClick(view, key); }

    ReaderLibrary lib;
    QList<qint32> threads;
    // `panes` comes before the two views because it is their parent: it deletes them when it is
    // destroyed, so the raw pointers need no delete. The selections they use belong to the
    // WindowParts base, which is built before these members and outlives them.
    QSplitter panes;
    AuthorTreeView* treeView = new AuthorTreeView(selection.starterSelection(), &panes);
    ThreadListView* listView = new ThreadListView(selection.threadSelection(), &panes);
};

// Compares the count of shown files and the chosen thread id before, at and after the rest, so a
// thread shown too early, too late or twice is caught.
TEST_F(ReaderKeyboardTest, HeldDownArrowShowsOnlyTheThreadItStopsOn)
{
    // A choice made through the selection is shown without waiting, which gives the baseline of
    // one file.
    selection.selectThread(0);
    ASSERT_EQ(viewer.files.size(), 1);
    listView->setFocus();

    // Five steps down from row 0 end on row 5, passing rows 1 to 4, none of which may reach the
    // viewer.
    for (int i = 0; i < 5; ++i)
        press(listView, Qt::Key_Down);
    // Nothing is shown while the keys move on.
    EXPECT_EQ(viewer.files.size(), 1);
    EXPECT_EQ(selection.threadId(), threads.at(0));
    EXPECT_EVENTUALLY_EQ(viewer.files.size(), 2, 10000);
    EXPECT_EQ(selection.threadId(), threads.at(5));
    EXPECT_EQ(status.panel1, QStringLiteral("帖子5"));
    EXPECT_EQ(selectedThreadRow(), 5);
    // Once: no thread on the way is shown afterwards.
    QTest::qWait(3 * RowChoice::kRestMs);
    EXPECT_EQ(viewer.files.size(), 2);

    // A single press waits like a run of them: the id is still that of row 5 right after the key,
    // and row 6 follows only after the rest.
    press(listView, Qt::Key_Down);
    EXPECT_EQ(selection.threadId(), threads.at(5));
    EXPECT_EVENTUALLY_EQ(selection.threadId(), threads.at(6), 10000);
    EXPECT_EQ(viewer.files.size(), 3);
    EXPECT_EQ(status.panel1, QStringLiteral("帖子6"));
    EXPECT_TRUE(selection.threadSelected());
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
}

// End and Home go through the same wait as the arrows. The three files are the opening choice of
// row 0, then row 7, then row 0 again.
TEST_F(ReaderKeyboardTest, EndAndHomeReachTheLastAndFirstThreads)
{
    selection.selectThread(0);
    press(listView, Qt::Key_End);
    EXPECT_EVENTUALLY_EQ(selection.threadId(), threads.last(), 10000);
    press(listView, Qt::Key_Home);
    EXPECT_EVENTUALLY_EQ(selection.threadId(), threads.first(), 10000);
    EXPECT_EQ(viewer.files.size(), 3);
}

TEST_F(ReaderKeyboardTest, AClickActsAtOnceAndDropsTheWaitingMove)
{
    selection.selectThread(0);
    press(listView, Qt::Key_Down);
    press(listView, Qt::Key_Down);
    ASSERT_TRUE(listView->rowChoice().waiting());
    // Two presses from row 0 leave the keys on row 2, so clicking row 3 tells the click's choice
    // apart from the waiting one.
    const QModelIndex third = list.index(3, 1);
    QTest::mouseClick(listView->viewport(), Qt::LeftButton, {},
                      listView->visualRect(third).center());
    EXPECT_FALSE(listView->rowChoice().waiting());
    EXPECT_EQ(selection.threadId(), threads.at(3));
    EXPECT_EQ(viewer.files.size(), 2);
    // Waiting three rest periods gives a move that was not dropped time to fire and change the
    // thread or add a third file.
    QTest::qWait(3 * RowChoice::kRestMs);
    EXPECT_EQ(selection.threadId(), threads.at(3));
    EXPECT_EQ(viewer.files.size(), 2);
}

TEST_F(ReaderKeyboardTest, MovingInTheTreeShowsTheStartersThreads)
{
    ASSERT_EQ(list.rowCount(), 8);
    // The count is taken relative to here because the fixture has already chosen a starter, which
    // may have shown pages of its own.
    const int helpPages = int(viewer.pages.size());
    treeView->setFocus();
    press(treeView, Qt::Key_Up);
    // The list still holds the eight threads of 甲, as the move to 乙 has not rested yet.
    EXPECT_EQ(list.rowCount(), 8);
    EXPECT_EVENTUALLY_EQ(selection.starter(), QStringLiteral("乙"), 10000);
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn), QStringList{QStringLiteral("另一个帖子")});
    EXPECT_EQ(viewer.pages.size(), helpPages + 1);

    // Home lands on the root above the starters, which is no starter: the list empties and the
    // title counts both authors instead.
    press(treeView, Qt::Key_Home);
    EXPECT_EVENTUALLY(!selection.starterSelected(), 10000);
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(selection.titleText(), QStringLiteral("Velmora Downloader共 2 位作者。 "));
}

} // namespace
