#include "DownloadHarness.h"
#include "Eventually.h"
#include "fixture/PictureBytes.h"
#include "fixture/PictureThread.h"

#include "download/PictureCollector.h"
#include "net/PictureType.h"
#include "store/PictureStore.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A download with the pictures kept beside it, as the companion and the
// window run it.
class PictureCollectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forum.serve(h.server, PictureThread::headersOnly());
        collector = std::make_unique<PictureCollector>(*h.library, h.options);
        collector->followLibrary();
    }

    // Downloads the thread and waits for its pictures.
    void downloadWithPictures()
    {
        const DownloadResult result = h.download(forum.thread.address(0));
        ASSERT_EQ(result.status, DownloadResult::Status::Done) << result.message.toStdString();
        EXPECT_EVENTUALLY(!collector->isBusy(), 120000);
    }

    QString failure(const QString& address)
    {
        Query row = h.library->database().query(
            QStringLiteral("SELECT Failure FROM Pictures WHERE Address = ? AND Bytes IS NULL"),
            {address});
        return row.eof() ? QStringLiteral("<held or unknown>") : row.text(0);
    }

    qint64 requestsOf(const QString& address) { return h.server.requests().count(address); }

    DownloadHarness h;
    PictureThread forum = PictureThread::make();
    std::unique_ptr<PictureCollector> collector;
};

TEST_F(PictureCollectorTest, ThePicturesOfStoredPostsAreKeptOncePerAddressWithTheirType)
{
    downloadWithPictures();
    const PictureThread::Pictures sent = PictureThread::headersOnly();
    const struct
    {
        QString address;
        QString type;
        QByteArray bytes;
    } kept[] = {
        {PictureThread::kPlain, QStringLiteral("image/png"), sent.png},
        {PictureThread::kLazy, QStringLiteral("image/jpeg"), sent.jpeg},
        {PictureThread::kShared, QStringLiteral("image/gif"), sent.gif},
    };
    PictureStore store(*h.library);
    for (const auto& picture : kept) {
        const auto held = store.picture(picture.address);
        ASSERT_TRUE(held.ok());
        ASSERT_TRUE(held.value.has_value()) << picture.address.toStdString();
        EXPECT_EQ(held.value->type, picture.type);
        EXPECT_EQ(held.value->bytes, picture.bytes);
    }
    // Two posts show the shared picture: fetched and kept once.
    EXPECT_EQ(requestsOf(PictureThread::kShared), 1);
    // The forum's placeholder is never taken for the picture.
    EXPECT_EQ(requestsOf(PictureThread::kPlaceholder), 0);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM Pictures")),
              PictureThread::keptAddresses().size() + PictureThread::failingAddresses().size());
    EXPECT_EQ(collector->storedCount(), 3);
    EXPECT_EQ(collector->failedCount(), 4);
}

TEST_F(PictureCollectorTest, WhatIsNoPictureIsRecordedAsTheFailureOfItsAddress)
{
    downloadWithPictures();
    const struct
    {
        QString address;
        QString reason;
    } failures[] = {
        {PictureThread::kGone, QStringLiteral("HTTP 404")},
        {PictureThread::kNotAPicture, QStringLiteral("不是 PNG、JPEG、GIF、WebP 或 BMP 图片")},
        {PictureThread::kHuge, QStringLiteral("图片大于 20 MB")},
        {PictureThread::kToLocalFile, QStringLiteral("转向了不是网址的地方，已拒绝")},
    };
    for (const auto& expected : failures)
        EXPECT_TRUE(failure(expected.address).contains(expected.reason))
            << expected.address.toStdString() << ": " << failure(expected.address).toStdString();
}

TEST_F(PictureCollectorTest, AHostilePostFetchesNothingAndNamesNoPicture)
{
    downloadWithPictures();
    QStringList fetched = PictureThread::keptAddresses() + PictureThread::failingAddresses();
    fetched.append(forum.thread.address(0));
    for (const QString& request : h.server.requests())
        EXPECT_TRUE(fetched.contains(request)) << request.toStdString();
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM Pictures WHERE Address NOT LIKE "
                                     "'http://img3.laibafile.cn/p/%'")),
              0);
}

TEST_F(PictureCollectorTest, AFailedPictureIsTriedAgainAfterItsDelayAndKeptWhenItCameBack)
{
    QDateTime now(QDate(2011, 6, 1), QTime(9, 0), Qt::UTC);
    collector->setClock([&now] { return now; });
    downloadWithPictures();
    ASSERT_FALSE(PictureStore(*h.library).picture(PictureThread::kGone).value.has_value());

    // Within the run, a failed picture is not asked for again.
    h.server.clearRequests();
    collector->collectThread(h.known.constFirst().threadId);
    EXPECT_FALSE(collector->isBusy());
    EXPECT_EQ(requestsOf(PictureThread::kGone), 0);

    // Nor by the next update, before its delay has passed, though it is back.
    forum.serve(h.server, PictureThread::headersOnly(), true);
    const struct
    {
        const char* name;
        qint64 secondsLater;
        int requests; // of each failed picture
    } updates[] = {
        {"at once", 0, 0},
        {"a minute before its hour", 59 * 60, 0},
        {"an hour after it failed", 60 * 60, 1},
    };
    const QDateTime failedAt = now;
    for (const auto& update : updates) {
        SCOPED_TRACE(update.name);
        collector->endRun();
        h.server.clearRequests();
        now = failedAt.addSecs(update.secondsLater);
        downloadWithPictures();
        EXPECT_EQ(requestsOf(PictureThread::kGone), update.requests);
        EXPECT_EQ(requestsOf(PictureThread::kNotAPicture), update.requests);
        // What was kept is never fetched again.
        EXPECT_EQ(requestsOf(PictureThread::kPlain), 0);
    }
    // Tried once its delay had passed, the picture that came back is kept.
    const auto gone = PictureStore(*h.library).picture(PictureThread::kGone);
    ASSERT_TRUE(gone.value.has_value());
    EXPECT_EQ(gone.value->type, QStringLiteral("image/jpeg"));
    EXPECT_EQ(failure(PictureThread::kGone), QStringLiteral("<held or unknown>"));

    // The one that failed a second time waits twice as long.
    for (const auto& [hours, requests] : {std::pair{1, 0}, std::pair{2, 1}}) {
        SCOPED_TRACE(hours);
        collector->endRun();
        h.server.clearRequests();
        now = failedAt.addSecs(60 * 60 + hours * 60 * 60);
        downloadWithPictures();
        EXPECT_EQ(requestsOf(PictureThread::kNotAPicture), requests);
        EXPECT_EQ(requestsOf(PictureThread::kGone), 0);
    }
}

TEST_F(PictureCollectorTest, TheLibraryGoingAwayStopsTheFetches)
{
    h.server.setLatency(2000);
    const DownloadResult result = h.download(forum.thread.address(0));
    ASSERT_EQ(result.status, DownloadResult::Status::Done);
    ASSERT_TRUE(collector->isBusy());
    h.library.reset();
    EXPECT_FALSE(collector->isBusy());
    QTest::qWait(2500); // answers arriving now find nothing to write into
}

// A host that runs out of time costs one time-out in a run, not one per
// picture: its other pictures fail at once without a request. The next run
// (once their delay has passed) asks it again.
TEST(PictureCollectorHostsTest, AHostOutOfTimeIsAskedForNothingMoreInTheRunButInTheNext)
{
    DownloadHarness h;
    h.options.timeoutMs = 500;
    h.options.deadlineMs = 10000;
    // Hosts by their addresses: no name to look up, whatever the name
    // service does.
    const QString silentHost = QStringLiteral("http://1.2.3.4");
    const QString quickHost = QStringLiteral("http://5.6.7.8");
    FixtureThread thread = FixtureThread::make(QStringLiteral("沉默的图片服务器"),
                                               {QStringLiteral("601")}, 4, 91);
    QStringList silent;
    for (int i = 0; i < 12; ++i) {
        silent.append(silentHost + QStringLiteral("/p/%1.png").arg(i));
        thread.pages[0][i % 4].body += QStringLiteral("<img src=\"%1\">").arg(silent.last());
    }
    const QStringList quick = {quickHost + QStringLiteral("/p/a.png"),
                               quickHost + QStringLiteral("/p/b.png")};
    thread.pages[0][1].body += QStringLiteral("<img src=\"%1\"><img src=\"%2\">").arg(quick[0], quick[1]);
    h.serve(thread);
    FixtureServer::Response hang;
    hang.hang = true;
    FixtureServer::Response picture;
    picture.contentType = "image/png";
    picture.body = PictureBytes::png(48, 48, 64);
    for (const QString& address : std::as_const(silent))
        h.server.setResponse(address, hang);
    for (const QString& address : quick)
        h.server.setResponse(address, picture);

    QDateTime now(QDate(2011, 6, 1), QTime(9, 0), Qt::UTC);
    PictureCollector collector(*h.library, h.options);
    collector.setClock([&now] { return now; });
    collector.followLibrary();
    auto askedOf = [&](const QString& host) {
        return h.server.requests().filter(host + QLatin1Char('/')).size();
    };
    auto failureOf = [&](const QString& address) {
        Query row = h.library->database().query(
            QStringLiteral("SELECT Failure FROM Pictures WHERE Address = ? AND Bytes IS NULL"),
            {address});
        return row.eof() ? QString() : row.text(0);
    };

    ASSERT_EQ(h.download(thread.address(0)).status, DownloadResult::Status::Done);
    EXPECT_EVENTUALLY(!collector.isBusy(), 60000);
    EXPECT_LE(askedOf(silentHost), PictureCollector::kConnectionsPerHost);
    int givenUp = 0;
    for (const QString& address : std::as_const(silent)) {
        const QString reason = failureOf(address);
        EXPECT_FALSE(reason.isEmpty()) << address.toStdString();
        givenUp += reason == PictureCollector::hostGivenUpText() ? 1 : 0;
    }
    EXPECT_GE(givenUp, 12 - PictureCollector::kConnectionsPerHost);
    // Another host's pictures are no worse for it.
    for (const QString& address : quick)
        EXPECT_TRUE(PictureStore(*h.library).picture(address).value.has_value()) << address.toStdString();

    // The next run, once the delay has passed: the host is back.
    for (const QString& address : std::as_const(silent))
        h.server.setResponse(address, picture);
    h.server.clearRequests();
    collector.endRun();
    now = now.addSecs(PictureStore::kFirstRetryDelaySeconds);
    ASSERT_EQ(h.download(thread.address(0)).status, DownloadResult::Status::Done);
    EXPECT_EVENTUALLY(!collector.isBusy(), 60000);
    EXPECT_EQ(askedOf(silentHost), silent.size());
    for (const QString& address : std::as_const(silent))
        EXPECT_TRUE(PictureStore(*h.library).picture(address).value.has_value()) << address.toStdString();
}

// The question whether the same bytes at several addresses are the forum
// host's stand-in may go unanswered too: the host's pictures asked for
// after it then end as given up, and the run ends, rather than waiting for
// good.
TEST(PictureCollectorHostsTest, AStandInQuestionOutOfTimeEndsTheHostsWaitingPictures)
{
    DownloadHarness h;
    h.options.timeoutMs = 500;
    h.options.deadlineMs = 10000;
    // Every answer takes a while, so that the host's later pictures wait
    // behind its connections.
    h.server.setLatency(300);
    // Asked without the forum's page, as the question is, the host is silent.
    FixtureServer::Response silent;
    silent.hang = true;
    h.server.guardReferer(QStringLiteral("http://img5.laibafile.cn/"),
                          QStringLiteral("http://bbs.tianya.cn/"), silent);
    QStringList addresses;
    const auto threadOf = [&](const QString& title, const QString& id, const QString& name,
                              int pictures, int serial) {
        QString body;
        for (int i = 1; i <= pictures; ++i) {
            addresses.append(QStringLiteral("http://img5.laibafile.cn/p/m/%1%2.png").arg(name).arg(i));
            FixtureServer::Response picture;
            picture.contentType = "image/png";
            // The same bytes at every address of the first thread.
            picture.body = PictureBytes::png(64, 64, name == QStringLiteral("same") ? 0 : 10 + i);
            h.server.setResponse(addresses.last(), picture);
            body += QStringLiteral("<img src=\"%1\"><br>").arg(addresses.last());
        }
        FixtureThread thread = FixtureThread::make(title, {id}, 2, serial);
        thread.pages[0][1].body = body;
        h.serve(thread);
        return thread;
    };
    const FixtureThread first = threadOf(QStringLiteral("问不出的替代图"), QStringLiteral("881"),
                                         QStringLiteral("same"), 3, 32);
    const FixtureThread second = threadOf(QStringLiteral("后来的图"), QStringLiteral("882"),
                                          QStringLiteral("other"), 16, 33);

    PictureCollector collector(*h.library, h.options);
    collector.followLibrary();
    ASSERT_EQ(h.download(first.address(0)).status, DownloadResult::Status::Done);
    // The question goes out once the three have come.
    EXPECT_EVENTUALLY(h.server.referers().contains(QString()) &&
                          h.server.requests().filter(QStringLiteral("same1")).size() == 2,
                      30000);
    ASSERT_EQ(h.download(second.address(0)).status, DownloadResult::Status::Done);
    EXPECT_EVENTUALLY(!collector.isBusy(), 30000);
    ASSERT_FALSE(collector.isBusy());
    // Every address ended one way or the other: kept, or recorded as failed.
    for (const QString& address : std::as_const(addresses)) {
        Query row = h.library->database().query(
            QStringLiteral("SELECT Bytes IS NOT NULL, Failure FROM Pictures WHERE Address = ?"),
            {address});
        ASSERT_FALSE(row.eof()) << address.toStdString();
        EXPECT_TRUE(row.integer(0) == 1 || !row.text(1).isEmpty()) << address.toStdString();
    }
}

TEST(PictureTypeTest, KnowsPicturesByTheirBytes)
{
    QByteArray bmp("BM", 2);
    bmp += QByteArray(8, '\0') + QByteArray("\x36\0\0\0", 4) + QByteArray(60, '\0');
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* type;
    } cases[] = {
        {"png", QByteArray("\x89PNG\r\n\x1A\n....", 12), "image/png"},
        {"jpeg", QByteArray("\xFF\xD8\xFF\xE0", 4), "image/jpeg"},
        {"gif87", "GIF87a..", "image/gif"},
        {"gif89", "GIF89a..", "image/gif"},
        {"webp", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
        {"bmp", bmp, "image/bmp"},
        {"page", "<html><body>", ""},
        {"riff that is no webp", QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16), ""},
        {"bmp header alone", QByteArray("BM"), ""},
        {"empty", QByteArray(), ""},
        {"svg", "<svg xmlns='http://www.w3.org/2000/svg'>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureType::of(c.bytes), QString::fromLatin1(c.type)) << c.name;
}

} // namespace

// The forum's picture host answers a stand-in picture to a request that
// does not name a page of the forum's later site: the thread's page there is
// named, even for a thread read at its old address.
TEST_F(PictureCollectorTest, ThePictureHostIsAskedWithTheThreadsForumPageAsReferer)
{
    FixtureServer::Response standIn;
    standIn.contentType = "image/png";
    standIn.body = PictureBytes::png(120, 40);
    h.server.guardReferer(QStringLiteral("http://img3.laibafile.cn/"),
                          QStringLiteral("http://bbs.tianya.cn/"), standIn);
    downloadWithPictures();

    const PictureThread::Pictures sent = PictureThread::headersOnly();
    PictureStore store(*h.library);
    for (const auto& [address, bytes] : {std::pair{PictureThread::kPlain, sent.png},
                                         std::pair{PictureThread::kLazy, sent.jpeg}}) {
        const auto held = store.picture(address);
        ASSERT_TRUE(held.ok() && held.value.has_value()) << address.toStdString();
        EXPECT_EQ(held.value->bytes, bytes) << address.toStdString();
    }
    const QString page = QStringLiteral("http://bbs.tianya.cn/post-%1-%2-1.shtml")
                             .arg(forum.thread.board, forum.thread.pageIds.at(0));
    const QStringList requests = h.server.requests();
    const QStringList referers = h.server.referers();
    ASSERT_EQ(referers.size(), requests.size());
    for (qsizetype i = 0; i < requests.size(); ++i) {
        if (requests.at(i) == PictureThread::kPlain || requests.at(i) == PictureThread::kLazy) {
            EXPECT_EQ(referers.at(i), page) << requests.at(i).toStdString();
        }
    }
}

// A picture host that will not give its pictures answers every address with
// one stand-in picture: none of the thread's pictures is kept as that, the
// first one written already included, and each is tried again later.
TEST_F(PictureCollectorTest, TheForumHostsStandInPictureIsNotKeptForAnyPost)
{
    FixtureServer::Response standIn;
    standIn.contentType = "image/png";
    standIn.body = PictureBytes::png(120, 40);
    h.server.guardReferer(QStringLiteral("http://img3.laibafile.cn/"),
                          QStringLiteral("http://nowhere.example/"), standIn);
    downloadWithPictures();

    PictureStore store(*h.library);
    for (const QString& address : PictureThread::keptAddresses()) {
        const auto held = store.picture(address);
        ASSERT_TRUE(held.ok());
        EXPECT_FALSE(held.value.has_value()) << address.toStdString();
        EXPECT_EQ(failure(address), PictureCollector::standInText()) << address.toStdString();
    }
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM Pictures WHERE Bytes IS NOT NULL")), 0);
    EXPECT_EQ(collector->storedCount(), 0);
}

// The same bytes at several addresses are several pictures: at another
// host, and at the forum's own when the host gives a stranger other bytes
// for them (a writer may upload one picture many times).
TEST_F(PictureCollectorTest, TheSameBytesAtSeveralAddressesAreKeptForEach)
{
    FixtureServer::Response standIn;
    standIn.contentType = "image/png";
    standIn.body = PictureBytes::png(120, 40);
    h.server.guardReferer(QStringLiteral("http://img5.laibafile.cn/"),
                          QStringLiteral("http://bbs.tianya.cn/"), standIn);
    const QStringList addresses = {QStringLiteral("http://pics.example.com/a.png"),
                                   QStringLiteral("http://pics.example.com/b.png"),
                                   QStringLiteral("http://pics.example.com/c.png"),
                                   QStringLiteral("http://img5.laibafile.cn/p/m/again1.png"),
                                   QStringLiteral("http://img5.laibafile.cn/p/m/again2.png"),
                                   QStringLiteral("http://img5.laibafile.cn/p/m/again3.png"),
                                   QStringLiteral("http://img5.laibafile.cn/p/m/again4.png")};
    FixtureServer::Response same;
    same.contentType = "image/png";
    same.body = PictureBytes::png(64, 64);
    QString body;
    for (const QString& address : addresses) {
        h.server.setResponse(address, same);
        body += QStringLiteral("<img src=\"%1\"><br>").arg(address);
    }
    FixtureThread thread = FixtureThread::make(QStringLiteral("两张一样的图"), {QStringLiteral("880")}, 2, 31);
    thread.pages[0][1].body = body;
    h.serve(thread);
    ASSERT_EQ(h.download(thread.address(0)).status, DownloadResult::Status::Done);
    EXPECT_EVENTUALLY(!collector->isBusy(), 120000);

    PictureStore store(*h.library);
    for (const QString& address : addresses) {
        const auto held = store.picture(address);
        ASSERT_TRUE(held.ok() && held.value.has_value()) << address.toStdString();
        EXPECT_EQ(held.value->bytes, same.body);
    }
    EXPECT_EQ(collector->storedCount(), addresses.size());
    // The forum's host was asked once, without a page, whether they were
    // its stand-in.
    const QStringList requests = h.server.requests();
    const QStringList referers = h.server.referers();
    int strangers = 0;
    for (qsizetype i = 0; i < requests.size(); ++i)
        strangers += requests.at(i).contains(QStringLiteral("laibafile")) && referers.at(i).isEmpty();
    EXPECT_EQ(strangers, 1);
}
