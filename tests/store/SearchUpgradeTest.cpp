#include "LibraryFixture.h"

#include "store/Schema.h"
#include "support/FirstSchemaLibrary.h"

#include <QFile>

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
        library.reset();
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
        ASSERT_EQ(sqlite3(path, QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
    }

    qint64 searchCount(const QString& text)
    {
        SearchRequest request{text};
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
    library = Library::open(path, &error, [&](qint64 done, qint64 total) {
        reports.append({done, total});
    });
    ASSERT_TRUE(library) << error.message.toStdString();

    ASSERT_GE(reports.size(), 2);
    EXPECT_EQ(reports.constFirst(), std::make_pair(qint64(0), qint64(kPosts)));
    EXPECT_EQ(reports.constLast(), std::make_pair(qint64(kPosts), qint64(kPosts)));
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

TEST_F(SearchUpgradeTest, AnUpgradeCutShortLeavesTheLibraryAsItWasForTheNextOpening)
{
    const QString before = sqlite3(path, QStringLiteral(".dump"));
    // The second batch of indexing fails as a full disk would.
    int calls = 0;
    StoreError error;
    library = Library::open(path, &error, [&](qint64, qint64) {
        if (++calls == 2)
            throw Fault(3026, QStringLiteral("Not enough space on disk."));
    });
    ASSERT_FALSE(library);
    EXPECT_EQ(error.kind, StoreError::Kind::NoSpace);
    EXPECT_EQ(sqlite3(path, QStringLiteral(".dump")), before);

    library = Library::open(path, &error);
    ASSERT_TRUE(library) << error.message.toStdString();
    EXPECT_EQ(db().userVersion(), Schema::kVersion);
    EXPECT_EQ(searchCount(QStringLiteral("天涯&海角")), kPosts);
    EXPECT_EQ(searchCount(QStringLiteral("第1楼")), 1);
}

TEST_F(SearchUpgradeTest, AReadOnlyOldLibraryOpensAsItIsAndSaysWhyItCannotBeSearched)
{
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    StoreError error;
    library = Library::open(path, &error);
    ASSERT_TRUE(library) << error.message.toStdString();
    EXPECT_TRUE(library->isReadOnly());
    EXPECT_EQ(db().userVersion(), 1);
    const StoreResult<SearchResults> result = library->search({QStringLiteral("天涯")});
    EXPECT_EQ(result.error.kind, StoreError::Kind::ReadOnly);
    EXPECT_TRUE(result.value.hits.isEmpty());
}

} // namespace
