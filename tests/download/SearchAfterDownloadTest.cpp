// A download brings its posts into the search index after their pages were
// stored: a search sees every stored post whenever it runs, during the run,
// after it, and after a run killed between a page's store and its indexing.
#include "DownloadHarness.h"
#include "Eventually.h"

#include "store/Database.h"
#include "store/Library.h"
#include "store/StoreFailure.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

using Status = DownloadResult::Status;

QList<QString> ids(int count)
{
    QList<QString> list;
    for (int i = 0; i < count; ++i)
        list.append(QString::number(501 + i));
    return list;
}

// The snippets of the posts whose text holds text, in the order of the
// results (the fixture's posts say where they stand: "第3页第2帖的内容").
QStringList hitsOf(Library& library, const QString& text)
{
    SearchRequest request{text};
    request.limit = 1000;
    const StoreResult<SearchResults> found = library.search(request);
    EXPECT_TRUE(found.ok()) << found.error.message.toStdString();
    QStringList hits;
    for (const SearchHit& hit : found.value.hits)
        hits.append(hit.snippet);
    return hits;
}

qint64 countOf(Database& db, const QString& sql)
{
    return db.query(sql).integer(0);
}

// The index holds every stored post with the text a post's own indexing
// gives it, and nothing waits: the library as indexing each page in its
// unit left it.
void expectIndexWhole(Database& db)
{
    const qint64 posts = countOf(db, QStringLiteral("SELECT count(*) FROM tblArticles"));
    EXPECT_GT(posts, 0);
    EXPECT_EQ(countOf(db, QStringLiteral("SELECT count(*) FROM SearchQueue")), 0);
    EXPECT_EQ(countOf(db, QStringLiteral("SELECT count(*) FROM SearchText")), posts);
    EXPECT_EQ(countOf(db, QStringLiteral("SELECT count(*) FROM SearchText x JOIN tblArticles a "
                                         "ON a.ID = x.ID WHERE x.Body IS post_text(a.FPostContent)")),
              posts);
}

constexpr int kPostsPerPage = 4;

} // namespace

TEST(SearchAfterDownload, EveryStoredPostIsFoundDuringAndAfterTheRun)
{
    // More pages than are indexed at a time, fetched one and four at once.
    const FixtureThread thread = FixtureThread::make(QStringLiteral("一个要搜索的帖子"), ids(13),
                                                     kPostsPerPage, 3);
    for (const int atOnce : {1, 4}) {
        SCOPED_TRACE(atOnce);
        DownloadHarness h;
        h.options.pagesAtOnce = atOnce;
        h.serve(thread);
        ThreadDownload run(thread.address(0), *h.library, h.options);
        // A search while the run goes on finds the page stored last.
        QStringList duringRun;
        QObject::connect(&run, &ThreadDownload::pageStored, [&](int index) {
            if (index == 4)
                duringRun = hitsOf(*h.library, QStringLiteral("第5页第"));
        });
        const DownloadResult result = h.follow(run);
        ASSERT_EQ(result.status, Status::Done) << result.message.toStdString();

        EXPECT_EQ(duringRun.size(), kPostsPerPage);
        // Right after the run, without a search first: nothing waits.
        expectIndexWhole(h.library->database());
        const QStringList last = hitsOf(*h.library, QStringLiteral("第13页第"));
        ASSERT_EQ(last.size(), kPostsPerPage);
        for (int i = 0; i < kPostsPerPage; ++i)
            EXPECT_TRUE(last.at(i).contains(QStringLiteral("第13页第%1帖的内容").arg(i + 1)))
                << last.at(i).toStdString();
        EXPECT_EQ(hitsOf(*h.library, QStringLiteral("帖的内容")).size(), 13 * kPostsPerPage);
    }
}

TEST(SearchAfterDownload, ARunStoppedAfterAPageLeavesItsPostsFound)
{
    const FixtureThread thread = FixtureThread::make(QStringLiteral("停下的帖子"), ids(8),
                                                     kPostsPerPage, 4);
    DownloadHarness h;
    h.options.pagesAtOnce = 1;
    h.serve(thread);
    auto run = std::make_unique<ThreadDownload>(thread.address(0), *h.library, h.options);
    QObject::connect(run.get(), &ThreadDownload::pageStored, [&run](int index) {
        if (index == 2)
            run->cancel();
    });
    run->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run->isRunning(); }, 60000));
    run.reset();

    // Read as another program would, before any search of this library.
    h.reopen();
    expectIndexWhole(h.library->database());
    EXPECT_EQ(hitsOf(*h.library, QStringLiteral("第3页第")).size(), kPostsPerPage);
    EXPECT_EQ(hitsOf(*h.library, QStringLiteral("第4页第")).size(), 0);
}

TEST(SearchAfterDownload, PostsOfARunKilledBeforeTheirIndexingAreFoundByTheNextSearch)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("library.mdb"));
    ASSERT_TRUE(Library::create(path).ok());
    FixtureServer server;
    ASSERT_TRUE(server.start());
    const FixtureThread thread = FixtureThread::make(QStringLiteral("被中断的帖子"), ids(12),
                                                     kPostsPerPage, 5);
    for (int page = 0; page < thread.pageIds.size(); ++page) {
        FixtureServer::Response response;
        response.body = ForumFixture::renderPage(thread, page);
        // The sixth page never comes: the run waits there with five stored.
        response.hang = page == 5;
        server.setResponse(thread.address(page), response);
    }

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("http_proxy"),
               QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    env.remove(QStringLiteral("no_proxy"));
    env.remove(QStringLiteral("NO_PROXY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELMORA_CLI_PATH),
                  {QStringLiteral("download"), thread.address(0), QStringLiteral("--library"), path,
                   QStringLiteral("--parallel"), QStringLiteral("1"), QStringLiteral("--no-pictures")});
    ASSERT_TRUE(process.waitForStarted());
    // The posts of five pages stored, read through a connection of our own
    // (busy while the run writes).
    const auto stored = [&] {
        try {
            const std::unique_ptr<Database> db = Database::open(path, true);
            return countOf(*db, QStringLiteral("SELECT count(*) FROM tblArticles"));
        } catch (const StoreFailure&) {
            return qint64(-1);
        }
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored() == 5 * kPostsPerPage; }, 60000))
        << "stored: " << stored() << "; " << process.readAllStandardError().toStdString();
    process.kill();
    ASSERT_TRUE(process.waitForFinished(30000));

    // A copy that may not be written cannot index what waits: its search
    // reads every text instead, and misses none.
    const QString readOnly = path + QStringLiteral(".read-only.mdb");
    ASSERT_TRUE(QFile::copy(path, readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup));
    {
        StoreError error;
        const std::unique_ptr<Library> copy = Library::open(readOnly, &error);
        ASSERT_TRUE(copy) << error.message.toStdString();
        ASSERT_TRUE(copy->isReadOnly());
        ASSERT_GT(countOf(copy->database(), QStringLiteral("SELECT count(*) FROM SearchQueue")), 0);
        EXPECT_EQ(hitsOf(*copy, QStringLiteral("第5页第")).size(), kPostsPerPage);
        EXPECT_EQ(hitsOf(*copy, QStringLiteral("帖的内容")).size(), 5 * kPostsPerPage);
    }

    StoreError error;
    const std::unique_ptr<Library> library = Library::open(path, &error);
    ASSERT_TRUE(library) << error.message.toStdString();
    // The run was killed between the store of its pages and their indexing.
    ASSERT_GT(countOf(library->database(), QStringLiteral("SELECT count(*) FROM SearchQueue")), 0);
    EXPECT_EQ(hitsOf(*library, QStringLiteral("第5页第")).size(), kPostsPerPage);
    EXPECT_EQ(hitsOf(*library, QStringLiteral("帖的内容")).size(), 5 * kPostsPerPage);
    expectIndexWhole(library->database());
}
