#include "app/AddressPane.h"
#include "app/AuthorTreePane.h"
#include "app/DownloadDisplay.h"
#include "app/FilterBar.h"
#include "app/InstanceLock.h"
#include "app/LayoutController.h"
#include "app/MainCommands.h"
#include "app/MainLayout.h"
#include "app/Settings.h"
#include "app/ThreadListPane.h"
#include "app/TitleBar.h"
#include "app/WindowTexts.h"
#include "app/frmOptions.h"
#include "app/frmabout.h"
#include "app/frmmain.h"
#include "viewer/PostViewer.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"
#include "app/AuthorTreeModel.h"
#include "store/Database.h"
#include "app/ThreadListModel.h"
#include "support/FakePrompts.h"
#include "support/NewLibrary.h"
#include "support/TempDir.h"
#include "widgets/Tray.h"
#include "widgets/dFlatButton.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A library on disk, the settings naming it and the real window on top.
struct WindowHarness
{
    WindowHarness()
        : library(newLibraryFile(dir.path(QStringLiteral("lib.mdb")))),
          store(dir.path(QStringLiteral("s.ini")), QSettings::IniFormat), settings(store),
          lock(dir.path(QStringLiteral("run")))
    {
        store.setValue(QStringLiteral("cfg/dbPath"), library);
        window = std::make_unique<frmmain>(settings, lock, &prompts);
    }

    // Loads and shows the window and makes it the active one (nothing else
    // would activate it without a window manager).
    bool start()
    {
        if (!window->Load())
            return false;
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    QWidget* control(const char* name) const { return window->control(QString::fromLatin1(name)); }
    // A control's designed place in pixels at the window's dpi.
    int px(int twips) const { return Twips::toPixels(twips, window->logicalDpiX()); }

    TempDir dir;
    QString library;
    QSettings store;
    Settings settings;
    InstanceLock lock;
    FakePrompts prompts;
    std::unique_ptr<frmmain> window;
};

TEST(MainWindowTest, EscapeInTheWindowClosesTheLibraryAndTheWindow)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(h.window->session().isOpen());
    auto* tree = h.window->findChild<QTreeWidget*>(QStringLiteral("tv1"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 1);

    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(h.window->isVisible());
    EXPECT_FALSE(h.window->session().isOpen());
    EXPECT_FALSE(h.window->session().isOpen());
    EXPECT_TRUE(h.prompts.shown.isEmpty());
}

TEST(MainWindowTest, EscapeWhileTypingTheAddressEndsTheProgram)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    QLineEdit* box = h.window->address().txtFind();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("http"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(h.window->isVisible());
    EXPECT_FALSE(h.window->session().isOpen());
}

TEST(MainWindowTest, ControlsStandAtTheirDesignPlacesInOneClientArea)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    QWidget* client = h.window->centralWidget();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->size(), QSize(h.px(12555), h.px(7800)));
    // Window-level controls lie directly on the client area, bar children on their bar.
    const MainLayout layout;
    for (const QString& name : MainLayout::controlNames()) {
        QWidget* widget = h.window->control(name);
        if (!widget)
            continue;
        const ControlBox& box = layout.box(name);
        const QWidget* container =
            box.container.isEmpty() ? client : h.window->control(box.container);
        EXPECT_EQ(widget->parentWidget(), container) << name.toStdString();
    }
    for (const char* name : {"tBar1", "sBar1", "tv1", "LstV", "CodeView", "txtFind", "cmdFind",
                             "pBar1", "pBar2", "pBar3", "pBar4", "ImgUpdown", "Combo1", "Ob(0)"})
        EXPECT_NE(h.control(name), nullptr) << name;
    EXPECT_EQ(h.window->findChild<PostViewer*>(QStringLiteral("postViewer")), &h.window->viewer());
    EXPECT_EQ(h.control("tBar1")->pos(), QPoint(0, 0));
    EXPECT_EQ(h.control("tBar1")->width(), client->width());
    EXPECT_EQ(h.control("sBar1")->geometry().bottom(), client->height() - 1);
    EXPECT_EQ(h.control("pBar3")->geometry(), QRect(0, h.px(420), h.px(2595), h.px(330)));
    // The download button ends 30 twips from the right edge; the box runs
    // to the button's width from the edge, under the button's left edge.
    EXPECT_EQ(h.control("cmdFind")->geometry().right() + 1, client->width() - h.px(30));
    EXPECT_EQ(h.control("txtFind")->geometry().right() + 1, client->width() - h.px(1095));
    EXPECT_FALSE(h.control("tBar3")->isVisible());
    EXPECT_FALSE(h.control("PrcBar")->isVisible());
    EXPECT_TRUE(static_cast<TitleBar*>(h.control("pBar4"))->painted());
    EXPECT_FALSE(static_cast<TitleBar*>(h.control("pBar2"))->painted());
    // Start-up gives the tray its tip and the window's icon.
    EXPECT_EQ(h.window->tray().ToolTip(), WindowTexts::kCaption);
    EXPECT_FALSE(h.window->tray().Icon().isNull());
    EXPECT_EQ(h.window->address().cmdFind()->MouseIcon().shape(),
              h.control("ImgUpdown")->cursor().shape());
    // The filters start disabled and follow the command states.
    EXPECT_FALSE(h.control("Ob(0)")->isEnabled());
    h.window->states().setEnabled(QStringLiteral("Ob0"), true);
    EXPECT_TRUE(h.control("Ob(0)")->isEnabled());
    h.window->states().setEnabled(QStringLiteral("tBar3.M_DEL"), false);
    EXPECT_FALSE(h.window->commands().action(QStringLiteral("tBar3.M_DEL"))->isEnabled());
}

TEST(MainWindowTest, FoldArrowFoldsAndUnfoldsTheThreadList)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    QWidget* arrow = h.control("ImgUpdown");
    QWidget* list = h.control("LstV");
    const int viewerTop = h.control("CodeView")->y();
    ASSERT_TRUE(list->isVisible());

    QTest::mousePress(arrow, Qt::RightButton);
    QTest::mouseRelease(arrow, Qt::RightButton);
    EXPECT_TRUE(list->isVisible());

    QTest::mousePress(arrow, Qt::LeftButton);
    QTest::mouseRelease(arrow, Qt::LeftButton);
    EXPECT_FALSE(list->isVisible());
    EXPECT_LT(h.control("CodeView")->y(), viewerTop);
    EXPECT_EQ(h.control("pBar2")->y(), h.control("pBar4")->y());
    EXPECT_EQ(arrow->toolTip(), QStringLiteral("Show"));

    QTest::mousePress(arrow, Qt::LeftButton);
    QTest::mouseRelease(arrow, Qt::LeftButton);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(h.control("CodeView")->y(), viewerTop);
    EXPECT_EQ(arrow->toolTip(), QStringLiteral("Hide"));
}

TEST(MainWindowTest, CtrlSHidesAndShowsTheAuthorPane)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    QAction* show = h.window->commands().action(QStringLiteral("mnuShow"));
    ASSERT_NE(show, nullptr);
    const int rightLeft = h.control("pBar1")->x();
    EXPECT_EQ(rightLeft, h.px(2640));

    QTest::keyClick(h.window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(h.control("tv1")->isVisible());
    EXPECT_FALSE(h.control("pBar3")->isVisible());
    EXPECT_EQ(h.control("pBar1")->x(), 0);
    EXPECT_EQ(h.control("LstV")->x(), 0);
    EXPECT_FALSE(show->isChecked());

    QTest::keyClick(h.window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(h.control("tv1")->isVisible());
    EXPECT_EQ(h.control("pBar1")->x(), rightLeft);
    EXPECT_TRUE(show->isChecked());
}

TEST(MainWindowTest, ToolbarKeysRunTheirCommands)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    // New Database: cancelling its file prompt creates nothing.
    h.prompts.files.enqueue(QString());
    h.window->commands().action(QStringLiteral("tBar1.M_NEW"))->trigger();
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).kind, QStringLiteral("file"));
    EXPECT_TRUE(h.prompts.shown.at(0).save);

    // Properties from the File menu.
    h.prompts.shown.clear();
    h.window->commands().action(QStringLiteral("mnuProps"))->trigger();
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).title, QStringLiteral("Properties"));
    EXPECT_TRUE(h.prompts.shown.at(0).text.startsWith(QStringLiteral("帖子库版本：")));

    // Backup asks once, then makes the copy.
    h.prompts.shown.clear();
    const QString copy = h.dir.path(QStringLiteral("copy.mdb"));
    h.prompts.files.enqueue(copy);
    h.window->commands().action(QStringLiteral("tBar1.M_BACKUP"))->trigger();
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).title, QStringLiteral("Backup"));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(h.window->session().isOpen());

    // A category from the category toolbar.
    h.prompts.shown.clear();
    h.prompts.inputs.enqueue(QStringLiteral("新类别"));
    h.window->commands().action(QStringLiteral("tBar3.M_ADD"))->trigger();
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).kind, QStringLiteral("input"));
    EXPECT_EQ(h.prompts.shown.at(0).text, QStringLiteral("Create New Category."));
    Query names =
        h.window->session().library()->database().query(QStringLiteral("SELECT CatName FROM Category"));
    ASSERT_FALSE(names.eof());
    EXPECT_EQ(names.text(0), QStringLiteral("新类别"));

    // Exit from the main toolbar.
    h.window->commands().action(QStringLiteral("tBar1.M_EXIT"))->trigger();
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
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened.append(QString::fromLatin1(dialog->metaObject()->className()));
        if (auto* about = qobject_cast<frmabout*>(dialog))
            logoShown = !about->ImgLogo()->pixmap().isNull();
        dialog->reject();
    });
    closer.start(20);
    h.window->commands().action(QStringLiteral("mnuAbout"))->trigger();
    h.window->commands().action(QStringLiteral("mnuOptions"))->trigger();
    h.window->commands().action(QStringLiteral("tBar1.M_ABOUT"))->trigger();
    h.window->commands().action(QStringLiteral("mnuAbout1"))->trigger();
    EXPECT_EQ(opened, QStringList({QStringLiteral("frmabout"), QStringLiteral("frmOptions"),
                                   QStringLiteral("frmabout"), QStringLiteral("frmabout")}));
    EXPECT_TRUE(logoShown);
    EXPECT_TRUE(h.window->isVisible());
}

TEST(MainWindowTest, PageDeadlineComesFromTheSettingsAndFollowsTheOptions)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    const ThreadDownload::Options& options = h.window->download().options();
    EXPECT_EQ(options.deadlineMs, Settings::kDefaultPageDeadline * 1000);

    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* options = qobject_cast<frmOptions*>(QApplication::activeModalWidget());
        if (!options)
            return;
        answer.stop();
        options->txtDeadline()->setValue(45);
        QTest::mouseClick(options->cmdok(), Qt::LeftButton, {}, QPoint(5, 5));
    });
    answer.start(20);
    h.window->commands().action(QStringLiteral("mnuOptions"))->trigger();

    EXPECT_EQ(h.settings.pageDeadline(), 45);
    EXPECT_EQ(options.deadlineMs, 45000);
}

TEST(MainWindowTest, FlatDownloadButtonTakesOnlyLeftClicks)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    dFlatButton* button = h.window->address().cmdFind();
    EXPECT_EQ(button->Caption(), QStringLiteral("下载更新"));
    QSignalSpy clicks(button, &dFlatButton::Click);
    h.window->address().setText(QString());
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(h.prompts.shown.isEmpty());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 1);
    // The click started a run, which asks for an address.
    EXPECT_EQ(h.prompts.messages(), QStringList{ThreadDownload::kAskForAddress});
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
    server.setResponse(thread.address(0), response);
    ThreadDownload::Options& options = h.window->download().options();
    options.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort());
    options.timeoutMs = 20000;
    ASSERT_TRUE(h.start());

    QSignalSpy stopped(&h.window->download(), &DownloadDisplay::finished);
    QLineEdit* box = h.window->address().txtFind();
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
    EXPECT_GE(h.window->threadList().count(), 1);
}


// A fixture thread served through a loopback proxy, as the window's downloads
// sees the forum.
struct ServedThread
{
    explicit ServedThread(frmmain& window, const QString& title)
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
void enterAddress(frmmain& window, const QString& address)
{
    QLineEdit* box = window.address().txtFind();
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, address);
    QTest::keyClick(box, Qt::Key_Return);
}

QString writeTextFile(const TempDir& dir, const char* name)
{
    const QString path = dir.path(QString::fromLatin1(name));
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
    h.prompts.files.enqueue(text);

    ASSERT_TRUE(h.window->runCommand(QStringLiteral("M_OPEN")));
    EXPECT_EQ(h.prompts.messages(), QStringList{QStringLiteral("打开天涯帖子库出现错误！")});
    ASSERT_TRUE(h.window->session().isOpen());
    EXPECT_EQ(h.window->session().path(), h.library);

    h.prompts.shown.clear();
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
    h.store.setValue(QStringLiteral("cfg/dbPath"), text);
    ServedThread served(*h.window, QStringLiteral("没有帖子库时的帖子"));
    ASSERT_TRUE(served.started);
    ASSERT_TRUE(h.start());
    ASSERT_EQ(h.prompts.messages(), QStringList{QStringLiteral("打开天涯帖子库出现错误！")});
    ASSERT_FALSE(h.window->session().isOpen());

    frmmain& window = *h.window;
    auto* tree = qobject_cast<AuthorTreePane*>(window.control(QStringLiteral("tv1")));
    auto* list = qobject_cast<ThreadListPane*>(window.control(QStringLiteral("LstV")));
    auto* filters = window.findChild<FilterBar*>();
    ASSERT_TRUE(tree && list && filters);
    const auto command = [&window](const char* name) {
        return [&window, name] { EXPECT_TRUE(window.runCommand(QString::fromLatin1(name))); };
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"download", [&] { enterAddress(window, served.thread.address(0)); }},
        {"compact", command("mnuCompact")},
        {"compact button", command("M_COMP")},
        {"backup button", command("M_BACKUP")},
        {"backup toolbar click",
         [&] { window.commands().action(QStringLiteral("tBar1.M_BACKUP"))->trigger(); }},
        {"properties", command("mnuProps")},
        {"edit thread", command("mnuEditCode")},
        {"delete thread", command("MnuDeleteCode")},
        {"delete thread button", command("tBar2.M_DEL")},
        {"new category", command("mnuNewCat")},
        {"new category button", command("tBar3.M_ADD")},
        {"edit category", command("mnuEditCat")},
        {"delete category", command("mnuDelCat")},
        {"tree click", [&] { emit tree->nodeClicked(1); }},
        {"thread click", [&] { emit list->itemClicked(1); }},
        {"thread double click", [&] { emit list->doubleClicked(); }},
        {"show all", [&] { emit filters->optionClicked(0); }},
        {"starter only", [&] { emit filters->optionClicked(1); }},
        {"author box", [&] { emit filters->authorChosen(QStringLiteral("网友甲")); }},
        {"F5", [&] { emit filters->authorKeyDown(116); }},
        {"read mark",
         [&] { emit window.viewer().commandLinkRequested(
                   QStringLiteral("zorv://Showstyle|1|1||True|False/")); }},
    };
    for (const auto& [name, trigger] : cases) {
        SCOPED_TRACE(name);
        h.prompts.shown.clear();
        trigger();
        QTest::qWait(50); // anything the command started gets its turn
        ASSERT_EQ(h.prompts.shown.size(), 1);
        EXPECT_EQ(h.prompts.shown[0].kind, QStringLiteral("message"));
        EXPECT_EQ(h.prompts.shown[0].text, WindowTexts::kNoLibraryMessage);
    }
    EXPECT_TRUE(served.server.requests().isEmpty());
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Shopping list\n- rice\n- tea\n"));
}

TEST(MainWindowTest, TitlesAndNamesFromPagesShowAsText)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    auto* codes = qobject_cast<QLabel*>(h.window->control(QStringLiteral("lblCodes")));
    ASSERT_NE(codes, nullptr);
    const QString name = QStringLiteral("<b>x</b>");
    codes->setText(name);
    // Rendered as markup the label would be as narrow as one bold "x".
    EXPECT_GE(codes->sizeHint().width(), QFontMetrics(codes->font()).horizontalAdvance(name));
}

} // namespace
