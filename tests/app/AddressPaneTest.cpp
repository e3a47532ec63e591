// Downloads as the window shows them: the address row, the status bar, the
// author tree, the viewer and the message boxes, over real HTTP against the
// fixture forum.
#include "PaneHarness.h"
#include "fixture/ArchiveFixture.h"
#include "fixture/LaterForumFixture.h"

#include "app/WindowTexts.h"
#include "store/Database.h"
#include "store/Library.h"
#include "widgets/FlatPushButton.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

using Status = DownloadResult::Status;

// True when the viewer was given a page with the thread's first post; the
// tree click shows the help page there too.
bool threadShown(const FakeViewer& viewer, const FixtureThread& thread)
{
    // The date of the opening post serves as the marker: a page counts as the thread's when that
    // text occurs in it. All the pages handed to the viewer are searched, so it does not matter
    // whether the help page came before or after the thread.
    const QString firstPost = thread.pages.at(0).at(0).date;
    return std::any_of(viewer.pages.cbegin(), viewer.pages.cend(),
                       [&](const QString& page) { return page.contains(firstPost); });
}

// Pages are counted from 0 here: address(0) is page 101 and address(2) is page 103. Each page
// holds 4 posts, so a complete download stores 3 × 4 = 12, the number the tests below rely on.
FixtureThread threeThread()
{
    return FixtureThread::make(QStringLiteral("窗口里的三页帖子"),
                               {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}, 4, 1);
}

} // namespace

// The hint is real text in the edit, so it has to go before anything is typed. The first click
// empties the box and drops clearsOnClick(); the second click then finds "abc" and must leave it,
// or a user who clicks to move the cursor would lose what was typed.
TEST(AddressBar, StartsWithTheHintAndTheFirstClickClearsIt)
{
    PaneHarness h;
    EXPECT_EQ(h.pane.addressEdit()->text(), QStringLiteral("输入天涯帖子链接"));
    EXPECT_TRUE(h.pane.clearsOnClick());
    EXPECT_EQ(h.pane.downloadButton()->text(), QStringLiteral("下载更新"));
    QTest::mouseClick(h.pane.addressEdit(), Qt::LeftButton);
    EXPECT_EQ(h.pane.addressEdit()->text(), QString());
    EXPECT_FALSE(h.pane.clearsOnClick());
    QTest::keyClicks(h.pane.addressEdit(), QStringLiteral("abc"));
    QTest::mouseClick(h.pane.addressEdit(), Qt::LeftButton);
    EXPECT_EQ(h.pane.addressEdit()->text(), QStringLiteral("abc"));
}

// An address set through the pane is treated like the hint: setText() leaves the clearing in
// force, so one click makes room for another address.
TEST(AddressBar, FirstClickClearsAnAddressAListSelectionPutThere)
{
    PaneHarness h;
    h.pane.setText(QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/1.shtml"));
    QTest::mouseClick(h.pane.addressEdit(), Qt::LeftButton);
    EXPECT_EQ(h.pane.text(), QString());
}

TEST(AddressBar, EnterAndTheButtonStartARun)
{
    PaneHarness h;
    // Without this the hint would still be in the box, and the "a" typed next would not be its
    // whole text.
    h.pane.setText(QString());
    QTest::keyClick(h.pane.addressEdit(), Qt::Key_A);
    // A letter key goes into the box and starts nothing; since "a" is no address, a run would have
    // shown itself by a message.
    EXPECT_TRUE(h.prompts.shown.isEmpty());
    EXPECT_EQ(h.pane.text(), QStringLiteral("a"));
    h.pane.setText(QString());
    QTest::keyClick(h.pane.addressEdit(), Qt::Key_Return);
    // An empty box is answered with a message, so that message is the sign that Return reached
    // start().
    EXPECT_EQ(h.prompts.messages(), QStringList{ThreadDownload::askForAddressText()});
    EXPECT_EQ(h.pane.text(), QString()); // no line break
    // This text is no thread address, so a press that counts adds badAddressText(). The messages
    // pile up over the whole test: still one after the right click, two after the left.
    h.pane.setText(QStringLiteral("tianya.cn"));
    // Only a left click of the button starts a run.
    QTest::mouseClick(h.pane.downloadButton(), Qt::RightButton);
    EXPECT_EQ(h.prompts.messages(), QStringList{ThreadDownload::askForAddressText()});
    QTest::mouseClick(h.pane.downloadButton(), Qt::LeftButton);
    EXPECT_EQ(h.prompts.messages(),
              QStringList({ThreadDownload::askForAddressText(), ThreadDownload::badAddressText()}));
}

// Both refusals come before a run exists: an empty box asks for an address, and text that does not
// have the form of a thread address is called bad. Capitals in the host are enough to be refused
// although the rest of the address has the usual form, and so is a host without the thread's path
// behind it.
TEST(AddressBar, RefusedAddressesStartNothing)
{
    const std::pair<QString, QString> cases[] = {
        {QString(), ThreadDownload::askForAddressText()},
        {QStringLiteral("http://WWW.tianya.cn/publicforum/content/free/1/1.shtml"),
         ThreadDownload::badAddressText()},
        {QStringLiteral("http://tianya.cn/1.shtml"), ThreadDownload::badAddressText()},
    };
    for (const auto& [address, message] : cases) {
        SCOPED_TRACE(address.toStdString());
        // A harness for each case keeps the prompts, the request log and the address of one case
        // out of the next.
        PaneHarness h;
        h.pane.setText(address);
        h.pane.start();
        EXPECT_EQ(h.prompts.messages(), QStringList{message});
        EXPECT_EQ(h.prompts.shown.value(0).title, WindowTexts::kSystemTitle);
        // A refused address leaves no trace: there is no current run, the server was asked
        // nothing, and the display's address is still empty instead of holding the refused text.
        EXPECT_EQ(h.downloads.current(), nullptr);
        EXPECT_TRUE(h.server.requests().isEmpty());
        EXPECT_EQ(h.downloads.address(), QString());
    }
}

// The address is a good one, so the closed library is the only reason to refuse. The message is
// the window's noLibraryMessage(), and no run is created.
TEST(AddressBar, WithoutALibraryNothingIsFetched)
{
    PaneHarness h;
    h.session.close();
    h.pane.setText(threeThread().address(0));
    h.pane.start();
    EXPECT_EQ(h.prompts.messages(), QStringList{WindowTexts::noLibraryMessage()});
    EXPECT_EQ(h.downloads.current(), nullptr);
}

TEST(AddressBar, NewThreadIsChosenInTheTreeAndItsStartersPostsShown)
{
    PaneHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);

    // Started from page 102, the run still stores all three pages: the 3 pages counted in panel
    // two below include page 101, which lies before the address given.
    const DownloadResult result = h.download(thread.address(1));

    EXPECT_EQ(result.status, Status::Done);
    EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    // The new starter is selected and clicked: the list shows the thread.
    EXPECT_EQ(h.tree.text(h.selectedNode()), thread.starter());
    EXPECT_EQ(h.selection.starter(), thread.starter());
    // The library began without threads, so the starter's list holds exactly this one row.
    EXPECT_EQ(h.columnTexts(ThreadListModel::TitleColumn), QStringList{thread.title});
    // The starter's posts are shown in the viewer, last.
    ASSERT_FALSE(h.viewer.pages.isEmpty());
    EXPECT_TRUE(h.viewer.pages.constLast().contains(thread.pages.at(0).at(0).date));
    // Two addresses part here: the display keeps the one the run was started with, page 102, while
    // the box moves on to the last page fetched, page 103.
    EXPECT_EQ(h.downloads.address(), thread.address(1));
    // The thread is chosen in the list; the box shows the last page
    // fetched, the panels the thread's title and what the download did.
    EXPECT_TRUE(h.selection.threadSelected());
    EXPECT_EQ(h.selection.threadId(), result.threadId);
    EXPECT_EQ(h.pane.text(), thread.address(2));
    EXPECT_FALSE(h.status.progressShown);
    EXPECT_EQ(h.status.panel1, thread.title);
    // The three page sizes add up to 4 + 4 + 4 = 12 new posts. The sum is taken from the fixture,
    // so the expected text follows when the page size in threeThread() changes.
    EXPECT_EQ(h.status.panel2, QStringLiteral("下载完毕，存入 3 页，新帖子 %1 个")
                                   .arg(thread.pages.at(0).size() + thread.pages.at(1).size() +
                                        thread.pages.at(2).size()));
    // Once the run has ended current() is null again, the same as when no run was started.
    EXPECT_EQ(h.downloads.current(), nullptr);

    // Read afterwards, the thread names itself in the left panel.
    h.selection.selectThread(0);
    EXPECT_EQ(h.status.panel1, thread.title);
}

TEST(AddressBar, PagesBeingOpenedShowInPanelTwoWithTheBar)
{
    PaneHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    QStringList panels;
    QList<bool> bars;
    // The slot reads the panel and the bar while the signal is being delivered, so both must
    // already be set for the page just announced. Looked at after the run, the panel would hold
    // the summary and the bar would be hidden.
    QObject::connect(&h.downloads, &DownloadDisplay::opening, [&](const QString&) {
        panels.append(h.status.panel2);
        bars.append(h.status.progressShown);
    });

    ASSERT_EQ(h.download(thread.address(0)).status, Status::Done);

    // Opening is announced once for each page and in page order, with the number of pages fetched
    // at once left as the harness sets it.
    EXPECT_EQ(panels, QStringList({QStringLiteral("正在打开网页 %1...").arg(thread.address(0)),
                                   QStringLiteral("正在打开网页 %1...").arg(thread.address(1)),
                                   QStringLiteral("正在打开网页 %1...").arg(thread.address(2))}));
    EXPECT_EQ(bars, QList<bool>({true, true, true}));
}

TEST(AddressBar, FailureIsShownInAMessageBoxAndTheBarHidden)
{
    PaneHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    FixtureServer::Response notFound;
    notFound.status = 404;
    notFound.body = "<html><body>gone</body></html>";
    // Set after serve(), this replaces the good answer for page 102 alone, so page 101 can still
    // be stored before the run fails.
    h.server.setResponse(thread.address(1), notFound);

    EXPECT_EQ(h.download(thread.address(0)).status, Status::Failed);

    ASSERT_EQ(h.prompts.shown.size(), 1);
    // The message names the page that failed, not the address the run began with.
    EXPECT_TRUE(h.prompts.shown.at(0).text.startsWith(QStringLiteral("网页 %1 无法下载：").arg(thread.address(1))));
    EXPECT_EQ(h.prompts.shown.at(0).title, WindowTexts::kSystemTitle);
    EXPECT_EQ(h.prompts.shown.at(0).icon, Prompts::Icon::Information);
    EXPECT_FALSE(h.status.progressShown);
    // The summary names the pages the failure left.
    EXPECT_TRUE(h.status.panel2.startsWith(QStringLiteral("下载失败，存入 1 页")))
        << h.status.panel2.toStdString();
    EXPECT_TRUE(h.status.panel2.endsWith(QStringLiteral("第2页至第3页没有下载")))
        << h.status.panel2.toStdString();
    // One page was stored, yet the viewer is not given the thread: a failed run ends without
    // showing the starter's posts.
    EXPECT_FALSE(threadShown(h.viewer, thread));
}

// A write the library refuses is told in the form users have always read,
// the number standing for what went wrong.
TEST(AddressBar, APostTheLibraryRefusesIsToldWithItsNumber)
{
    PaneHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    // The trigger makes SQLite abort each insert of a post with this text as the error message.
    // Topics are not covered by it, so the first post is where the run breaks.
    h.session.library()->database().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON tblArticles BEGIN SELECT RAISE(ABORT, '不许写入'); END"));

    const DownloadResult result = h.download(thread.address(0));

    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_EQ(result.storeError.kind, StoreError::Kind::Engine);
    ASSERT_EQ(h.prompts.shown.size(), 1) << h.prompts.messages().join(u'\n').toStdString();
    // The trigger's own words come through unchanged behind the number, so the box holds both the
    // fixed form and the engine's reason.
    EXPECT_EQ(h.prompts.shown.at(0).text, QStringLiteral("dc-3000--不许写入"));
    EXPECT_EQ(h.prompts.shown.at(0).icon, Prompts::Icon::Information);
}

TEST(AddressBar, RunsThatStopSilentlyShowNothingAndLeaveNoProgress)
{
    PaneHarness h;
    FixtureThread thread = threeThread();
    thread.board = QStringLiteral("a"); // the first page's address prefix differs
    h.serve(thread);

    // Stopped is a result of its own beside Failed: no box is shown, but the pages left out are
    // still accounted for in panel two.
    EXPECT_EQ(h.download(thread.address(1)).status, Status::Stopped);

    EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    EXPECT_FALSE(h.status.progressShown);
    EXPECT_FALSE(threadShown(h.viewer, thread));
    // The pages left unstored are named where the progress was.
    EXPECT_EQ(h.status.panel2, QStringLiteral("下载中途停止，第1页至第3页没有下载"));
}

// The address box takes an old address the forum no longer answers: the
// thread is read at the later site, the status bar says so and no box asks
// anything; the starter's posts show as after any download.
TEST(AddressBar, AnOldAddressIsReadAtTheLaterSiteWithALineInTheStatusBar)
{
    PaneHarness h;
    const LaterThread thread = LaterThread::make(QStringLiteral("新版的帖子"), 2, 6, 17);
    LaterForumFixture::serve(h.server, thread);
    // The old form is put together by hand from the thread's board and id, because address(1) of a
    // LaterThread already gives the later site's address.
    const QString old = QStringLiteral("http://www.tianya.cn/publicforum/content/%1/1/%2.shtml")
                            .arg(thread.board, thread.id);

    EXPECT_EQ(h.download(old).status, Status::Done);

    EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    EXPECT_TRUE(h.status.panel1.contains(old)) << h.status.panel1.toStdString();
    // The line holds both addresses, the one given and the later one, so it tells where the thread
    // was really read.
    EXPECT_TRUE(h.status.panel1.contains(thread.address(1))) << h.status.panel1.toStdString();
    ASSERT_FALSE(h.viewer.pages.isEmpty());
    EXPECT_TRUE(h.viewer.pages.constLast().contains(thread.starter()));
}

TEST(AddressBar, CutTitleIsAWarning)
{
    PaneHarness h;
    FixtureThread thread = threeThread();
    // A title of 300 characters is longer than what is kept, and the warning ends with 255 of
    // them. The run still ends as Done and the thread is shown, so the cut is a warning and not a
    // failure.
    thread.title = QStringLiteral("题").repeated(300);
    h.serve(thread);

    EXPECT_EQ(h.download(thread.address(0)).status, Status::Done);

    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).icon, Prompts::Icon::Exclamation);
    EXPECT_EQ(h.prompts.shown.at(0).title, WindowTexts::kSystemTitle);
    EXPECT_TRUE(h.prompts.shown.at(0).text.endsWith(QStringLiteral("题").repeated(255)));
    EXPECT_TRUE(threadShown(h.viewer, thread));
}

TEST(AddressBar, ThreadWithoutStarterOnlyAddsItsNode)
{
    PaneHarness h;
    FixtureThread thread = threeThread();
    // Without the starter's name in the pages the run stops, but the thread has already been given
    // a starter node with an empty text.
    thread.withFirstAuthor = false;
    h.serve(thread);

    EXPECT_EQ(h.download(thread.address(0)).status, Status::Stopped);

    EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    // The root and the thread's empty starter.
    EXPECT_EQ(h.nodeTexts(), (QStringList{AuthorTreeModel::kRootText, QString()}));
    EXPECT_EQ(h.list.rowCount(), 0); // no node was clicked
    // The new node is there but not chosen, unlike after a run that is Done, where the starter is
    // selected and clicked.
    EXPECT_FALSE(h.selection.nodeChosen());
    EXPECT_TRUE(h.viewer.pages.isEmpty());     // not even the help page
}

TEST(AddressBar, ReadOnlyLibraryIsSaidInItsOwnWords)
{
    PaneHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    ASSERT_EQ(::chmod(QFile::encodeName(h.libraryPath).constData(), 0444), 0);
    // The session has to open the file again, since a connection made before the change of mode
    // would keep its right to write. Opening succeeds: such a library can still be read, and the
    // refusal comes with the download.
    ASSERT_TRUE(h.session.open(h.libraryPath).ok());

    EXPECT_EQ(h.download(thread.address(0)).status, Status::Failed);

    // This text stands alone in the box, without the number that goes before the engine's words
    // when a trigger refuses a post.
    EXPECT_EQ(h.prompts.messages(), QStringList{ThreadDownload::readOnlyText()});
    EXPECT_EQ(h.prompts.shown.value(0).title, WindowTexts::kSystemTitle);
    ::chmod(QFile::encodeName(h.libraryPath).constData(), 0644);
}

TEST(AddressBar, RefusedPressDuringARunRestartsPagingFromTheFirstPage)
{
    PaneHarness h;
    // One page at a time, so that the server sees every page asked for.
    h.downloads.options().pagesAtOnce = 1;
    const FixtureThread thread = threeThread();
    // While page 102 is being fetched the user presses the button with an
    // empty box.
    bool pressed = false;
    // The handler renders each page as it is asked for, which allows the button to be pressed in
    // the middle of a fetch. It uses the locals by reference; they outlive the run because
    // download() returns after the run has ended.
    h.server.setHandler([&](const QString& url) {
        // The page id is the last part of the path up to the dot: a URL ending in /102.shtml gives
        // "102", which is index 1 in pageIds. renderPage() takes the same index, counted from 0.
        const int page = int(thread.pageIds.indexOf(url.section(u'/', -1).section(u'.', 0, 0)));
        // The flag limits the press to the first fetch of page 102. After the restart that page is
        // asked for again, and a second press would send the paging back once more.
        if (page == 1 && !pressed) {
            pressed = true;
            h.pane.setText(QString());
            h.pane.start();
        }
        FixtureServer::Response response;
        response.body = ForumFixture::renderPage(thread, page);
        return response;
    });

    EXPECT_EQ(h.download(thread.address(0)).status, Status::Done);

    EXPECT_EQ(h.prompts.messages(), QStringList{ThreadDownload::askForAddressText()});
    // The order is 101, 102, the refused press, then 101, 102, 103: the press does not end the run
    // but sends it back to its first page.
    EXPECT_EQ(h.server.requests(), QStringList({thread.address(0), thread.address(1), thread.address(0),
                                                thread.address(1), thread.address(2)}));
    // Page 101 was fetched twice and its posts still count once: 3 × 4 = 12 rows.
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles")), 12);
}

TEST(AddressBar, ANewAddressDuringARunReplacesIt)
{
    PaneHarness h;
    const FixtureThread first = threeThread();
    FixtureThread second = FixtureThread::make(QStringLiteral("后来输入的帖子"), {QStringLiteral("901")}, 2, 5);
    h.serve(first);
    h.serve(second);
    // The delay keeps the first run waiting for its page while the second address is entered. The
    // spy is set up before the first start(), so a signal from either run would be counted.
    h.server.setLatency(300);
    QSignalSpy finished(&h.downloads, &DownloadDisplay::finished);
    h.pane.setText(first.address(0));
    h.pane.start();

    EXPECT_EQ(h.download(second.address(0)).status, Status::Done);

    EXPECT_EQ(finished.size(), 1); // the dropped run reports nothing
    // A single topic row shows that nothing of the first thread was stored.
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblTopics")), 1);
    EXPECT_EQ(h.selection.starter(), second.starter());
    EXPECT_EQ(h.columnTexts(ThreadListModel::TitleColumn), QStringList{second.title});
}

TEST(AddressBar, ALibraryClosedWhileAPageLoadsEndsTheRunWithOneMessage)
{
    PaneHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    h.server.setLatency(200);
    QSignalSpy finished(&h.downloads, &DownloadDisplay::finished);
    h.pane.setText(thread.address(0));
    h.pane.start();
    // The latency holds the answer back, so the library goes away between the request and the
    // page's arrival.
    h.session.close();

    // wait() counts a signal that comes while it is waiting, not an earlier one; the latency
    // leaves time to get here first. The result travels as the signal's first argument.
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.constFirst().constFirst().value<DownloadResult>().status, Status::LibraryClosed);
    EXPECT_EQ(h.prompts.messages(), QStringList{WindowTexts::noLibraryMessage()});
    // The caption differs from that of a refused address, which is shown under kSystemTitle.
    EXPECT_EQ(h.prompts.shown.value(0).title, WindowTexts::kCaption);
    EXPECT_FALSE(h.status.progressShown);
    // The list ends with the first page, so no further page is asked for once the library is gone.
    EXPECT_EQ(h.server.requests(), QStringList{thread.address(0)});
}

namespace {

// A thread of two pages that only the Web Archive keeps.
LaterThread archivedThread(ArchiveFixture& archive)
{
    // Pages of a LaterThread are counted from 1, unlike those of a FixtureThread. Two pages of 5
    // posts give the 10 rows the tests below count.
    const LaterThread thread = LaterThread::make(QStringLiteral("只在存档里"), 2, 5, 61);
    // Each page is captured under its address at the later site with a time stamp of its own. The
    // forum itself is not set up to serve the thread.
    archive.capture(QStringLiteral("20150101000000"), thread.address(1), LaterForumFixture::renderPage(thread, 1));
    archive.capture(QStringLiteral("20150101000100"), thread.address(2), LaterForumFixture::renderPage(thread, 2));
    return thread;
}

} // namespace

TEST(AddressBar, TheArchiveButtonReadsAPlainAddressFromTheArchiveAndTheStatusBarNamesIt)
{
    PaneHarness h;
    ArchiveFixture archive(h.server);
    const LaterThread thread = archivedThread(archive);
    QSignalSpy finished(&h.downloads, &DownloadDisplay::finished);
    // This is an ordinary forum address with nothing in it that points to the archive; the button
    // alone decides where the pages are read.
    h.pane.setText(thread.address(1));

    ASSERT_NE(h.pane.archiveButton(), nullptr);
    h.pane.archiveButton()->setFocus();
    // Space presses the button that has the focus, so the archive is reached without the mouse.
    QTest::keyClick(h.pane.archiveButton(), Qt::Key_Space);

    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.constFirst().constFirst().value<DownloadResult>().status, Status::Done);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles")), 10);
    EXPECT_TRUE(h.status.panel1.contains(QStringLiteral("网页存档"))) << h.status.panel1.toStdString();
    // The start of each request is compared because an archive address may carry the forum's
    // address further in. That is allowed; a request to the forum itself is not.
    for (const QString& url : h.server.requests()) {
        EXPECT_FALSE(url.startsWith(QStringLiteral("http://bbs.tianya.cn"))) << url.toStdString();
    }
}

TEST(AddressBar, WhenTheForumDoesNotAnswerTheWindowOffersTheArchive)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        PaneHarness h;
        ArchiveFixture archive(h.server);
        const LaterThread thread = archivedThread(archive);
        h.prompts.answers.enqueue(yes);
        QSignalSpy finished(&h.downloads, &DownloadDisplay::finished);

        h.download(thread.address(1));
        if (yes) {
            // Yes starts a second run, from the archive, so a second signal is due. It may have
            // come before download() returned, and wait() would then sit out its whole time, so
            // the size is looked at first.
            ASSERT_TRUE(finished.size() >= 2 || finished.wait(60000));
        }

        EXPECT_TRUE(h.prompts.answers.isEmpty()); // the question was put
        // Yes brings in both archived pages, 2 × 5 = 10 posts; No leaves the library without a
        // single one.
        EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles")), yes ? 10 : 0);
    }
}
