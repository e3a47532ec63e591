/*
 * Sends keys, clicks and drops to a live window and checks what they do to the focus, the
 * download, the shown view and the status texts. HangingThread and the test of a finished download
 * serve forum pages from a local server that the window uses as its HTTP proxy, so forum addresses
 * can be typed without the network. StartersWindow starts on a prepared library instead. Prompts
 * are answered from queues, which are filled before the key that asks is sent. Several tests run a
 * table of steps on one window, where a step starts from the state the last one left.
 */
#include "app/AddressBar.h"
#include "BuiltInViewer.h"
#include "app/DownloadDisplay.h"
#include "app/AuthorTreePane.h"
#include "widgets/ElidedLabel.h"
#include "widgets/FlatPushButton.h"
#include "app/AuthorTreeModel.h"
#include "app/MainWindow.h"
#include "app/PostViewDisplay.h"
#include "app/ReaderSelection.h"
#include "app/SearchDialog.h"
#include "app/Settings.h"
#include "app/StatusPane.h"
#include "app/ThreadListModel.h"
#include "app/ThreadListPane.h"
#include "viewer/PostViewer.h"
#include "app/ViewFilterBar.h"
#include "app/WindowActions.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"
#include "store/Database.h"
#include "store/Library.h"
#include "store/PostView.h"
#include "support/Eventually.h"
#include "support/ReaderLibrary.h"
#include "support/ShownText.h"
#include "support/WindowHarness.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QRadioButton>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "viewer/ZoomSteps.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A thread of two pages on the fixture forum: the first answers, the second
// never does, so a download of it stays under way after its first page.
struct HangingThread
{
    // Needs the window but not a started one: it writes into the window's own download options,
    // and the tests build it before they call start(). The thread has 3 posts on a page, so 3
    // stored posts mean that the first page is in and the second is not.
    explicit HangingThread(MainWindow& window)
        : thread(FixtureThread::make(QStringLiteral("下到一半的帖子"),
                                     {QStringLiteral("1"), QStringLiteral("2")}, 3, 11))
    {
        // The server must be listening before its port is read for the proxy below. Callers assert
        // on the result, as the constructor itself cannot report a failure.
        started = server.start();
        FixtureServer::Response first;
        first.body = ForumFixture::renderPage(thread, 0);
        server.setResponse(thread.address(0), first);
        FixtureServer::Response second;
        second.hang = true;
        server.setResponse(thread.address(1), second);
        ThreadDownload::Options& options = window.download().options();
        options.proxy =
            QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort());
        // Ten minutes, far beyond the 60 seconds the tests wait at most, so the page that hangs
        // cannot end the download by a timeout while a test is still looking at it.
        options.timeoutMs = 600000;
        options.deadlineMs = 600000;
        // With one page at a time the first is fetched before the second is asked for, so the page
        // that hangs cannot hold up the first.
        options.pagesAtOnce = 1;
    }

    FixtureServer server;
    FixtureThread thread;
    bool started = false;
};

// Counts through the window's own session, so a library must be open. COUNT(*) gives one row even
// for an empty table, so an empty library is 0, and -1 stands for a query that gave no row.
qint64 storedPosts(MainWindow& window)
{
    Query q = window.session().library()->database().query(QStringLiteral("SELECT COUNT(*) FROM tblArticles"));
    return q.eof() ? -1 : q.integer(0);
}

TEST(WindowKeysTest, EscapeClearsTheBoxWithTheFocusAndNeverQuits)
{
    struct Case
    {
        const char* name;
        // A function and not a widget, because each case builds a window of its own and the target
        // exists only after that.
        std::function<QWidget*(MainWindow&)> target;
        QString typed; // typed into the target first, when it is a box
    };
    const Case cases[] = {
        {"address box", [](MainWindow& w) -> QWidget* { return w.addressBar().addressEdit(); },
         QStringLiteral("http://bbs.tianya.cn/post-free-1-1.shtml")},
        {"author box", [](MainWindow& w) -> QWidget* { return w.filterBar().authorBox()->lineEdit(); },
         QStringLiteral("Wang Wu")},
        {"author tree", [](MainWindow& w) -> QWidget* { return w.findChild<QTreeView*>(QStringLiteral("authorTree")); },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness h;
        ASSERT_TRUE(h.start());
        // No thread is chosen here, and without one the filters do not take the focus, so they are
        // switched on by hand for the case of the author box.
        h.window->filterBar().setFiltersEnabled(true);
        QWidget* target = c.target(*h.window);
        ASSERT_NE(target, nullptr);
        target->setFocus();
        // Both boxes arrive as line edits, the author box through the inner edit of its combo box.
        // The tree gives null, so for it the typing and the check for empty text are left out.
        auto* box = qobject_cast<QLineEdit*>(target);
        if (box) {
            // Emptied first, so that the comparison after typing sees the typed text alone. That
            // comparison makes sure there is something for Escape to clear.
            box->clear();
            QTest::keyClicks(box, c.typed);
            ASSERT_EQ(box->text(), c.typed);
        }
        QTest::keyClick(target, Qt::Key_Escape);
        if (box) {
            EXPECT_EQ(box->text(), QString());
        }
        EXPECT_TRUE(h.window->isVisible());
        EXPECT_TRUE(h.window->session().isOpen());
        EXPECT_TRUE(h.prompts.shown.isEmpty());
    }
}

TEST(WindowKeysTest, QuittingMidDownloadAsksAndKeepsTheStoredPages)
{
    WindowHarness h;
    // Built between the harness and start(), so the proxy and the long timeouts are in place
    // before any download can begin.
    HangingThread served(*h.window);
    ASSERT_TRUE(served.started);
    ASSERT_TRUE(h.start());
    QLineEdit* box = h.window->addressBar().addressEdit();
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, served.thread.address(0));
    QTest::keyClick(box, Qt::Key_Return);
    ThreadDownload* run = h.window->download().current();
    ASSERT_NE(run, nullptr);
    // The three posts of the first page are in the library, and the request for the second stays
    // open, so from here on the download is under way for as long as the test needs.
    EXPECT_EVENTUALLY(storedPosts(*h.window) == 3, 60000);
    ASSERT_TRUE(run->isRunning());

    // Escape while the second page is on its way: the box is emptied, the
    // download goes on.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), QString());
    EXPECT_TRUE(h.window->isVisible());
    EXPECT_TRUE(run->isRunning());

    // Ctrl+Q asks; No keeps everything going.
    h.prompts.answers.enqueue(false);
    QTest::keyClick(box, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).kind, QStringLiteral("question"));
    EXPECT_TRUE(h.prompts.shown.at(0).text.contains(QStringLiteral("正在下载帖子")));
    EXPECT_TRUE(h.window->isVisible());
    EXPECT_TRUE(run->isRunning());

    // Closing the window asks again; Yes stops the download and ends.
    h.prompts.answers.enqueue(true);
    h.window->close();
    // The prompts were not cleared, so this counts both questions: the one for Ctrl+Q and the one
    // for closing.
    EXPECT_EQ(h.prompts.shown.size(), 2);
    EXPECT_FALSE(h.window->isVisible());
    // The window is closed but its object still exists, so the run can still be asked. It must
    // have stopped by the time close() returns.
    EXPECT_FALSE(run->isRunning());
    // Opened afresh from its file and not through the window's session, which shows that the posts
    // of the first page reached the disk and that stopping the download did not take them back.
    const std::unique_ptr<Library> after = Library::open(h.library);
    ASSERT_TRUE(after);
    Query posts = after->database().query(QStringLiteral("SELECT COUNT(*) FROM tblArticles"));
    EXPECT_EQ(posts.integer(0), 3);
}

TEST(WindowKeysTest, AnAddressDroppedOnTheWindowIsDownloaded)
{
    WindowHarness h;
    HangingThread served(*h.window);
    ASSERT_TRUE(served.started);
    ASSERT_TRUE(h.start());
    // A file of this computer is a saved page to import, not an address.
    EXPECT_TRUE(h.window->dropped({QUrl::fromLocalFile(h.dir.path(QStringLiteral("page.html")))}));
    // dropped() returned true because the file was taken, yet no download was started for it. A
    // return of true therefore does not mean that current() is set.
    EXPECT_EQ(h.window->download().current(), nullptr);

    // A link dragged from a browser, dropped on the window.
    QMimeData data;
    data.setUrls({QUrl(served.thread.address(0))});
    const QPoint at = h.window->rect().center();
    // The enter event is what decides whether a drop is welcome, so its acceptance is checked
    // before the drop follows. Both go to the window itself, at its center.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(h.window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(h.window.get(), &drop);
    // The download starts within the drop event, with no further key or button, so it can be read
    // as soon as sendEvent() returns.
    ASSERT_NE(h.window->download().current(), nullptr);
    EXPECT_EQ(h.window->download().address(), served.thread.address(0));
    EXPECT_EVENTUALLY(storedPosts(*h.window) == 3, 60000);
}

TEST(WindowKeysTest, QuittingWithNothingRunningAsksNothing)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    // Sent to the window and not to a box, since the shortcut must work wherever the focus is. No
    // answer is queued, as no question may come.
    QTest::keyClick(h.window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(h.window->isVisible());
    EXPECT_FALSE(h.window->session().isOpen());
    EXPECT_TRUE(h.prompts.shown.isEmpty());
}

// A window on a library where 甲 started one thread (with a post of 丙's
// in it) and 乙 two, started and activated.
struct StartersWindow : WindowHarness
{
    StartersWindow()
    {
        onlyThread = filled.addThread(QStringLiteral("甲的帖子"), QStringLiteral("甲"),
                                      QStringLiteral("http://bbs.tianya.cn/post-free-5-1.shtml"));
        // The order of these two posts matters: the author box lists authors by their first posts,
        // so 甲 comes before 丙, and the filter test steps through the box by that order.
        filled.addPost(onlyThread, QStringLiteral("甲"), QStringLiteral("楼主的话"));
        filled.addPost(onlyThread, QStringLiteral("丙"), QStringLiteral("丙的回复"));
        filled.addThread(QStringLiteral("乙的第一个帖子"), QStringLiteral("乙"),
                         QStringLiteral("http://bbs.tianya.cn/post-free-6-1.shtml"));
        filled.addThread(QStringLiteral("乙的第二个帖子"), QStringLiteral("乙"),
                         QStringLiteral("http://bbs.tianya.cn/post-free-7-1.shtml"));
        // Stored before start(), because the window opens the library it finds under this key.
        store.setValue(QStringLiteral("cfg/dbPath"), filled.path());
        started = start();
        window->viewDisplay().setPageFilePath(dir.path(QStringLiteral("page.html")));
    }

    // The thread of the view on screen, or 0 when no posts are shown, as with the help page. It
    // reads the display and not the selection, so a test can check that both agree.
    qint32 shownThread() const
    {
        const std::optional<PostView>& view = window->viewDisplay().shownView();
        return view ? view->threadId : 0;
    }

    ReaderLibrary filled;
    qint32 onlyThread = 0;
    bool started = false;
};

TEST(WindowKeysTest, TheOnlyThreadOfAStarterOpensWithTheStarter)
{
    StartersWindow h;
    ASSERT_TRUE(h.started);
    ReaderSelection& selection = h.window->selection();
    // The first activation chose a starter, and no thread.
    EXPECT_FALSE(selection.threadSelected());
    AuthorTreeModel& model = h.window->authorTree();
    const QModelIndex jia = model.starterIndex(QStringLiteral("甲"));
    const QModelIndex yi = model.starterIndex(QStringLiteral("乙"));
    ASSERT_TRUE(jia.isValid() && yi.isValid());
    // The key that moves from 乙 to 甲 in the tree's order.
    const Qt::Key towardsJia = jia.row() < yi.row() ? Qt::Key_Up : Qt::Key_Down;
    // One press is enough either way: 丙 wrote a post but started no thread, so the tree holds just
    // these two starters.
    const Qt::Key towardsYi = towardsJia == Qt::Key_Up ? Qt::Key_Down : Qt::Key_Up;

    auto* tree = h.window->findChild<QTreeView*>(QStringLiteral("authorTree"));
    tree->setFocus();
    tree->setCurrentIndex(jia);
    // Chosen by the user, 甲 opens 甲's one thread.
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(selection.starter(), QStringLiteral("甲"));
    EXPECT_TRUE(selection.threadSelected());
    EXPECT_EQ(h.shownThread(), h.onlyThread);

    // 乙 has two: choosing 乙 chooses neither.
    QTest::keyClick(tree, towardsYi);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(selection.starter(), QStringLiteral("乙"));
    EXPECT_FALSE(selection.threadSelected());
    // Both threads are listed although neither is chosen, so the starter did change and the
    // missing choice is not an empty list.
    EXPECT_EQ(h.window->threadList().rowCount(), 2);

    // Back to 甲 by the keyboard: the thread opens again.
    QTest::keyClick(tree, towardsJia);
    // Space this time, where Return was used before, so both keys are seen to open a starter.
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(selection.starter(), QStringLiteral("甲"));
    EXPECT_EQ(h.shownThread(), h.onlyThread);
}

TEST(WindowKeysTest, EnterAndSpaceOnAThreadRowOpenItAtOnce)
{
    StartersWindow h;
    ASSERT_TRUE(h.started);
    ReaderSelection& selection = h.window->selection();
    selection.selectStarter(h.window->authorTree().starterIndex(QStringLiteral("乙")).row());
    ASSERT_EQ(selection.starter(), QStringLiteral("乙"));
    auto* list = h.window->findChild<QTreeView*>(QStringLiteral("threadList"));
    ThreadListModel& threads = h.window->threadList();
    list->setFocus();
    // Every step moves to the other of the two rows: End to 1, Home to 0, Down to 1. A key that
    // opened nothing would leave the thread of the step before on screen and fail. Return, Space
    // and Enter on the keypad get a step each.
    const struct
    {
        Qt::Key move;
        Qt::Key open;
        int row;
    } steps[] = {{Qt::Key_End, Qt::Key_Return, 1}, {Qt::Key_Home, Qt::Key_Space, 0},
                 {Qt::Key_Down, Qt::Key_Enter, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        QTest::keyClick(list, step.move);
        QTest::keyClick(list, step.open);
        // Opened by the key itself, not once the keys rest.
        EXPECT_TRUE(selection.threadSelected());
        // Read right after the key without waiting, so a thread that opened only after a delay
        // would fail here.
        EXPECT_EQ(h.shownThread(), threads.thread(step.row).id);
        EXPECT_EQ(selection.threadId(), threads.thread(step.row).id);
    }
}

TEST(WindowKeysTest, ShortcutsRunTheirCommands)
{
    StartersWindow h;
    ASSERT_TRUE(h.started);
    // A thread is opened first so that F1 has a view to replace; otherwise its check for no shown
    // view would prove nothing.
    ASSERT_TRUE(h.window->selection().selectThread(0));
    MainWindow& w = *h.window;
    struct Case
    {
        const char* name;
        QKeyCombination key;
        std::function<void()> before;
        std::function<bool()> done;
    };
    const auto nothing = [] {};
    // The order of the cases is part of the test. The zoom goes from 1.0 to 1.1, one step larger,
    // back to 1.1 and then to 1.0, and the second F9 undoes the first. A case moved or left out
    // changes what the next ones must expect.
    const Case cases[] = {
        {"Ctrl+O asks for a library to open", Qt::CTRL | Qt::Key_O,
         [&] { h.prompts.files.enqueue(QString()); },
         [&] {
             // The size is tested first, since the entry can be read only if a prompt was shown.
             // The prompt must be for opening a file and not for saving one.
             return h.prompts.shown.size() == 1 && h.prompts.shown[0].kind == QStringLiteral("file") &&
                    !h.prompts.shown[0].save;
         }},
        {"Ctrl+L goes to the address box", Qt::CTRL | Qt::Key_L, nothing,
         [&] {
             // The whole address must be selected as well, so that typing replaces it.
             QLineEdit* box = w.addressBar().addressEdit();
             return box->hasFocus() && box->selectedText() == box->text();
         }},
        {"F1 shows the help page", QKeyCombination(Qt::Key_F1), nothing,
         [&] { return !w.viewDisplay().shownView().has_value(); }},
        {"Ctrl+plus zooms in", Qt::CTRL | Qt::Key_Plus, nothing,
         [&] { return qFuzzyCompare(postViewer(w).zoomFactor(), 1.1); }},
        {"Ctrl+= zooms in too", Qt::CTRL | Qt::Key_Equal, nothing,
         [&] { return qFuzzyCompare(postViewer(w).zoomFactor(), ZoomSteps::larger(1.1)); }},
        {"Ctrl+minus zooms out", Qt::CTRL | Qt::Key_Minus, nothing,
         [&] { return qFuzzyCompare(postViewer(w).zoomFactor(), 1.1); }},
        {"Ctrl+0 gives the pages their own size", Qt::CTRL | Qt::Key_0, nothing,
         [&] { return qFuzzyCompare(postViewer(w).zoomFactor(), 1.0); }},
        {"Ctrl+S saves nothing and hides nothing", Qt::CTRL | Qt::Key_S, nothing,
         [&] { return w.authorPane().isVisible() && h.prompts.shown.isEmpty(); }},
        {"F9 hides the author pane", QKeyCombination(Qt::Key_F9), nothing,
         [&] { return !w.authorPane().isVisible(); }},
        {"F9 shows it again", QKeyCombination(Qt::Key_F9), nothing,
         [&] { return w.authorPane().isVisible(); }},
        {"Ctrl+F opens the search", Qt::CTRL | Qt::Key_F, nothing,
         [&] {
             // This stands last because keys go to the widget with the focus, and an open dialog
             // could take them from any case after it. The dialog may not exist yet, so null
             // counts as not shown.
             auto* search = w.findChild<SearchDialog*>();
             return search && search->isVisible();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks count the prompts of their own case, so those of earlier cases have to go.
        h.prompts.shown.clear();
        c.before();
        // A key goes where a user's would, to the widget with the focus, and to the window when
        // nothing has it. Earlier cases move the focus, Ctrl+L to the address box for one.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QTest::keyClick(focus, c.key.key(), c.key.keyboardModifiers());
        EXPECT_TRUE(c.done());
    }
    EXPECT_TRUE(w.isVisible());
}

TEST(WindowKeysTest, TabReachesEveryControlAndSpacePressesIt)
{
    StartersWindow h;
    ASSERT_TRUE(h.started);
    ASSERT_TRUE(h.window->selection().selectThread(0)); // the filters take the focus from then on
    MainWindow& w = *h.window;
    WindowActions& a = h.actions();
    QToolBar& bar = w.mainToolBar();
    // Names are kept beside the widgets for the failure message. Some of the pointers are null if
    // a button or view is missing, which is checked before they are compared with what Tab
    // reached.
    const std::pair<const char*, QWidget*> controls[] = {
        {"new library", bar.widgetForAction(a.newLibraryAction)},
        {"open library", bar.widgetForAction(a.openLibraryAction)},
        {"backup", bar.widgetForAction(a.backupAction)},
        {"about", bar.widgetForAction(a.aboutAction)},
        {"exit", bar.widgetForAction(a.exitAction)},
        {"delete thread", w.addressBar().deleteButton()},
        {"address box", w.addressBar().addressEdit()},
        {"download", w.addressBar().downloadButton()},
        {"author tree", w.findChild<QTreeView*>(QStringLiteral("authorTree"))},
        {"thread list", w.findChild<QTreeView*>(QStringLiteral("threadList"))},
        {"fold arrow", w.threadPane().foldArrow()},
        {"author box", w.filterBar().authorBox()},
    };
    QSet<QWidget*> reached;
    // Forward from the tree, backward from the address box.
    QWidget* tree = w.findChild<QTreeView*>(QStringLiteral("authorTree"));
    for (const Qt::KeyboardModifiers direction : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        (direction ? static_cast<QWidget*>(w.addressBar().addressEdit()) : tree)->setFocus(Qt::TabFocusReason);
        // Thirty presses are well above the twelve controls in the table, which leaves room for
        // stops that the table does not name. Going round more than once does no harm, as the set
        // keeps a widget once.
        for (int press = 0; press < 30; ++press) {
            // Read again for every press, because the key must go to the widget that holds the
            // focus now. Without a focus there is nothing to send it to, so the test ends there.
            QWidget* from = QApplication::focusWidget();
            ASSERT_NE(from, nullptr);
            // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so going backward
            // changes both the key and the modifier.
            QTest::keyClick(from, direction ? Qt::Key_Backtab : Qt::Key_Tab, direction);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            reached.insert(focus);
            // A box's inner line edit stands for its box.
            if (focus->parentWidget())
                reached.insert(focus->parentWidget());
        }
    }
    for (const auto& [name, control] : controls) {
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(reached.contains(control)) << name;
    }
    // One of the two options, the group's entry.
    EXPECT_TRUE(reached.contains(w.filterBar().option(ViewFilterBar::ShowAll)) ||
                reached.contains(w.filterBar().option(ViewFilterBar::StarterOnly)));

    // Space on the fold arrow folds the list; on the download button with
    // an empty box it asks for an address.
    QLabel* arrow = w.threadPane().foldArrow();
    // Space folds and Return unfolds, so the two keys are shown to do the same thing: each turns
    // the present state over.
    arrow->setFocus(Qt::TabFocusReason);
    QTest::keyClick(arrow, Qt::Key_Space);
    EXPECT_TRUE(w.threadPane().folded());
    QTest::keyClick(arrow, Qt::Key_Return);
    EXPECT_FALSE(w.threadPane().folded());
    w.addressBar().addressEdit()->clear();
    QWidget* download = w.addressBar().downloadButton();
    download->setFocus(Qt::TabFocusReason);
    QTest::keyClick(download, Qt::Key_Space);
    EXPECT_EQ(h.prompts.messages(), QStringList{ThreadDownload::askForAddressText()});
    // Enter on the toolbar's New Database button asks for a file.
    h.prompts.shown.clear();
    h.prompts.files.enqueue(QString());
    QWidget* newLibrary = bar.widgetForAction(a.newLibraryAction);
    newLibrary->setFocus(Qt::TabFocusReason);
    QTest::keyClick(newLibrary, Qt::Key_Space);
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown[0].kind, QStringLiteral("file"));
}

// Whether the focus is in the viewer: on the view or the page's own widget in it.
bool inViewer(PostViewer& viewer)
{
    QWidget* focus = QApplication::focusWidget();
    // isAncestorOf() is false for the widget itself, so the viewer is compared separately. The
    // focus may be null when no widget of the program has it.
    return focus && (focus == &viewer || viewer.isAncestorOf(focus));
}

TEST(WindowKeysTest, TabLeavesTheViewerForTheNextControlAndShiftTabComesBack)
{
    StartersWindow h;
    ASSERT_TRUE(h.started);
    MainWindow& w = *h.window;
    // A thread whose unread posts each carry a link of the page's own.
    w.selection().showThread(QString::number(h.onlyThread), true);
    PostViewer& viewer = postViewer(w);
    // Waits for the page's own text, since Tab on a page that is still loading would say nothing
    // about its links.
    EXPECT_EVENTUALLY(shownText(viewer).contains(QStringLiteral("丙的回复")), 30000);
    QWidget* before = w.filterBar().authorBox();
    // The viewer ends the window's order: Tab goes round to the toolbar.
    QWidget* after = w.mainToolBar().widgetForAction(h.actions().newLibraryAction);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);

    // The two cases mirror each other: out by one key and back by the other. Each begins by
    // putting the focus into the viewer again, so they do not depend on one another.
    const struct
    {
        const char* name;
        bool forward;
        QWidget* lands; // where the focus goes from inside the page: the control next to the viewer
    } cases[] = {
        {"Tab", true, after},
        {"Shift+Tab", false, before},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        viewer.setFocus(Qt::TabFocusReason);
        // The page may take the focus a moment after setFocus(), so this waits until it is inside
        // before the key is sent to whichever widget has it.
        EXPECT_EVENTUALLY(inViewer(viewer), 10000);
        QWidget* from = QApplication::focusWidget();
        ASSERT_NE(from, nullptr);
        // One press must be enough. The page holds links, and if Tab went along them the focus
        // would still be in the viewer after this key and the next check would fail.
        QTest::keyClick(from, c.forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        c.forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget* reached = QApplication::focusWidget();
        ASSERT_NE(reached, nullptr);
        // The author box is a combo box whose inner line edit may hold the focus, so a child of
        // the expected control counts as the control.
        EXPECT_TRUE(reached == c.lands || c.lands->isAncestorOf(reached))
            << reached->metaObject()->className() << " " << reached->objectName().toStdString();
        // The other direction from there comes back into the viewer.
        QTest::keyClick(reached, c.forward ? Qt::Key_Backtab : Qt::Key_Tab,
                        c.forward ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(inViewer(viewer)) << QApplication::focusWidget()->metaObject()->className();
    }
}

TEST(WindowKeysTest, TheFilterBarShowsTheViewOnScreen)
{
    StartersWindow h;
    ASSERT_TRUE(h.started);
    h.window->selection().showThread(QString::number(h.onlyThread), false);
    ViewFilterBar& bar = h.window->filterBar();
    QRadioButton* all = bar.option(ViewFilterBar::ShowAll);
    QRadioButton* starter = bar.option(ViewFilterBar::StarterOnly);
    QComboBox* authors = bar.authorBox();
    // Asks the window again on every call and returns a copy, so each step is compared with the
    // view as it is after that step.
    const auto view = [&h] { return h.window->viewDisplay().shownView(); };
    struct Step
    {
        const char* name;
        std::function<void()> act;
        bool allChecked;
        bool starterChecked;
        // The box keeps its author when an option is clicked: after 只看楼主 it still reads 丙, while
        // the view shows the posts of 甲. The text and the view are therefore expected separately.
        QString boxText;
        std::optional<PostView> shown;
    };
    const qint32 id = h.onlyThread;
    // The steps build on one another. F5 adds the starter's posts to the view of 丙 that the step
    // before it opened, so they cannot be reordered or run alone.
    const Step steps[] = {
        {"the thread opened with its starter", [] {}, false, true, QString(),
         PostView::authorOf(id, QStringLiteral("甲"))},
        {"显示全部 clicked", [&] { QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(5, all->height() / 2)); },
         true, false, QString(), PostView::allOf(id)},
        {"an author chosen in the box",
         [&] {
             // 甲, then 丙: the authors in the order of their first posts.
             authors->setFocus();
             // The box starts empty, so the first Down goes to 甲 and the second to 丙.
             QTest::keyClick(authors, Qt::Key_Down);
             QTest::keyClick(authors, Qt::Key_Down);
         },
         false, false, QStringLiteral("丙"), PostView::authorOf(id, QStringLiteral("丙"))},
        {"F5 adds the starter's posts",
         [&] { QTest::keyClick(authors->lineEdit(), Qt::Key_F5); },
         false, false, QStringLiteral("丙"), PostView::authorOf(id, QStringLiteral("丙"), true)},
        {"只看楼主 clicked",
         [&] { QTest::mouseClick(starter, Qt::LeftButton, {}, QPoint(5, starter->height() / 2)); },
         false, true, QStringLiteral("丙"), PostView::authorOf(id, QStringLiteral("甲"))},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(all->isChecked(), step.allChecked);
        EXPECT_EQ(starter->isChecked(), step.starterChecked);
        EXPECT_EQ(authors->currentText(), step.boxText);
        // Compares the whole view, so the thread, the author and the added posts of the starter
        // must all match, and having no view at all fails too.
        EXPECT_EQ(view(), step.shown);
    }
}

TEST(WindowKeysTest, ALongStatusTextNeverWidensTheWindow)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    MainWindow& w = *h.window;
    const QSize before = w.size();
    // The sentence is repeated twelve times to be longer than either panel can show at the
    // window's present width.
    const QString text = QStringLiteral("作者：一位名字很长很长的网友\u3000回复日期：2012-01-01 12:00:00 ").repeated(12);
    for (int panel : {1, 2}) {
        SCOPED_TRACE(panel);
        w.statusPane().setPanelText(panel, text);
        QTest::qWait(50); // the layout runs
        EXPECT_EQ(w.size(), before);
        // The panel gives back the full text even though the label draws a shortened one, so
        // reading a panel never depends on the window's width.
        EXPECT_EQ(w.statusPane().panelText(panel), text);
        // Cut short with "…", the whole text in its tip.
        auto* label = static_cast<ElidedLabel*>(w.statusPane().panel(panel));
        EXPECT_FALSE(label->showsWholeText());
        EXPECT_FALSE(label->toolTip().isEmpty());
    }
    w.close();
    // Closing is what writes the geometry, so it is looked at right after close() and before the
    // restart that has to read it.
    EXPECT_EQ(QByteArray(h.settings.windowGeometry()).isEmpty(), false);
    h.restart();
    ASSERT_TRUE(h.start());
    // Read through h.window and not through w, which was bound before the restart. The size must
    // come back from the saved geometry, unchanged by the long texts.
    EXPECT_EQ(h.window->size(), before);
}

TEST(WindowKeysTest, ADownloadEndsWithASummaryAndItsThreadChosen)
{
    WindowHarness h;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    // Two pages with 4 posts each, which makes the 8 new posts the summary has to name.
    const FixtureThread thread = FixtureThread::make(
        QStringLiteral("下载完毕的帖子"), {QStringLiteral("1"), QStringLiteral("2")}, 4, 21);
    for (int page = 0; page < 2; ++page) {
        FixtureServer::Response response;
        response.body = ForumFixture::renderPage(thread, page);
        server.setResponse(thread.address(page), response);
    }
    ThreadDownload::Options& options = h.window->download().options();
    options.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort());
    options.timeoutMs = 20000;
    ASSERT_TRUE(h.start());
    // The help page loaded; the status bar has no word of the browser's.
    EXPECT_EVENTUALLY(shownText(postViewer(*h.window)).contains(QStringLiteral("基本流程简要介绍")), 30000);
    EXPECT_NE(h.window->statusPane().panelText(2), QStringLiteral("完毕"));

    // The spy is connected before the download is started, so it cannot miss the signal.
    QSignalSpy finished(&h.window->download(), &DownloadDisplay::finished);
    QLineEdit* box = h.window->addressBar().addressEdit();
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, thread.address(0));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(finished.wait(60000));
    // The first emission and its first argument. The thread id in this result is what the
    // selection, the list and the tree are compared with below.
    const DownloadResult result = finished.constFirst().constFirst().value<DownloadResult>();
    ASSERT_EQ(result.status, DownloadResult::Status::Done);

    ReaderSelection& selection = h.window->selection();
    EXPECT_EQ(selection.starter(), thread.starter());
    EXPECT_TRUE(selection.threadSelected());
    EXPECT_EQ(selection.threadId(), result.threadId);
    auto* list = h.window->findChild<QTreeView*>(QStringLiteral("threadList"));
    auto* tree = h.window->findChild<QTreeView*>(QStringLiteral("authorTree"));
    // The selection can be right while the views lag behind, so the current rows of the list and
    // the tree are checked as well.
    EXPECT_EQ(h.window->threadList().thread(list->currentIndex().row()).id, result.threadId);
    EXPECT_EQ(tree->currentIndex().data().toString(), thread.starter());
    EXPECT_TRUE(h.window->filterBar().option(ViewFilterBar::StarterOnly)->isChecked());
    // Kept for a second comparison after the page has loaded, as the load could write to the same
    // panel.
    const QString summary = h.window->statusPane().panelText(2);
    EXPECT_EQ(summary, QStringLiteral("下载完毕，存入 2 页，新帖子 8 个"));
    EXPECT_EQ(h.window->statusPane().panelText(1), thread.title);
    // The viewer's load that follows leaves the summary where it is.
    EXPECT_EVENTUALLY(shownText(postViewer(*h.window)).contains(thread.pages.at(0).at(0).date), 30000);
    EXPECT_EQ(h.window->statusPane().panelText(2), summary);
}

TEST(WindowKeysTest, SummariesNameWhatADownloadDid)
{
    using Status = DownloadResult::Status;
    // Page numbers count from 1, and a run of missing pages is named by its ends: {2, 3} becomes
    // 第2页至第3页, while {3} alone is 第3页. The counts are left out when nothing was stored, and a
    // finished download without new posts says so and names no page count.
    const struct
    {
        Status status;
        int pages;
        int posts;
        QList<int> missing;
        QString text;
    } cases[] = {
        {Status::Done, 3, 21, {}, QStringLiteral("下载完毕，存入 3 页，新帖子 21 个")},
        {Status::Done, 1, 0, {}, QStringLiteral("下载完毕，没有新帖子")},
        {Status::Stopped, 1, 7, {2, 3}, QStringLiteral("下载中途停止，存入 1 页，新帖子 7 个，第2页至第3页没有下载")},
        {Status::Stopped, 0, 0, {1, 2, 3}, QStringLiteral("下载中途停止，第1页至第3页没有下载")},
        {Status::Failed, 0, 0, {}, QStringLiteral("下载失败")},
        {Status::Failed, 2, 5, {3}, QStringLiteral("下载失败，存入 2 页，新帖子 5 个，第3页没有下载")},
    };
    for (const auto& c : cases) {
        // A fresh result for every row, so no count or missing page carries over from the row
        // before. No window is needed, as the summary is made from the result alone.
        DownloadResult result;
        result.status = c.status;
        result.pagesStored = c.pages;
        result.newPosts = c.posts;
        result.missingPages = c.missing;
        EXPECT_EQ(DownloadDisplay::summary(result), c.text);
    }
}

} // namespace
