/*
 * Runs picture fetches against two servers on this machine, one standing in for the web as an HTTP
 * proxy, the other a plain local service, and checks what a fetch returns as well as which
 * requests reached either server. A test sets the answers by full address, then starts a fetch and
 * waits on the event loop for its result. The request logs matter as much as the results, since a
 * refused address must leave no trace at the server it names. Later tests cover encoded answers,
 * servers out of time, and two fetches drawing on one byte budget.
 */
#include "Eventually.h"
#include "fixture/FixtureServer.h"
#include "fixture/PictureBytes.h"

#include "net/AddressGuard.h"
#include "net/HostLookup.h"
#include "net/PictureBudget.h"
#include "net/PictureFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Compared byte for byte with what a fetch returns, so a body changed on its way would show.
const QByteArray kGif =
    QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");

// Sets no status, so the fixture's default stands.
FixtureServer::Response picture()
{
    FixtureServer::Response response;
    response.contentType = "image/gif";
    response.body = kGif;
    return response;
}

// The location goes out as given, so a test may pass a relative reference and leave it to the
// fetch to resolve it.
FixtureServer::Response redirectTo(const QString& location)
{
    FixtureServer::Response response;
    response.status = 302;
    response.location = location.toUtf8();
    return response;
}

// A picture host of the web behind the fixture as a proxy, and a service on
// this machine that logs whatever reaches it.
class PictureFetchTest : public ::testing::Test
{
protected:
    // A server that does not start ends the test here, before its port gets into a proxy or an
    // address.
    void SetUp() override
    {
        ASSERT_TRUE(web.start());
        ASSERT_TRUE(local.start());
        // Whatever host a request names, this manager sends it to the fixture, so hosts of the web
        // can be named without being reached.
        proxied.setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, web.proxyHost(), web.serverPort()));
        // Said outright, so that no proxy set for the application comes between a fetch and the
        // local service.
        direct.setProxy(QNetworkProxy::NoProxy);
    }

    // Reads the port of the running server, so it is of use only once SetUp has started it.
    QString localAddress(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(local.serverPort()).arg(path);
    }

    // Runs one fetch to its end. The wait of 40000 covers both default limits together, 10000 and
    // 30000. If no result comes, the wait fails the test and an empty result is returned, so the
    // caller's checks never read an empty optional.
    PictureFetchResult fetch(QNetworkAccessManager& manager, const QString& address,
                             const QUrl& pageAddress = {},
                             const PictureFetch::Limits& limits = {10000, 30000})
    {
        PictureFetch run(manager, lookup, address, pageAddress, limits);
        std::optional<PictureFetchResult> result;
        // Connected before the start, so that a result told at once is not missed.
        QObject::connect(&run, &PictureFetch::finished,
                         [&result](const PictureFetchResult& r) { result = r; });
        run.start();
        EXPECT_EVENTUALLY(result.has_value(), 40000);
        return result.value_or(PictureFetchResult{});
    }

    // The servers are declared before the managers and so outlive them, as members are destroyed
    // in reverse order.
    FixtureServer web;
    FixtureServer local;
    QNetworkAccessManager proxied;
    QNetworkAccessManager direct;
    HostLookup lookup;
};

// The redirect names the port of a running server, so a request let through would appear in its
// log and not merely fail to connect. The first address is still asked for; the refusal comes at
// the second step.
TEST_F(PictureFetchTest, ARedirectIsCheckedLikeTheAddressItself)
{
    const QString away = QStringLiteral("http://img3.laibafile.cn/p/m/away.gif");
    web.setResponse(away, redirectTo(localAddress(QStringLiteral("/admin/delete?all=1"))));
    const PictureFetchResult result = fetch(proxied, away);
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(result.failure, AddressGuard::refusalText());
    EXPECT_TRUE(result.bytes.isEmpty());
    EXPECT_EQ(web.requests(), QStringList{away});
    EXPECT_EQ(local.requests(), QStringList());
}

// Resolved against /p/m/first.gif, "../l/second.gif" drops the m and gives /p/l/second.gif. The
// log shows that the second request, too, carries the host's name and not an address looked up for
// it.
TEST_F(PictureFetchTest, ARelativeRedirectStaysOnTheHostAsNamed)
{
    const QString first = QStringLiteral("http://img3.laibafile.cn/p/m/first.gif");
    const QString second = QStringLiteral("http://img3.laibafile.cn/p/l/second.gif");
    web.setResponse(first, redirectTo(QStringLiteral("../l/second.gif")));
    web.setResponse(second, picture());
    const PictureFetchResult result = fetch(proxied, first);
    EXPECT_EQ(result.failure, QString());
    EXPECT_EQ(result.type, QStringLiteral("image/gif"));
    EXPECT_EQ(result.bytes, kGif);
    EXPECT_EQ(web.requests(), (QStringList{first, second}));
}

TEST_F(PictureFetchTest, ThePagesOwnHostOnThisMachineServesItsPictures)
{
    const QString own = localAddress(QStringLiteral("/pictures/1.gif"));
    local.setResponse(own, picture());
    // The same page host redirecting to another service of this machine
    // is refused there.
    const QString bounce = localAddress(QStringLiteral("/pictures/bounce.gif"));
    local.setResponse(bounce, redirectTo(QStringLiteral("http://127.0.0.1:%1/secret")
                                             .arg(web.serverPort())));
    const QUrl page(localAddress(QStringLiteral("/post-free-1-1.shtml")));

    const PictureFetchResult kept = fetch(direct, own, page);
    EXPECT_EQ(kept.failure, QString());
    EXPECT_EQ(kept.bytes, kGif);
    const PictureFetchResult refused = fetch(direct, bounce, page);
    EXPECT_TRUE(refused.refused);
    // The bouncing address itself is asked for, as it is on the page's host; only the step after
    // it is refused, which leaves the web server's log empty.
    EXPECT_EQ(local.requests(), (QStringList{own, bounce}));
    EXPECT_EQ(web.requests(), QStringList());

    // Without the page, the same address is refused before any request.
    local.clearRequests();
    EXPECT_TRUE(fetch(direct, own).refused);
    EXPECT_EQ(local.requests(), QStringList());
}

// The address redirects to itself, so nothing but the limit ends the fetch. The first request and
// each redirect followed are logged, hence one more than the limit. Giving up is a failure, not a
// refusal.
TEST_F(PictureFetchTest, RedirectsEndAfterTheirLimit)
{
    const QString loop = QStringLiteral("http://img3.laibafile.cn/p/m/loop.gif");
    web.setResponse(loop, redirectTo(loop));
    const PictureFetchResult result = fetch(proxied, loop);
    EXPECT_FALSE(result.refused);
    EXPECT_TRUE(result.failure.contains(QStringLiteral("转向超过"))) << result.failure.toStdString();
    EXPECT_EQ(web.requests().size(), PictureFetch::kMaximumRedirects + 1);
}

// Picture hosts by their addresses: no name to look up, so that a slow name
// service adds nothing to the times given.
const QString kSlowHost = QStringLiteral("http://1.2.3.4");
const QString kQuickHost = QStringLiteral("http://5.6.7.8");

// The type is that of a picture, and the failure names gzip, so the ground for it is the
// Content-Encoding header. It counts neither as a refused address nor as a server out of time.
TEST_F(PictureFetchTest, AnEncodedAnswerIsRefusedBeforeItIsRead)
{
    const QString address = kQuickHost + QStringLiteral("/p/packed.png");
    FixtureServer::Response packed;
    packed.contentType = "image/png";
    // A raw header line, which brings its own line end.
    packed.headers = "Content-Encoding: gzip\r\n";
    packed.body = PictureBytes::gzipStart(PictureBytes::png(64, 64, 4096));
    web.setResponse(address, packed);
    const PictureFetchResult result = fetch(proxied, address);
    EXPECT_TRUE(result.failure.contains(QStringLiteral("压缩编码（gzip）"))) << result.failure.toStdString();
    EXPECT_TRUE(result.bytes.isEmpty());
    EXPECT_FALSE(result.refused);
    EXPECT_FALSE(result.timedOut);
}

// The first limit is for a server that does not begin to answer, the second for one that does not
// finish. "silent" meets the first at 400; "dripping" keeps sending but meets the second at 600,
// with the first set out of its way at 2000; "gone" answers in time with an error.
TEST_F(PictureFetchTest, AServerOutOfTimeIsToldApartFromOtherFailuresWithItsHost)
{
    FixtureServer::Response silent;
    silent.hang = true;
    FixtureServer::Response dripping;
    dripping.contentType = "image/png";
    dripping.body = PictureBytes::png(64, 64, 4096);
    dripping.dripMs = 20;
    FixtureServer::Response gone;
    gone.status = 404;
    const struct
    {
        const char* name;
        FixtureServer::Response response;
        PictureFetch::Limits limits;
        const char* failure;
        bool timedOut;
    } cases[] = {
        {"silent", silent, {400, 10000}, "没有回应", true},
        {"dripping", dripping, {2000, 600}, "没有下载完", true},
        {"gone", gone, {400, 10000}, "HTTP 404", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString address = kSlowHost + QStringLiteral("/p/%1.png").arg(QLatin1String(c.name));
        web.setResponse(address, c.response);
        const PictureFetchResult result = fetch(proxied, address, {}, c.limits);
        EXPECT_TRUE(result.failure.contains(QString::fromUtf8(c.failure)))
            << result.failure.toStdString();
        EXPECT_EQ(result.timedOut, c.timedOut);
        // Only the host, without scheme or path, and only for a server out of time: the 404 leaves
        // it empty.
        EXPECT_EQ(result.silentHost, c.timedOut ? QStringLiteral("1.2.3.4") : QString());
        EXPECT_TRUE(result.bytes.isEmpty());
    }
}

// A fetch that waits for the budget reads nothing and keeps the server
// waiting; the time is not the server's, and counts against none of its
// limits.
TEST_F(PictureFetchTest, AFetchWaitingForTheBudgetIsNotOutOfTimeAndGetsItsBytesAfterTheOldest)
{
    // The second argument is the room kept for the oldest fetch. Where it is no smaller than the
    // whole budget, any other fetch gets nothing until the oldest leaves.
    PictureBudget budget(1024 * 1024, PictureFetch::kMaximumBytes + 1);
    FixtureServer::Response slow;
    slow.contentType = "image/png";
    slow.body = PictureBytes::png(32, 32, 60);
    slow.dripMs = 10; // about a second
    const QString oldest = kSlowHost + QStringLiteral("/p/slow.png");
    web.setResponse(oldest, slow);
    FixtureServer::Response quick;
    quick.contentType = "image/png";
    quick.body = PictureBytes::png(640, 480, 300 * 1024);
    const QString waiting = kQuickHost + QStringLiteral("/p/quick.png");
    web.setResponse(waiting, quick);

    PictureFetch first(proxied, lookup, oldest, {}, {1000, 20000});
    // Both limits are shorter than the second or so the oldest takes, so if the wait for the
    // budget were counted, this fetch would end as timed out.
    PictureFetch second(proxied, lookup, waiting, {}, {300, 500});
    first.setBudget(&budget);
    second.setBudget(&budget);
    QStringList order;
    std::optional<PictureFetchResult> results[2];
    QObject::connect(&first, &PictureFetch::finished, [&](const PictureFetchResult& r) {
        results[0] = r;
        order.append(QStringLiteral("oldest"));
        EXPECT_LE(budget.held(), 1024 * 1024);
    });
    QObject::connect(&second, &PictureFetch::finished, [&](const PictureFetchResult& r) {
        results[1] = r;
        order.append(QStringLiteral("waiting"));
    });
    // Given the budget and started before the other, which makes it the oldest.
    first.start();
    second.start();
    EXPECT_EVENTUALLY(results[0] && results[1], 30000);
    // The wait above need not end the test, and the lines below dereference both results.
    ASSERT_TRUE(results[0] && results[1]);
    EXPECT_EQ(results[0]->failure, QString());
    EXPECT_EQ(results[0]->bytes, slow.body);
    EXPECT_EQ(results[1]->failure, QString());
    EXPECT_FALSE(results[1]->timedOut);
    EXPECT_EQ(results[1]->bytes, quick.body);
    EXPECT_EQ(order, (QStringList{QStringLiteral("oldest"), QStringLiteral("waiting")}));
    // Both fetch objects are still alive here, so the bytes were given back on finishing and not
    // by a destructor.
    EXPECT_EQ(budget.held(), 0);
}

} // namespace
