// A write that finds the disk full is refused as such, in the words the
// program uses for a full disk, and leaves the library as it was.
#include "LibraryFixture.h"

#include "store/SystemError.h"
#include "support/PageLimit.h"
#include "support/SmallDisk.h"

#include <QFile>

namespace {

// A page of long posts, more than a few free pages of the file hold.
QList<PagePost> longPage(const QString& prefix)
{
    QList<PagePost> posts;
    for (int i = 0; i < 200; ++i)
        posts.append({QStringLiteral("作者：%1%2　回复日期：2011-3-1").arg(prefix).arg(i),
                      QStringLiteral("<p>%1</p>").arg(QStringLiteral("天涯海角，%1楼　").arg(i).repeated(40))});
    return posts;
}

class DiskFullTest : public LibraryFixture
{
protected:
    // Stores a thread with one short post and indexes it, as a download
    // does; its id.
    qint32 storeSmallThread()
    {
        const StoreResult<ThreadRecord> thread = library->addThread(
            QStringLiteral("帖子"), QStringLiteral("楼主"), QStringLiteral("http://www.tianya.cn/1.shtml"));
        EXPECT_TRUE(thread.ok()) << thread.error.message.toStdString();
        EXPECT_TRUE(library->replacePagePosts(thread.value.id, QStringLiteral("1"),
                                              {{QStringLiteral("作者：楼主　回复日期：2011-3-1"),
                                                QStringLiteral("<p>第一楼</p>")}})
                        .ok());
        EXPECT_TRUE(library->indexThreadPosts(thread.value.id).ok());
        return thread.value.id;
    }

    // What a full disk must leave: the error of its kind and words, and the
    // thread as it was, still searchable.
    void expectRefusedAsAFullDisk(const StoreResult<int>& stored, qint32 threadId)
    {
        EXPECT_EQ(stored.error.kind, StoreError::Kind::NoSpace);
        EXPECT_TRUE(stored.error.message.contains(noSpaceText())) << stored.error.message.toStdString();
        EXPECT_EQ(stored.value, 0);
        const StoreResult<QList<PostMark>> marks = library->postMarksOf(PostView::allOf(threadId));
        ASSERT_TRUE(marks.ok()) << marks.error.message.toStdString();
        EXPECT_EQ(marks.value.size(), 1);
        const StoreResult<SearchResults> found = library->search({QStringLiteral("天涯海角")});
        EXPECT_TRUE(found.ok()) << found.error.message.toStdString();
        EXPECT_TRUE(found.value.hits.isEmpty());
        EXPECT_EQ(library->search({QStringLiteral("第一楼")}).value.hits.size(), 1);
    }
};

TEST_F(DiskFullTest, AFileThatMayNotGrowRefusesAPageAsAFullDisk)
{
    const qint32 thread = storeSmallThread();
    library.reset();
    {
        const PageLimit limit(path, 3);
        reopen();
        expectRefusedAsAFullDisk(library->replacePagePosts(thread, QStringLiteral("2"), longPage(QStringLiteral("甲"))),
                                 thread);
        library.reset();
    }
    reopen();
    const StoreResult<int> stored = library->replacePagePosts(thread, QStringLiteral("2"), longPage(QStringLiteral("甲")));
    EXPECT_TRUE(stored.ok()) << stored.error.message.toStdString();
    EXPECT_EQ(stored.value, 200);
}

TEST_F(DiskFullTest, AFullDiskRefusesAPageAndTheLibraryGoesOnWhenThereIsRoomAgain)
{
    SmallDisk disk(4 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    library.reset();
    path = disk.path(QStringLiteral("lib.mdb"));
    ASSERT_TRUE(Library::create(path).ok());
    reopen();
    const qint32 thread = storeSmallThread();
    const QString filler = disk.path(QStringLiteral("filler"));
    {
        QFile fill(filler);
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'f');
        while (disk.freeBytes() > 32 * 1024 && fill.write(block) == block.size() && fill.flush()) {
        }
    }
    expectRefusedAsAFullDisk(library->replacePagePosts(thread, QStringLiteral("2"), longPage(QStringLiteral("乙"))),
                             thread);
    ASSERT_TRUE(QFile::remove(filler));
    const StoreResult<int> stored = library->replacePagePosts(thread, QStringLiteral("2"), longPage(QStringLiteral("乙")));
    EXPECT_TRUE(stored.ok()) << stored.error.message.toStdString();
    EXPECT_EQ(stored.value, 200);
}

} // namespace
