/*
 * Checks, through the menus and drag events of a live window, that categories can be made, renamed
 * and filled with threads, and that the tree and the list show what the library then holds.
 * CategoriesWindow writes its threads through a ReaderLibrary, points the stored settings at that
 * file and then starts the window, so both work on one library. A name that a command will ask for
 * is queued in the prompts before the command is triggered. What a test writes to the library
 * outside the window's commands is followed by fillAuthorTree(), and the models are read after
 * that.
 */
#include "app/AuthorTreeModel.h"
#include "app/MainWindow.h"
#include "app/PostViewDisplay.h"
#include "app/ReaderMenus.h"
#include "app/ReaderSelection.h"
#include "app/StatusPane.h"
#include "app/ThreadListModel.h"
#include "app/ViewerSlot.h"
#include "app/WindowActions.h"
#include "store/Library.h"
#include "support/ReaderLibrary.h"
#include "support/WindowHarness.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// A window on a library of 乙's two threads and 甲's one.
struct CategoriesWindow : WindowHarness
{
    CategoriesWindow()
    {
        filled.addThread(QStringLiteral("乙的第一个帖子"), QStringLiteral("乙"),
                         QStringLiteral("http://bbs.tianya.cn/post-free-6-1.shtml"));
        filled.addThread(QStringLiteral("乙的第二个帖子"), QStringLiteral("乙"),
                         QStringLiteral("http://bbs.tianya.cn/post-free-7-1.shtml"));
        filled.addThread(QStringLiteral("甲的帖子"), QStringLiteral("甲"),
                         QStringLiteral("http://bbs.tianya.cn/post-free-5-1.shtml"));
        // The path has to be in the settings before start(), which brings the window up on the
        // library named there. The views are looked up afterwards by their object names.
        store.setValue(QStringLiteral("cfg/dbPath"), filled.path());
        started = start();
        window->viewDisplay().setPageFilePath(dir.path(QStringLiteral("page.html")));
        tree = window->findChild<QTreeView*>(QStringLiteral("authorTree"));
        list = window->findChild<QTreeView*>(QStringLiteral("threadList"));
    }

    // Right-clicks the row of the view and returns the menu that popped up.
    QMenu* rightClick(QTreeView* view, const QModelIndex& index)
    {
        // visualRect() gives an empty rectangle for a row that is scrolled away or hidden, and its
        // center would then miss the row, so the row is brought into sight first.
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
        // QTest::mouseClick() sends a press and a release, but not the context menu event that a
        // platform adds to a right click, so that event is sent by hand at the same point. The
        // click comes first, so the row is already chosen when the menu opens.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &menuEvent);
        QMenu* menu = window->readerMenus().shownMenu();
        if (menu)
            (void)QTest::qWaitForWindowExposed(menu);
        return menu;
    }

    // The action of the menu (or of one of its menus) that does this.
    static QAction* item(QMenu* menu, QAction* action)
    {
        // Hands back the same action it was given, or null when there is no menu or the action is
        // not in its list. This is a check of membership, not a search by text, and callers
        // trigger the result directly.
        return menu && menu->actions().contains(action) ? action : nullptr;
    }

    // The model gives pairs of id and full path. This keeps the paths, in the model's order, so
    // one comparison checks names, nesting and order together.
    QStringList categoryPaths() const
    {
        QStringList paths;
        for (const auto& category : window->authorTree().categoryPaths())
            paths.append(category.second);
        return paths;
    }

    // Stays usable after the start: tests add threads and posts through it while the window is
    // open.
    ReaderLibrary filled;
    bool started = false;
    QTreeView* tree = nullptr;
    QTreeView* list = nullptr;
};

TEST(WindowCategoriesTest, CategoriesAreMadeRenamedAndFiledIntoFromTheMenus)
{
    CategoriesWindow h;
    ASSERT_TRUE(h.started);
    MainWindow& w = *h.window;
    AuthorTreeModel& tree = w.authorTree();

    // The tree's menu on a starter makes a category at the top.
    QMenu* menu = h.rightClick(h.tree, tree.starterIndex(0));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("treeMenu"));
    // Renaming needs a category as the chosen node. The right click chose a starter, so the action
    // is disabled here, and it is enabled further down once a category is clicked.
    EXPECT_FALSE(h.actions().renameCategoryAction->isEnabled());
    // The prompt takes its answer from this queue while trigger() runs, so the name must be queued
    // first. The new category can be read as soon as trigger() returns.
    h.prompts.inputs.enqueue(QStringLiteral("小说"));
    CategoriesWindow::item(menu, h.actions().newCategoryAction)->trigger();
    EXPECT_EQ(h.categoryPaths(), QStringList{QStringLiteral("小说")});
    const QModelIndex novels = tree.categoryIndex(tree.categoryPaths().at(0).first);
    EXPECT_EQ(w.selection().chosenNode(), novels);

    // On the category it makes one within it, and renames it.
    menu = h.rightClick(h.tree, novels);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(h.actions().renameCategoryAction->isEnabled());
    h.prompts.inputs.enqueue(QStringLiteral("武侠"));
    CategoriesWindow::item(menu, h.actions().newCategoryAction)->trigger();
    EXPECT_EQ(h.categoryPaths(), (QStringList{QStringLiteral("小说"), QStringLiteral("小说\\武侠")}));
    // The id is kept because it survives the rename, while the path changes from 小说\武侠 to 小说\侠客.
    // The same id selects the category again near the end of this test.
    const qint32 wuxia = tree.categoryPaths().at(1).first;
    menu = h.rightClick(h.tree, tree.categoryIndex(wuxia));
    h.prompts.inputs.enqueue(QStringLiteral("侠客"));
    CategoriesWindow::item(menu, h.actions().renameCategoryAction)->trigger();
    EXPECT_EQ(h.categoryPaths(), (QStringList{QStringLiteral("小说"), QStringLiteral("小说\\侠客")}));

    // The list's menu files 乙's second thread under 小说\侠客.
    w.selection().selectStarter(tree.starterIndex(QStringLiteral("乙")).row());
    ThreadListModel& threads = w.threadList();
    ASSERT_EQ(threads.rowCount(), 2);
    const qint32 second = threads.thread(1).id;
    menu = h.rightClick(h.list, threads.index(1, ThreadListModel::TitleColumn));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("listMenu"));
    // The right click chose the row first.
    EXPECT_EQ(w.selection().threadId(), second);
    for (QAction* action : {h.actions().showThreadAction, h.actions().copyAddressAction,
                            h.actions().openInBrowserAction, h.actions().exportAction,
                            h.actions().deleteThreadAction}) {
        // Asserted before the action is used, with its object name in the message, since a failure
        // inside the loop would not otherwise tell which action was meant.
        ASSERT_NE(CategoriesWindow::item(menu, action), nullptr) << action->objectName().toStdString();
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    }
    auto* into = menu->findChild<QMenu*>(QStringLiteral("fileMenu"));
    ASSERT_NE(into, nullptr);
    QAction* target = nullptr;
    // The entries of the submenu carry the full path of a category, so a nested one is matched as
    // 小说\侠客 and not by its last part alone.
    for (QAction* action : into->actions())
        if (action->text() == QStringLiteral("小说\\侠客"))
            target = action;
    ASSERT_NE(target, nullptr);
    target->trigger();
    EXPECT_EQ(w.statusPane().panelText(2), QStringLiteral("1 个帖子已移到类别“小说\\侠客”"));
    ASSERT_TRUE(w.selection().selectCategory(wuxia));
    // 乙 has two threads, but the category lists one: choosing a category shows what was filed
    // there, whoever started it.
    ASSERT_EQ(threads.rowCount(), 1);
    EXPECT_EQ(threads.thread(0).id, second);

    // Copy the address from the list's menu.
    w.selection().selectThread(0);
    h.actions().copyAddressAction->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("http://bbs.tianya.cn/post-free-7-1.shtml"));
}

TEST(WindowCategoriesTest, ThreadsDraggedOntoACategoryAreFiledThere)
{
    CategoriesWindow h;
    ASSERT_TRUE(h.started);
    MainWindow& w = *h.window;
    // Added straight to the library and not by the menu action, so the tree does not know of it
    // until it is filled again on the next line.
    ASSERT_TRUE(w.session().library()->addCategory(QStringLiteral("收藏"), 0).ok());
    w.selection().fillAuthorTree();
    AuthorTreeModel& tree = w.authorTree();
    const qint32 kept = tree.categoryPaths().at(0).first;
    w.selection().selectStarter(tree.starterIndex(QStringLiteral("乙")).row());
    ThreadListModel& threads = w.threadList();
    const qint32 first = threads.thread(0).id;

    // What the list gives a drag of its first row, dropped on the category.
    std::unique_ptr<QMimeData> dragged(threads.mimeData({threads.index(0, 0), threads.index(0, 1)}));
    // The two indexes are the first two columns of one row. They must count as a single thread,
    // which is why the status text further down says 1 and not 2.
    ASSERT_TRUE(dragged);
    const QModelIndex node = tree.categoryIndex(kept);
    h.tree->scrollTo(node);
    const QPoint at = h.tree->visualRect(node).center();
    // Qt hands moves and drops to the widget that accepted the enter event, so enter, move and
    // drop have to be sent in this order. The position is in the coordinates of the viewport,
    // which is also the receiver.
    QDragEnterEvent enter(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, {});
    QApplication::sendEvent(h.tree->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, {});
    QApplication::sendEvent(h.tree->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, {});
    QApplication::sendEvent(h.tree->viewport(), &drop);

    // Filed, and still in the list of its starter.
    EXPECT_EQ(w.statusPane().panelText(2), QStringLiteral("1 个帖子已移到类别“收藏”"));
    // Filing does not take a thread away from its starter: 乙 still has two rows here, and the
    // category selected next has one.
    EXPECT_EQ(threads.rowCount(), 2);
    ASSERT_TRUE(w.selection().selectCategory(kept));
    ASSERT_EQ(threads.rowCount(), 1);
    EXPECT_EQ(threads.thread(0).id, first);

    // A drop on a starter files nothing.
    std::unique_ptr<QMimeData> again(threads.mimeData({threads.index(0, 0)}));
    const QModelIndex starter = tree.starterIndex(0);
    const QPoint onStarter = h.tree->visualRect(starter).center();
    QDragMoveEvent moveOnStarter(onStarter, Qt::CopyAction, again.get(), Qt::LeftButton, {});
    QApplication::sendEvent(h.tree->viewport(), &moveOnStarter);
    EXPECT_FALSE(moveOnStarter.isAccepted());
}

TEST(WindowCategoriesTest, TheListCountsPostsAndUnreadPosts)
{
    CategoriesWindow h;
    // The thread gets three posts, the first stored as read and the other two as unread, so the
    // list should count 3 posts and 2 unread.
    const qint32 thread = h.filled.addThread(QStringLiteral("丙的帖子"), QStringLiteral("丙"));
    h.filled.addPost(thread, QStringLiteral("丙"), QStringLiteral("一"), true);
    const qint64 second = h.filled.addPost(thread, QStringLiteral("丁"), QStringLiteral("二"), false);
    h.filled.addPost(thread, QStringLiteral("丙"), QStringLiteral("三"), false);
    ASSERT_TRUE(h.started);
    MainWindow& w = *h.window;
    w.selection().fillAuthorTree();
    w.selection().selectStarter(w.authorTree().starterIndex(QStringLiteral("丙")).row());
    ThreadListModel& threads = w.threadList();
    ASSERT_EQ(threads.rowCount(), 1);
    EXPECT_EQ(threads.index(0, ThreadListModel::PostsColumn).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(threads.index(0, ThreadListModel::UnreadColumn).data().toString(), QStringLiteral("2"));

    // The reader marks every post up to the second read, in the view of all.
    emit w.viewerSlot().commandLinkRequested(
        QStringLiteral("zorv://Showstyle|%1|%2||True|False/").arg(second).arg(thread));
    // The list was not filled again by the test, so the counts must have followed the command by
    // themselves. The second post is now read and the third is not: unread goes from 2 to 1, and
    // the total stays 3.
    EXPECT_EQ(threads.index(0, ThreadListModel::PostsColumn).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(threads.index(0, ThreadListModel::UnreadColumn).data().toString(), QStringLiteral("1"));
}

TEST(WindowCategoriesTest, TheTreeOrdersStartersByPinyinInChinese)
{
    // The default locale holds for the whole process, so it is set before the window is built and
    // put back once the names have been read.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    CategoriesWindow h;
    h.filled.addThread(QStringLiteral("湖边"), QStringLiteral("湖"));
    h.filled.addThread(QStringLiteral("天上"), QStringLiteral("天"));
    ASSERT_TRUE(h.started);
    h.window->selection().fillAuthorTree();
    AuthorTreeModel& tree = h.window->authorTree();
    // By code point the four would come as 乙 (U+4E59), 天 (U+5929), 湖 (U+6E56), 甲 (U+7532). The
    // order expected below differs from that, so the test tells the two ways of sorting apart.
    QStringList starters;
    for (int row = 0; row < tree.starterCount(); ++row)
        starters.append(tree.text(tree.starterIndex(row)));
    QLocale::setDefault(QLocale::c());
    // hú, jiǎ, tiān, yǐ
    EXPECT_EQ(starters, (QStringList{QStringLiteral("湖"), QStringLiteral("甲"), QStringLiteral("天"),
                                     QStringLiteral("乙")}));
}

} // namespace
