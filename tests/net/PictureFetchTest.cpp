#include "Eventually.h"
#include "fixture/FixtureServer.h"

#include "net/AddressGuard.h"
#include "net/HostLookup.h"
#include "net/PictureFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QByteArray kGif =
    QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");

FixtureServer::Response picture()
{
    FixtureServer::Response response;
    response.contentType = "image/gif";
    response.body = kGif;
    return response;
}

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
    void SetUp() override
    {
        ASSERT_TRUE(web.start());
        ASSERT_TRUE(local.start());
        proxied.setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, web.proxyHost(), web.serverPort()));
        direct.setProxy(QNetworkProxy::NoProxy);
    }

    QString localAddress(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(local.serverPort()).arg(path);
    }

    PictureFetchResult fetch(QNetworkAccessManager& manager, const QString& address,
                             const QUrl& pageAddress = {})
    {
        PictureFetch run(manager, lookup, address, pageAddress, {10000, 30000});
        std::optional<PictureFetchResult> result;
        QObject::connect(&run, &PictureFetch::finished,
                         [&result](const PictureFetchResult& r) { result = r; });
        run.start();
        EXPECT_EVENTUALLY(result.has_value(), 40000);
        return result.value_or(PictureFetchResult{});
    }

    FixtureServer web;
    FixtureServer local;
    QNetworkAccessManager proxied;
    QNetworkAccessManager direct;
    HostLookup lookup;
};

TEST_F(PictureFetchTest, ARedirectIsCheckedLikeTheAddressItself)
{
    const QString away = QStringLiteral("http://img3.laibafile.cn/p/m/away.gif");
    web.setResponse(away, redirectTo(localAddress(QStringLiteral("/admin/delete?all=1"))));
    const PictureFetchResult result = fetch(proxied, away);
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(result.failure, AddressGuard::kRefusal);
    EXPECT_TRUE(result.bytes.isEmpty());
    EXPECT_EQ(web.requests(), QStringList{away});
    EXPECT_EQ(local.requests(), QStringList());
}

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
    EXPECT_EQ(local.requests(), (QStringList{own, bounce}));
    EXPECT_EQ(web.requests(), QStringList());

    // Without the page, the same address is refused before any request.
    local.clearRequests();
    EXPECT_TRUE(fetch(direct, own).refused);
    EXPECT_EQ(local.requests(), QStringList());
}

TEST_F(PictureFetchTest, RedirectsEndAfterTheirLimit)
{
    const QString loop = QStringLiteral("http://img3.laibafile.cn/p/m/loop.gif");
    web.setResponse(loop, redirectTo(loop));
    const PictureFetchResult result = fetch(proxied, loop);
    EXPECT_FALSE(result.refused);
    EXPECT_TRUE(result.failure.contains(QStringLiteral("转向超过"))) << result.failure.toStdString();
    EXPECT_EQ(web.requests().size(), PictureFetch::kMaximumRedirects + 1);
}

} // namespace
