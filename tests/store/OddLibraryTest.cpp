// Files that are not libraries this program can use: each is refused with
// a message that names it and says what is wrong, and is left as it was.
#include "LibraryFixture.h"

#include "support/OddLibraries.h"

#include <QFile>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(OddLibraryTest, EachIsRefusedWithAMessageNamingTheFileAndWhatIsWrong)
{
    TempDir dir;
    const QList<OddLibrary> odd = makeOddLibraries(dir.root());
    ASSERT_FALSE(::testing::Test::HasFailure());
    for (const OddLibrary& c : odd) {
        SCOPED_TRACE(c.name);
        const QByteArray before = bytesOf(c.path);
        StoreError error;
        EXPECT_FALSE(Library::open(c.path, &error));
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_TRUE(error.message.contains(c.path)) << error.message.toStdString();
        for (const QString& part : c.saying)
            EXPECT_TRUE(error.message.contains(part))
                << part.toStdString() << " in " << error.message.toStdString();
        EXPECT_EQ(bytesOf(c.path), before);
        EXPECT_FALSE(QFile::exists(c.path + QStringLiteral("-journal")));
    }
}

using OddColumnsTest = LibraryFixture;

// Names in SQL are the same whatever their case: a library whose columns
// another program spelt otherwise is as good as ours.
TEST_F(OddColumnsTest, ColumnsSpeltInAnotherCaseAreFound)
{
    const qint64 topic = addThread(QStringLiteral("帖子"), QStringLiteral("楼主"));
    addPost(topic, QStringLiteral("作者：楼主　回复日期：2011-3-1"), QStringLiteral("12"));
    library.reset();
    sqlite3(path, QStringLiteral("ALTER TABLE tblArticles RENAME COLUMN FPosturl TO fposturl;"
                                 "ALTER TABLE tblTopics RENAME COLUMN FAuthor TO FAUTHOR;"));
    ASSERT_EQ(sqlite3(path, QStringLiteral("SELECT group_concat(name) FROM pragma_table_info('tblArticles') "
                                           "WHERE name = 'fposturl' COLLATE BINARY")),
              QStringLiteral("fposturl"));
    reopen();
    PostCursor posts = library->postsOf(PostView::starterOf(qint32(topic)));
    ASSERT_TRUE(posts.next()) << posts.error().message.toStdString();
    EXPECT_EQ(posts.post().pageId, QStringLiteral("12"));
}

} // namespace
