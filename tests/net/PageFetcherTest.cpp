// The fetcher over real HTTP on the loopback address.
#include "NoNameService.h"
#include "net/PageFetcher.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The fixture server acts as the fetcher's HTTP proxy, so requests for forum addresses end up at
// the loopback address and are answered from what setResponse registered under the full address.
// The server is declared first and so outlives the fetcher that talks to it.
struct FetcherHarness
{
    FetcherHarness()
    {
        // An EXPECT, since the ASSERT macros return from the function and can't be used in a
        // constructor. The server has to be started before the next line, which needs the port it
        // listens on.
        EXPECT_TRUE(server.start());
        fetcher.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort()));
    }
    FixtureServer server;
    PageFetcher fetcher;
};

// The header promises GBK, so the bytes passed in must be GBK already. Plain ASCII is the same in
// both; Chinese text goes through ForumFixture::toGbk first.
FixtureServer::Response page(const QByteArray& html)
{
    FixtureServer::Response response;
    response.contentType = "text/html; charset=gbk";
    response.body = html;
    return response;
}

} // namespace

// The address asked for answers with a 302, and the signal must carry the address the page finally
// came from, not the one that was asked for.
TEST(PageFetcher, CompletesLaterWithTheFinalAddressAndTheDocument)
{
    FetcherHarness h;
    const QString address = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("1"));
    FixtureServer::Response moved;
    moved.status = 302;
    moved.location = "http://www.tianya.cn/publicforum/content/free/1/2.shtml";
    h.server.setResponse(address, moved);
    h.server.setResponse(QString::fromLatin1(moved.location),
                         page(ForumFixture::toGbk(QStringLiteral("<h1>『杂谈』 标题</h1>"))));
    QSignalSpy complete(&h.fetcher, &PageFetcher::pageLoaded);

    h.fetcher.fetch(address);
    EXPECT_TRUE(complete.isEmpty()); // never inside fetch
    ASSERT_TRUE(complete.wait(30000));

    EXPECT_EQ(complete.constFirst().constFirst().toString(), QString::fromLatin1(moved.location));
    // The heading matches only if the body was decoded by the charset in its header.
    EXPECT_EQ(h.fetcher.document()->getElementsByTagName(QStringLiteral("h1")).item(0).innerText(),
              QStringLiteral("『杂谈』 标题"));
}

TEST(PageFetcher, NewFetchDropsTheOneInProgress)
{
    FetcherHarness h;
    const QString slow = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("1"));
    const QString fast = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("2"));
    FixtureServer::Response hang;
    // The first page never gets an answer, so it can't finish by chance before the second fetch
    // replaces it.
    hang.hang = true;
    h.server.setResponse(slow, hang);
    h.server.setResponse(fast, page("<p>fast</p>"));
    QSignalSpy complete(&h.fetcher, &PageFetcher::pageLoaded);
    QSignalSpy failed(&h.fetcher, &PageFetcher::loadFailed);

    h.fetcher.fetch(slow);
    h.fetcher.fetch(fast);
    ASSERT_TRUE(complete.wait(30000));
    // Let anything that was still under way arrive.
    QSignalSpy again(&h.fetcher, &PageFetcher::pageLoaded);
    // A second spy starts empty, so it sees just what comes after the first report. When all is
    // well this waits the full 300 ms.
    EXPECT_FALSE(again.wait(300));

    EXPECT_EQ(complete.size(), 1);
    EXPECT_EQ(complete.constFirst().constFirst().toString(), fast);
    // Dropping a fetch is not a failure: no loadFailed comes for the slow address either.
    EXPECT_TRUE(failed.isEmpty());
}

TEST(PageFetcher, FollowsHttpProxyFromTheEnvironment)
{
    FixtureServer server;
    ASSERT_TRUE(server.start());
    const QString address = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("9"));
    server.setResponse(address, page("<p>via proxy</p>"));
    const QByteArray saved = qgetenv("http_proxy");
    const QByteArray savedNo = qgetenv("no_proxy");
    // The variables are set before the fetcher is made, so they are in place whether it reads them
    // then or at the first request. no_proxy is cleared because an entry there could exempt the
    // forum's host.
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()).toLatin1());
    qunsetenv("no_proxy");
    PageFetcher fetcher;
    QSignalSpy complete(&fetcher, &PageFetcher::pageLoaded);
    QSignalSpy failed(&fetcher, &PageFetcher::loadFailed);
    fetcher.fetch(address);
    // The outcome is stored rather than asserted, because a failing ASSERT would leave the
    // function before the environment is put back.
    const bool done = complete.wait(30000) || !failed.isEmpty();
    // qgetenv gives a null array for a variable that was not set and an empty one for a variable
    // set to nothing, so isNull decides between removing it and restoring its value.
    if (saved.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", saved);
    if (!savedNo.isNull())
        qputenv("no_proxy", savedNo);
    ASSERT_TRUE(done);
    // On failure the reason from loadFailed is printed; value() gives an empty default when that
    // signal never came, where at() would be out of range.
    ASSERT_EQ(complete.size(), 1) << failed.value(0).value(1).toString().toStdString();
    // The forum's full address in the server's list shows that the request came through the proxy.
    EXPECT_EQ(server.requests(), QStringList{address});
}

TEST(PageFetcher, FailedNameLookUpIsReportedAsSuch)
{
    PageFetcher fetcher;
    NoNameServiceManager manager;
    fetcher.useNetworkAccessManager(&manager);
    QSignalSpy failed(&fetcher, &PageFetcher::loadFailed);
    const QString address = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("1"));
    fetcher.fetch(address);
    ASSERT_TRUE(failed.wait(30000));
    EXPECT_EQ(failed.constFirst().at(0).toString(), address);
    // The first argument of loadFailed is the address asked for, the second the reason, which here
    // must say that the domain name can't be resolved.
    EXPECT_TRUE(failed.constFirst().at(1).toString().contains(QStringLiteral("域名无法解析")));
}

TEST(PageFetcher, AddressesThatAreNotWebAddressesFailLater)
{
    PageFetcher fetcher;
    QSignalSpy failed(&fetcher, &PageFetcher::loadFailed);
    fetcher.fetch(QStringLiteral("file:///etc/www.passwd"));
    EXPECT_TRUE(failed.isEmpty());
    ASSERT_TRUE(failed.wait(30000));
    EXPECT_TRUE(failed.constFirst().at(1).toString().contains(QStringLiteral("http")));
}

TEST(PageFetcher, PageFetchedAheadIsReportedOnlyWhenAskedFor)
{
    FetcherHarness h;
    const QString ahead = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("1"));
    const QString other = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("2"));
    h.server.setResponse(ahead, page("<p>ahead</p>"));
    h.server.setResponse(other, page("<p>other</p>"));
    QSignalSpy complete(&h.fetcher, &PageFetcher::pageLoaded);

    h.fetcher.prefetch(ahead);
    // The page arrives, but nobody asked for it yet.
    QSignalSpy early(&h.fetcher, &PageFetcher::pageLoaded);
    // Half a second lets the prefetched page come in fully, so the fetch below finds it ready and
    // must still report it later, not at once.
    EXPECT_FALSE(early.wait(500));
    h.fetcher.fetch(ahead);
    EXPECT_TRUE(complete.isEmpty());
    ASSERT_TRUE(complete.wait(30000));
    EXPECT_EQ(complete.constFirst().constFirst().toString(), ahead);
    EXPECT_EQ(h.server.requests(), QStringList{ahead}); // fetched once

    // A page fetched ahead and not asked for is never reported.
    complete.clear();
    // Fetched ahead once more, then passed over for another page: the report must be about the
    // other page alone.
    h.fetcher.prefetch(ahead);
    h.fetcher.fetch(other);
    ASSERT_TRUE(complete.wait(30000));
    QSignalSpy more(&h.fetcher, &PageFetcher::pageLoaded);
    EXPECT_FALSE(more.wait(300));
    EXPECT_EQ(complete.size(), 1);
    EXPECT_EQ(complete.constFirst().constFirst().toString(), other);
}

// At 200 ms a byte, 4096 bytes would take about 819 seconds. Bytes keep coming, so the 60 second
// timeout does not end the fetch; the 2 second deadline, which counts the whole download, does.
TEST(PageFetcher, PageThatTricklesInFailsAtItsDeadlineNamingTheAddress)
{
    FetcherHarness h;
    const QString address = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("1"));
    FixtureServer::Response response = page(QByteArray(4096, 'x'));
    response.dripMs = 200; // each byte comes well within the timeout
    h.server.setResponse(address, response);
    h.fetcher.setTimeout(60000);
    h.fetcher.setDeadline(2000);
    QSignalSpy failed(&h.fetcher, &PageFetcher::loadFailed);
    QSignalSpy complete(&h.fetcher, &PageFetcher::pageLoaded);

    h.fetcher.fetch(address);
    ASSERT_TRUE(failed.wait(60000));

    EXPECT_TRUE(complete.isEmpty());
    EXPECT_EQ(failed.constFirst().at(0).toString(), address);
    // The deadline is set in milliseconds but told in seconds: 2000 becomes 2.
    EXPECT_TRUE(failed.constFirst().at(1).toString().contains(QStringLiteral("2 秒内没有下载完")))
        << failed.constFirst().at(1).toString().toStdString();
}

TEST(PageFetcher, BrokenCompressedPageIsToldInWords)
{
    FetcherHarness h;
    const QString address = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("1"));
    FixtureServer::Response response = page(QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) +
                                            QByteArray(200, '\x55'));
    response.headers = "Content-Encoding: gzip\r\n";
    h.server.setResponse(address, response);
    QSignalSpy failed(&h.fetcher, &PageFetcher::loadFailed);

    h.fetcher.fetch(address);
    ASSERT_TRUE(failed.wait(30000));

    EXPECT_EQ(failed.constFirst().at(0).toString(), address);
    // The whole text is compared, so any technical wording added from the decompressor or the
    // network layer would fail here.
    EXPECT_EQ(failed.constFirst().at(1).toString(), QStringLiteral("服务器送来的压缩数据已损坏，无法解压"));
}

TEST(PageFetcher, PageNestedTooDeeplyFailsWithTheReason)
{
    FetcherHarness h;
    const QString address = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("1"));
    // None of the tags is closed, so each div lies inside the one before: 100000 levels from only
    // 500000 bytes.
    h.server.setResponse(address, page(QByteArray("<div>").repeated(100000)));
    QSignalSpy failed(&h.fetcher, &PageFetcher::loadFailed);

    h.fetcher.fetch(address);
    ASSERT_TRUE(failed.wait(30000));

    EXPECT_EQ(failed.constFirst().at(0).toString(), address);
    EXPECT_TRUE(failed.constFirst().at(1).toString().contains(QStringLiteral("嵌套")));
}

// A forum's page may lead anywhere on its own host; another host that leads
// to this machine or the reader's network is refused before any request
// goes there, as the pictures of its posts are.
TEST(PageFetcher, ARedirectFromAnotherHostToThisMachineIsRefused)
{
    FetcherHarness h;
    // Plays a service on the reader's own machine that must never be asked. It is apart from the
    // harness's server, which as the proxy has to see requests.
    FixtureServer service;
    ASSERT_TRUE(service.start());
    const QString address = ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("7"));
    const QString elsewhere = QStringLiteral("http://bbs.example.cn/moved.shtml");
    const QList<QByteArray> targets = {
        QStringLiteral("http://127.0.0.1:%1/admin").arg(service.serverPort()).toUtf8(),
        QStringLiteral("http://localhost:%1/admin").arg(service.serverPort()).toUtf8(),
        "http://192.168.1.1/reboot",
    };
    for (const QByteArray& target : targets) {
        SCOPED_TRACE(target.toStdString());
        FixtureServer::Response away;
        // Two redirects in a row: the thread's address leads to the other host, and that host
        // leads to the target. The copy made below keeps the 302 and changes only where it points.
        // The first hop is followed, the second refused.
        away.status = 302;
        away.location = elsewhere.toUtf8();
        h.server.setResponse(address, away);
        FixtureServer::Response local = away;
        local.location = target;
        h.server.setResponse(elsewhere, local);
        // The server and fetcher are used again for all three targets, so the list has to start
        // empty for the comparison below.
        h.server.clearRequests();
        QSignalSpy failed(&h.fetcher, &PageFetcher::loadFailed);
        h.fetcher.fetch(address);
        ASSERT_TRUE(failed.wait(30000));
        EXPECT_TRUE(failed.constFirst().at(1).toString().contains(QStringLiteral("本机或局域网")))
            << failed.constFirst().at(1).toString().toStdString();
        // A request on a connection that the last case dropped may be sent
        // again; what counts is that nothing else is asked for.
        QStringList asked = h.server.requests();
        asked.removeDuplicates();
        EXPECT_EQ(asked, (QStringList{address, elsewhere}));
    }
    // A request sent through the proxy would show in the harness's list above; one sent straight
    // to the machine would show here.
    EXPECT_EQ(service.requests(), QStringList());
}
