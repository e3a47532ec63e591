/*
 * Checks that DbHelper turns the rows of a library into the author tree and the thread list, with
 * the exact keys, texts, images and order. The fixture creates the library and DbHelper then opens
 * the same file by its path, so rows that a test adds through the fixture are read back through
 * the helper. Filling replaces what a model held before. FillAuthorTree comes before
 * AuthorNodeIndex in these tests, which then compare the index with the node's place in the tree.
 */
#include "LibraryFixture.h"

#include "store/DbHelper.h"

#include "store/AuthorTreeModel.h"
#include "store/ThreadListModel.h"

namespace {

// The author tree and thread list filled from a library, as the window shows them.
class DbHelperTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        // The base class must go first: it sets path and creates the file that OpenLibrary needs.
        LibraryFixture::SetUp();
        ASSERT_TRUE(store.OpenLibrary(path));
    }
    DbHelper store;
};

// Writes a node as one line, so that a whole tree can be compared at once and a failure shows
// readable text. Nodes count from 1, and "-" stands for an empty parent key.
QStringList nodeLines(const AuthorTreeModel& tree)
{
    QStringList lines;
    for (int i = 1; i <= tree.nodeCount(); ++i) {
        const auto& n = tree.node(i);
        lines.append(QStringLiteral("%1 %2 %3 %4/%5 under %6")
                         .arg(i)
                         .arg(n.key, n.text)
                         .arg(n.image)
                         .arg(n.selectedImage)
                         .arg(n.parentKey.isEmpty() ? QStringLiteral("-") : n.parentKey));
    }
    return lines;
}

TEST_F(DbHelperTest, EmptyLibraryGivesTheRootAlone)
{
    AuthorTreeModel tree;
    store.FillAuthorTree(tree);
    EXPECT_EQ(nodeLines(tree), QStringList{QStringLiteral("1 M_TOP Velmora Downloader 6/6 under -")});
    // Nodes count from 1, so 0 is free to mean that the author has no node.
    EXPECT_EQ(store.AuthorNodeIndex(QStringLiteral("anyone")), 0);
}

TEST_F(DbHelperTest, StartersAreListedOnceInOrderAndIndexedFromTwo)
{
    addThread(QStringLiteral("t1"), QStringLiteral("b"));
    addThread(QStringLiteral("t2"), QStringLiteral("a"));
    addThread(QStringLiteral("t3"), QStringLiteral("c"));
    addThread(QStringLiteral("t4"), QStringLiteral("a"));
    addThread(QStringLiteral("t5"), QVariant()); // a thread stored without a starter

    AuthorTreeModel tree;
    // A node from an earlier filling; if it stayed, the root would not be node 1 and the indexes
    // below would be off.
    tree.addNode(QString(), QStringLiteral("old"), QStringLiteral("stale"), 1, 1);
    store.FillAuthorTree(tree);
    EXPECT_EQ(nodeLines(tree), (QStringList{
                                   QStringLiteral("1 M_TOP Velmora Downloader 6/6 under -"),
                                   QStringLiteral("2 C0  2/2 under M_TOP"),
                                   QStringLiteral("3 C1 a 2/2 under M_TOP"),
                                   QStringLiteral("4 C2 b 2/2 under M_TOP"),
                                   QStringLiteral("5 C3 c 2/2 under M_TOP"),
                               }));
    // The root is node 1 and the missing starter sorts first as node 2, so "a" is node 3 and "c",
    // with key C3, is node 5.
    EXPECT_EQ(store.AuthorNodeIndex(QStringLiteral("c")), 5);
    EXPECT_EQ(store.AuthorNodeIndex(QStringLiteral("a")), 3);
    EXPECT_EQ(tree.fullPath(5), QStringLiteral("Velmora Downloader\\c"));
}

TEST_F(DbHelperTest, ThreadListShowsTheStartersThreadsWithKeysAndColumns)
{
    // The apostrophe would end a quoted SQL string early, so this name shows that the starter
    // reaches the query intact.
    const qint64 id = addThread(QStringLiteral("O'Brien's thread"), QStringLiteral("O'Brien"),
                                QStringLiteral("http://www.tianya.cn/x/1.shtml"));
    addThread(QStringLiteral("other"), QStringLiteral("someone"));
    // Stored in lower case, yet listed for "O'Brien": starters are matched without regard to ASCII
    // case.
    const qint64 noUrl = addThread(QStringLiteral("second"), QStringLiteral("o'brien"));

    ThreadListModel list;
    list.addItem(QStringLiteral("k,0"), QStringLiteral("stale"), 0, 0, {});
    store.FillThreadList(list, QStringLiteral("O'Brien"));
    ASSERT_EQ(list.count(), 2);
    EXPECT_TRUE(list.sorted());
    const auto& first = list.item(1);
    EXPECT_EQ(first.key, QStringLiteral("k,%1").arg(id));
    EXPECT_EQ(first.text, QString::number(id));
    EXPECT_EQ(first.icon, 9);
    EXPECT_EQ(first.subItems, (QStringList{QStringLiteral("O'Brien's thread"), QStringLiteral("O'Brien"),
                                           QStringLiteral("http://www.tianya.cn/x/1.shtml")}));
    // The fixture stores a missing address as NULL. It shows as an empty text, and value() would
    // give the same if the column were absent.
    EXPECT_EQ(list.item(2).subItems.value(2), QString());
    EXPECT_EQ(list.item(2).key, QStringLiteral("k,%1").arg(noUrl));
}

// Uses no fixture, so OpenLibrary is never called on this helper.
TEST(DbHelperClosedTest, OperationsWithoutALibraryFailQuietly)
{
    DbHelper store;
    AuthorTreeModel tree;
    ThreadListModel list;
    store.FillAuthorTree(tree);
    EXPECT_EQ(tree.nodeCount(), 1); // the root is still added
    store.FillThreadList(list, QStringLiteral("x"));
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(store.AuthorNodeIndex(QStringLiteral("x")), 0);
}

} // namespace
