/*
 * Runs a complete main window, made by a harness, through mouse clicks, key presses, triggered
 * actions and emitted signals, and checks what the user would see and what reached the library.
 * Dialog answers are queued before a command runs, and the recorded prompts are read after it.
 * Threads, settings and proxy that a test needs are prepared before the window starts. Downloads
 * go to a local server set as the HTTP proxy, so forum addresses are answered without the forum.
 * Layout, painting and page loading may finish later, so those checks poll or wait for a signal.
 */
#include "app/AboutDialog.h"
#include "BuiltInViewer.h"
#include "app/AddressBar.h"
#include "app/AuthorTreePane.h"
#include "app/AuthorTreeView.h"
#include "app/DownloadDisplay.h"
#include "app/InstanceLock.h"
#include "app/MainWindow.h"
#include "app/OptionsDialog.h"
#include "app/PostViewDisplay.h"
#include "app/ReaderSelection.h"
#include "app/Settings.h"
#include "app/ThreadListPane.h"
#include "app/ThreadListView.h"
#include "app/StatusPane.h"
#include "app/ViewFilterBar.h"
#include "widgets/ElidedLabel.h"
#include "app/WindowActions.h"
#include "app/TitleBar.h"
#include "app/WindowTexts.h"
#include "viewer/PostViewer.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"
#include "app/AuthorTreeModel.h"
#include "store/Database.h"
#include "store/Library.h"
#include "store/OpeningTexts.h"
#include "app/ThreadListModel.h"
#include "support/FakePrompts.h"
#include "support/NewLibrary.h"
#include "support/TempDir.h"
#include "support/WindowHarness.h"
#include "widgets/FlatPushButton.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QWebEnginePage>
#include <QComboBox>
#include <QRadioButton>
#include <QMenuBar>
#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include "support/Eventually.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

TEST(MainWindowTest, PanesStandInTheirColumnsAtTheDesignSize)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    MainWindow& w = *h.window;
    // Below the menu bar, the toolbar, the panes and the status bar take the
    // design size.
    EXPECT_EQ(w.size(), w.designSize() + QSize(0, w.menuBar()->height()));
    // Maps a widget's corner into window coordinates, since geometry() is relative to the parent
    // and these widgets need not share one.
    const auto place = [&w](QWidget* widget) {
        return QRect(widget->mapTo(&w, QPoint(0, 0)), widget->size());
    };
    // The author pane on the left, the right column beside it.
    const QRect authors = place(&w.authorPane());
    const QRect summary = place(w.summary().parentWidget());
    const QRect address = place(&w.addressBar());
    const QRect list = place(&w.threadPane());
    const QRect filters = place(&w.filterBar());
    const QRect viewer = place(&postViewer(w));
    EXPECT_EQ(w.findChild<PostViewer*>(QStringLiteral("postViewer")), &postViewer(w));
    EXPECT_EQ(authors.left(), 0);
    EXPECT_GT(summary.left(), authors.right());
    // QRect::right() and bottom() are left + width - 1 and top + height - 1, so a strip 800 wide
    // that starts at 0 ends at 799. The same rule lets the comparisons below hold for panes that
    // touch: the upper one's bottom is then one less than the lower one's top.
    EXPECT_EQ(summary.right(), w.centralWidget()->width() - 1);
    // Top to bottom in the right column: the summary, the address, the list,
    // the filters and the viewer.
    EXPECT_LE(summary.bottom(), address.top());
    EXPECT_LE(address.bottom(), list.top());
    EXPECT_LE(list.bottom(), filters.top());
    EXPECT_LE(filters.bottom(), viewer.top());
    EXPECT_EQ(authors.top(), summary.top());
    // The status bar runs along the bottom, below the viewer and the tree.
    EXPECT_GT(place(&w.statusPane()).top(), viewer.bottom());
    EXPECT_TRUE(w.authorPane().categoryBar()->isVisible());
    EXPECT_FALSE(w.statusPane().progressBar()->isVisible());
    EXPECT_TRUE(w.authorPane().titleBar()->painted());
    EXPECT_FALSE(w.filterBar().painted());
    // Start-up gives the tray its tip and the window's icon.
    EXPECT_EQ(w.tray().toolTip(), WindowTexts::kCaption);
    EXPECT_FALSE(w.tray().icon().isNull());
    EXPECT_EQ(w.addressBar().downloadButton()->cursor().shape(),
              w.threadPane().foldArrow()->cursor().shape());
}

// A library of three starters, 甲 with two threads.
struct StartersHarness : WindowHarness
{
    // The harness base has already made the library file and the window when this body runs, but
    // the window has not been started. The filling connection is released at the end, before the
    // window opens the file.
    StartersHarness()
    {
        const std::unique_ptr<Library> filling = Library::open(library);
        for (const auto& [title, starter] : {std::pair{"游记", "乙"}, std::pair{"旧事", "甲"},
                                             std::pair{"杂谈", "丙"}, std::pair{"续篇", "甲"}})
            EXPECT_TRUE(filling->addThread(QString::fromUtf8(title), QString::fromUtf8(starter),
                                           QStringLiteral("http://www.tianya.cn/t/1.shtml"))
                            .ok());
    }

    QStringList treeStarters()
    {
        QStringList names;
        AuthorTreeModel& tree = window->authorTree();
        // Row order is the tree's own, so a test that compares the names sorts them first.
        for (int row = 0; row < tree.starterCount(); ++row)
            names.append(tree.starterIndex(row).data().toString());
        return names;
    }
};

// The window is on screen before it reads the starters; it shows them, with
// the first starter's threads, right after its first paint and before the
// viewer's engine loads.
TEST(MainWindowTest, TheStartersAreShownJustAfterTheFirstPaintBeforeTheViewer)
{
    StartersHarness h;
    QSignalSpy shown(h.window.get(), &MainWindow::libraryShown);
    bool viewerBefore = true;
    QStringList startersThen;
    // Empty until the first paint, which keeps "never painted" apart from "painted with no
    // starters": the comparison with 0 fails while it is empty.
    std::optional<qsizetype> startersAtPaint;
    QObject::connect(&h.window->viewerSlot(), &ViewerSlot::firstPainted,
                     [&] { startersAtPaint = h.treeStarters().size(); });
    // The slot records the state at the moment of the signal; read after start(), the viewer might
    // already exist and the order could no longer be told.
    QObject::connect(h.window.get(), &MainWindow::libraryShown, [&] {
        viewerBefore = h.window->viewerSlot().madeViewer() != nullptr;
        startersThen = h.treeStarters();
    });
    ASSERT_TRUE(h.start());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(startersAtPaint, 0);
    EXPECT_FALSE(viewerBefore);
    // QStringList sorts by character code, which puts 丙 (U+4E19) before 乙 (U+4E59) and 甲 (U+7532).
    // The tree's own order is not tested here, so the first starter is read back from it below.
    startersThen.sort();
    EXPECT_EQ(startersThen, (QStringList{QStringLiteral("丙"), QStringLiteral("乙"), QStringLiteral("甲")}))
        << startersThen.join(u',').toStdString();
    const QString first = h.treeStarters().value(0);
    EXPECT_EQ(h.window->selection().starter(), first);
    EXPECT_EQ(h.window->threadList().rowCount(),
              h.window->session().library()->threadsOf(first).value.size());
}

// Started hidden (in the tray) the window is never painted: the starters
// are there all the same after a moment. Asked for a thread at start (the
// command line), it shows that thread at once.
TEST(MainWindowTest, TheStartersComeWithoutAPaintAndAThreadAskedForAtStartIsShown)
{
    {
        // The block destroys this window before the second harness is made. start() is called on
        // the window itself and not through the harness, and the starters are then polled for, as
        // no first paint will announce them.
        StartersHarness h;
        h.window->showLibraryAfterFirstPaint();
        ASSERT_TRUE(h.window->start());
        EXPECT_EVENTUALLY_EQ(h.treeStarters().size(), 3, 10000);
    }
    StartersHarness h;
    h.window->showLibraryAfterFirstPaint();
    ASSERT_TRUE(h.window->start());
    const StoreResult<QList<ThreadRecord>> threads = h.window->session().library()->threadsOf(QStringLiteral("甲"));
    ASSERT_EQ(threads.value.size(), 2);
    // Nothing here waits for the delayed filling, so showThread() has to bring the starters in by
    // itself. The second of the two threads is asked for, since a window that merely fell back on
    // the first one would then fail the test.
    h.window->selection().showThread(QString::number(threads.value.at(1).id), false);
    EXPECT_EQ(h.treeStarters().size(), 3);
    EXPECT_EQ(h.window->selection().starter(), QStringLiteral("甲"));
    EXPECT_EQ(h.window->selection().threadId(), threads.value.at(1).id);
    EXPECT_TRUE(h.prompts.messages().isEmpty()) << h.prompts.messages().join(u'|').toStdString();
}

TEST(MainWindowTest, FoldArrowFoldsAndUnfoldsTheThreadList)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    QWidget* arrow = h.window->threadPane().foldArrow();
    QWidget* list = h.window->threadPane().list();
    QWidget* viewer = &postViewer(*h.window);
    const auto top = [&h](QWidget* widget) { return widget->mapTo(h.window.get(), QPoint()).y(); };
    const int viewerTop = top(viewer);
    const int viewerHeight = viewer->height();
    ASSERT_TRUE(list->isVisible());

    // The right button must leave the list alone; the arrow reacts to the left one.
    QTest::mousePress(arrow, Qt::RightButton);
    QTest::mouseRelease(arrow, Qt::RightButton);
    EXPECT_TRUE(list->isVisible());

    QTest::mousePress(arrow, Qt::LeftButton);
    QTest::mouseRelease(arrow, Qt::LeftButton);
    EXPECT_EVENTUALLY_EQ(list->isVisible(), false, 5000);
    // The viewer takes the list's place under the list's title bar.
    EXPECT_EVENTUALLY(top(viewer) < viewerTop, 5000);
    // Read after the top has moved, because the layout may settle some time after the click.
    EXPECT_GT(viewer->height(), viewerHeight);
    EXPECT_EQ(h.window->threadPane().title()->text(), QStringLiteral("文章浏览"));
    EXPECT_EQ(arrow->toolTip(), QStringLiteral("显示帖子列表"));

    QTest::mousePress(arrow, Qt::LeftButton);
    QTest::mouseRelease(arrow, Qt::LeftButton);
    EXPECT_EVENTUALLY(list->isVisible(), 5000);
    EXPECT_EVENTUALLY_EQ(top(viewer), viewerTop, 5000);
    EXPECT_EQ(viewer->height(), viewerHeight);
    EXPECT_EQ(h.window->threadPane().title()->text(), QStringLiteral("帖子列表"));
    EXPECT_EQ(arrow->toolTip(), QStringLiteral("隐藏帖子列表"));
}

TEST(MainWindowTest, F9HidesAndShowsTheAuthorPane)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    QAction* show = h.actions().showAuthorPaneAction;
    QWidget* summary = h.window->summary().parentWidget();
    const auto left = [&h](QWidget* widget) { return widget->mapTo(h.window.get(), QPoint()).x(); };
    // Hiding the pane moves the right column to x = 0, and showing it must bring back the position
    // noted here. The action's check mark has to follow the key each time.
    const int rightLeft = left(summary);
    EXPECT_GT(rightLeft, 0);
    EXPECT_TRUE(show->isChecked());

    QTest::keyClick(h.window.get(), Qt::Key_F9);
    EXPECT_FALSE(h.window->authorPane().isVisible());
    EXPECT_EVENTUALLY_EQ(left(summary), 0, 5000);
    EXPECT_EQ(left(h.window->threadPane().list()), 0);
    EXPECT_FALSE(show->isChecked());

    QTest::keyClick(h.window.get(), Qt::Key_F9);
    EXPECT_TRUE(h.window->authorPane().isVisible());
    EXPECT_EVENTUALLY_EQ(left(summary), rightLeft, 5000);
    EXPECT_TRUE(show->isChecked());
    // Shown again, the pane brings up its category toolbar.
    EXPECT_TRUE(h.window->authorPane().categoryBar()->isVisible());
}

TEST(MainWindowTest, ToolbarKeysRunTheirCommands)
{
    // Commands run one after another on the same window, and prompts.shown is cleared between
    // them, so each count of 1 belongs to a single command. Exit comes last because it closes the
    // library the others need.
    WindowHarness h;
    ASSERT_TRUE(h.start());
    // New Database: cancelling its file prompt creates nothing.
    h.prompts.files.enqueue(QString());
    h.actions().newLibraryAction->trigger();
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).kind, QStringLiteral("file"));
    EXPECT_TRUE(h.prompts.shown.at(0).save);

    // Properties from the File menu.
    h.prompts.shown.clear();
    h.actions().propertiesAction->trigger();
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).title, QStringLiteral("帖子库属性"));
    EXPECT_TRUE(h.prompts.shown.at(0).text.startsWith(QStringLiteral("帖子库版本：")));

    // Backup asks once, then makes the copy.
    h.prompts.shown.clear();
    const QString copy = h.dir.path(QStringLiteral("copy.mdb"));
    h.prompts.files.enqueue(copy);
    h.actions().backupAction->trigger();
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).title, QStringLiteral("备份帖子库"));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(h.window->session().isOpen());

    // A category from the category toolbar.
    h.prompts.shown.clear();
    h.prompts.inputs.enqueue(QStringLiteral("新类别"));
    h.actions().newCategoryAction->trigger();
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).kind, QStringLiteral("input"));
    EXPECT_EQ(h.prompts.shown.at(0).text, QStringLiteral("新类别的名称："));
    // Reads the table directly, so the name is checked in the library's data and not in the tree.
    Query names =
        h.window->session().library()->database().query(QStringLiteral("SELECT CatName FROM Category"));
    ASSERT_FALSE(names.eof());
    EXPECT_EQ(names.text(0), QStringLiteral("新类别"));

    // Exit from the main toolbar.
    h.actions().exitAction->trigger();
    // The window is hidden and the session closed, but the window object lives on in the harness
    // and can still be asked.
    EXPECT_FALSE(h.window->isVisible());
    EXPECT_FALSE(h.window->session().isOpen());
}

TEST(MainWindowTest, AboutAndOptionsOpenModallyFromMenusAndToolbar)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    QStringList opened;
    bool logoShown = false;
    QTimer closer;
    // Each trigger() below blocks in a modal dialog's own event loop, so the dialog has to be
    // closed from inside it. The timer fires there, notes the class name, looks at the logo while
    // the dialog is still up and rejects it. Ticks with no modal dialog do nothing.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened.append(QString::fromLatin1(dialog->metaObject()->className()));
        if (auto* about = qobject_cast<AboutDialog*>(dialog))
            logoShown = !about->logo()->pixmap().isNull();
        dialog->reject();
    });
    closer.start(20);
    h.actions().aboutAction->trigger();
    h.actions().optionsAction->trigger();
    // The toolbar's button and the tray menu's item are the same command.
    QTest::mouseClick(h.window->mainToolBar().widgetForAction(h.actions().aboutAction),
                      Qt::LeftButton);
    // For the tray menu it is enough that it holds the same QAction; the toolbar button is really
    // clicked, which gives the third entry in the list.
    ASSERT_TRUE(h.window->trayMenu().actions().contains(h.actions().aboutAction));
    EXPECT_EQ(opened, QStringList({QStringLiteral("AboutDialog"), QStringLiteral("OptionsDialog"),
                                   QStringLiteral("AboutDialog")}));
    EXPECT_TRUE(logoShown);
    EXPECT_TRUE(h.window->isVisible());
}

TEST(MainWindowTest, PageDeadlineComesFromTheSettingsAndFollowsTheOptions)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    // A reference, so that the change made through the options dialog is visible in the last line.
    // The setting is in seconds and the download's deadline in milliseconds: 45 becomes 45000.
    const ThreadDownload::Options& options = h.window->download().options();
    EXPECT_EQ(options.deadlineMs, Settings::kDefaultPageDeadline * 1000);

    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* options = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
        if (!options)
            return;
        // Stopped before the click, so that no further tick can answer again while the dialog
        // closes.
        answer.stop();
        options->deadlineBox()->setValue(45);
        QTest::mouseClick(options->okButton(), Qt::LeftButton, {}, QPoint(5, 5));
    });
    answer.start(20);
    h.actions().optionsAction->trigger();

    EXPECT_EQ(h.settings.pageDeadline(), 45);
    EXPECT_EQ(options.deadlineMs, 45000);
}

TEST(MainWindowTest, ASecondStartBringsTheMinimisedWindowBack)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    h.window->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.window->isMinimized(); }, 30000));

    // A second lock on the harness's run folder stands for another start of the program. It cannot
    // be acquired while the first window holds it, and so asks the holder to come forward. The
    // waits below process events, which lets the window answer.
    InstanceLock second(h.dir.path(QStringLiteral("run")));
    ASSERT_FALSE(second.acquire());
    ASSERT_TRUE(second.askHolderToFront());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !h.window->isMinimized(); }, 30000));
    EXPECT_TRUE(h.window->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(h.window.get()));
}

TEST(MainWindowTest, FlatDownloadButtonTakesOnlyLeftClicks)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    FlatPushButton* button = h.window->addressBar().downloadButton();
    EXPECT_EQ(button->text(), QStringLiteral("下载更新"));
    QSignalSpy clicks(button, &QPushButton::clicked);
    // With an empty address the click ends in a message rather than a download, so the test needs
    // no server.
    h.window->addressBar().setText(QString());
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(h.prompts.shown.isEmpty());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 1);
    // The click started a run, which asks for an address.
    EXPECT_EQ(h.prompts.messages(), QStringList{ThreadDownload::askForAddressText()});
}

TEST(MainWindowTest, EnterInTheAddressBoxDownloadsTheThread)
{
    WindowHarness h;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    FixtureThread thread =
        FixtureThread::make(QStringLiteral("窗口里下载的帖子"), {QStringLiteral("1")}, 3, 7);
    FixtureServer::Response response;
    response.contentType = "text/html";
    response.body = ForumFixture::renderPage(thread, 0);
    // The page is registered under the thread's forum address. With the server set as HTTP proxy
    // the window requests that address unchanged and the server can match it.
    server.setResponse(thread.address(0), response);
    // This is the download's own options object, so it has to be changed through a reference, not
    // a copy, and before the run begins.
    ThreadDownload::Options& options = h.window->download().options();
    options.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort());
    options.timeoutMs = 20000;
    ASSERT_TRUE(h.start());

    // Made before Enter is pressed, so that a run that ends quickly is not missed.
    QSignalSpy stopped(&h.window->download(), &DownloadDisplay::finished);
    QLineEdit* box = h.window->addressBar().addressEdit();
    QTest::mouseClick(box, Qt::LeftButton); // the first click clears the hint
    EXPECT_EQ(box->text(), QString());
    QTest::keyClicks(box, thread.address(0));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(stopped.wait(60000));
    EXPECT_EQ(stopped.constFirst().constFirst().value<DownloadResult>().status, DownloadResult::Status::Done);
    EXPECT_TRUE(h.prompts.messages().isEmpty()) << h.prompts.messages().join(u'|').toStdString();
    Query topics =
        h.window->session().library()->database().query(QStringLiteral("SELECT FTitle FROM tblTopics"));
    ASSERT_FALSE(topics.eof());
    EXPECT_EQ(topics.text(0), thread.title);
    EXPECT_GE(h.window->threadList().rowCount(), 1);
}


// A fixture thread served through a loopback proxy, as the window's downloads
// sees the forum.
struct ServedThread
{
    // A constructor cannot use the fatal assertions, so the outcome of server.start() is kept for
    // the test to assert. The object must live as long as the window may request pages, and be
    // made before the download that needs it.
    explicit ServedThread(MainWindow& window, const QString& title)
        : thread(FixtureThread::make(title, {QStringLiteral("1")}, 3, 7))
    {
        started = server.start();
        FixtureServer::Response response;
        response.contentType = "text/html";
        response.body = ForumFixture::renderPage(thread, 0);
        server.setResponse(thread.address(0), response);
        ThreadDownload::Options& options = window.download().options();
        options.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort());
        options.timeoutMs = 20000;
    }

    FixtureServer server;
    FixtureThread thread;
    bool started = false;
};

// Types an address into the address box and presses Enter, as a user does.
void enterAddress(MainWindow& window, const QString& address)
{
    // clear() removes whatever the box holds, hint or earlier address, as typed keys would
    // otherwise be added to it.
    QLineEdit* box = window.addressBar().addressEdit();
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, address);
    QTest::keyClick(box, Qt::Key_Return);
}

QString writeTextFile(const TempDir& dir, const char* name)
{
    const QString path = dir.path(QString::fromLatin1(name));
    // The path is returned even if the file cannot be written. One caller compares the text again,
    // so both places must be changed together.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("Shopping list\n- rice\n- tea\n");
    return path;
}

TEST(MainWindowTest, OpeningATextFileKeepsTheLibraryAndEnterStillDownloads)
{
    WindowHarness h;
    ServedThread served(*h.window, QStringLiteral("打开失败后下载的帖子"));
    ASSERT_TRUE(served.started);
    ASSERT_TRUE(h.start());
    const QString text = writeTextFile(h.dir, "notes.txt");
    // The queues are read in order: the text file for the first dialog, yes to the question, then
    // the harness's library for the second dialog. The question is therefore shown.at(1), after
    // the first dialog.
    h.prompts.files.enqueue(text);
    // Offered another library, the user chooses the good one.
    h.prompts.answers.enqueue(true);
    h.prompts.files.enqueue(h.library);

    h.actions().openLibraryAction->trigger();
    ASSERT_GE(h.prompts.shown.size(), 2);
    EXPECT_EQ(h.prompts.shown.at(1).text, QStringLiteral("打开天涯帖子库出现错误！\r\n") +
                                              OpeningTexts::notADatabase(text) +
                                              QStringLiteral("\r\n\r\n要另选一个帖子库吗？"));
    EXPECT_TRUE(h.prompts.messages().isEmpty());
    // The window names the library, never "#0".
    EXPECT_NE(h.window->summary().text(), QStringLiteral("#0"));
    EXPECT_FALSE(h.window->summary().text().isEmpty());
    ASSERT_TRUE(h.window->session().isOpen());
    EXPECT_EQ(h.window->session().path(), h.library);

    h.prompts.shown.clear();
    // The library that was chosen second must also take downloads: the run has to end as Done and
    // leave its title in tblTopics.
    QSignalSpy stopped(&h.window->download(), &DownloadDisplay::finished);
    enterAddress(*h.window, served.thread.address(0));
    ASSERT_TRUE(stopped.wait(60000));
    EXPECT_EQ(stopped.constFirst().constFirst().value<DownloadResult>().status, DownloadResult::Status::Done);
    EXPECT_TRUE(h.prompts.messages().isEmpty()) << h.prompts.messages().join(u'|').toStdString();
    Query topics = h.window->session().library()->database().query(
        QStringLiteral("SELECT FTitle FROM tblTopics"));
    ASSERT_FALSE(topics.eof());
    EXPECT_EQ(topics.text(0), served.thread.title);
}

TEST(MainWindowTest, WithoutALibraryEveryCommandSaysSoAndDoesNothingElse)
{
    WindowHarness h;
    const QString text = writeTextFile(h.dir, "notes.mdb");
    // Set before start(), which opens the library named here. No dialog precedes the question
    // then, so it is shown[0], where after the Open command it is shown[1].
    h.store.setValue(QStringLiteral("cfg/dbPath"), text);
    // A working server, so that a download that slipped through would reach it and appear in
    // requests(), which must be empty at the end.
    ServedThread served(*h.window, QStringLiteral("没有帖子库时的帖子"));
    ASSERT_TRUE(served.started);
    h.prompts.answers.enqueue(false); // no other library
    ASSERT_TRUE(h.start());
    ASSERT_EQ(h.prompts.shown.size(), 1);
    ASSERT_EQ(h.prompts.shown[0].text, QStringLiteral("打开天涯帖子库出现错误！\r\n") +
                                           OpeningTexts::notADatabase(text) + QStringLiteral("\r\n\r\n要另选一个帖子库吗？"));
    ASSERT_FALSE(h.window->session().isOpen());

    MainWindow& window = *h.window;
    auto* tree = window.findChild<AuthorTreeView*>();
    auto* list = window.findChild<ThreadListView*>();
    ViewFilterBar* filters = &window.filterBar();
    ASSERT_TRUE(tree && list);
    WindowActions& a = window.actions();
    // Nothing was chosen: the commands are enabled (and say why they do
    // nothing), the filters are not.
    for (QAction* action : {a.deleteThreadAction, a.showThreadAction, a.deleteCategoryAction,
                            a.renameCategoryAction})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_FALSE(filters->option(ViewFilterBar::ShowAll)->isEnabled());
    // The inner lambda copies the QAction pointer, because the outer parameter is gone by the time
    // a case runs.
    const auto command = [](QAction* action) { return [action] { action->trigger(); }; };
    // Actions are triggered, while list and tree keys, clicks and the filters are played by
    // emitting the widgets' signals, which works on disabled widgets too. So each handler is
    // tested by itself, even where the user could not reach it at the moment. Invalid indexes
    // stand in for rows, since no library has filled the views.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"download", [&] { enterAddress(window, served.thread.address(0)); }},
        {"compact", command(a.compactAction)},
        {"backup", command(a.backupAction)},
        {"properties", command(a.propertiesAction)},
        {"edit thread", command(a.showThreadAction)},
        {"delete thread", command(a.deleteThreadAction)},
        {"delete key in the list", [&] { emit list->deleteRequested(); }},
        {"new category", command(a.newCategoryAction)},
        {"edit category", command(a.renameCategoryAction)},
        {"delete category", command(a.deleteCategoryAction)},
        {"delete key in the tree", [&] { emit tree->deleteRequested(); }},
        {"tree click", [&] { emit tree->rowChosen(QModelIndex()); }},
        {"thread click", [&] { emit list->rowChosen(QModelIndex()); }},
        {"thread double click", [&] { emit list->openRequested(); }},
        {"show all", [&] { emit filters->optionClicked(ViewFilterBar::ShowAll); }},
        {"starter only", [&] { emit filters->optionClicked(ViewFilterBar::StarterOnly); }},
        {"author box", [&] { emit filters->authorChosen(QStringLiteral("网友甲")); }},
        {"F5", [&] { emit filters->addStarterRequested(); }},
        {"read mark",
         [&] { emit postViewer(window).commandLinkRequested(
                   QStringLiteral("zorv://Showstyle|1|1||True|False/")); }},
    };
    for (const auto& [name, trigger] : cases) {
        SCOPED_TRACE(name);
        h.prompts.shown.clear();
        trigger();
        QTest::qWait(50); // anything the command started gets its turn
        // Exactly one message: none would mean a silent command, and two that a command goes on
        // after the first refusal.
        ASSERT_EQ(h.prompts.shown.size(), 1);
        EXPECT_EQ(h.prompts.shown[0].kind, QStringLiteral("message"));
        EXPECT_EQ(h.prompts.shown[0].text, WindowTexts::noLibraryMessage());
    }
    EXPECT_TRUE(served.server.requests().isEmpty());
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Shopping list\n- rice\n- tea\n"));
}

// A window on a library with two threads of 甲, activated (which chooses
// 甲, and no thread: 甲 has more than one).
struct ReadingWindow : WindowHarness
{
    // The connection lives as long as the if statement, so it is closed before start(). Neither
    // thread has posts, hence the 0 in the deletion question. The page file is put in the test's
    // folder, where its existence tells whether a thread was shown.
    ReadingWindow()
    {
        if (const std::unique_ptr<Library> filling = Library::open(library)) {
            filling->addThread(QStringLiteral("甲的帖子"), QStringLiteral("甲"),
                               QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/5.shtml"));
            filling->addThread(QStringLiteral("甲的另一个帖子"), QStringLiteral("甲"),
                               QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/6.shtml"));
        }
        started = start();
        window->viewDisplay().setPageFilePath(dir.path(QStringLiteral("page.html")));
    }

    bool started = false;
};

TEST(MainWindowTest, CommandStatesFollowTheReadersChoices)
{
    ReadingWindow h;
    ASSERT_TRUE(h.started);
    ReaderSelection& selection = h.window->selection();
    ASSERT_EQ(selection.starter(), QStringLiteral("甲"));
    // One row per command, with the expected state for each kind of choice. The action is a
    // pointer to a member of WindowActions, so the table does not depend on a window, and check()
    // takes the column as a pointer to a member as well: with &State::onThread the row of
    // deleteThreadAction yields true, with &State::onRoot false.
    struct State
    {
        const char* name;
        QAction* WindowActions::*action;
        bool onStarter;
        bool onThread;
        bool onRoot;
    };
    const State states[] = {
        {"rename category", &WindowActions::renameCategoryAction, false, false, false},
        {"delete category", &WindowActions::deleteCategoryAction, false, false, false},
        {"copy address", &WindowActions::copyAddressAction, false, true, false},
        {"show thread", &WindowActions::showThreadAction, false, true, false},
        {"delete thread", &WindowActions::deleteThreadAction, false, true, false},
        {"new category", &WindowActions::newCategoryAction, true, true, true},
        {"compact", &WindowActions::compactAction, true, true, true},
    };
    ViewFilterBar& bar = h.window->filterBar();
    const auto check = [&](const char* step, bool State::*column, bool filters) {
        SCOPED_TRACE(step);
        for (const State& state : states)
            EXPECT_EQ((h.actions().*state.action)->isEnabled(), state.*column) << state.name;
        for (QWidget* filter : {static_cast<QWidget*>(bar.option(ViewFilterBar::ShowAll)),
                                static_cast<QWidget*>(bar.option(ViewFilterBar::StarterOnly)),
                                static_cast<QWidget*>(bar.authorBox())})
            EXPECT_EQ(filter->isEnabled(), filters) << filter->objectName().toStdString();
    };
    check("a starter chosen", &State::onStarter, false);
    selection.selectThread(0);
    // From here the filters stay enabled: once a thread was chosen, going back to the root or a
    // starter does not turn them off, which is why only the first check passes false.
    check("a thread chosen", &State::onThread, true);
    selection.selectRoot();
    check("the root chosen", &State::onRoot, true);
    selection.selectStarter(0);
    check("the starter again", &State::onStarter, true);
}

TEST(MainWindowTest, TheListsAndTheTreesKeysAndDoubleClickRunTheirCommands)
{
    ReadingWindow h;
    ASSERT_TRUE(h.started);
    ReaderSelection& selection = h.window->selection();
    auto* tree = h.window->findChild<AuthorTreeView*>();
    auto* list = h.window->findChild<ThreadListView*>();
    ASSERT_TRUE(tree && list);
    const QString page = h.window->viewDisplay().pageFilePath();

    // No thread chosen yet: a double click shows nothing.
    emit list->openRequested();
    EXPECT_FALSE(QFile::exists(page));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(h.window->threadList().index(0, 1)).center());
    ASSERT_TRUE(selection.threadSelected());
    // The single click has already written the page, so removing it must succeed. After that the
    // file can come back only through the double click.
    ASSERT_TRUE(QFile::remove(page));
    emit list->openRequested();
    EXPECT_TRUE(QFile::exists(page));

    // One answer is enough for two keys: Delete in the list asks a question, Delete in the tree
    // only shows a message.
    h.prompts.answers.enqueue(false);
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(tree, Qt::Key_Delete);
    QStringList asked;
    for (const FakePrompts::Shown& shown : h.prompts.shown)
        asked.append(shown.text);
    // The thread's question names it and its posts; a starter is no
    // category, which the Delete key in the tree says.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("确定要删除帖子“甲的帖子”吗？\r\n它的 0 个帖子会从帖子库中删除，无法恢复。"),
                                  QStringLiteral("请先在左边的树中选择一个类别。")}));
    EXPECT_EQ(h.prompts.shown.at(0).answer, Prompts::Default::No);

    // After a choice in the tree a double click shows nothing.
    selection.selectStarter(0);
    // The page is still there from before and is removed again, so a file found afterwards would
    // have to come from the next signal.
    ASSERT_TRUE(QFile::remove(page));
    emit list->openRequested();
    EXPECT_FALSE(QFile::exists(page));
}

TEST(MainWindowTest, TitlesAndNamesFromPagesShowAsText)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    QLabel* summary = &h.window->summary();
    const QString name = QStringLiteral("<b>x</b>");
    summary->setText(name);
    // Rendered as markup the label would be as narrow as one bold "x".
    EXPECT_EQ(summary->textFormat(), Qt::PlainText);
    // All eight characters of the name must fit into the hint, tags included.
    EXPECT_GE(summary->sizeHint().width(), QFontMetrics(summary->font()).horizontalAdvance(name));
}

} // namespace

TEST(MainWindowTest, TheFirstActivationShowsTheHelpPage)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    // The viewer loads its page in the background, so the text is polled for and not read once.
    EXPECT_EVENTUALLY(shownText(postViewer(*h.window)).contains(QStringLiteral("基本流程简要介绍")),
                      30000);
}
