// Downloads as the window shows them: the address row, the status bar, the
// author tree, the viewer and the message boxes, over real HTTP against the
// fixture forum.
#include "TempDir.h"
#include "WindowParts.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"

#include "app/AddressPane.h"
#include "app/DownloadDisplay.h"
#include "app/WindowTexts.h"
#include "store/Database.h"
#include "store/Library.h"
#include "widgets/FlatButton.h"

#include <QFile>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

using Status = DownloadResult::Status;

// The window's pieces around a library and the fixture forum.
struct PaneHarness : WindowParts
{
    PaneHarness()
    {
        libraryPath = dir.path(QStringLiteral("library.mdb"));
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(Library::create(libraryPath).ok());
        EXPECT_TRUE(session.open(libraryPath).ok());
        EXPECT_TRUE(server.start());
        // The server has to be started before its port is read here. As the HTTP proxy it receives
        // requests for the forum's real addresses, so the tests can use those unchanged.
        downloads.options().proxy =
            QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort());
        downloads.options().timeoutMs = 20000;
    }

    // Registers one answer per page, counted from 0. Calling it again, or setResponse() for the
    // same address afterwards, replaces what is served there.
    void serve(const FixtureThread& thread)
    {
        for (int page = 0; page < thread.pageIds.size(); ++page) {
            FixtureServer::Response response;
            response.body = ForumFixture::renderPage(thread, page);
            server.setResponse(thread.address(page), response);
        }
    }

    // Types the address, presses Enter and waits for the outcome.
    DownloadResult download(const QString& address)
    {
        // The spy has to exist before the key press. Its wait() only notices signals emitted while
        // it is waiting, so this helper is for runs that go through the event loop; tests of
        // refused addresses call start() directly.
        QSignalSpy finished(&downloads, &DownloadDisplay::finished);
        pane.setText(address);
        QTest::keyClick(pane.txtFind(), Qt::Key_Return);
        if (!finished.wait(60000)) {
            // ADD_FAILURE records the failure without returning, which a function with a return
            // value needs; the caller then gets a default result.
            ADD_FAILURE() << "the download did not end";
            return {};
        }
        return finished.constFirst().constFirst().value<DownloadResult>();
    }

    qint64 count(const QString& sql)
    {
        Query q = session.library()->database().query(sql);
        // -1 for no row keeps that case apart from a real count of 0.
        return q.eof() ? -1 : q.integer(0);
    }

    TempDir dir;
    QString libraryPath;
    // The arguments are inherited members, so they exist before this one is built. The pane takes
    // downloads and therefore has to be declared after it.
    DownloadDisplay downloads{prompts, session, tree, status, viewer, reader};
    AddressPane pane{prompts, session, downloads};
    FixtureServer server;
};

// True when the viewer was given a page with the thread's first post; the
// tree click shows the help page there too.
bool threadShown(const FakeViewer& viewer, const FixtureThread& thread)
{
    // The date serves as the marker: one page containing it anywhere is enough, and it need not be
    // the last page shown.
    const QString firstPost = thread.pages.at(0).at(0).date;
    return std::any_of(viewer.pages.cbegin(), viewer.pages.cend(),
                       [&](const QString& page) { return page.contains(firstPost); });
}

// Pages 101, 102 and 103 have indexes 0, 1 and 2. With four posts each, a complete download stores
// 12 rows.
FixtureThread threeThread()
{
    return FixtureThread::make(QStringLiteral("窗口里的三页帖子"),
                               {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}, 4, 1);
}

} // namespace

TEST(AddressPane, StartsWithTheHintAndTheFirstClickClearsIt)
{
    PaneHarness h;
    EXPECT_EQ(h.pane.txtFind()->text(), QStringLiteral("输入天涯帖子链接"));
    // The tag stays "SR" until the first click, which clears both it and the text. With the tag
    // empty, a later click leaves typed text such as "abc" alone.
    EXPECT_EQ(h.pane.tag(), QStringLiteral("SR"));
    EXPECT_EQ(h.pane.cmdFind()->Caption(), QStringLiteral("下载更新"));
    QTest::mouseClick(h.pane.txtFind(), Qt::LeftButton);
    EXPECT_EQ(h.pane.txtFind()->text(), QString());
    EXPECT_EQ(h.pane.tag(), QString());
    QTest::keyClicks(h.pane.txtFind(), QStringLiteral("abc"));
    QTest::mouseClick(h.pane.txtFind(), Qt::LeftButton);
    EXPECT_EQ(h.pane.txtFind()->text(), QStringLiteral("abc"));
}

TEST(AddressPane, FirstClickClearsAnAddressAListSelectionPutThere)
{
    PaneHarness h;
    // setText() changes the text but does not use up the first click, so the click empties the box
    // although the hint is no longer in it.
    h.pane.setText(QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/1.shtml"));
    QTest::mouseClick(h.pane.txtFind(), Qt::LeftButton);
    EXPECT_EQ(h.pane.text(), QString());
}

TEST(AddressPane, EnterAndTheButtonStartARun)
{
    PaneHarness h;
    h.pane.setText(QString());
    // An ordinary key only types; the Enter below is what starts a run.
    QTest::keyClick(h.pane.txtFind(), Qt::Key_A);
    EXPECT_TRUE(h.prompts.shown.isEmpty());
    EXPECT_EQ(h.pane.text(), QStringLiteral("a"));
    h.pane.setText(QString());
    QTest::keyClick(h.pane.txtFind(), Qt::Key_Return);
    EXPECT_EQ(h.prompts.messages(), QStringList{ThreadDownload::kAskForAddress});
    EXPECT_EQ(h.pane.text(), QString()); // no line break
    h.pane.setText(QStringLiteral("tianya.cn"));
    // Only a left click of the flat button starts a run.
    QTest::mouseClick(h.pane.cmdFind(), Qt::RightButton);
    EXPECT_EQ(h.prompts.messages(), QStringList{ThreadDownload::kAskForAddress});
    // messages() keeps growing for the life of the harness, so the earlier request for an address
    // is still the first entry.
    QTest::mouseClick(h.pane.cmdFind(), Qt::LeftButton);
    EXPECT_EQ(h.prompts.messages(), QStringList({ThreadDownload::kAskForAddress, ThreadDownload::kBadAddress}));
}

TEST(AddressPane, RefusedAddressesStartNothing)
{
    // Empty text is asked for, anything unsuitable is called bad. Host names ignore case on the
    // network, yet the address with WWW in capitals is refused here; the last one lacks both www
    // and the board path.
    const std::pair<QString, QString> cases[] = {
        {QString(), ThreadDownload::kAskForAddress},
        {QStringLiteral("http://WWW.tianya.cn/publicforum/content/free/1/1.shtml"), ThreadDownload::kBadAddress},
        {QStringLiteral("http://tianya.cn/1.shtml"), ThreadDownload::kBadAddress},
    };
    for (const auto& [address, message] : cases) {
        SCOPED_TRACE(address.toStdString());
        // A new harness for each case, so that prompts and requests of the previous address are
        // not counted.
        PaneHarness h;
        h.pane.setText(address);
        h.pane.start();
        EXPECT_EQ(h.prompts.messages(), QStringList{message});
        // value(0) gives a default entry when nothing was shown, so the test reports a mismatch
        // instead of reading past the end.
        EXPECT_EQ(h.prompts.shown.value(0).title, WindowTexts::kSystemTitle);
        EXPECT_EQ(h.downloads.current(), nullptr);
        EXPECT_TRUE(h.server.requests().isEmpty());
        EXPECT_EQ(h.downloads.address(), QString());
    }
}

TEST(AddressPane, WithoutALibraryNothingIsFetched)
{
    PaneHarness h;
    // The harness opened a library, so it is closed again here. The address itself is a proper
    // one, which leaves the library as the only thing missing.
    h.session.close();
    h.pane.setText(threeThread().address(0));
    h.pane.start();
    EXPECT_EQ(h.prompts.messages(), QStringList{WindowTexts::kNoLibraryMessage});
    // Checked right after start() with no event loop in between: the refusal happens within the
    // call.
    EXPECT_EQ(h.downloads.current(), nullptr);
}

TEST(AddressPane, NewThreadIsChosenInTheTreeAndItsStartersPostsShown)
{
    PaneHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);

    // The run begins at the middle page, 102, and still has to end with the first post of page 101
    // in the viewer and page 103 in the box.
    const DownloadResult result = h.download(thread.address(1));

    EXPECT_EQ(result.status, Status::Done);
    EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    // The new starter is selected and clicked: the list shows the thread.
    EXPECT_EQ(h.tree.node(h.tree.selectedIndex()).text, thread.starter());
    EXPECT_EQ(h.list.count(), 1);
    // The starter's posts are shown in the viewer, last.
    ASSERT_FALSE(h.viewer.pages.isEmpty());
    EXPECT_TRUE(h.viewer.pages.constLast().contains(thread.pages.at(0).at(0).date));
    EXPECT_EQ(h.reader.downloadTitle(), thread.title);
    // address() keeps what was typed, page 102, while the box has moved on to page 103.
    EXPECT_EQ(h.downloads.address(), thread.address(1));
    // The box shows the last page fetched; the panels how that page ends.
    EXPECT_EQ(h.pane.text(), thread.address(2));
    EXPECT_FALSE(h.status.progressShown);
    const FixturePost& lastPost = thread.pages.at(2).constLast();
    // Panel 1 holds the author and reply date of the last post on page 103, separated by an
    // ideographic space (U+3000).
    EXPECT_EQ(h.status.panel1, QStringLiteral("作者：%1\u3000回复日期：%2").arg(lastPost.author, lastPost.date));
    EXPECT_EQ(h.status.panel2, QStringLiteral("天涯社区 版权所有"));
    EXPECT_EQ(h.downloads.current(), nullptr);
}

TEST(AddressPane, PagesBeingOpenedShowInPanelTwoWithTheBar)
{
    PaneHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    QStringList panels;
    QList<bool> bars;
    // The panels are sampled inside the signal because after the run they only hold the final
    // text. This relies on the display updating them before it emits opening.
    QObject::connect(&h.downloads, &DownloadDisplay::opening, [&](const QString&) {
        panels.append(h.status.panel2);
        bars.append(h.status.progressShown);
    });

    ASSERT_EQ(h.download(thread.address(0)).status, Status::Done);

    EXPECT_EQ(panels, QStringList({QStringLiteral("正在打开网页 %1...").arg(thread.address(0)),
                                   QStringLiteral("正在打开网页 %1...").arg(thread.address(1)),
                                   QStringLiteral("正在打开网页 %1...").arg(thread.address(2))}));
    EXPECT_EQ(bars, QList<bool>({true, true, true}));
}

TEST(AddressPane, FailureIsShownInAMessageBoxAndTheBarHidden)
{
    PaneHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    FixtureServer::Response notFound;
    notFound.status = 404;
    notFound.body = "<html><body>gone</body></html>";
    // Set after serve(), which would otherwise overwrite it. Page 101 still loads, so the run
    // fails on its second page.
    h.server.setResponse(thread.address(1), notFound);

    EXPECT_EQ(h.download(thread.address(0)).status, Status::Failed);

    ASSERT_EQ(h.prompts.shown.size(), 1);
    // Only the beginning is compared; the reason for the failure follows the colon.
    EXPECT_TRUE(h.prompts.shown.at(0).text.startsWith(QStringLiteral("网页 %1 无法下载：").arg(thread.address(1))));
    EXPECT_EQ(h.prompts.shown.at(0).title, WindowTexts::kSystemTitle);
    EXPECT_EQ(h.prompts.shown.at(0).icon, Prompts::Icon::Information);
    EXPECT_FALSE(h.status.progressShown);
    EXPECT_EQ(h.status.panel2, QStringLiteral("完毕"));
    // Page 101 was fetched before the failure, but a failed run does not put its posts in the
    // viewer.
    EXPECT_FALSE(threadShown(h.viewer, thread));
}

TEST(AddressPane, RunsThatStopSilentlyShowNothingAndLeaveNoProgress)
{
    PaneHarness h;
    FixtureThread thread = threeThread();
    thread.board = QStringLiteral("a"); // the first page's address prefix differs
    h.serve(thread);

    EXPECT_EQ(h.download(thread.address(1)).status, Status::Failed);

    // A Failed status does not imply a message box: this run reports its result through the signal
    // alone.
    EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    EXPECT_FALSE(h.status.progressShown);
    EXPECT_FALSE(threadShown(h.viewer, thread));
}

TEST(AddressPane, CutTitleIsAWarning)
{
    PaneHarness h;
    FixtureThread thread = threeThread();
    // The title has 300 characters and the warning ends with 255 of them, so 45 are lost. The run
    // still counts as Done and the posts are shown.
    thread.title = QStringLiteral("题").repeated(300);
    h.serve(thread);

    EXPECT_EQ(h.download(thread.address(0)).status, Status::Done);

    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).icon, Prompts::Icon::Exclamation);
    EXPECT_EQ(h.prompts.shown.at(0).title, WindowTexts::kSystemTitle);
    EXPECT_TRUE(h.prompts.shown.at(0).text.endsWith(QStringLiteral("题").repeated(255)));
    EXPECT_TRUE(threadShown(h.viewer, thread));
}

TEST(AddressPane, ThreadWithoutStarterRefillsTheTreeOnly)
{
    PaneHarness h;
    FixtureThread thread = threeThread();
    thread.withFirstAuthor = false;
    h.serve(thread);

    EXPECT_EQ(h.download(thread.address(0)).status, Status::Failed);

    EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    EXPECT_EQ(h.tree.nodeCount(), 2); // the root and the thread's empty starter
    EXPECT_EQ(h.list.count(), 0);     // no node was clicked
    EXPECT_TRUE(h.viewer.pages.isEmpty());     // not even the help page
}

TEST(AddressPane, ReadOnlyLibraryIsSaidInItsOwnWords)
{
    PaneHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    // The harness opened the file while it was writable, and chmod does not affect a file already
    // open; the library has to be opened again for the new mode to count.
    ASSERT_EQ(::chmod(QFile::encodeName(h.libraryPath).constData(), 0444), 0);
    ASSERT_TRUE(h.session.open(h.libraryPath).ok());

    EXPECT_EQ(h.download(thread.address(0)).status, Status::Failed);

    EXPECT_EQ(h.prompts.messages(), QStringList{ThreadDownload::kReadOnly});
    EXPECT_EQ(h.prompts.shown.value(0).title, WindowTexts::kSystemTitle);
    ::chmod(QFile::encodeName(h.libraryPath).constData(), 0644);
}

TEST(AddressPane, RefusedPressDuringARunRestartsPagingFromTheFirstPage)
{
    PaneHarness h;
    const FixtureThread thread = threeThread();
    // While page 102 is being fetched the user presses the button with an
    // empty box.
    bool pressed = false;
    // Takes the page from the last part of the address: the text before its first dot, say 102, is
    // looked up in pageIds and gives index 1.
    h.server.setHandler([&](const QString& url) {
        const int page = int(thread.pageIds.indexOf(url.section(u'/', -1).section(u'.', 0, 0)));
        // The flag limits this to one press. Page 102 is requested again after the restart, and
        // pressing each time would restart the run without end.
        if (page == 1 && !pressed) {
            pressed = true;
            h.pane.setText(QString());
            h.pane.start();
        }
        FixtureServer::Response response;
        response.body = ForumFixture::renderPage(thread, page);
        return response;
    });

    // The refused press shows its message but does not end the run, so the waiting download()
    // still gets a Done result.
    EXPECT_EQ(h.download(thread.address(0)).status, Status::Done);

    EXPECT_EQ(h.prompts.messages(), QStringList{ThreadDownload::kAskForAddress});
    // Pages 101 and 102, then the restart with 101, 102 and 103.
    EXPECT_EQ(h.server.requests(), QStringList({thread.address(0), thread.address(1), thread.address(0),
                                                thread.address(1), thread.address(2)}));
    // Three pages of four posts: the two pages fetched twice are stored once.
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles")), 12);
}

TEST(AddressPane, ANewAddressDuringARunReplacesIt)
{
    PaneHarness h;
    const FixtureThread first = threeThread();
    FixtureThread second = FixtureThread::make(QStringLiteral("后来输入的帖子"), {QStringLiteral("901")}, 2, 5);
    h.serve(first);
    h.serve(second);
    // The delay keeps the first run's request unanswered while the second address is entered.
    h.server.setLatency(300);
    // Connected before the first run starts, so it would also count a result from that one; the
    // spy inside download() comes too late for this.
    QSignalSpy finished(&h.downloads, &DownloadDisplay::finished);
    h.pane.setText(first.address(0));
    h.pane.start();

    EXPECT_EQ(h.download(second.address(0)).status, Status::Done);

    EXPECT_EQ(finished.size(), 1); // the dropped run reports nothing
    // One topic only: the replaced run has left no thread behind.
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblTopics")), 1);
    EXPECT_EQ(h.reader.downloadTitle(), second.title);
}

TEST(AddressPane, ALibraryClosedWhileAPageLoadsEndsTheRunWithOneMessage)
{
    PaneHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    h.server.setLatency(200);
    QSignalSpy finished(&h.downloads, &DownloadDisplay::finished);
    h.pane.setText(thread.address(0));
    h.pane.start();
    // start() returns before any answer can arrive, since answers need the event loop. The library
    // is thus gone before the page comes in during the wait below.
    h.session.close();

    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.constFirst().constFirst().value<DownloadResult>().status, Status::LibraryClosed);
    EXPECT_EQ(h.prompts.messages(), QStringList{WindowTexts::kNoLibraryMessage});
    // This message carries the kCaption title, whereas refused addresses and failed pages use
    // kSystemTitle.
    EXPECT_EQ(h.prompts.shown.value(0).title, WindowTexts::kCaption);
    EXPECT_FALSE(h.status.progressShown);
    // Only the page already under way was requested; none follows once the library is closed.
    EXPECT_EQ(h.server.requests(), QStringList{thread.address(0)});
}
