// Hostile picture servers behind a thread's posts, through velmora-cli
// download in a process of its own: pictures without end, compressed without
// end, silent, dripping, or claiming a size no one can decode. The run must
// end in its time with its memory bounded, every picture recorded with its
// reason, and the pictures of well-behaved hosts kept.
#include "MeasuredProcess.h"
#include "TempDir.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"
#include "fixture/PictureBytes.h"

#include "store/Database.h"
#include "store/Library.h"
#include "support/ChineseLocale.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long kMemoryLimitKb = 2 * 1024 * 1024;
#else
constexpr long kMemoryLimitKb = 400 * 1024;
#endif
// A run still going then has lost its bounds; it is killed so that a fault
// cannot take the machine down with it.
constexpr int kKillAfterMs = 150000;

// Picture hosts by their addresses, reached through the fixture as the
// proxy: no name to look up, so that a slow name service adds nothing to the
// times measured.
const QString kHostileHost = QStringLiteral("1.2.3.4");
const QString kGoodPicture = QStringLiteral("http://5.6.7.8/p/kept.png");

QString pictureAddress(const QString& host, int index)
{
    return QStringLiteral("http://%1/p/%2.png").arg(host).arg(index);
}

// A thread whose posts show the pictures, ten to a post, as the forum's
// posts show them.
FixtureThread threadShowing(const QStringList& pictures)
{
    const int posts = int((pictures.size() + 9) / 10);
    FixtureThread thread =
        FixtureThread::make(QStringLiteral("图片服务器捣乱"), {QStringLiteral("301")}, posts, 61);
    for (int i = 0; i < pictures.size(); ++i)
        thread.pages[0][i / 10].body += QStringLiteral("<img src=\"%1\" border=\"0\"><br>　　").arg(pictures.at(i));
    return thread;
}

struct PictureRow
{
    bool held = false;
    QString failure;
};

QHash<QString, PictureRow> picturesIn(const QString& path)
{
    QHash<QString, PictureRow> rows;
    const std::unique_ptr<Library> library = Library::open(path);
    if (!library)
        return rows;
    for (Query q = library->database().query(
             QStringLiteral("SELECT Address, Bytes IS NOT NULL, Failure FROM Pictures"));
         !q.eof(); q.next())
        rows.insert(q.text(0), {q.integer(1) != 0, q.text(2)});
    return rows;
}

struct HostilePictures
{
    const char* name;
    int count;                               // pictures on the hostile host
    std::function<FixtureServer::Response(int index)> response;
    QStringList args;
    // Every hostile picture's recorded failure holds one of these; none
    // when they are pictures to keep.
    QStringList reasons;
    // The run may take at most this long (generous), and ask the hostile
    // host for at most this many pictures; -1 when not bounded.
    qint64 withinMs;
    int requestsAtMost;
    // At least this many were never asked for: their host had run out of
    // time before.
    int givenUpAtLeast = 0;
};

FixtureServer::Response endlessPng()
{
    FixtureServer::Response response;
    response.contentType = "image/png";
    response.body = PictureBytes::png(640, 480);
    response.endless = QByteArray(64 * 1024, '\x5A');
    return response;
}

FixtureServer::Response endlessGzip()
{
    FixtureServer::Response response;
    response.contentType = "image/png";
    response.headers = "Content-Encoding: gzip\r\n";
    response.body = PictureBytes::gzipStart(PictureBytes::png(640, 480));
    response.endless = PictureBytes::deflatedZeros(1024 * 1024);
    return response;
}

FixtureServer::Response silent()
{
    FixtureServer::Response response;
    response.hang = true;
    return response;
}

FixtureServer::Response dripping()
{
    FixtureServer::Response response;
    response.contentType = "image/png";
    response.body = PictureBytes::png(64, 64, 64 * 1024);
    response.dripMs = 200;
    return response;
}

FixtureServer::Response large()
{
    // Just under the cap, and sent as fast as the machine can: the bytes of
    // many must not pile up before they are written.
    static const QByteArray bytes = PictureBytes::png(800, 600, 19 * 1024 * 1024);
    FixtureServer::Response response;
    response.contentType = "image/png";
    response.body = bytes;
    return response;
}

FixtureServer::Response undecodable()
{
    // 1.1 MB that claims 20000 × 20000 pixels: 1.6 GB once decoded.
    FixtureServer::Response response;
    response.contentType = "image/png";
    response.body = PictureBytes::png(20000, 20000, 1100 * 1024);
    return response;
}

const QString kTooLarge = QStringLiteral("图片大于 20 MB");
const QString kGivenUp = QStringLiteral("图片服务器没有回应，本次不再向它要图片");

TEST(HostilePictures, ARunEndsInItsTimeWithItsMemoryBoundedAndEveryPictureRecorded)
{
    const HostilePictures cases[] = {
        {"endless chunked pictures", 8, [](int) { return endlessPng(); }, {},
         {kTooLarge}, -1, -1},
        {"endless gzip-encoded pictures", 8, [](int) { return endlessGzip(); }, {},
         {kTooLarge, QStringLiteral("压缩")}, -1, -1},
        {"forty pictures on a silent host", 40, [](int) { return silent(); },
         {QStringLiteral("--timeout"), QStringLiteral("2")},
         {QStringLiteral("没有回应"), QStringLiteral("没有下载完")}, 20000, 4, 36},
        {"pictures that drip a byte at a time", 12, [](int) { return dripping(); },
         {QStringLiteral("--timeout"), QStringLiteral("2")},
         {QStringLiteral("没有下载完"), QStringLiteral("没有回应")}, 20000, 4, 8},
        {"pictures of 20000 × 20000 pixels", 3, [](int) { return undecodable(); }, {},
         {QStringLiteral("20000×20000")}, -1, -1},
        {"sixteen pictures of 19 MB to keep", 16, [](int) { return large(); }, {}, {}, -1, -1},
    };
    for (const HostilePictures& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FixtureServer server;
        ASSERT_TRUE(server.start());
        QStringList pictures;
        for (int i = 0; i < c.count; ++i) {
            pictures.append(pictureAddress(kHostileHost, i));
            server.setResponse(pictures.last(), c.response(i));
        }
        FixtureServer::Response good;
        good.contentType = "image/png";
        good.body = PictureBytes::png(32, 32, 100);
        server.setResponse(kGoodPicture, good);
        const FixtureThread thread = threadShowing(pictures + QStringList{kGoodPicture});
        FixtureServer::Response page;
        page.body = ForumFixture::renderPage(thread, 0);
        server.setResponse(thread.address(0), page);

        const QString library = dir.path(QStringLiteral("library.mdb"));
        QProcessEnvironment env = inChinese();
        env.insert(QStringLiteral("http_proxy"),
                   QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
        env.remove(QStringLiteral("no_proxy"));
        env.remove(QStringLiteral("NO_PROXY"));
        const MeasuredRun run = runMeasured(
            QStringLiteral(VELMORA_CLI_PATH),
            QStringList{QStringLiteral("download"), thread.address(0), QStringLiteral("--library"),
                        library} + c.args,
            env.toStringList(), kKillAfterMs);
        std::cerr << c.name << ": " << run.elapsedMs << " ms, peak " << run.peakKb / 1024
                  << " MB\n";

        ASSERT_TRUE(run.started);
        EXPECT_FALSE(run.killed) << "still running after " << kKillAfterMs << " ms";
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_LT(run.peakKb, kMemoryLimitKb);
        if (c.withinMs >= 0) {
            EXPECT_LT(run.elapsedMs, c.withinMs);
        }
        if (c.requestsAtMost >= 0) {
            const QStringList asked =
                server.requests().filter(QStringLiteral("://%1/").arg(kHostileHost));
            EXPECT_LE(asked.size(), c.requestsAtMost) << asked.join(u' ').toStdString();
        }

        const QHash<QString, PictureRow> rows = picturesIn(library);
        int givenUp = 0;
        for (const PictureRow& row : rows)
            givenUp += row.failure == kGivenUp ? 1 : 0;
        EXPECT_GE(givenUp, c.givenUpAtLeast);
        EXPECT_TRUE(rows.value(kGoodPicture).held) << run.err.toStdString();
        for (const QString& address : std::as_const(pictures)) {
            const PictureRow row = rows.value(address);
            if (c.reasons.isEmpty()) {
                EXPECT_TRUE(row.held) << address.toStdString() << ": " << row.failure.toStdString();
                continue;
            }
            EXPECT_FALSE(row.held) << address.toStdString();
            bool named = false;
            for (const QString& reason : c.reasons)
                named = named || row.failure.contains(reason);
            EXPECT_TRUE(named) << address.toStdString() << ": " << row.failure.toStdString();
        }
    }
}

} // namespace
