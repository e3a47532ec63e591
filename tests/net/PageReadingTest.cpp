// The fetcher reads a page that came in on a thread of the pool; what it
// reports is the page asked for, in the order asked for, and a page dropped
// while it is read is never reported, whatever becomes of the fetcher.
#include "forum/PageLayout.h"
#include "forum/PageLayouts.h"
#include "net/PageFetcher.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The number of paragraphs sets how long the page takes to read: 20000 makes a slow one, the
// default of 1 a quick one. Both places marked %1 in the first string get the title.
FixtureServer::Response gbkPage(const QString& title, int paragraphs = 1)
{
    QString html = QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1>").arg(title);
    for (int i = 0; i < paragraphs; ++i)
        html += QStringLiteral("<div class=\"bbs-content\">　　第%1段<br><img src=\"/p.gif\"></div>").arg(i);
    html += QStringLiteral("</body></html>");
    FixtureServer::Response response;
    response.contentType = "text/html; charset=gbk";
    response.body = ForumFixture::toGbk(html);
    return response;
}

// Needs a loaded page: document() is null after a stop, and this reads through it unchecked.
QString headline(const PageFetcher& fetcher)
{
    return fetcher.document()->getElementsByTagName(QStringLiteral("h1")).item(0).innerText();
}

// Keeps every thread of the pool busy until opened, so that a page that came
// in waits to be read.
class PoolGate
{
public:
    // Starts as many blocking tasks as the pool has threads, so anything started later has to
    // queue behind them. This works only if the pool's threads are otherwise idle.
    PoolGate() : mThreads(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < mThreads; ++i)
            QThreadPool::globalInstance()->start([this] { mGate.acquire(); });
    }
    // Opens the gate when a failing ASSERT leaves the test early, so the pool's threads are not
    // blocked for good.
    ~PoolGate() { open(); }
    void open()
    {
        // A test may open the gate twice before the destructor does so again; the flag keeps the
        // permits to one for each blocked task.
        if (!mOpened)
            mGate.release(mThreads);
        mOpened = true;
    }

private:
    int mThreads;
    QSemaphore mGate;
    bool mOpened = false;
};

// Runs the event loop until the fetcher has the whole answer.
bool waitUntilIn(const PageFetcher& fetcher)
{
    // isBusy speaks of the download, not of the reading: it turns false even while PoolGate holds
    // the whole pool and the page can't be read yet. The deadline keeps a lost answer from hanging
    // the test.
    QDeadlineTimer deadline(30000);
    while (fetcher.isBusy() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !fetcher.isBusy();
}

} // namespace

// Three ways of dropping a page, each tried with the pool blocked and with the pool free to read.
// Each case has its own server and fetcher, so nothing carries over.
TEST(PageReading, PageDroppedWhileItIsReadIsNeverReported)
{
    enum class End { Stop, Destroy, NewFetch };
    struct Case
    {
        const char* name;
        End end;
        bool readingRuns; // the pool is free to read it when it is dropped
    };
    const Case cases[] = {
        {"stopped while it waits to be read", End::Stop, false},
        {"stopped while it is read", End::Stop, true},
        {"destroyed while it waits to be read", End::Destroy, false},
        {"destroyed while it is read", End::Destroy, true},
        {"another page asked for while it waits", End::NewFetch, false},
        {"another page asked for while it is read", End::NewFetch, true},
    };
    const QString dropped = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("1"));
    const QString next = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureServer server;
        ASSERT_TRUE(server.start());
        // Large enough to take a while to read.
        server.setResponse(dropped, gbkPage(QStringLiteral("丢下的页"), 20000));
        server.setResponse(next, gbkPage(QStringLiteral("下一页")));
        auto fetcher = std::make_unique<PageFetcher>();
        fetcher->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort()));
        QStringList reported;
        // Declared after the list it helps to fill, so it is destroyed first and takes the
        // connections with it before the list goes.
        QObject receiver;
        QObject::connect(fetcher.get(), &PageSource::pageLoaded, &receiver,
                         [&](const QString& url) { reported.append(url); });
        // Failures go into the same list as loaded pages, so a dropped page reported in either way
        // is caught.
        QObject::connect(fetcher.get(), &PageSource::loadFailed, &receiver,
                         [&](const QString& url, const QString&) { reported.append(url); });

        // Closed before the fetch, so that the page can't have been read by the time it is
        // dropped.
        PoolGate gate;
        fetcher->fetch(dropped);
        ASSERT_TRUE(waitUntilIn(*fetcher));
        // Opening here lets the reading begin just before the drop; otherwise the page stays
        // queued until the gate opens after it.
        if (c.readingRuns)
            gate.open();
        switch (c.end) {
        case End::Stop:
            fetcher->stop();
            break;
        case End::Destroy:
            fetcher.reset();
            break;
        case End::NewFetch:
            fetcher->fetch(next);
            break;
        }
        gate.open();
        // The gate must be open by now, or this would wait for ever. Once it returns, the reading
        // of the dropped page is over, and any report of it can only be waiting in the event loop,
        // which the loops below run.
        QThreadPool::globalInstance()->waitForDone();
        if (c.end == End::NewFetch) {
            QDeadlineTimer deadline(30000);
            while (reported.isEmpty() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ASSERT_EQ(reported, QStringList{next});
            EXPECT_EQ(headline(*fetcher), QStringLiteral("下一页"));
        }
        // Let anything still under way arrive.
        QDeadlineTimer settle(300);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // For a new fetch the list holds the next page once; for a stop or a destroyed fetcher it
        // stays empty.
        EXPECT_EQ(reported, c.end == End::NewFetch ? QStringList{next} : QStringList{});
        // The pointer is null after the Destroy case. After a stop the fetcher must offer no
        // document at all.
        if (fetcher && c.end == End::Stop) {
            EXPECT_EQ(fetcher->document(), nullptr);
        }
    }
}

TEST(PageReading, PagesAreReportedInTheOrderAskedForWhicheverIsReadFirst)
{
    FixtureServer server;
    ASSERT_TRUE(server.start());
    PageFetcher fetcher;
    fetcher.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort()));
    // The first page takes far longer to read than the ones after it, which
    // come in meanwhile and are read at once.
    const int sizes[] = {20000, 1, 1, 3000, 1};
    // The pages are numbered from 1 while the list counts from 0, so addresses.at(0) is page 1
    // with its 20000 paragraphs.
    QStringList addresses;
    for (int i = 0; i < int(std::size(sizes)); ++i) {
        addresses.append(ForumFixture::threadAddress(QStringLiteral("free"), QString::number(i + 1)));
        server.setResponse(addresses.last(), gbkPage(QStringLiteral("第%1页").arg(i + 1), sizes[i]));
    }
    QStringList reported;
    QStringList headlines;
    // The next page is asked for from inside the signal. After the first report the list has one
    // entry, so addresses.at(1), the second page, is fetched; after the fifth there is nothing
    // left to ask for. The headline is taken before that fetch, while the document is still the
    // one just reported.
    QObject::connect(&fetcher, &PageSource::pageLoaded, &fetcher, [&](const QString& url) {
        reported.append(url);
        headlines.append(headline(fetcher));
        if (reported.size() < addresses.size())
            fetcher.fetch(addresses.at(reported.size()));
    });
    // The first page is among those fetched ahead, and the fetch that follows has to take up that
    // request rather than send another: five requests in all.
    for (const QString& address : std::as_const(addresses))
        fetcher.prefetch(address);
    fetcher.fetch(addresses.first());
    QDeadlineTimer deadline(60000);
    while (reported.size() < addresses.size() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    EXPECT_EQ(reported, addresses);
    const QStringList expected = {QStringLiteral("第1页"), QStringLiteral("第2页"), QStringLiteral("第3页"),
                                  QStringLiteral("第4页"), QStringLiteral("第5页")};
    EXPECT_EQ(headlines, expected);
    EXPECT_EQ(server.requests().size(), addresses.size()); // each fetched once
}

// The same page is read twice, by the fetcher away from the event loop and by the test on it, and
// the two results are compared field by field.
TEST(PageReading, PageReadByTheLayoutAwayFromTheEventLoopIsReadAsOnIt)
{
    FixtureServer server;
    ASSERT_TRUE(server.start());
    PageFetcher fetcher;
    fetcher.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort()));
    const FixtureThread thread =
        FixtureThread::make(QStringLiteral("读在别处的帖子"), {QStringLiteral("1"), QStringLiteral("2")}, 6, 9);
    for (int page = 0; page < 2; ++page) {
        FixtureServer::Response response;
        response.contentType = "text/html";
        response.body = ForumFixture::renderPage(thread, page);
        server.setResponse(thread.address(page), response);
    }
    const PageLayout* layout = PageLayouts::forAddress(thread.address(0));
    ASSERT_NE(layout, nullptr);
    QSignalSpy loaded(&fetcher, &PageSource::pageLoaded);
    // The layout has to be set before the pages are asked for, so that they are read with it as
    // they come in.
    fetcher.readPagesWith(layout);
    // The second page is fetched ahead and the first is not, so the loop covers both ways for a
    // page to arrive.
    fetcher.prefetch(thread.address(1));
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        loaded.clear();
        fetcher.fetch(thread.address(page));
        ASSERT_TRUE(loaded.wait(30000));
        const QString url = loaded.constFirst().constFirst().toString();
        // The reference reading, made here on the test's own thread from the document the fetcher
        // holds.
        const ThreadPage expected = layout->parse(*fetcher.document(), url);
        ASSERT_EQ(expected.posts.size(), 6);
        // Only the layout it was read with takes it, and only once.
        EXPECT_FALSE(fetcher.takeReadPage(nullptr));
        // The refused attempt just above, with no layout, must leave the page in place for this
        // one. Taking it hands it over, so the next attempt gets nothing.
        std::optional<ThreadPage> read = fetcher.takeReadPage(layout);
        ASSERT_TRUE(read);
        EXPECT_FALSE(fetcher.takeReadPage(layout));
        EXPECT_EQ(read->isThread, expected.isThread);
        EXPECT_EQ(read->title, expected.title);
        EXPECT_EQ(read->starter, expected.starter);
        EXPECT_EQ(read->pageIds, expected.pageIds);
        EXPECT_EQ(read->refusal, expected.refusal);
        // An ASSERT, because the loop reads both lists by the same index.
        ASSERT_EQ(read->posts.size(), expected.posts.size());
        for (int i = 0; i < expected.posts.size(); ++i) {
            EXPECT_EQ(read->posts.at(i).header, expected.posts.at(i).header);
            EXPECT_EQ(read->posts.at(i).author, expected.posts.at(i).author);
            EXPECT_EQ(read->posts.at(i).bodyHtml, expected.posts.at(i).bodyHtml);
            EXPECT_EQ(read->posts.at(i).floor, expected.posts.at(i).floor);
        }
    }
    // A page loaded with no layout to read it is not read.
    fetcher.readPagesWith(nullptr);
    // Cleared so that the wait below is for a new report. The page still loads without a layout;
    // there is just no read page to take, not even one left from the rounds before.
    loaded.clear();
    fetcher.fetch(thread.address(0));
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_FALSE(fetcher.takeReadPage(layout));
}
