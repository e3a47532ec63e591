// The pictures of a thread fetched several at once: never more from one host
// than its limit, each with the forum's page as its Referer, each kept with
// its own bytes whatever the others did, and none kept half when the
// collector stops in the middle.
#include "DownloadHarness.h"
#include "Eventually.h"
#include "fixture/PictureBytes.h"

#include "download/PictureCollector.h"
#include "store/PictureStore.h"

#include <QTest>

namespace {

// Hosts by their addresses: no name to look up, whatever the name service
// does.
const QString kHostA = QStringLiteral("http://1.2.3.4/");
const QString kHostB = QStringLiteral("http://5.6.7.8/");

struct Served
{
    QString address;
    QByteArray bytes; // empty for a picture that fails
};

// A thread of one page whose posts show pictures from two hosts, as the
// forum writes them (the placeholder in src, the picture in original); each
// picture has bytes of its own, and every answer takes its time.
class PicturesAtOnce : public ::testing::Test
{
protected:
    PicturesAtOnce()
    {
        thread = FixtureThread::make(QStringLiteral("一次取几张图"), {QStringLiteral("701")}, 6, 71);
        for (FixturePost& post : thread.pages[0])
            post.body = QStringLiteral("　　图都在这里：<br>");
        for (int i = 0; i < kPerHost * 2; ++i) {
            const QString host = i % 2 == 0 ? kHostA : kHostB;
            const QString address = host + QStringLiteral("p/m/%1.png").arg(i);
            FixtureServer::Response response;
            response.contentType = "image/png";
            response.delayMs = kDelayMs;
            response.body = PictureBytes::png(32 + i, 24, 64 + i);
            // Failures among them: a picture gone, and a page in its place.
            if (i == 4) {
                response.status = 404;
                response.body = "<html>404</html>";
                response.contentType = "text/html";
            } else if (i == 7) {
                response.contentType = "text/html";
                response.body = "<html><body>登录后查看图片</body></html>";
            }
            h.server.setResponse(address, response);
            pictures.append({address, i == 4 || i == 7 ? QByteArray() : response.body});
            thread.pages[0][i % 6].body += QStringLiteral(
                "<img src=\"http://static.tianya.cn/img/loading.gif\" original=\"%1\">　")
                                               .arg(address);
        }
        h.serve(thread);
    }

    QString failureOf(const QString& address)
    {
        Query row = h.library->database().query(
            QStringLiteral("SELECT Failure FROM Pictures WHERE Address = ? AND Bytes IS NULL"),
            {address});
        return row.eof() ? QString() : row.text(0);
    }

    static constexpr int kPerHost = 12;
    static constexpr int kDelayMs = 300;
    DownloadHarness h;
    FixtureThread thread;
    QList<Served> pictures;
};

TEST_F(PicturesAtOnce, SeveralAreAskedAtOnceNeverMoreFromAHostThanItsLimitEachKeptWithItsBytes)
{
    PictureCollector collector(*h.library, h.options);
    collector.followLibrary();
    ASSERT_EQ(h.download(thread.address(0)).status, DownloadResult::Status::Done);
    EXPECT_EVENTUALLY(!collector.isBusy(), 60000);

    for (const QString& host : {kHostA, kHostB}) {
        SCOPED_TRACE(host.toStdString());
        const int most = h.server.mostAtOnce(host);
        EXPECT_GE(most, 2);
        EXPECT_LE(most, PictureCollector::kConnectionsPerHost);
    }
    EXPECT_LE(h.server.mostAtOnce(QStringLiteral("http://")), PictureCollector::kConnections);

    // Each picture asked once, naming the thread's page of the forum's
    // later site, as the picture host wants it.
    const QString page = QStringLiteral("http://bbs.tianya.cn/post-%1-%2-1.shtml")
                             .arg(thread.board, thread.pageIds.at(0));
    const QStringList requests = h.server.requests();
    const QStringList referers = h.server.referers();
    ASSERT_EQ(requests.size(), referers.size());
    for (const Served& picture : std::as_const(pictures)) {
        const qsizetype at = requests.indexOf(picture.address);
        ASSERT_GE(at, 0) << picture.address.toStdString();
        EXPECT_EQ(requests.count(picture.address), 1) << picture.address.toStdString();
        EXPECT_EQ(referers.at(at), page) << picture.address.toStdString();
    }

    // Every picture kept with its own bytes, under its own address; the
    // failures beside them are their own.
    PictureStore store(*h.library);
    for (const Served& picture : std::as_const(pictures)) {
        SCOPED_TRACE(picture.address.toStdString());
        const auto held = store.picture(picture.address);
        ASSERT_TRUE(held.ok());
        if (picture.bytes.isEmpty()) {
            EXPECT_FALSE(held.value.has_value());
            EXPECT_FALSE(failureOf(picture.address).isEmpty());
            continue;
        }
        ASSERT_TRUE(held.value.has_value());
        EXPECT_EQ(held.value->type, QStringLiteral("image/png"));
        EXPECT_EQ(held.value->bytes, picture.bytes);
    }
    EXPECT_EQ(collector.storedCount(), kPerHost * 2 - 2);
    EXPECT_EQ(collector.failedCount(), 2);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM Pictures")), kPerHost * 2);
}

// Stopped while pictures are on their way, or gone with them, the collector
// writes none of them, nor anything of one: what the library holds is whole
// pictures written before, and the rest is fetched by a later run.
TEST_F(PicturesAtOnce, AStoppedCollectorLeavesNoPictureHalfWritten)
{
    // Every picture trickles in, a byte at a time; those that fail do not
    // answer before the stop.
    for (const Served& picture : std::as_const(pictures)) {
        FixtureServer::Response response;
        response.contentType = "image/png";
        response.body = picture.bytes;
        response.dripMs = 5;
        response.hang = picture.bytes.isEmpty();
        h.server.setResponse(picture.address, response);
    }
    ASSERT_EQ(h.download(thread.address(0)).status, DownloadResult::Status::Done);
    const qint32 threadId = h.known.constFirst().threadId;
    for (const char* how : {"stopped", "destroyed"}) {
        SCOPED_TRACE(how);
        h.server.clearRequests();
        auto collector = std::make_unique<PictureCollector>(*h.library, h.options);
        collector->collectThread(threadId);
        EXPECT_EVENTUALLY(h.server.requests().size() >= 4, 30000);
        QTest::qWait(100); // bytes of several pictures on their way
        if (std::string(how) == "stopped")
            collector->stop();
        else
            collector.reset();
        if (collector) {
            EXPECT_FALSE(collector->isBusy());
        }
        QTest::qWait(200); // requests sent before the stop reach the server
        const qsizetype asked = h.server.requests().size();
        QTest::qWait(400); // anything still on its way would arrive now
        EXPECT_EQ(h.server.requests().size(), asked);
        EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM Pictures WHERE Bytes IS NOT NULL")), 0);
        EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM Pictures WHERE Failure IS NOT NULL")), 0);
    }

    // A later run keeps them whole.
    for (const Served& picture : std::as_const(pictures)) {
        FixtureServer::Response response;
        response.contentType = "image/png";
        response.body = picture.bytes;
        response.status = picture.bytes.isEmpty() ? 404 : 200;
        h.server.setResponse(picture.address, response);
    }
    PictureCollector collector(*h.library, h.options);
    collector.collectThread(threadId);
    EXPECT_EVENTUALLY(!collector.isBusy(), 60000);
    PictureStore store(*h.library);
    for (const Served& picture : std::as_const(pictures)) {
        if (picture.bytes.isEmpty())
            continue;
        const auto held = store.picture(picture.address);
        ASSERT_TRUE(held.ok() && held.value.has_value()) << picture.address.toStdString();
        EXPECT_EQ(held.value->bytes, picture.bytes) << picture.address.toStdString();
    }
}

} // namespace
