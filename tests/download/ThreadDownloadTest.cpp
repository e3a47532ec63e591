// The download job end to end over real HTTP against the fixture forum.
#include "DownloadHarness.h"
#include "FailingResponses.h"
#include "NoNameService.h"
#include "TestStrings.h"

#include <QFile>
#include <QTcpServer>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

namespace {

using Status = DownloadResult::Status;

// Expected addresses are built on the board "free", so they match a fixture thread only while its
// board is left as it was made. Tests that change the board compare with thread.address() instead.
QString page(const QString& id)
{
    return ForumFixture::threadAddress(QStringLiteral("free"), id);
}

// Order and repeats are kept, because an expected list may name a page twice: "102", "101", "102",
// "103" is a run that came back to page 102.
QStringList pages(const QStringList& ids)
{
    QStringList addresses;
    for (const QString& id : ids)
        addresses.append(page(id));
    return addresses;
}

// Three pages of four posts. The totals in the tests (12 posts, 4 for a page) and the page
// positions (101 is index 0, 103 is index 2) rest on these numbers. Each call returns a thread of
// its own, so a test may change it freely.
FixtureThread threeThread()
{
    return FixtureThread::make(
        QStringLiteral("一个三页的帖子"),
        {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}, 4, 1);
}

// GoogleTest's messages are streamed as std::string, which keeps the Chinese text readable as
// UTF-8 in a failure.
std::string text(const DownloadResult& result)
{
    return result.message.toStdString();
}

// Works on its own copy, so the caller's list keeps its order. Repeats survive the sort, so a page
// asked for twice where once was expected still makes the comparison fail.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// The addresses the server was asked for: in this order when pages are
// fetched one at a time; pages fetched at once reach the server in any order.
void expectRequests(DownloadHarness& h, const QStringList& expected)
{
    if (h.options.pagesAtOnce == 1)
        EXPECT_EQ(h.server.requests(), expected);
    else
        EXPECT_EQ(sorted(h.server.requests()), sorted(expected));
}

// Pages fetched one at a time, and several at once.
constexpr int kPagesAtOnce[] = {1, 4};

} // namespace

// The run begins at page 102, goes back to 101 and then walks the list in order. Page 102 is
// therefore asked for twice, yet stored once: the first visit adds no posts, which the stored
// pages 0, 1, 2 and the 12 new posts show.
TEST(ThreadDownload, ThreadStartedFromPageTwoIsReadFromItsFirstPage)
{
    for (const int atOnce : kPagesAtOnce) {
        SCOPED_TRACE(atOnce);
        DownloadHarness h;
        h.options.pagesAtOnce = atOnce;
        const FixtureThread thread = threeThread();
        h.serve(thread);

        const DownloadResult result = h.download(thread.address(1));

        EXPECT_EQ(result.status, Status::Done) << text(result);
        EXPECT_TRUE(result.message.isEmpty());
        EXPECT_TRUE(h.warnings.isEmpty());
        expectRequests(h, pages(strings({"102", "101", "102", "103"})));
        // Each page is shown as opened in page order, as it is asked for.
        EXPECT_EQ(h.opened, pages(strings({"102", "101", "102", "103"})));
        ASSERT_EQ(h.topicCount(), 1);
        // Read by position below: 0 is the ID, 1 the title, 2 the starter, 3 the address. The
        // address has to be that of page 101 although the run was given page 102.
        Query topic = h.library->database().query(
            QStringLiteral("SELECT ID, FTitle, FAuthor, Furl FROM tblTopics"));
        EXPECT_EQ(topic.text(1), thread.title);
        EXPECT_EQ(topic.text(2), thread.starter());
        EXPECT_EQ(topic.text(3), thread.address(0));
        EXPECT_EQ(result.threadId, topic.integer(0));
        EXPECT_EQ(result.newPosts, 12);
        ASSERT_EQ(h.known.size(), 1);
        EXPECT_EQ(h.known.at(0).threadId, result.threadId);
        EXPECT_EQ(h.known.at(0).title, thread.title);
        EXPECT_EQ(h.known.at(0).starter, thread.starter());
        EXPECT_TRUE(h.known.at(0).isNew);
        // Page indexes count from 0 and follow the page order, also when four pages are fetched at
        // once and may arrive in another order.
        EXPECT_EQ(h.storedPages, QList<int>({0, 1, 2}));

        // Pages in order, each post's header line and body, nothing from the
        // advertisement blocks or the side table.
        const QStringList stored = h.posts();
        ASSERT_EQ(stored.size(), 12);
        // The rows lie page after page, so post i of page p is row p * 4 + i: the second post of
        // page 103 (p = 2, i = 1) is row 9.
        for (int p = 0; p < 3; ++p) {
            for (int i = 0; i < 4; ++i) {
                // A row joins page id, header line and body with "|", in that order. A "|" inside
                // the fixture's own header or body would shift or cut the fields compared here.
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
                EXPECT_TRUE(
                    row.at(2).contains(QStringLiteral("original=\"http://img3.laibafile.cn/p/m/")));
                EXPECT_FALSE(row.at(2).contains(QStringLiteral("广告")));
            }
        }
    }
}

// An update reads the first page for the current list, then resumes at the last page it has
// stored, here 103, since that page may have grown. Page 102 is not asked for again, and 101 is
// read but its stored posts stay as they were.
TEST(ThreadDownload, UpdateRewritesTheLastStoredPageInPlaceAndAddsNewPages)
{
    for (const int atOnce : kPagesAtOnce) {
        SCOPED_TRACE(atOnce);
        DownloadHarness h;
        h.options.pagesAtOnce = atOnce;
        FixtureThread thread = threeThread();
        h.serve(thread);
        ASSERT_EQ(h.download(thread.address(0)).status, Status::Done);
        const QStringList before = h.posts();
        // Kept to tell a rewrite in place from a delete followed by new rows: fresh rows would get
        // other ids, and the smallest id of page 103 would change.
        const qint64 firstIdOfLastPage =
            h.count(QStringLiteral("SELECT min(ID) FROM tblArticles WHERE FPosturl = '103'"));

        // Later the last page got two more replies, one post was edited, and two
        // more pages appeared.
        FixtureThread grown = FixtureThread::make(
            thread.title, {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}, 6,
            1);
        // Just the body changes, the header stays. The post is therefore the same one with new
        // text and does not count as new.
        grown.pages[2][1].body = QStringLiteral("修改过的内容");
        grown.addPages({QStringLiteral("104"), QStringLiteral("105")}, 3, 1);
        h.serve(grown);
        // Without this the requests of the first download would still be in the list compared
        // below.
        h.server.clearRequests();

        const DownloadResult result = h.download(thread.address(0));

        EXPECT_EQ(result.status, Status::Done) << text(result);
        // Two replies added to page 103 (from 4 to 6), then three posts on each of the pages 104
        // and 105: 8 in all. The edited post is not among them.
        EXPECT_EQ(result.newPosts, 2 + 3 + 3);
        expectRequests(h, pages(strings({"101", "103", "104", "105"})));
        // One entry although the thread was downloaded twice: the harness holds the report of the
        // latest run, which now says the thread is not new.
        ASSERT_EQ(h.known.size(), 1);
        EXPECT_FALSE(h.known.at(0).isNew);
        EXPECT_EQ(h.known.at(0).starter, thread.starter());
        const QStringList after = h.posts();
        // The grown fixture has six posts on pages 101 and 102 as well, but these keep their four
        // stored rows, which makes 20 and not 24.
        ASSERT_EQ(after.size(), 4 + 4 + 6 + 3 + 3);
        // Pages 101 and 102 untouched; 103 rewritten in place, its first rows
        // keep their ids.
        EXPECT_EQ(after.mid(0, 8), before.mid(0, 8));
        EXPECT_EQ(h.count(QStringLiteral("SELECT min(ID) FROM tblArticles WHERE FPosturl = '103'")),
                  firstIdOfLastPage);
        // Pages 101 and 102 fill rows 0 to 7, so row 9 is the second post of page 103, the one
        // edited above.
        EXPECT_EQ(after.at(9).split(u'|').at(2), QStringLiteral("修改过的内容"));
        EXPECT_EQ(
            h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = '103'")), 6);
        EXPECT_EQ(
            h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = '105'")), 3);
        EXPECT_EQ(h.topicCount(), 1);
    }
}

TEST(ThreadDownload, PageWhoseAddressPrefixDiffersStopsSilentlyBeforeStoring)
{
    // With a short board name the page id falls inside the first 48
    // characters: page 101 differs from the typed address of page 102.
    DownloadHarness h;
    FixtureThread thread = threeThread();
    thread.board = QStringLiteral("a");
    h.serve(thread);

    const DownloadResult result = h.download(thread.address(1));

    // The window stays silent; the result still names the page, for the
    // reports of every thread and of the companion.
    EXPECT_EQ(result.status, Status::Stopped);
    EXPECT_TRUE(result.message.contains(thread.address(0))) << text(result);
    // The typed page 102 is accepted and leads to the first page. It is page 101 that no longer
    // matches, so nothing after it is asked for.
    EXPECT_EQ(h.server.requests(), QStringList({thread.address(1), thread.address(0)}));
    EXPECT_EQ(h.topicCount(), 1); // the thread was found or stored first
    EXPECT_EQ(h.postCount(), 0);
}

// Without usable page ids in a list, the page that was asked for is the whole thread: one request,
// and its posts are stored under the id found in its address, 777.
TEST(ThreadDownload, PageWithoutAListOrWithAnEmptyOneIsReadAsOnePage)
{
    struct Case
    {
        const char* name;
        std::function<void(FixtureThread&)> change;
    };
    const Case cases[] = {
        {"no page list", [](FixtureThread& t) { t.withPageList = false; }},
        {"empty page list",
         [](FixtureThread& t) {
             t.pageListOverridden = true;
             t.pageListOverride = QString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadHarness h;
        FixtureThread thread =
            FixtureThread::make(QStringLiteral("一页的帖子"), {QStringLiteral("777")}, 3, 2);
        // The change has to come before serve(), which hands the server the pages of the thread as
        // it is then.
        c.change(thread);
        h.serve(thread);

        const DownloadResult result = h.download(thread.address(0));

        EXPECT_EQ(result.status, Status::Done) << text(result);
        EXPECT_EQ(h.server.requests(), QStringList{thread.address(0)});
        EXPECT_EQ(h.postCount(), 3);
        EXPECT_EQ(
            h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = '777'")), 3);
    }
}

// The library is checked for being writable whether the thread is new or already stored. Both
// cases must end with the same message and with the same topics and posts as before.
TEST(ThreadDownload, ReadOnlyLibraryIsReportedOnceAndNothingIsStored)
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
        // The update case needs the thread in the library, so it is downloaded while the file can
        // still be written.
        if (c.storedBefore) {
            ASSERT_EQ(h.download(thread.address(0)).status, Status::Done);
        }
        const qint64 posts = h.postCount();
        // A fourth page gives the update something it would have to store. Otherwise unchanged
        // counts would prove little.
        thread.addPages({QStringLiteral("104")}, 2, 1);
        h.serve(thread);
        ASSERT_EQ(::chmod(QFile::encodeName(h.libraryPath).constData(), 0444), 0);
        // The library is opened again after the change of mode, because a file that is already
        // open for writing stays writable.
        h.reopen();
        ASSERT_TRUE(h.library->isReadOnly());

        const DownloadResult result = h.download(thread.address(0));

        EXPECT_EQ(result.status, Status::Failed);
        // The whole message is compared, so no page address or second reason may be added to it.
        EXPECT_EQ(result.message, ThreadDownload::readOnlyText());
        EXPECT_EQ(h.topicCount(), c.storedBefore ? 1 : 0);
        EXPECT_EQ(h.postCount(), posts);
        ::chmod(QFile::encodeName(h.libraryPath).constData(), 0644);
    }
}

TEST(ThreadDownload, HeaderLongerThan255CharactersIsStoredCutWithoutMessage)
{
    DownloadHarness h;
    FixtureThread thread =
        FixtureThread::make(QStringLiteral("长名字"), {QStringLiteral("301")}, 3, 4);
    thread.withPageList = false;
    // A name of 260 characters makes the header line too long on its own, before the reply date is
    // even reached.
    thread.pages[0][1].author = QString(260, QChar(u'长'));
    h.serve(thread);

    const DownloadResult result = h.download(thread.address(0));

    EXPECT_EQ(result.status, Status::Done) << text(result);
    // Unlike a title that is cut, a cut header gives no warning.
    EXPECT_TRUE(h.warnings.isEmpty());
    EXPECT_EQ(h.postCount(), 3);
    // The mark before the name takes 3 of the 255 characters, which leaves 252 for the name: 3 +
    // 252 = 255. The rest of the name and the date are lost.
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPostTitle = ?"),
                      {QStringLiteral("作者：") + QString(252, QChar(u'长'))}),
              1);
}

TEST(ThreadDownload, ACopyInAnotherBoardKeepsPostsOfItsOwn)
{
    // A second thread whose posts are all in the library already (copied
    // under another title into another board) is a thread with posts of
    // its own: headers are told apart within a thread only.
    DownloadHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    ASSERT_EQ(h.download(thread.address(0)).status, Status::Done);
    FixtureThread copy = thread;
    copy.title = QStringLiteral("转载：一个三页的帖子");
    // Four letters like "free", so the first 48 characters of the addresses still end before the
    // page id and the pages of the copy pass the comparison of prefixes.
    copy.board = QStringLiteral("copy");
    h.serve(copy);

    const DownloadResult result = h.download(copy.address(0));

    EXPECT_EQ(result.status, Status::Done) << text(result);
    // All twelve headers are in the library already, under the first thread. Were they compared
    // across threads, this would be 0.
    EXPECT_EQ(result.newPosts, 12);
    EXPECT_EQ(h.topicCount(), 2);
    EXPECT_EQ(h.postCount(), 24);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE TopicID = ?"),
                      {result.threadId}),
              12);
}

// A failure at the first page leaves the library empty, and the run tries the later site before it
// gives up. A failure at a later page keeps the pages stored so far and lists the missing ones.
TEST(ThreadDownload, FailedPageLoadStopsTheRunWithItsAddressAndReason)
{
    struct Case
    {
        const char* name;
        FixtureServer::Response response;
        const char* reason;
        int failingPage; // 0: the first request
    };
    FixtureServer::Response serverError;
    serverError.status = 500;
    serverError.body = "<html><body>oops</body></html>";
    FixtureServer::Response plain;
    plain.noContentType = true;
    plain.body = "just some text";
    const Case cases[] = {
        {"HTTP 404", FailingResponses::notFound(), "HTTP 404", 0},
        {"HTTP 500 on page 2", serverError, "HTTP 500", 1},
        {"picture", FailingResponses::picture(), "image/png", 0},
        {"text without type", plain, "不是网页", 0},
        {"time-out", FailingResponses::silence(), "超时", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadHarness h;
        // The silent server has to run into the time-out, so that case gets a short one. The
        // others get 20 seconds, so that a slow machine does not turn their failure into a
        // time-out.
        h.options.timeoutMs = c.response.hang ? 300 : 20000;
        const FixtureThread thread = threeThread();
        h.serve(thread);
        // Replaces the good response that serve() set for this one page and leaves the other pages
        // in order.
        h.server.setResponse(thread.address(c.failingPage), c.response);

        const DownloadResult result = h.download(thread.address(0));

        EXPECT_EQ(result.status, Status::Failed);
        EXPECT_TRUE(result.message.startsWith(
            QStringLiteral("网页 %1 无法下载：").arg(thread.address(c.failingPage))))
            << text(result);
        // The old address that fails at once is tried at the later site,
        // with one line saying so, and the message tells both.
        const QString later = QStringLiteral("http://bbs.tianya.cn/post-free-101-1.shtml");
        // One notice for a failing first page, none for a later one: the change to the later site
        // is tried for the first page only.
        ASSERT_EQ(h.notices.size(), c.failingPage > 0 ? 0 : 1);
        if (c.failingPage == 0) {
            EXPECT_TRUE(h.notices.at(0).contains(thread.address(0)));
            EXPECT_TRUE(h.notices.at(0).contains(QString::fromUtf8(c.reason)))
                << h.notices.at(0).toStdString();
            EXPECT_TRUE(result.message.contains(later)) << text(result);
        }
        // A page that fails after the first names the pages left unstored.
        EXPECT_TRUE(result.message.endsWith(c.failingPage > 0
                                                ? QStringLiteral("。下载已停止。第2页至第3页没有下载。")
                                                : QStringLiteral("。下载已停止。")))
            << text(result);
        EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.reason))) << text(result);
        // failingPage is an index from 0 and so equals the number of pages stored before it. Index
        // 1 leaves one page with 4 posts, index 0 leaves none.
        EXPECT_EQ(h.postCount(), c.failingPage * 4);
        EXPECT_EQ(h.topicCount(), c.failingPage > 0 ? 1 : 0);
        EXPECT_EQ(result.pagesStored, c.failingPage);
        // Missing pages are numbered from 1, as in the message: a failure at index 1 of three
        // pages leaves the pages 2 and 3.
        EXPECT_EQ(result.missingPages, c.failingPage > 0 ? QList<int>({2, 3}) : QList<int>());
    }
}

TEST(ThreadDownload, RefusedConnectionIsReported)
{
    DownloadHarness h;
    QTcpServer closed;
    // Port 0 lets the system choose a free port. Once the listener is closed nothing answers
    // there, so a connection to it is refused at once instead of timing out.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    // The connection must be made directly to the closed port. Through a proxy it would be the
    // proxy that answers.
    h.options.proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    // The address carries "www" in its path because an address without it is refused before any
    // connection is tried. The host itself is a bare number.
    const QString address = QStringLiteral("http://127.0.0.1:%1/www.tianya.cn/101.shtml").arg(port);

    const DownloadResult result = h.download(address);

    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_TRUE(result.message.contains(address)) << text(result);
    EXPECT_TRUE(result.message.contains(QStringLiteral("拒绝连接"))) << text(result);
    EXPECT_EQ(h.topicCount(), 0);
}

// The address the page finally loads from never equals the address that was asked for, so the run
// must give up with a message instead of loading the page again and again.
TEST(ThreadDownload, AddressThatNeverCompletesAsAskedEndsWithAMessage)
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
            // The target differs from the asked address by its query alone. It serves a complete,
            // valid page, so the address is the only thing that can make this case fail.
            moved.location = (thread.address(0) + QStringLiteral("?from=old")).toLatin1();
            h.server.setResponse(thread.address(0), moved);
            FixtureServer::Response target;
            target.body = ForumFixture::renderPage(thread, 0);
            h.server.setResponse(thread.address(0) + QStringLiteral("?from=old"), target);
        } else {
            typed.remove(QStringLiteral("http://"));
        }

        const DownloadResult result = h.download(typed);

        EXPECT_EQ(result.status, Status::Failed);
        EXPECT_TRUE(result.message.contains(QStringLiteral("不一致"))) << text(result);
        // A bound, not an exact count: it allows a few attempts and fails if the run keeps
        // repeating its request.
        EXPECT_LE(h.server.requests().size(), 4);
        EXPECT_EQ(h.postCount(), 0);
    }
}

TEST(ThreadDownload, AddressesWithoutWwwOrEmptyAreRefusedBeforeAnything)
{
    const std::pair<QString, QString> cases[] = {
        {QString(), ThreadDownload::askForAddressText()},
        {QStringLiteral("http://WWW.tianya.cn/publicforum/content/free/1/1.shtml"),
         ThreadDownload::badAddressText()},
        {QStringLiteral("http://tianya.cn/1.shtml"), ThreadDownload::badAddressText()},
        {QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/1.shtml"), QString()},
        {QStringLiteral("x www.y"), QString()},
    };
    for (const auto& [address, problem] : cases)
        EXPECT_EQ(ThreadDownload::addressProblem(address), problem) << address.toStdString();
}

// The update looks for its last stored page, 103, in the new list and does not find it. It then
// has no place to resume from, so it ends as done without reading page 502 or touching the stored
// posts.
TEST(ThreadDownload, StoredThreadWhosePageIsGoneIsDoneWithoutDownloading)
{
    DownloadHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);
    ASSERT_EQ(h.download(thread.address(0)).status, Status::Done);
    // The thread's first page now lists other pages after itself.
    FixtureThread other =
        FixtureThread::make(thread.title, {QStringLiteral("101"), QStringLiteral("502")}, 2, 9);
    h.serve(other);
    h.server.clearRequests();

    const DownloadResult result = h.download(other.address(0));

    EXPECT_EQ(result.status, Status::Done) << text(result);
    EXPECT_EQ(h.server.requests(), QStringList{other.address(0)});
    EXPECT_EQ(h.pageIndex, 3); // past the last listed page
    EXPECT_EQ(h.postCount(), 12);
    EXPECT_EQ(result.newPosts, 0);
}

// The harness keeps the values of the page reported last, so after a full run they belong to page
// 103.
TEST(ThreadDownload, EachStoredPageReportsHowItEnds)
{
    DownloadHarness h;
    const FixtureThread thread = threeThread();
    h.serve(thread);

    ASSERT_EQ(h.download(thread.address(0)).status, Status::Done);

    // The last table's text is the last post's header; the last block is the
    // page's footer.
    const FixturePost& lastPost = thread.pages.at(2).constLast();
    EXPECT_EQ(h.lastTable,
              QStringLiteral("作者：%1\u3000回复日期：%2").arg(lastPost.author, lastPost.date));
    EXPECT_EQ(h.lastBlock, QStringLiteral("天涯社区 版权所有"));
}

TEST(ThreadDownload, RewindTakesTheRunBackToTheFirstPage)
{
    for (const int atOnce : kPagesAtOnce) {
        SCOPED_TRACE(atOnce);
        DownloadHarness h;
        h.options.pagesAtOnce = atOnce;
        const FixtureThread thread = threeThread();
        // The run is made here and not by h.download(), because the server's handler needs it in
        // order to call rewind().
        ThreadDownload run(thread.address(0), *h.library, h.options);
        // While page 102 is being fetched the run is taken back.
        bool rewound = false;
        // The handler is called when the request arrives, so the rewind happens while the run
        // still waits for page 102. The answer is sent all the same, and the run has to drop it.
        h.server.setHandler([&](const QString& url) {
            // The file name holds the page id: ".../102.shtml" gives "102.shtml", then "102",
            // which is index 1 of the thread's pages.
            const int page = int(thread.pageIds.indexOf(url.section(u'/', -1).section(u'.', 0, 0)));
            // Without the flag each new request for page 102 would take the run back again and it
            // would never end.
            if (page == 1 && !rewound) {
                rewound = true;
                run.rewind();
            }
            FixtureServer::Response response;
            response.body = ForumFixture::renderPage(thread, page);
            return response;
        });

        const DownloadResult result = h.follow(run);

        EXPECT_EQ(result.status, Status::Done) << text(result);
        if (atOnce == 1) {
            EXPECT_EQ(h.server.requests(), pages(strings({"101", "102", "101", "102", "103"})));
        } else {
            // Page 103, fetched with 102, may have been dropped before it
            // was asked for.
            const QStringList asked = h.server.requests();
            // Page 101 has to come first, since it brings the list of the others, and the request
            // for 102 is what sets off the rewind. So the first two requests are fixed even with
            // four pages at once.
            EXPECT_EQ(asked.mid(0, 2), pages(strings({"101", "102"})));
            EXPECT_EQ(asked.count(page(QStringLiteral("101"))), 2);
            EXPECT_EQ(asked.count(page(QStringLiteral("102"))), 2);
            EXPECT_GE(asked.count(page(QStringLiteral("103"))), 1);
        }
        // Page 0 is stored before the rewind and again after it. The page 1 that was on its way is
        // not stored, or 1 would stand here twice.
        EXPECT_EQ(h.storedPages, QList<int>({0, 0, 1, 2}));
        EXPECT_EQ(h.opened, pages(strings({"101", "102", "101", "102", "103"})));
        // Page 101 was stored twice, but the second time its rows were rewritten, so there are
        // still 12 posts and not 16.
        EXPECT_EQ(h.postCount(), 12);
    }
}

// A page with a title but no starter is still a thread: it is stored and the run stops there. A
// page without title or heading is no thread at all: nothing is stored, and the later site is
// asked before the run fails.
TEST(ThreadDownload, FirstPageFailuresEndTheRunAsTheyAlwaysHave)
{
    struct Case
    {
        const char* name;
        std::function<void(FixtureThread&)> change;
        Status status;
        QString message; // start of the message
        qint64 topics;
    };
    // A page of no thread at the old address is tried at the later site
    // (which has nothing there either); the message tells both.
    const QString notAThread = QStringLiteral(
        "网页 http://www.tianya.cn/publicforum/content/free/1/101.shtml 无法下载：这不是帖子页面；"
        "改从新版地址 http://bbs.tianya.cn/post-free-101-1.shtml 下载也不成：");
    const QString noStarter = QStringLiteral(
        "网页 http://www.tianya.cn/publicforum/content/free/1/101.shtml 没有写明楼主");
    const Case cases[] = {
        {"no starter table", [](FixtureThread& t) { t.withFirstAuthor = false; }, Status::Stopped,
         noStarter, 1},
        {"empty title", [](FixtureThread& t) { t.title = QString(); }, Status::Failed, notAThread, 0},
        {"no heading", [](FixtureThread& t) { t.withHeading = false; }, Status::Failed, notAThread, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadHarness h;
        FixtureThread thread = threeThread();
        c.change(thread);
        h.serve(thread);

        const DownloadResult result = h.download(thread.address(0));

        EXPECT_EQ(result.status, c.status);
        // Only the beginning is compared, because the reason given for the later site follows it.
        EXPECT_TRUE(result.message.startsWith(c.message)) << text(result);
        EXPECT_EQ(h.topicCount(), c.topics);
        EXPECT_EQ(h.postCount(), 0);
        QStringList requests{thread.address(0)};
        // Only pages that are not a thread are looked for at the later site, so the case without a
        // starter makes a single request.
        if (c.status == Status::Failed)
            requests.append(QStringLiteral("http://bbs.tianya.cn/post-free-101-1.shtml"));
        EXPECT_EQ(h.server.requests(), requests);
    }
}

TEST(ThreadDownload, StarterLineInTheWrongCharsetIsReportedAndNothingStored)
{
    DownloadHarness h;
    FixtureThread thread = threeThread();
    h.serve(thread);
    // GBK bytes read as Latin-1: the marks around the name are lost.
    FixtureServer::Response response;
    // The body stays in its own encoding and only the declared charset is wrong, so the run
    // decodes the page into other characters.
    response.contentType = "text/html; charset=iso-8859-1";
    response.body = ForumFixture::renderPage(thread, 0);
    h.server.setResponse(thread.address(0), response);

    const DownloadResult result = h.download(thread.address(0));

    // A starter line that cannot be read fails the run before the thread is added. This differs
    // from a page with no starter line, which stops the run but leaves the thread stored.
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_TRUE(result.message.startsWith(
        QStringLiteral("网页 %1 中找不到楼主的名字").arg(thread.address(0))))
        << text(result);
    EXPECT_TRUE(result.message.endsWith(QStringLiteral("没有保存任何内容。")));
    EXPECT_EQ(h.topicCount(), 0);
    EXPECT_EQ(h.postCount(), 0);
}

TEST(ThreadDownload, TitleLongerThan255CharactersIsStoredCutWithOneWarning)
{
    DownloadHarness h;
    FixtureThread thread = threeThread();
    // The last character takes two UTF-16 units, so the title has 300 characters but a QString
    // size of 301.
    thread.title = QStringLiteral("题").repeated(299) + QStringLiteral("𠀀"); // 300 characters
    h.serve(thread);

    const DownloadResult result = h.download(thread.address(0));

    EXPECT_EQ(result.status, Status::Done) << text(result);
    const QString cut = QStringLiteral("题").repeated(255);
    EXPECT_EQ(
        h.warnings,
        QStringList{QStringLiteral("帖子标题长于 255 个字符，已截短为前 255 个字符保存：") + cut});
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblTopics WHERE FTitle = ?"), {cut}), 1);
    ASSERT_EQ(h.known.size(), 1);
    EXPECT_EQ(h.known.at(0).title, cut);
    EXPECT_EQ(h.topicCount(), 1);
    EXPECT_EQ(h.postCount(), 12);

    // The next run finds the thread by its cut title.
    const DownloadResult again = h.download(thread.address(0));
    EXPECT_EQ(again.status, Status::Done) << text(again);
    // The thread is found and not added again, so no title is cut in this run and the earlier
    // warning does not come back.
    EXPECT_TRUE(h.warnings.isEmpty());
    EXPECT_EQ(h.topicCount(), 1);
    EXPECT_EQ(h.postCount(), 12);
}

TEST(ThreadDownload, CutTitleNeverSplitsACharacterOutsideTheBasicPlane)
{
    DownloadHarness h;
    FixtureThread thread = threeThread();
    // 254 characters, then one that takes two UTF-16 units, then more.
    thread.title = QStringLiteral("题").repeated(254) + QStringLiteral("𠀀") +
                   QStringLiteral("尾").repeated(10);
    h.serve(thread);

    EXPECT_EQ(h.download(thread.address(0)).status, Status::Done);

    // The kept title has 255 characters in 256 UTF-16 units. A cut after 255 units would leave
    // half of the last character, so the limit has to count characters.
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblTopics WHERE FTitle = ?"),
                      {QStringLiteral("题").repeated(254) + QStringLiteral("𠀀")}),
              1);
}

TEST(ThreadDownload, ThreadWithoutStarterIsStoredWithoutOneAndTheRunEnds)
{
    DownloadHarness h;
    FixtureThread thread = threeThread();
    thread.withFirstAuthor = false;
    h.serve(thread);

    const DownloadResult result = h.download(thread.address(0));

    EXPECT_EQ(result.status, Status::Stopped);
    EXPECT_TRUE(result.message.contains(QStringLiteral("没有写明楼主"))) << text(result);
    // A missing starter is stored as NULL and not as empty text, which this query would not find.
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblTopics WHERE FAuthor IS NULL")), 1);
    ASSERT_EQ(h.known.size(), 1);
    EXPECT_TRUE(h.known.at(0).isNew);
    EXPECT_TRUE(h.known.at(0).starter.isEmpty());
    EXPECT_EQ(h.postCount(), 0);
}

TEST(ThreadDownload, FailedNameLookUpIsReported)
{
    DownloadHarness h;
    NoNameServiceManager manager;
    // The run gets a pointer to the manager, which therefore has to live until the download has
    // ended.
    h.options.network = &manager;
    const QString address =
        ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("1"));

    const DownloadResult result = h.download(address);

    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_TRUE(result.message.contains(address)) << text(result);
    EXPECT_TRUE(result.message.contains(QStringLiteral("域名无法解析"))) << text(result);
    EXPECT_EQ(h.topicCount(), 0);
}

// Page ids longer than the library's 50 characters are kept cut to fit, so
// that the thread's posts keep their page and later updates find it.
TEST(ThreadDownload, PageIdsLongerThanTheFieldAreStoredCutAndFoundAgain)
{
    DownloadHarness h;
    // The ids are 55 characters long and are stored as their first 50. They start with different
    // digits, so the cut ids still differ; two ids with the same first 50 characters would fall
    // together in the library.
    const QString first = QStringLiteral("1") + QString(54, u'0');
    const QString second = QStringLiteral("2") + QString(54, u'0');
    FixtureThread thread = FixtureThread::make(QStringLiteral("长页号"), {first, second}, 3, 61);
    h.serve(thread);
    const DownloadResult result = h.download(thread.address(0));
    ASSERT_EQ(result.status, Status::Done) << text(result);
    const QString storedFirst = first.left(50);
    const QString storedSecond = second.left(50);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = ?"),
                      {storedFirst}),
              3);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = ?"),
                      {storedSecond}),
              3);

    FixtureThread grown = thread;
    grown.pages[1].append(
        {QStringLiteral("网友Z"), QStringLiteral("2011-06-01 10:00:00"), QStringLiteral("新回复")});
    h.serve(grown);
    h.server.clearRequests();
    const DownloadResult update = h.download(thread.address(0));
    EXPECT_EQ(update.status, Status::Done) << text(update);
    // The update went straight to the last stored page and added its reply.
    EXPECT_EQ(h.server.requests(), QStringList({thread.address(0), thread.address(1)}));
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = ?"),
                      {storedSecond}),
              4);
    // Three posts on the first page and now four on the second. The three known replies of the
    // second page are recognised and not added again.
    EXPECT_EQ(h.postCount(), 7);
    EXPECT_EQ(update.newPosts, 1);
}

// A thread of more than 32,767 pages: the update resumes at its last stored
// page wherever it lies in the page list.
TEST(ThreadDownload, PageListsLongerThan32767IdsResumeAtTheirLastStoredPage)
{
    DownloadHarness h;
    FixtureThread thread = FixtureThread::make(
        QStringLiteral("很长很长的帖子"), {QStringLiteral("1"), QStringLiteral("40000")}, 3, 62);
    QString list;
    for (int id = 1; id <= 40000; ++id)
        list += QString::number(id) + QLatin1Char(',');
    // The thread has only two real pages, 1 and 40000, while the list names all ids from 1 to
    // 40000, each followed by a comma. The pages between are not served, so the run has to jump
    // straight to the last one.
    thread.pageListOverridden = true;
    thread.pageListOverride = list;
    h.serve(thread);
    // Stored earlier: the thread and one post of its last page.
    const StoreResult<ThreadRecord> stored =
        h.library->addThread(thread.title, thread.starter(), thread.address(0));
    ASSERT_TRUE(stored.ok());
    ASSERT_TRUE(h.library
                    ->replacePagePosts(stored.value.id, QStringLiteral("40000"),
                                       {PagePost{QStringLiteral("作者：旧\u3000回复日期：2011"),
                                                 QStringLiteral("old")}})
                    .ok());

    const DownloadResult result = h.download(thread.address(0));

    EXPECT_EQ(result.status, Status::Done) << text(result);
    EXPECT_EQ(h.server.requests(), QStringList({thread.address(0), thread.address(1)}));
    // The page's three posts have replaced the one stored earlier, whose header is no longer on
    // the page. Had it been kept, there would be four.
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = '40000'")),
              3);
}

TEST(ThreadDownload, ALibraryClosedWhileAPageLoadsEndsTheRun)
{
    DownloadHarness h;
    FixtureThread thread = threeThread();
    h.serve(thread);
    // The delay keeps the first page on its way while the library is closed below.
    h.server.setLatency(200);
    ThreadDownload run(thread.address(0), *h.library, h.options);
    run.start();
    // The run was given a reference to this library, so when the page arrives it has to notice
    // that the library is gone before using it. From here on the test cannot count topics or posts
    // either, and checks the requests and reports instead.
    h.library.reset();

    const DownloadResult result = h.follow(run);

    EXPECT_EQ(result.status, Status::LibraryClosed);
    EXPECT_EQ(h.server.requests(), QStringList{thread.address(0)});
    EXPECT_TRUE(h.known.isEmpty());
}

TEST(ThreadDownload, CancelledRunReportsNothingMore)
{
    DownloadHarness h;
    FixtureThread thread = threeThread();
    h.serve(thread);
    h.server.setLatency(200);
    ThreadDownload run(thread.address(0), *h.library, h.options);
    // The spies are set before the run starts, so that no signal can slip past them.
    QSignalSpy finished(&run, &ThreadDownload::finished);
    QSignalSpy known(&run, &ThreadDownload::threadKnown);
    run.start();
    run.cancel();
    // The wait is far longer than the server's delay of 200 ms. An answer that still arrives after
    // the cancel has time to show itself as a signal, and none may come.
    EXPECT_FALSE(finished.wait(1500));
    EXPECT_TRUE(known.isEmpty());
    EXPECT_FALSE(run.isRunning());
    EXPECT_EQ(h.topicCount(), 0);
}
