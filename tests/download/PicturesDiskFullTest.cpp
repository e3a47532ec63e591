// Pictures kept on a disk that fills up: the collector stops asking for
// pictures once the library cannot take them, says that the disk is full,
// and records no failure per picture for it; the companion ends with a
// failure naming the full disk.
#include "DownloadHarness.h"
#include "Eventually.h"
#include "MeasuredProcess.h"
#include "fixture/PictureBytes.h"

#include "download/PictureCollector.h"
#include "store/PictureStore.h"
#include "support/ChineseLocale.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <iostream>

#include <sys/mount.h>

namespace {

constexpr int kPictures = 300;

QString pictureAddress(int index)
{
    // By address: no name to look up, whatever the name service does.
    return QStringLiteral("http://5.6.7.9/p/%1.png").arg(index);
}

// A thread whose posts show many pictures of 64 KB, ten to a post: far more
// than the disk takes, and more than are written at once.
FixtureThread threadWithManyPictures(FixtureServer& server)
{
    FixtureThread thread = FixtureThread::make(QStringLiteral("图片很多的帖子"),
                                               {QStringLiteral("501")}, kPictures / 10, 81);
    FixtureServer::Response picture;
    picture.contentType = "image/png";
    picture.body = PictureBytes::png(200, 150, 64 * 1024);
    for (int i = 0; i < kPictures; ++i) {
        thread.pages[0][i / 10].body += QStringLiteral("<img src=\"%1\"><br>").arg(pictureAddress(i));
        server.setResponse(pictureAddress(i), picture);
    }
    FixtureServer::Response page;
    page.body = ForumFixture::renderPage(thread, 0);
    server.setResponse(thread.address(0), page);
    return thread;
}

qint64 pictureRequests(const FixtureServer& server)
{
    return server.requests().filter(QStringLiteral("://5.6.7.9/")).size();
}

// The library may grow by so many pages of the engine and no more: the
// engine then reports a full disk, as it does when the disk is.
void limitGrowth(Library& library, qint64 pages)
{
    Database& db = library.database();
    const qint64 count = db.query(QStringLiteral("PRAGMA page_count")).integer(0);
    db.query(QStringLiteral("PRAGMA max_page_count = %1").arg(count + pages)).integer(0);
}

TEST(PicturesDiskFull, TheCollectorStopsOnceTheLibraryIsFullAndSaysSo)
{
    const struct
    {
        const char* name;
        qint64 roomInPages;
        bool fetchesSome;
    } cases[] = {
        {"no room even for the addresses", 0, false},
        {"room for a few pictures", 40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadHarness h;
        const FixtureThread thread = threadWithManyPictures(h.server);
        ASSERT_EQ(h.download(thread.address(0)).status, DownloadResult::Status::Done);
        limitGrowth(*h.library, c.roomInPages);

        PictureCollector collector(*h.library, h.options);
        qint64 requestsWhenFull = -1;
        QSignalSpy failed(&collector, &PictureCollector::writeFailed);
        QObject::connect(&collector, &PictureCollector::writeFailed,
                         [&] { requestsWhenFull = pictureRequests(h.server); });
        collector.collectThread(h.known.constFirst().threadId);
        EXPECT_EVENTUALLY(!collector.isBusy(), 60000);
        QTest::qWait(300); // anything still on its way would arrive now

        ASSERT_EQ(failed.size(), 1);
        EXPECT_TRUE(failed.constFirst().constFirst().toString().contains(QStringLiteral("磁盘已满")))
            << failed.constFirst().constFirst().toString().toStdString();
        EXPECT_EQ(collector.writeFailure(), failed.constFirst().constFirst().toString());
        // Nothing more was asked for once the library was full; requests
        // already on their way may reach the server after the failure.
        EXPECT_LE(pictureRequests(h.server), requestsWhenFull + PictureCollector::kConnections);
        if (c.fetchesSome) {
            EXPECT_GT(requestsWhenFull, 0);
        } else {
            EXPECT_EQ(requestsWhenFull, 0);
        }
        EXPECT_LT(requestsWhenFull, kPictures / 2);
        EXPECT_GT(collector.unwrittenCount(), 0);
        // The full disk is no failure of the pictures: they are due next time.
        EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM Pictures WHERE Failure IS NOT NULL")),
                  0);
        EXPECT_EQ(collector.failedCount(), 0);
        EXPECT_EQ(collector.storedCount(),
                  h.count(QStringLiteral("SELECT count(*) FROM Pictures WHERE Bytes IS NOT NULL")));
    }
}

// A small file system of its own, mounted for the test and gone after it.
class SmallDisk
{
public:
    SmallDisk(const QString& path, const QString& size) : mPath(path)
    {
        QDir().mkpath(path);
        mMounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0,
                           QStringLiteral("size=%1").arg(size).toLatin1().constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mMounted)
            ::umount2(QFile::encodeName(mPath).constData(), MNT_DETACH);
    }
    bool mounted() const { return mMounted; }

private:
    QString mPath;
    bool mMounted = false;
};

TEST(PicturesDiskFull, TheCompanionEndsWithAFailureNamingTheFullDisk)
{
    TempDir dir;
    // Room for the library and its thread, not for three hundred pictures.
    SmallDisk disk(dir.path(QStringLiteral("disk")), QStringLiteral("1536k"));
    if (!disk.mounted())
        GTEST_SKIP() << "no file system can be mounted here";
    FixtureServer server;
    ASSERT_TRUE(server.start());
    const FixtureThread thread = threadWithManyPictures(server);

    QProcessEnvironment env = inChinese();
    env.insert(QStringLiteral("http_proxy"),
               QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    env.remove(QStringLiteral("no_proxy"));
    env.remove(QStringLiteral("NO_PROXY"));
    const QString library = dir.path(QStringLiteral("disk/library.mdb"));
    const MeasuredRun run = runMeasured(
        QStringLiteral(VELMORA_CLI_PATH),
        {QStringLiteral("download"), thread.address(0), QStringLiteral("--library"), library},
        env.toStringList(), 120000);

    std::cerr << "pictures on a full disk: " << run.elapsedMs << " ms, "
              << pictureRequests(server) << " pictures asked for\n"
              << run.err.toStdString();
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.killed);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("磁盘已满"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("pictures: "))) << run.err.toStdString();
    EXPECT_LT(pictureRequests(server), kPictures / 2) << run.err.toStdString();
}

} // namespace
