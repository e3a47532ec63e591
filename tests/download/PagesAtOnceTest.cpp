// A download that fetches several pages at once leaves the library exactly
// as one that fetches them one after another, whatever order the pages
// arrive in, however the run ends.
#include "DownloadHarness.h"
#include "FailingResponses.h"

#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

using Status = DownloadResult::Status;

// Gives consecutive decimal page ids, first included: ids(301, 3) is "301", "302", "303".
QList<QString> ids(int first, int count)
{
    QList<QString> list;
    for (int i = 0; i < count; ++i)
        list.append(QString::number(first + i));
    return list;
}

// Ids start at seed * 100 + 1, so seed 3 with 24 pages gives 301 to 324. Threads with different
// seeds share no id while they have fewer than 100 pages. Each page has 5 posts, the figure the
// expected counts below rest on.
FixtureThread manyPages(int pages, int seed)
{
    return FixtureThread::make(QStringLiteral("多页的帖子%1").arg(seed), ids(seed * 100 + 1, pages),
                               5, seed);
}

// Serves the thread with answers that take different times, so that later
// pages often arrive before earlier ones.
void serveOutOfOrder(DownloadHarness& h, const FixtureThread& thread)
{
    for (int page = 0; page < thread.pageIds.size(); ++page) {
        FixtureServer::Response response;
        response.body = ForumFixture::renderPage(thread, page);
        // Pages 0 to 4 wait 0, 30, 60, 15 and 45 ms, and the pattern repeats every five pages;
        // fetched together, page 3 can overtake page 2.
        response.delayMs = (page * 7 % 5) * 15;
        h.server.setResponse(thread.address(page), response);
    }
}

// The end is left out: upTo(5) is 0 to 4, the pages stored when page 5 is the first one missing.
QList<int> upTo(int count)
{
    QList<int> list;
    for (int i = 0; i < count; ++i)
        list.append(i);
    return list;
}

// Works on its own copy, so the request log passed in keeps its order. Duplicates stay in, so a
// page fetched twice still makes two logs differ.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

std::string text(const DownloadResult& result)
{
    return result.message.toStdString();
}

// Posts stored for each page of the thread, in page order.
QList<qint64> postsByPage(DownloadHarness& h, const FixtureThread& thread)
{
    // A page without stored posts adds a 0 rather than being left out, so the list has one entry
    // for each page of the thread.
    QList<qint64> counts;
    for (const QString& id : thread.pageIds)
        counts.append(
            h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FPosturl = ?"), {id}));
    return counts;
}

} // namespace

TEST(PagesAtOnce, OutOfBoundsCountsAreBroughtWithinBounds)
{
    // Pairs of the count asked for and the count used. 0 and 9 lie just outside the bounds of 1
    // and 8.
    const std::pair<int, int> cases[] = {{-3, 1}, {0, 1}, {1, 1},   {4, 4},
                                         {8, 8},  {9, 8}, {1000, 8}};
    for (const auto& [asked, used] : cases)
        EXPECT_EQ(ThreadDownload::pagesAtOnceWithinBounds(asked), used) << asked;
}

TEST(PagesAtOnce, EveryCountLeavesTheLibraryOfAOneByOneRun)
{
    struct Case
    {
        const char* name;
        int pagesAtOnce;
        int enteredAt; // the page whose address was typed
    };
    const Case cases[] = {
        {"two at once", 2, 0},
        {"four at once", 4, 0},
        {"eight at once", 8, 0},
        {"four at once, entered at a later page", 4, 3},
    };
    // 24 pages are three times the largest count tried, so even eight at once cannot cover the
    // thread in one go.
    const FixtureThread thread = manyPages(24, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The one-by-one run is made afresh for each case, because the page entered at differs
        // between cases and both runs must start from the same address.
        DownloadHarness one;
        one.options.pagesAtOnce = 1;
        serveOutOfOrder(one, thread);
        const DownloadResult expected = one.download(thread.address(c.enteredAt));
        ASSERT_EQ(expected.status, Status::Done) << text(expected);

        DownloadHarness many;
        many.options.pagesAtOnce = c.pagesAtOnce;
        serveOutOfOrder(many, thread);
        const DownloadResult result = many.download(thread.address(c.enteredAt));

        EXPECT_EQ(result.status, Status::Done) << text(result);
        EXPECT_EQ(result.newPosts, expected.newPosts);
        // Equality with the other run would also hold if both lost the same posts; the fixed total
        // of 120 rules that out.
        EXPECT_EQ(result.newPosts, 24 * 5);
        EXPECT_EQ(many.rows(QStringLiteral("tblTopics")), one.rows(QStringLiteral("tblTopics")));
        EXPECT_EQ(many.rows(QStringLiteral("tblArticles")),
                  one.rows(QStringLiteral("tblArticles")));
        // Pages are reported and stored in page order; each is fetched once.
        EXPECT_EQ(many.storedPages, upTo(24));
        EXPECT_EQ(many.opened, one.opened);
        // Several fetches at once may reach the server in another order, so only which addresses
        // were asked for, and how often, is compared.
        EXPECT_EQ(sorted(many.server.requests()), sorted(one.server.requests()));
        ASSERT_EQ(many.known.size(), 1);
        EXPECT_TRUE(many.known.at(0).isNew);
        EXPECT_EQ(many.lastTable, one.lastTable);
    }
}

TEST(PagesAtOnce, FailedPageStopsTheRunBeforeLaterPagesThatArrivedFirst)
{
    // Counted from 0: pages 0 to 4 come before it, so 5 pages with 25 posts must be stored.
    constexpr int kFailing = 5;
    struct Case
    {
        const char* name;
        FixtureServer::Response response;
    };
    const Case cases[] = {
        {"HTTP 404", FailingResponses::notFound()},
        {"broken compressed page", FailingResponses::brokenCompression()},
        {"picture instead of a page", FailingResponses::picture()},
        {"time-out", FailingResponses::silence()},
    };
    const FixtureThread thread = manyPages(12, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadHarness one;
        one.options.pagesAtOnce = 1;
        // The silent case ends only by running into this limit, so it is kept short; both runs get
        // the same one.
        one.options.timeoutMs = 1000;
        one.serve(thread);
        one.server.setResponse(thread.address(kFailing), c.response);
        const DownloadResult expected = one.download(thread.address(0));
        ASSERT_EQ(expected.status, Status::Failed);
        // The message names the page, which shows that the run failed at page 5 and not somewhere
        // else.
        ASSERT_TRUE(expected.message.startsWith(
            QStringLiteral("网页 %1 无法下载：").arg(thread.address(kFailing))))
            << text(expected);

        DownloadHarness many;
        many.options.pagesAtOnce = 4;
        many.options.timeoutMs = 1000;
        many.serve(thread);
        // The failing page is answered only after the last page fetched with
        // it went out: every later page is there before it.
        FixtureServer::Response late = c.response;
        // With four at once, pages 5 to 8 are under way together, so the last one is 5 + 4 - 1 =
        // 8. The 3 must follow pagesAtOnce if that changes. A response that hangs is never sent,
        // so it has nothing to hold back.
        if (!late.hang)
            late.answerAfter = thread.address(kFailing + 3);
        many.server.setResponse(thread.address(kFailing), late);
        const DownloadResult result = many.download(thread.address(0));

        EXPECT_EQ(result.status, Status::Failed);
        EXPECT_EQ(result.message, expected.message);
        EXPECT_EQ(many.storedPages, upTo(kFailing));
        EXPECT_EQ(many.postCount(), kFailing * 5);
        EXPECT_EQ(many.rows(QStringLiteral("tblTopics")), one.rows(QStringLiteral("tblTopics")));
        EXPECT_EQ(many.rows(QStringLiteral("tblArticles")),
                  one.rows(QStringLiteral("tblArticles")));
        if (!late.hang) {
            // Shows that page 8 really was fetched, so its absence from the library means it was
            // dropped, not that it was never asked for.
            EXPECT_TRUE(many.server.requests().contains(thread.address(kFailing + 3)));
        }
    }
}

TEST(PagesAtOnce, UpdateWithNewPagesEqualsAOneByOneUpdate)
{
    FixtureThread thread = manyPages(6, 5);
    // Same title and ids, but 7 posts on each of the six old pages instead of 5. Only the last
    // stored page is to be read again, so only two of these extra posts may turn up.
    FixtureThread grown = FixtureThread::make(thread.title, thread.pageIds, 7, 5);
    // Changes a post that is already stored, on the page where the update starts again. It must
    // not count as new, and both runs must leave the same row for it.
    grown.pages[5][2].body = QStringLiteral("修改过的内容");
    // The new ids 507 to 515 follow on from 501 to 506, with 4 posts on each page.
    grown.addPages(ids(5 * 100 + 7, 9), 4, 5);

    DownloadHarness one;
    one.options.pagesAtOnce = 1;
    DownloadHarness many;
    many.options.pagesAtOnce = 4;
    // Brings both libraries to the same stored state before the server switches to the grown
    // thread. The log is cleared last, so that it holds the requests of the update alone.
    for (DownloadHarness* h : {&one, &many}) {
        serveOutOfOrder(*h, thread);
        ASSERT_EQ(h->download(thread.address(0)).status, Status::Done);
        serveOutOfOrder(*h, grown);
        h->server.clearRequests();
    }

    const DownloadResult expected = one.download(thread.address(0));
    const DownloadResult result = many.download(thread.address(0));

    ASSERT_EQ(expected.status, Status::Done) << text(expected);
    EXPECT_EQ(result.status, Status::Done) << text(result);
    EXPECT_EQ(result.newPosts, expected.newPosts);
    // Two posts added to the last old page and nine pages of 4 make 38. Storing the extra posts of
    // all six old pages would give 48.
    EXPECT_EQ(result.newPosts, 2 + 9 * 4);
    ASSERT_EQ(many.known.size(), 1);
    EXPECT_FALSE(many.known.at(0).isNew);
    // The update starts again at the last stored page, also with pages
    // fetched ahead.
    EXPECT_EQ(sorted(many.server.requests()), sorted(one.server.requests()));
    EXPECT_FALSE(many.server.requests().contains(thread.address(1)));
    EXPECT_EQ(many.storedPages, one.storedPages);
    EXPECT_EQ(many.rows(QStringLiteral("tblTopics")), one.rows(QStringLiteral("tblTopics")));
    EXPECT_EQ(many.rows(QStringLiteral("tblArticles")), one.rows(QStringLiteral("tblArticles")));
}

TEST(PagesAtOnce, CancelledRunKeepsWholePagesOnly)
{
    struct Case
    {
        const char* name;
        bool onStored; // cancelled when page 3 was stored, else when page 4 is asked for
    };
    const FixtureThread thread = manyPages(10, 6);
    for (const Case& c :
         {Case{"after a page was stored", true}, Case{"while a page is fetched", false}}) {
        SCOPED_TRACE(c.name);
        DownloadHarness h;
        h.options.pagesAtOnce = 4;
        serveOutOfOrder(h, thread);
        // The run is built here rather than through the harness's download(), so that the test can
        // cancel it from its own signals.
        ThreadDownload run(thread.address(0), *h.library, h.options);
        QSignalSpy finished(&run, &ThreadDownload::finished);
        QSignalSpy stored(&run, &ThreadDownload::pageStored);
        if (c.onStored) {
            QObject::connect(&run, &ThreadDownload::pageStored, [&run](int index) {
                if (index == 3)
                    run.cancel();
            });
        } else {
            QObject::connect(&run, &ThreadDownload::progress, [&run](int index, int count) {
                // Four pages are expected in this case too, so progress for page 4 has to come
                // after page 3 is stored, however early page 4 was fetched ahead.
                if (count > 0 && index == 4)
                    run.cancel();
            });
        }
        run.start();

        // Pages already on their way arrive and are dropped.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !run.isRunning(); }, 60000));
        // Keeps the event loop turning for 1.5 s, far beyond the longest delay of 60 ms, so late
        // answers are delivered; a finished signal in that time fails the test.
        EXPECT_FALSE(finished.wait(1500));
        EXPECT_EQ(stored.size(), 4);
        // Each page has all 5 posts or none; any number between would be a page stored in part.
        EXPECT_EQ(postsByPage(h, thread), QList<qint64>({5, 5, 5, 5, 0, 0, 0, 0, 0, 0}));
    }
}

TEST(PagesAtOnce, RunEndedWhileLaterPagesAreReadStoresNothingMore)
{
    struct Case
    {
        const char* name;
        bool destroy; // the run is destroyed rather than cancelled
    };
    // Pages of many posts, all served at once: when page 3 is stored the
    // pages fetched ahead have come in and are being read.
    const FixtureThread thread = FixtureThread::make(QStringLiteral("读到一半的帖子"), ids(701, 10), 40, 7);
    for (const Case& c : {Case{"cancelled", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        DownloadHarness h;
        h.options.pagesAtOnce = 8;
        h.serve(thread);
        auto run = std::make_unique<ThreadDownload>(thread.address(0), *h.library, h.options);
        QList<int> stored;
        QObject::connect(run.get(), &ThreadDownload::pageStored, [&](int index) {
            stored.append(index);
            if (index != 3)
                return;
            // The signal comes from the run itself, so destroying it here would delete an object
            // whose code is still executing. The timer puts that off until control is back in the
            // event loop; cancelling can be done at once.
            if (c.destroy)
                QTimer::singleShot(0, [&run] { run.reset(); });
            else
                run->cancel();
        });
        run->start();

        // The pointer is tested first because it is null once the run has been destroyed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !run || !run->isRunning(); }, 60000));
        // Pages whose reading was under way end and are dropped.
        QThreadPool::globalInstance()->waitForDone();
        // Waiting for the pool blocks this thread without handling events. Results queued for it
        // are delivered only now, and must still store nothing.
        QTest::qWait(500);
        EXPECT_EQ(stored, upTo(4));
        EXPECT_EQ(postsByPage(h, thread), QList<qint64>({40, 40, 40, 40, 0, 0, 0, 0, 0, 0}));
    }
}
