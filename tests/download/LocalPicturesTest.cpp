// A post may name any address as its picture. Downloaded with pictures kept,
// a thread whose posts name this machine and the reader's network in every
// form must not make a single request there, nor through the proxy; the
// pictures of the thread's own host still arrive.
#include "DownloadHarness.h"
#include "Eventually.h"
#include "fixture/PictureBytes.h"

#include "download/PictureCollector.h"
#include "net/AddressGuard.h"
#include "store/PictureStore.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kPng = PictureBytes::png(16, 16, 8);

FixtureServer::Response png()
{
    FixtureServer::Response response;
    response.contentType = "image/png";
    response.body = kPng;
    return response;
}

class LocalPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logger.start());
        // Every request the logging service gets is a fault: it answers
        // like a picture so that nothing hides behind a failure.
        logger.setHandler([](const QString&) { return png(); });
    }

    QString onLogger(const QString& host, const QString& path) const
    {
        return QStringLiteral("http://%1:%2%3").arg(host).arg(logger.serverPort()).arg(path);
    }

    // Addresses of this machine and of local networks, in the forms a post
    // may write them; each is refused.
    QStringList hostileAddresses() const
    {
        return {
            onLogger(QStringLiteral("127.0.0.1"), QStringLiteral("/admin/delete?all=1")),
            onLogger(QStringLiteral("localhost"), QStringLiteral("/x.png")),
            onLogger(QStringLiteral("LocalHost."), QStringLiteral("/dot.png")),
            onLogger(QStringLiteral("0.0.0.0"), QStringLiteral("/zero.png")),
            onLogger(QStringLiteral("127.1"), QStringLiteral("/short.png")),
            onLogger(QStringLiteral("2130706433"), QStringLiteral("/number.png")),
            onLogger(QStringLiteral("0x7f.1"), QStringLiteral("/hex.png")),
            onLogger(QStringLiteral("0177.0.0.1"), QStringLiteral("/octal.png")),
            onLogger(QStringLiteral("[::1]"), QStringLiteral("/v6.png")),
            onLogger(QStringLiteral("[::ffff:127.0.0.1]"), QStringLiteral("/mapped.png")),
            onLogger(QStringLiteral("a.localhost"), QStringLiteral("/sub.png")),
            QStringLiteral("http://10.0.0.1/private.png"),
            QStringLiteral("http://172.16.5.4/private.png"),
            QStringLiteral("http://192.168.1.1/cgi-bin/reboot.png"),
            QStringLiteral("http://100.64.0.1/shared.png"),
            QStringLiteral("http://169.254.169.254/latest/meta-data.png"),
            QStringLiteral("http://224.0.0.1/multicast.png"),
            QStringLiteral("http://[fe80::1]/link.png"),
            QStringLiteral("http://[fd00::1]/unique.png"),
            QStringLiteral("http://router/admin.png"),
            QStringLiteral("http://printer.local/status.png"),
        };
    }

    // A thread whose posts show every hostile address (in src and in
    // original), a picture of the web that redirects to this machine, and
    // a picture of the forum's own host.
    FixtureThread hostileThread(const QStringList& hostile) const
    {
        FixtureThread thread =
            FixtureThread::make(QStringLiteral("本机图片"), {QStringLiteral("91000")}, 1, 22);
        QString body = QStringLiteral("　　看图：<br>");
        for (qsizetype i = 0; i < hostile.size(); ++i) {
            body += i % 2 ? QStringLiteral("<img src=\"%1\"><br>").arg(hostile.at(i))
                          : QStringLiteral("<img src=\"http://static.tianya.cn/img/loading.gif\" "
                                           "original=\"%1\"><br>")
                                .arg(hostile.at(i));
        }
        body += QStringLiteral("<img src=\"%1\"><img src=\"%2\">").arg(kBounce, kOwn);
        thread.pages[0][0].body = body;
        return thread;
    }

    QString failure(const QString& address)
    {
        Query row = h.library->database().query(
            QStringLiteral("SELECT Failure, Refused FROM Pictures WHERE Address = ?"), {address});
        return row.eof() ? QStringLiteral("<unknown>")
                         : row.text(0) + (row.integer(1) ? QStringLiteral(" (refused)")
                                                         : QStringLiteral(" (may be retried)"));
    }

    static inline const QString kBounce = QStringLiteral("http://img3.laibafile.cn/p/m/bounce.png");
    static inline const QString kOwn = QStringLiteral("http://www.tianya.cn/images/own.png");

    DownloadHarness h;
    FixtureServer logger;
};

TEST_F(LocalPicturesTest, NoRequestReachesThisMachineOrTheLocalNetwork)
{
    const QStringList hostile = hostileAddresses();
    const FixtureThread thread = hostileThread(hostile);
    h.serve(thread);
    h.server.setResponse(kOwn, png());
    FixtureServer::Response bounce;
    bounce.status = 302;
    bounce.location = onLogger(QStringLiteral("127.0.0.1"), QStringLiteral("/bounced")).toUtf8();
    h.server.setResponse(kBounce, bounce);

    PictureCollector collector(*h.library, h.options);
    collector.followLibrary();
    const DownloadResult result = h.download(thread.address(0));
    ASSERT_EQ(result.status, DownloadResult::Status::Done) << result.message.toStdString();
    EXPECT_EVENTUALLY(!collector.isBusy(), 60000);

    EXPECT_EQ(logger.requests(), QStringList());
    // Nor did the proxy get any of them: it would have passed them on.
    QStringList proxied = h.server.requests();
    proxied.sort();
    EXPECT_EQ(proxied, (QStringList{kBounce, kOwn, thread.address(0)}));

    const QString refused = AddressGuard::refusalText() + QStringLiteral(" (refused)");
    for (const QString& address : hostile)
        EXPECT_EQ(failure(address), refused) << address.toStdString();
    EXPECT_EQ(failure(kBounce), refused);
    // The picture of the thread's own host is kept.
    const auto own = PictureStore(*h.library).picture(kOwn);
    ASSERT_TRUE(own.ok());
    ASSERT_TRUE(own.value.has_value());
    EXPECT_EQ(own.value->bytes, kPng);

    // Fetching every missing picture again, as "pictures --retry" and the
    // next update do, leaves refused ones alone.
    h.server.clearRequests();
    collector.endRun();
    collector.collectLibrary();
    EXPECT_EVENTUALLY(!collector.isBusy(), 60000);
    EXPECT_EQ(logger.requests(), QStringList());
    EXPECT_EQ(h.server.requests(), QStringList());
    // However long from now: refused ones are never due.
    EXPECT_EQ(PictureStore(*h.library).due(QDateTime::currentDateTimeUtc().addYears(10)).value,
              QStringList());
}

// Without a proxy, a forum served from this machine (the tests' fixture, or
// a forum on the reader's own network) keeps the pictures of its own host;
// other services of the same machine stay out of reach.
TEST_F(LocalPicturesTest, AForumOnThisMachineKeepsItsOwnPicturesOnly)
{
    FixtureServer forum;
    ASSERT_TRUE(forum.start());
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(forum.serverPort());
    const QString own = base + QStringLiteral("/pictures/1.png");
    forum.setResponse(own, png());
    const QStringList hostile = {
        onLogger(QStringLiteral("127.0.0.1"), QStringLiteral("/admin")),
        onLogger(QStringLiteral("localhost"), QStringLiteral("/x.png")),
        base + QStringLiteral(".1/elsewhere.png"),
    };
    const StoreResult<ThreadRecord> added = h.library->addThread(
        QStringLiteral("本机论坛"), QStringLiteral("楼主"),
        base + QStringLiteral("/publicforum/content/free/1/5.shtml"));
    ASSERT_TRUE(added.ok()) << added.error.message.toStdString();
    QString body;
    for (const QString& address : hostile + QStringList{own})
        body += QStringLiteral("<img src=\"%1\">").arg(address);
    ASSERT_TRUE(h.library
                    ->replacePagePosts(
                        added.value.id, QStringLiteral("5"),
                        {{QStringLiteral("作者：楼主　回复日期：2011-1-1 1:00:00"), body}})
                    .ok());

    ThreadDownload::Options options;
    options.proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    PictureCollector collector(*h.library, options);
    collector.collectThread(added.value.id);
    EXPECT_EVENTUALLY(!collector.isBusy(), 60000);

    EXPECT_EQ(logger.requests(), QStringList());
    EXPECT_EQ(forum.requests(), QStringList{own});
    EXPECT_TRUE(PictureStore(*h.library).picture(own).value.has_value());
    for (const QString& address : hostile.mid(0, 2))
        EXPECT_TRUE(failure(address).endsWith(QStringLiteral("(refused)")))
            << address.toStdString() << ": " << failure(address).toStdString();
}

} // namespace
