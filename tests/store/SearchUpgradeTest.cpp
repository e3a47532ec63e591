/*
 * Builds a library in the first schema, opens it through Library::open and checks what the upgrade
 * leaves behind, whether it runs to its end, is stopped part way or cannot write at all. SetUp
 * fills the file with the library closed, and each test opens it under its own condition. Upgrades
 * that cannot finish go through one shared check, expectReadOnlyAsItWas, which needs `library`
 * open and `path` naming the opened file. The last test runs the same searches with and without an
 * index and compares the hits.
 */
#include "LibraryFixture.h"

#include "store/Schema.h"
#include "store/SystemError.h"
#include "support/FirstSchemaLibrary.h"
#include "support/PageLimit.h"
#include "support/SmallDisk.h"

#include <QFile>

#include <tuple>

namespace {

constexpr int kPosts = 2500; // more than one unit of indexing

// A library as the first schema wrote it: the search index's tables and
// triggers were not there, and other programs filled it.
class SearchUpgradeTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // Closed so that the SQL below has the file to itself; each test then does its own
        // opening, which is where the upgrade runs.
        library.reset();
        // Post i reads 第i楼：天涯&海角, but a bold tag splits the words and the ampersand is encoded. A
        // search for 天涯&海角 matches only if tags are dropped and the entity is decoded. The signs
        // around the number make one post findable alone: 第1楼 is no part of 第11楼.
        sqlite3(path,
                firstSchemaSql() +
                    QStringLiteral(
                        "INSERT INTO tblTopics (ID, FTitle, FAuthor) VALUES (1, '老帖子', '楼主');"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < %1) INSERT INTO tblArticles (TopicID, FPostTitle, "
                        "FPostContent, FPosturl) SELECT 1, '作者：楼主　回复日期：' || i, "
                        "'<p>第' || i || '楼：<b>天</b>涯&amp;海角 <img original=\"x.jpg\"></p>', "
                        "'1' FROM n;")
                        .arg(kPosts));
        // Were the file not at version 1, the opens in the tests would have no such upgrade to
        // run.
        ASSERT_EQ(sqlite3(path, QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
    }

    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The library opened read-only as the first schema left it, saying so
    // and why: its posts are read, and its search reads every post's text.
    void expectReadOnlyAsItWas(StoreError::Kind kind, const QString& reason)
    {
        EXPECT_TRUE(library->isReadOnly());
        EXPECT_EQ(db().userVersion(), 1);
        const StoreError& note = library->upgradeFailure();
        // The cause is kept apart from the read-only state: a full disk and a file without write
        // permission both end read-only, but with different kinds.
        EXPECT_EQ(note.kind, kind);
        EXPECT_TRUE(note.message.contains(path)) << note.message.toStdString();
        EXPECT_TRUE(note.message.contains(reason)) << note.message.toStdString();
        EXPECT_TRUE(note.message.contains(QStringLiteral("只读"))) << note.message.toStdString();

        PostCursor posts = library->postsOf(PostView::allOf(1));
        int read = 0;
        while (posts.next())
            ++read;
        // Tells a cursor that stopped on an error from one that reached the last post.
        EXPECT_TRUE(posts.error().ok()) << posts.error().message.toStdString();
        EXPECT_EQ(read, kPosts);
        EXPECT_EQ(searchCount(QStringLiteral("天涯&海角")), kPosts);
        // Only the last of the 2500 posts holds this text, so the scan has to reach the end of the
        // thread.
        EXPECT_EQ(searchCount(QStringLiteral("第2500楼")), 1);
        EXPECT_EQ(searchCount(QStringLiteral("海角")), kPosts);
        EXPECT_EQ(searchCount(QStringLiteral("amp")), 0);
        // A write is refused as ReadOnly whatever stopped the upgrade, even when that was NoSpace.
        EXPECT_EQ(library->replacePagePosts(1, QStringLiteral("2"), {{QStringLiteral("新"), {}}})
                      .error.kind,
                  StoreError::Kind::ReadOnly);
    }

    qint64 searchCount(const QString& text)
    {
        SearchRequest request{text};
        // One above the 2500 posts, so that a count of 2500 is the true number of hits and not the
        // limit; one hit too many would show as 2501.
        request.limit = kPosts + 1;
        const StoreResult<SearchResults> result = library->search(request);
        EXPECT_TRUE(result.ok()) << result.error.message.toStdString();
        return result.value.hits.size();
    }
};

TEST_F(SearchUpgradeTest, AnOldLibraryIsIndexedWithProgressThenSearched)
{
    QList<std::pair<qint64, qint64>> reports;
    StoreError error;
    // The callback runs while open is still working, so the list is complete once open returns.
    library = Library::open(path, &error, [&](qint64 done, qint64 total) {
        reports.append({done, total});
    });
    ASSERT_TRUE(library) << error.message.toStdString();

    ASSERT_GE(reports.size(), 2);
    EXPECT_EQ(reports.constFirst(), std::make_pair(qint64(0), qint64(kPosts)));
    EXPECT_EQ(reports.constLast(), std::make_pair(qint64(kPosts), qint64(kPosts)));
    // Strictly greater: a batch that indexed nothing, or was reported twice, would fail here.
    for (qsizetype i = 1; i < reports.size(); ++i)
        EXPECT_GT(reports.at(i).first, reports.at(i - 1).first);

    EXPECT_EQ(db().userVersion(), Schema::kVersion);
    EXPECT_EQ(searchCount(QStringLiteral("天涯&海角")), kPosts);
    EXPECT_EQ(searchCount(QStringLiteral("第2500楼")), 1);
    EXPECT_EQ(searchCount(QStringLiteral("海角")), kPosts);
    EXPECT_EQ(searchCount(QStringLiteral("amp")), 0);

    // Opened again, nothing is left to do.
    const QString upgraded = sqlite3(path, QStringLiteral(".dump"));
    reopen();
    EXPECT_EQ(sqlite3(path, QStringLiteral(".dump")), upgraded);
}

TEST_F(SearchUpgradeTest, AnUpgradeCutShortByAFullDiskOpensTheLibraryReadOnlyAsItWas)
{
    const QString before = sqlite3(path, QStringLiteral(".dump"));
    // The second batch of indexing fails as a full disk would.
    int calls = 0;
    StoreError error;
    // The first report is the one with nothing done, as the test above shows, so the throw at the
    // second comes with indexing under way. open has to catch it and still return a library, with
    // the cause in upgradeFailure().
    library = Library::open(path, &error, [&](qint64, qint64) {
        if (++calls == 2)
            throw StoreFailure(StoreError::Kind::NoSpace, noSpaceText());
    });
    ASSERT_TRUE(library) << error.message.toStdString();
    expectReadOnlyAsItWas(StoreError::Kind::NoSpace, noSpaceText());
    library.reset();
    EXPECT_EQ(sqlite3(path, QStringLiteral(".dump")), before);

    // Opened without a callback, the same file upgrades in full: a failed attempt does not stand
    // in the way of the next one.
    library = Library::open(path, &error);
    ASSERT_TRUE(library) << error.message.toStdString();
    EXPECT_TRUE(library->upgradeFailure().ok());
    EXPECT_FALSE(library->isReadOnly());
    EXPECT_EQ(db().userVersion(), Schema::kVersion);
    EXPECT_EQ(searchCount(QStringLiteral("天涯&海角")), kPosts);
    EXPECT_EQ(searchCount(QStringLiteral("第1楼")), 1);
}

TEST_F(SearchUpgradeTest, AnUpgradeTheEngineFindsNoRoomForOpensTheLibraryReadOnlyAsItWas)
{
    const QByteArray before = bytesOf(path);
    {
        // The engine's own full disk: the index finds no room in the file.
        const PageLimit limit(path, 4);
        StoreError error;
        // The limit lasts to the end of the block, so it covers the searches as well as the open;
        // the reopen further down runs without it.
        library = Library::open(path, &error);
        ASSERT_TRUE(library) << error.message.toStdString();
        expectReadOnlyAsItWas(StoreError::Kind::NoSpace, noSpaceText());
        library.reset();
    }
    // Bytes are stricter than a dump: a changed page shows even where the rows read the same.
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));

    reopen();
    EXPECT_TRUE(library->upgradeFailure().ok());
    EXPECT_EQ(db().userVersion(), Schema::kVersion);
    EXPECT_EQ(searchCount(QStringLiteral("天涯&海角")), kPosts);
}

TEST_F(SearchUpgradeTest, AnUpgradeThatFillsTheDiskOpensTheLibraryReadOnlyAsItWas)
{
    SmallDisk disk(16 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    // A second thread of long posts: the index outgrows the engine's cache
    // and is written into the file before the disk is full, so that the
    // engine has its own writes to undo.
    sqlite3(path, QStringLiteral(
                      "INSERT INTO tblTopics (ID, FTitle, FAuthor) VALUES (2, '长帖', '网友');"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                      "INSERT INTO tblArticles (TopicID, FPostTitle, FPostContent, FPosturl) "
                      "SELECT 2, '作者：网友　回复日期：' || i, '<p>' || hex(randomblob(300)) || "
                      "'</p>', '1' FROM n;"));
    // The copy and its bytes are taken before the disk is filled, since the copy itself needs the
    // room.
    const QString onDisk = disk.path(QStringLiteral("old.mdb"));
    ASSERT_TRUE(QFile::copy(path, onDisk));
    const QByteArray before = bytesOf(onDisk);
    // Room for a little more than the library, not for its index.
    const qint64 left = 400 * 1024;
    ASSERT_TRUE(disk.fillLeaving(left));
    // The shared check looks for `path` in the failure's message, so it has to name the copy.
    path = onDisk;
    StoreError error;
    library = Library::open(path, &error);
    ASSERT_TRUE(library) << error.message.toStdString();
    // The expected counts hold with the second thread in the file: its bodies are 600 hex digits
    // each and contain none of the searched texts.
    expectReadOnlyAsItWas(StoreError::Kind::NoSpace, noSpaceText());
    library.reset();
    EXPECT_EQ(bytesOf(onDisk), before);
    EXPECT_FALSE(QFile::exists(onDisk + QStringLiteral("-journal")));
    // Allows 16 KiB of slack: of the 409600 bytes left free, at least 393216 must be free again.
    EXPECT_GE(disk.freeBytes(), left - 16 * 1024) << "the failed upgrade left its writes on the disk";
}

TEST_F(SearchUpgradeTest, AReadOnlyOldLibraryOpensAsItIsAndSaysSo)
{
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    StoreError error;
    library = Library::open(path, &error);
    ASSERT_TRUE(library) << error.message.toStdString();
    expectReadOnlyAsItWas(StoreError::Kind::ReadOnly, QStringLiteral("文件不允许写入"));
}

TEST_F(SearchUpgradeTest, WithoutAnIndexTheSearchFindsWhatTheIndexFinds)
{
    // Other threads, authors and texts beside the first thread.
    sqlite3(path, QStringLiteral(
                      "INSERT INTO tblTopics (ID, FTitle, FAuthor) VALUES (2, '游记', '驴友');"
                      "INSERT INTO tblArticles (TopicID, FPostTitle, FPostContent, FPosturl) VALUES "
                      "(2, '作者：驴友　回复日期：2011-3-1', '我们去了<b>西湖</b>，<br>风景很好', '7'),"
                      "(2, '作者：路人　回复日期：2011-3-2', '西湖醋鱼&amp;龙井 WestLake', '7'),"
                      "(2, '作者：驴友　回复日期：2011-3-3', '<a href=\"http://x/西湖\">链接</a>', '8'),"
                      "(2, '无名', '天涯<i>海角</i>西湖', NULL);"));
    const QString indexed = dir.path(QStringLiteral("indexed.mdb"));
    // Copied while the file is still writable. QFile::copy carries permissions over, so a copy
    // made after the next line could not be upgraded either.
    ASSERT_TRUE(QFile::copy(path, indexed));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    const std::unique_ptr<Library> withIndex = Library::open(indexed);
    library = Library::open(path);
    ASSERT_TRUE(withIndex && library);
    // Makes sure the two libraries differ as meant, one upgraded and one still at version 1;
    // otherwise the comparison would set a search against itself.
    ASSERT_EQ(withIndex->database().userVersion(), Schema::kVersion);
    ASSERT_EQ(db().userVersion(), 1);

    const auto request = [](const QString& text, qint32 thread, const QString& author, int limit) {
        SearchRequest r{text, thread, author, limit};
        return r;
    };
    // Thread 0 and an empty author leave the search unrestricted. The limits of 3 and 5 lie far
    // below the 2500 matching posts, so that cutting off the hits is compared too.
    const QList<SearchRequest> requests = {
        request(QStringLiteral("西湖"), 0, {}, 100),
        request(QStringLiteral("西湖醋鱼"), 0, {}, 100),
        request(QStringLiteral("westlake"), 0, {}, 100),
        request(QStringLiteral("风景很好"), 2, {}, 100),
        request(QStringLiteral("西湖"), 2, QStringLiteral("驴友"), 100),
        request(QStringLiteral("海角"), 0, QStringLiteral("楼主"), 3),
        request(QStringLiteral("天涯&海角"), 1, {}, 5),
        request(QStringLiteral("http"), 0, {}, 100),
        request(QStringLiteral("第2500楼"), 0, {}, 100),
    };
    for (const SearchRequest& r : requests) {
        SCOPED_TRACE(r.text.toStdString());
        const StoreResult<SearchResults> expected = withIndex->search(r);
        const StoreResult<SearchResults> scanned = library->search(r);
        ASSERT_TRUE(expected.ok() && scanned.ok()) << scanned.error.message.toStdString();
        EXPECT_EQ(scanned.value.more, expected.value.more);
        ASSERT_EQ(scanned.value.hits.size(), expected.value.hits.size());
        // Hits are compared place by place, so both searches must agree on order as well as on
        // snippets and match positions.
        for (qsizetype i = 0; i < expected.value.hits.size(); ++i) {
            const SearchHit& a = scanned.value.hits.at(i);
            const SearchHit& b = expected.value.hits.at(i);
            EXPECT_EQ(std::tie(a.postId, a.threadId, a.pageId, a.title, a.author, a.snippet,
                               a.matchStart, a.matchLength),
                      std::tie(b.postId, b.threadId, b.pageId, b.title, b.author, b.snippet,
                               b.matchStart, b.matchLength));
        }
    }
    // The texts of the questions above are there to be found.
    EXPECT_EQ(library->search(requests.at(0)).value.hits.size(), 3);
    EXPECT_TRUE(library->search(requests.at(7)).value.hits.isEmpty());
}

} // namespace
