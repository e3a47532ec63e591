// The download run end to end over real HTTP against the fixture forum.
#include "TestStrings.h"
#include "DownloadHarness.h"
#include "NoNameService.h"

#include <QFile>

#include <functional>

#include <sys/stat.h>

namespace {

// Gives the address on board "free", the board under which threeThread's pages are served, so that
// request lists can be written as bare page ids.
QString page(const QString& id)
{
    return ForumFixture::threadAddress(QStringLiteral("free"), id);
}

QStringList pages(const QStringList& ids)
{
    QStringList addresses;
    for (const QString& id : ids)
        addresses.append(page(id));
    return addresses;
}

// Three pages of four posts, so a full download stores twelve rows and post i of page p lands at
// row p * 4 + i. The counts and row indexes in the tests depend on these sizes.
FixtureThread threeThread()
{
    return FixtureThread::make(QStringLiteral("一个三页的帖子"),
                               {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")},
                               4, 1);
}

} // namespace

// Typing page two fetches that page first, then goes back to the first id it lists. Page 102 is
// therefore requested twice: once to find the thread and once, in its turn, to store its posts.
TEST(DownloadRun, ThreadStartedFromPageTwoIsReadFromItsFirstPage)
{
    DownloadHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);

    EXPECT_TRUE(h.download(thread.address(1)));

    EXPECT_EQ(h.server.requests(), pages(strings({"102", "101", "102", "103"})));
    EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    ASSERT_EQ(h.topicCount(), 1);
    Query topic = h.shell.store().library().query(
        QStringLiteral("SELECT ID, FTitle, FAuthor, Furl FROM tblTopics"));
    EXPECT_EQ(topic.text(1), thread.title);
    EXPECT_EQ(topic.text(2), thread.starter());
    EXPECT_EQ(topic.text(3), thread.address(0));

    // Pages in order, each post's header line and body, nothing from the
    // advertisement blocks or the side table.
    const QStringList stored = h.posts();
    ASSERT_EQ(stored.size(), 12);
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < 4; ++i) {
            // Splits "pageId|header|content" back into its parts. A "|" inside a header would
            // shift the content away from index 2, so the fixture's headers must not contain one.
            const QStringList row = stored.at(p * 4 + i).split(u'|');
            const FixturePost& post = thread.pages.at(p).at(i);
            EXPECT_EQ(row.at(0), thread.pageIds.at(p));
            // The header's text as the page shows it, ideographic spaces kept.
            const QString expected =
                p == 0 && i == 0
                    ? QStringLiteral("作者：%1\u3000发表日期：%2\u3000访问：291\u3000回复：21")
                          .arg(post.author, post.date)
                    : QStringLiteral("作者：%1\u3000回复日期：%2").arg(post.author, post.date);
            EXPECT_EQ(row.at(1), expected);
            EXPECT_TRUE(row.at(2).contains(QStringLiteral("original=\"http://img3.laibafile.cn/p/m/")));
            EXPECT_FALSE(row.at(2).contains(QStringLiteral("广告")));
        }
    }
    // The new starter is selected and clicked, the starter's posts shown.
    EXPECT_EQ(h.reader.treeClicks, 1);
    EXPECT_EQ(h.shell.tree().node(h.shell.tree().selectedIndex()).text, thread.starter());
    // FakeReader writes its bool arguments as 0 or 1, so "|0|0" means that neither showAll nor
    // withStarter was asked for.
    EXPECT_EQ(h.reader.builds, QStringList{QStringLiteral("%1|%2|0|0").arg(topic.integer(0)).arg(thread.starter())});
    EXPECT_EQ(h.viewer.pages.size(), 1);
    EXPECT_EQ(h.shell.mDownloadTitle, thread.title);
    EXPECT_EQ(h.box.text(), thread.address(2));
    EXPECT_FALSE(h.status.progressShown);
}

// The second run finds the stored thread and resumes at the last page that has stored posts. Page
// 101 is fetched for the title and the page list, 102 is skipped, 103 is read again because it may
// have grown, and 104 and 105 are new.
TEST(DownloadRun, UpdateRewritesTheLastStoredPageInPlaceAndAddsNewPages)
{
    DownloadHarness h;
    FixtureThread thread = threeThread();
    h.serve(thread);
    ASSERT_TRUE(h.download(thread.address(0)));
    const QStringList before = h.posts();
    const qint64 firstIdOfLastPage =
        h.count(QStringLiteral("SELECT min(ID) FROM tblArticles WHERE FPosturl = '103'"));

    // Later the last page got two more replies, one post was edited, and two
    // more pages appeared.
    FixtureThread grown = FixtureThread::make(thread.title, {QStringLiteral("101"), QStringLiteral("102"),
                                              QStringLiteral("103")}, 6, 1);
    // The make call gives pages 101 and 102 six posts too, so storing either of them again would
    // show in the counts. Index [2][1] is the second post of page 103.
    grown.pages[2][1].body = QStringLiteral("修改过的内容");
    grown.addPages({QStringLiteral("104"), QStringLiteral("105")}, 3, 1);
    h.serve(grown);
    h.server.clearRequests();
    h.reader.builds.clear();

    EXPECT_TRUE(h.download(thread.address(0)));

    EXPECT_EQ(h.server.requests(), pages(strings({"101", "103", "104", "105"})));
    EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    const QStringList after = h.posts();
    ASSERT_EQ(after.size(), 4 + 4 + 6 + 3 + 3);
    // Pages 101 and 102 untouched; 103 rewritten in place, its first rows
    // keep their ids.
    EXPECT_EQ(after.mid(0, 8), before.mid(0, 8));
    EXPECT_EQ(h.count(QStringLiteral("SELECT min(ID) FROM tblArticles WHERE FPosturl = '103'")),
              firstIdOfLastPage);
    // Rows 0 to 7 belong to 101 and 102 and row 8 opens 103, so row 9 is the post that was edited.
    EXPECT_EQ(after.at(9).split(u'|').at(2), QStringLiteral("修改过的内容"));
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = '103'")), 6);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = '105'")), 3);
    EXPECT_EQ(h.topicCount(), 1);
    EXPECT_EQ(h.reader.treeClicks, 1); // only when the thread was new
    EXPECT_EQ(h.reader.builds.size(), 1);
}

TEST(DownloadRun, PageWhoseAddressPrefixDiffersStopsSilentlyBeforeStoring)
{
    // With a short board name the page id falls inside the first 48
    // characters: page 101 differs from the typed address of page 102.
    DownloadHarness h;
    FixtureThread thread = threeThread();
    // With board "a", 45 characters come before the page id, so 101 and 102 differ at character
    // 48, the last one inside the prefix. With board "free", 48 characters come before the id, and
    // the ids lie outside it.
    thread.board = QStringLiteral("a");
    h.serve(thread);

    EXPECT_FALSE(h.download(thread.address(1)));

    EXPECT_EQ(h.server.requests(), QStringList({thread.address(1), thread.address(0)}));
    EXPECT_TRUE(h.prompts.shown.isEmpty());
    EXPECT_EQ(h.topicCount(), 1); // the thread was found or stored first
    EXPECT_EQ(h.postCount(), 0);
    EXPECT_TRUE(h.viewer.pages.isEmpty());
}

// A page without a list counts as a thread of one page, whose id comes from the typed address: the
// file name 777.shtml gives page id 777.
TEST(DownloadRun, SinglePageWithoutPageListIsReadAsOnePage)
{
    DownloadHarness h;
    FixtureThread thread = FixtureThread::make(QStringLiteral("一页的帖子"), {QStringLiteral("777")}, 3, 2);
    thread.withPageList = false;
    h.serve(thread);

    EXPECT_TRUE(h.download(thread.address(0)));

    EXPECT_EQ(h.server.requests(), QStringList{thread.address(0)});
    EXPECT_TRUE(h.prompts.shown.isEmpty());
    EXPECT_EQ(h.postCount(), 3);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = '777'")), 3);
}

// Unlike a page without a list, one whose list is present but empty ends the run as not shown,
// with neither a message nor a stored thread.
TEST(DownloadRun, EmptyPageListStoresNothingAndRequestsNothingMore)
{
    DownloadHarness h;
    FixtureThread thread = FixtureThread::make(QStringLiteral("空列表"), {QStringLiteral("201")}, 3, 3);
    thread.pageListOverridden = true;
    thread.pageListOverride = QString();
    h.serve(thread);

    EXPECT_FALSE(h.download(thread.address(0)));

    EXPECT_EQ(h.server.requests(), QStringList{thread.address(0)});
    EXPECT_TRUE(h.prompts.shown.isEmpty());
    EXPECT_EQ(h.topicCount(), 0);
    EXPECT_EQ(h.postCount(), 0);
    EXPECT_TRUE(h.run.mFirstPagePending);
}

TEST(DownloadRun, ReadOnlyLibraryIsReportedOnceAndNothingIsStored)
{
    struct Case
    {
        const char* name;
        bool storedBefore;
    };
    for (const Case& c : {Case{"new thread", false}, Case{"update of a stored thread", true}}) {
        SCOPED_TRACE(c.name);
        DownloadHarness h;
        FixtureThread thread = threeThread();
        h.serve(thread);
        if (c.storedBefore) {
            ASSERT_TRUE(h.download(thread.address(0)));
        }
        const qint64 posts = h.postCount();
        thread.addPages({QStringLiteral("104")}, 2, 1);
        h.serve(thread);
        // The file's mode is changed first and the library opened again after it, so that the
        // store opens the file as read-only.
        ASSERT_EQ(::chmod(QFile::encodeName(h.libraryPath).constData(), 0444), 0);
        ASSERT_TRUE(h.shell.store().OpenLibrary(h.libraryPath));
        // Ends the test here if the mode had no effect, for instance where the process may write
        // to the file regardless; the checks below would then not be about a read-only library.
        ASSERT_TRUE(h.shell.store().library().isReadOnly());
        h.prompts.shown.clear();

        EXPECT_FALSE(h.download(thread.address(0)));

        EXPECT_EQ(h.prompts.messages(), QStringList{DownloadRun::kReadOnly});
        EXPECT_EQ(h.prompts.shown.value(0).title, Shell::kSystemTitle);
        EXPECT_EQ(h.topicCount(), c.storedBefore ? 1 : 0);
        EXPECT_EQ(h.postCount(), posts);
        ::chmod(QFile::encodeName(h.libraryPath).constData(), 0644);
    }
}

// A post is not lost over its header: the long one is reported and its row stored with a null
// title, while the other two posts keep theirs.
TEST(DownloadRun, HeaderLongerThan255CharactersIsReportedAndStoredWithoutHeader)
{
    DownloadHarness h;
    FixtureThread thread = FixtureThread::make(QStringLiteral("长名字"), {QStringLiteral("301")}, 3, 4);
    thread.withPageList = false;
    thread.pages[0][1].author = QString(260, QChar(u'长'));
    h.serve(thread);

    EXPECT_TRUE(h.download(thread.address(0)));

    const QStringList messages = h.prompts.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("sd-3163-"))) << messages.at(0).toStdString();
    EXPECT_EQ(h.postCount(), 3);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPostTitle IS NULL")), 1);
}

// The copy has another title, so it becomes a second thread, but its headers match rows that
// belong to the first. The duplicate check thus reaches across threads: topics go from 1 to 2 and
// posts stay at 12.
TEST(DownloadRun, DuplicateHeadersAreSkippedWithoutMessage)
{
    // A second thread whose posts are all in the library already (copied
    // under another title).
    DownloadHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    ASSERT_TRUE(h.download(thread.address(0)));
    FixtureThread copy = thread;
    copy.title = QStringLiteral("转载：一个三页的帖子");
    copy.board = QStringLiteral("copy");
    h.serve(copy);

    EXPECT_TRUE(h.download(copy.address(0)));

    EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    EXPECT_EQ(h.topicCount(), 2);
    EXPECT_EQ(h.postCount(), 12);
}

// A failed load gives one message with the page's address and the reason. Posts stored before the
// failure stay, and the thread is not shown.
TEST(DownloadRun, FailedPageLoadStopsTheRunWithItsAddressAndReason)
{
    struct Case
    {
        const char* name;
        FixtureServer::Response response;
        const char* reason;
        int failingPage; // 0: the first request
    };
    FixtureServer::Response notFound;
    notFound.status = 404;
    notFound.body = "<html><body><h1>『错误』 Not Found</h1></body></html>";
    FixtureServer::Response serverError;
    serverError.status = 500;
    serverError.body = "<html><body>oops</body></html>";
    FixtureServer::Response picture;
    picture.contentType = "image/png";
    picture.body = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'x');
    FixtureServer::Response plain;
    plain.noContentType = true;
    plain.body = "just some text";
    FixtureServer::Response hang;
    hang.hang = true;
    const Case cases[] = {
        {"HTTP 404", notFound, "HTTP 404", 0},
        {"HTTP 500 on page 2", serverError, "HTTP 500", 1},
        {"picture", picture, "image/png", 0},
        {"text without type", plain, "不是网页", 0},
        {"time-out", hang, "超时", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadHarness h;
        // The hanging case gets a short limit so that it ends quickly. The others keep the
        // harness's 20000, so that a slow machine does not turn their reason into a time-out.
        h.run.WebBrowser1().setTimeout(c.response.hang ? 300 : 20000);
        const FixtureThread thread = threeThread();
        h.serve(thread);
        h.server.setResponse(thread.address(c.failingPage), c.response);

        EXPECT_FALSE(h.download(thread.address(0)));

        const QStringList messages = h.prompts.messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.at(0).contains(thread.address(c.failingPage))) << messages.at(0).toStdString();
        EXPECT_TRUE(messages.at(0).contains(QString::fromUtf8(c.reason))) << messages.at(0).toStdString();
        EXPECT_EQ(h.prompts.shown.at(0).title, Shell::kSystemTitle);
        // With failingPage 1 the posts of page 101 are already in, 1 * 4 = 4, and so is the
        // thread; with 0 nothing was stored.
        EXPECT_EQ(h.postCount(), c.failingPage * 4);
        EXPECT_EQ(h.topicCount(), c.failingPage > 0 ? 1 : 0);
        EXPECT_TRUE(h.viewer.pages.isEmpty());
    }
}

TEST(DownloadRun, RefusedConnectionIsReported)
{
    DownloadHarness h;
    // Listening and closing again yields a loopback port that was free a moment ago, so that
    // connecting to it is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    // The request has to go straight to that port; through the harness's proxy the fixture server
    // would answer instead.
    h.run.WebBrowser1().setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    // The site's host name stands in the path so that Start accepts the text although the real
    // host is the loopback address.
    const QString address = QStringLiteral("http://127.0.0.1:%1/www.tianya.cn/101.shtml").arg(port);

    EXPECT_FALSE(h.download(address));

    ASSERT_EQ(h.prompts.messages().size(), 1);
    EXPECT_TRUE(h.prompts.messages().at(0).contains(address));
    EXPECT_TRUE(h.prompts.messages().at(0).contains(QStringLiteral("拒绝连接")));
    EXPECT_EQ(h.topicCount(), 0);
}

// The loaded page's address has to equal the one asked for. Text typed without its scheme differs
// from the full address, and the redirect ends on an address with a query added, so both cases
// give the mismatch message. Nothing is stored, although the page itself is a proper thread page.
TEST(DownloadRun, AddressThatNeverCompletesAsAskedEndsWithAMessage)
{
    struct Case
    {
        const char* name;
        bool redirect;
    };
    for (const Case& c : {Case{"typed without scheme", false}, Case{"server redirect", true}}) {
        SCOPED_TRACE(c.name);
        DownloadHarness h;
        const FixtureThread thread = threeThread();
        h.serve(thread);
        QString typed = thread.address(0);
        if (c.redirect) {
            FixtureServer::Response moved;
            moved.status = 302;
            moved.location = (thread.address(0) + QStringLiteral("?from=old")).toLatin1();
            h.server.setResponse(thread.address(0), moved);
            FixtureServer::Response target;
            target.body = ForumFixture::renderPage(thread, 0);
            h.server.setResponse(thread.address(0) + QStringLiteral("?from=old"), target);
        } else {
            typed.remove(QStringLiteral("http://"));
        }

        EXPECT_FALSE(h.download(typed));

        const QStringList messages = h.prompts.messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.at(0).contains(QStringLiteral("不一致"))) << messages.at(0).toStdString();
        EXPECT_LE(h.server.requests().size(), 4);
        EXPECT_EQ(h.postCount(), 0);
    }
}

// Start refuses such text at once, before any request, so the results are checked right after the
// call without waiting for runStopped.
TEST(DownloadRun, StartChecksTheAddressAndResetsThePageIndex)
{
    struct Case
    {
        const char* name;
        QString text;
        QString message;
    };
    const Case cases[] = {
        {"empty", QString(), DownloadRun::kAskForAddress},
        {"capital WWW", QStringLiteral("http://WWW.tianya.cn/publicforum/content/free/1/1.shtml"),
         DownloadRun::kBadAddress},
        {"no www", QStringLiteral("http://tianya.cn/1.shtml"), DownloadRun::kBadAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadHarness h;
        // Plays a leftover index from an earlier run; a refused press has to set it back to 0 as
        // well.
        h.run.mPageIndex = 3;
        h.box.setText(c.text);
        h.run.Start();
        EXPECT_EQ(h.prompts.messages(), QStringList{c.message});
        EXPECT_EQ(h.prompts.shown.value(0).title, Shell::kSystemTitle);
        EXPECT_EQ(h.run.mPageIndex, 0);
        EXPECT_EQ(h.box.focusCount, 1);
        EXPECT_FALSE(h.run.WebBrowser1().Busy());
        EXPECT_EQ(h.shell.mThreadAddress, QStringLiteral("default.html"));
    }
}

// The key is passed by reference, and setting it to 0 swallows it. The empty box lets Enter be
// seen through Start's message without any loading, while 'a' leaves both the key and the prompts
// untouched.
TEST(DownloadRun, EnterStartsAndIsSwallowedOtherKeysPass)
{
    DownloadHarness h;
    h.box.setText(QString());
    int key = 'a';
    h.run.txtFind_KeyPress(key);
    EXPECT_EQ(key, 'a');
    EXPECT_TRUE(h.prompts.shown.isEmpty());
    key = 13;
    h.run.txtFind_KeyPress(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(h.prompts.messages(), QStringList{DownloadRun::kAskForAddress});
}

// The first click empties the box whatever it holds, even a usable address. It also leaves the tag
// empty, and the second click then keeps the typed text.
TEST(DownloadRun, FirstClickInTheBoxClearsTheHintOnly)
{
    DownloadHarness h;
    h.box.setText(QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/1.shtml"));
    h.run.txtFind_Click(); // filled by a list selection before the first click
    EXPECT_EQ(h.box.text(), QString());
    EXPECT_EQ(h.box.tag(), QString());
    h.box.setText(QStringLiteral("typed"));
    h.run.txtFind_Click();
    EXPECT_EQ(h.box.text(), QStringLiteral("typed"));
}

// The thread is recognised by its title, though board and page ids differ. Neither new id matches
// the last stored page, 103, so no further page is read: after one request the stored thread is
// shown and its twelve posts stay.
TEST(DownloadRun, StoredThreadWhosePageIsGoneIsShownWithoutDownloading)
{
    DownloadHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    ASSERT_TRUE(h.download(thread.address(0)));
    // The same title now lists other pages.
    FixtureThread other = FixtureThread::make(thread.title, {QStringLiteral("501"), QStringLiteral("502")}, 2, 9);
    other.board = QStringLiteral("other");
    h.serve(other);
    h.server.clearRequests();

    EXPECT_TRUE(h.download(other.address(0)));

    EXPECT_EQ(h.server.requests(), QStringList{other.address(0)});
    EXPECT_EQ(h.run.mPageIndex, 4); // one past the last index, then one more
    EXPECT_EQ(h.postCount(), 12);
}

TEST(DownloadRun, ProgressEventsDriveTheBarAndPanelTwo)
{
    DownloadHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    QSignalSpy progress(&h.run.WebBrowser1(), &PageLoader::ProgressChange);
    ASSERT_TRUE(h.download(thread.address(0)));
    ASSERT_FALSE(progress.isEmpty());
    const QList<QVariant> last = progress.constLast();
    // In the last event progress equals maximum, so the bar ends full. The maximum checked next is
    // the byte size of page 103, the last page loaded.
    EXPECT_EQ(last.at(0).toLongLong(), last.at(1).toLongLong());
    EXPECT_EQ(h.status.progressMaximum, int(ForumFixture::renderPage(thread, 2).size()));
    // SavePagePosts leaves the last header in panel 1 and the last block in
    // panel 2.
    const FixturePost& lastPost = thread.pages.at(2).constLast();
    EXPECT_EQ(h.status.panel1, QStringLiteral("作者：%1\u3000回复日期：%2").arg(lastPost.author, lastPost.date));
    EXPECT_EQ(h.status.panel2, QStringLiteral("天涯社区 版权所有"));
}

// Start resets the page index even when it refuses the empty box, while the load of 102 goes on.
// Once 102 has arrived, paging begins again at 101, and posts already stored are not added twice,
// which leaves twelve.
TEST(DownloadRun, RefusedPressDuringARunRestartsPagingFromTheFirstPage)
{
    DownloadHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    // While page 102 is being fetched the user presses the button with an
    // empty box.
    h.server.clearResponses();
    // Page 102 is asked for twice. Without this flag the press would be repeated at the second
    // request too, and the run would go round without end.
    bool pressed = false;
    h.server.setHandler([&](const QString& url) {
        // Takes the id out of the file name: an address ending in /102.shtml gives "102.shtml",
        // then "102", which is index 1 in pageIds.
        const int page = int(thread.pageIds.indexOf(url.section(u'/', -1).section(u'.', 0, 0)));
        if (page == 1 && !pressed) {
            pressed = true;
            h.box.setText(QString());
            h.run.Start();
        }
        FixtureServer::Response response;
        response.body = ForumFixture::renderPage(thread, page);
        return response;
    });

    EXPECT_TRUE(h.download(thread.address(0)));

    EXPECT_EQ(h.prompts.messages(), QStringList{DownloadRun::kAskForAddress});
    EXPECT_EQ(h.server.requests(), pages(strings({"101", "102", "101", "102", "103"})));
    EXPECT_EQ(h.postCount(), 12);
}

// Each case spoils one part of the first page. Without a starter table the thread is already
// stored when the run stops, and no message is shown; an empty title or a missing heading stops it
// with a message before anything is stored.
TEST(DownloadRun, FirstPageFailuresFollowTheHandlersTable)
{
    struct Case
    {
        const char* name;
        std::function<void(FixtureThread&)> change;
        QString message; // start of the one message; empty for none
        qint64 topics;
    };
    const Case cases[] = {
        {"no starter table", [](FixtureThread& t) { t.withFirstAuthor = false; }, QString(), 1},
        {"empty title", [](FixtureThread& t) { t.title = QString(); }, QStringLiteral("dc-3315--"), 0},
        {"no heading", [](FixtureThread& t) { t.withHeading = false; },
         QStringLiteral("网页 http://www.tianya.cn/publicforum/content/free/1/101.shtml 不是天涯帖子页面"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadHarness h;
        FixtureThread thread = threeThread();
        c.change(thread);
        h.serve(thread);

        EXPECT_FALSE(h.download(thread.address(0)));

        const QStringList messages = h.prompts.messages();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.at(0).startsWith(c.message)) << messages.at(0).toStdString();
        }
        EXPECT_EQ(h.topicCount(), c.topics);
        EXPECT_EQ(h.postCount(), 0);
        EXPECT_EQ(h.server.requests(), QStringList{thread.address(0)});
    }
}

TEST(DownloadRun, TitleLongerThan255CharactersIsStoredCutWithOneNotice)
{
    DownloadHarness h;
    FixtureThread thread = threeThread();
    // The last character takes two UTF-16 units, so the title is 301 units long. The cut drops it
    // together with 44 others and leaves 255.
    thread.title = QStringLiteral("题").repeated(299) + QStringLiteral("𠀀"); // 300 characters
    h.serve(thread);

    EXPECT_TRUE(h.download(thread.address(0)));

    const QString cut = QStringLiteral("题").repeated(255);
    ASSERT_EQ(h.prompts.messages().size(), 1);
    EXPECT_TRUE(h.prompts.messages().at(0).contains(QStringLiteral("255")));
    EXPECT_TRUE(h.prompts.messages().at(0).contains(cut));
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblTopics WHERE FTitle = ?"), {cut}), 1);
    EXPECT_EQ(h.topicCount(), 1);
    EXPECT_EQ(h.postCount(), 12);
}

// The limit counts characters, not UTF-16 units: 254 plus the one outside the plane make 255
// characters in 256 units. That much is kept whole, and the ten characters after it are dropped.
TEST(DownloadRun, CutTitleNeverSplitsACharacterOutsideTheBasicPlane)
{
    DownloadHarness h;
    FixtureThread thread = threeThread();
    // 254 characters, then one that takes two UTF-16 units, then more.
    thread.title = QStringLiteral("题").repeated(254) + QStringLiteral("𠀀") + QStringLiteral("尾").repeated(10);
    h.serve(thread);

    EXPECT_TRUE(h.download(thread.address(0)));

    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblTopics WHERE FTitle = ?"),
                      {QStringLiteral("题").repeated(254) + QStringLiteral("𠀀")}),
              1);
}

TEST(DownloadRun, ThreadWithoutStarterIsStoredWithoutOneAndTheTreeRefilled)
{
    DownloadHarness h;
    FixtureThread thread = threeThread();
    thread.withFirstAuthor = false;
    h.serve(thread);
    EXPECT_FALSE(h.download(thread.address(0)));
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblTopics WHERE FAuthor IS NULL")), 1);
    EXPECT_EQ(h.shell.tree().nodeCount(), 2); // the root and the thread's empty starter
    EXPECT_EQ(h.reader.treeClicks, 0);
    // The thread has three pages, but the run still holds just the id 101, so it stopped before
    // the page list was taken over.
    EXPECT_EQ(h.run.mPageIds, QStringList{QStringLiteral("101")});
}

TEST(DownloadRun, FailedNameLookUpIsReported)
{
    DownloadHarness h;
    NoNameServiceManager manager;
    h.run.WebBrowser1().useNetworkAccessManager(&manager);
    const QString address = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("1"));

    EXPECT_FALSE(h.download(address));

    ASSERT_EQ(h.prompts.messages().size(), 1);
    EXPECT_TRUE(h.prompts.messages().at(0).contains(address));
    EXPECT_TRUE(h.prompts.messages().at(0).contains(QStringLiteral("域名无法解析")));
    EXPECT_EQ(h.topicCount(), 0);
}

// The run ends early in two ways, after a message and silently, and the progress display has to be
// put away in both.
TEST(DownloadRun, ARunThatStoppedEarlyLeavesNoProgressBehind)
{
    const std::pair<const char*, std::function<void(FixtureThread&)>> cases[] = {
        {"not a thread", [](FixtureThread& t) { t.withHeading = false; }},
        {"empty page list",
         [](FixtureThread& t) {
             t.pageListOverridden = true;
             t.pageListOverride = QString();
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        DownloadHarness h;
        FixtureThread thread = threeThread();
        change(thread);
        h.serve(thread);
        EXPECT_FALSE(h.download(thread.address(0)));
        EXPECT_FALSE(h.status.progressShown);
    }
}

// Page ids longer than the library's 50 characters are kept cut to fit, so
// that the thread's posts keep their page and later updates find it.
TEST(DownloadRun, PageIdsLongerThanTheFieldAreStoredCutAndFoundAgain)
{
    // The ids are 55 characters long and differ in their first one, so they are still distinct
    // after the cut to 50.
    DownloadHarness h;
    const QString first = QStringLiteral("1") + QString(54, u'0');
    const QString second = QStringLiteral("2") + QString(54, u'0');
    FixtureThread thread = FixtureThread::make(QStringLiteral("长页号"), {first, second}, 3, 61);
    h.serve(thread);
    ASSERT_TRUE(h.download(thread.address(0)));
    EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    const QString storedFirst = first.left(50);
    const QString storedSecond = second.left(50);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = ?"), {storedFirst}), 3);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = ?"), {storedSecond}), 3);

    FixtureThread grown = thread;
    // One more reply on page two raises its rows from 3 to 4 and the total from 6 to 7; the posts
    // stored before are not added again.
    grown.pages[1].append({QStringLiteral("网友Z"), QStringLiteral("2011-06-01 10:00:00"), QStringLiteral("新回复")});
    h.serve(grown);
    h.server.clearRequests();
    EXPECT_TRUE(h.download(thread.address(0)));
    EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    // The update went straight to the last stored page and added its reply.
    EXPECT_EQ(h.server.requests(), QStringList({thread.address(0), thread.address(1)}));
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = ?"), {storedSecond}), 4);
    EXPECT_EQ(h.postCount(), 7);
}

// A thread of more than 32,767 pages: the update resumes at its last stored
// page wherever it lies in the page list.
TEST(DownloadRun, PageListsLongerThan32767IdsResumeAtTheirLastStoredPage)
{
    DownloadHarness h;
    // Just two pages are made, 1 and 40000, because the run should request no others; the long
    // list is put in through the override.
    FixtureThread thread = FixtureThread::make(QStringLiteral("很长很长的帖子"),
                                               {QStringLiteral("1"), QStringLiteral("40000")}, 3, 62);
    QString list;
    // The list ends in a comma, so it splits into 40001 pieces with the last one empty. Id 40000
    // sits at index 39999, beyond 32767.
    for (int id = 1; id <= 40000; ++id)
        list += QString::number(id) + QLatin1Char(',');
    thread.pageListOverridden = true;
    thread.pageListOverride = list;
    h.serve(thread);
    // Stored earlier: the thread and one post of its last page.
    Database& db = h.shell.store().library();
    db.execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl) VALUES (?, ?, ?)"),
               {thread.title, thread.starter(), thread.address(0)});
    // The topic's id is read while the arguments are built, before this insert runs, so
    // lastInsertId still names the row just put into tblTopics.
    db.execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, FPosturl) "
                              "VALUES ('作者：旧\u3000回复日期：2011', 'old', ?, '40000')"),
               {db.lastInsertId()});

    EXPECT_TRUE(h.download(thread.address(0)));

    EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    EXPECT_EQ(h.server.requests(), QStringList({thread.address(0), thread.address(1)}));
    // The old row is rewritten in place and two are added, which makes three rows and not four.
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = '40000'")), 3);
}

// The download helper is not used because the library has to be closed between Start and the wait.
// The spy is made before Start so that no signal is missed.
TEST(DownloadRun, ALibraryClosedWhileAPageLoadsEndsTheRunWithOneMessage)
{
    DownloadHarness h;
    FixtureThread thread = threeThread();
    h.serve(thread);
    h.server.setLatency(200);
    QSignalSpy stopped(&h.run, &DownloadRun::runStopped);
    h.box.setText(thread.address(0));
    h.run.Start();
    h.shell.store().CloseLibrary();
    h.shell.mDbOpen = false;

    ASSERT_TRUE(stopped.wait(60000));
    EXPECT_FALSE(stopped.constFirst().constFirst().toBool());
    EXPECT_EQ(h.prompts.messages(), QStringList{Shell::kNoLibraryMessage});
    EXPECT_FALSE(h.status.progressShown);
    EXPECT_EQ(h.server.requests(), QStringList{thread.address(0)});
}
