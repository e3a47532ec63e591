#include "LibraryFixture.h"

#include "store/AuthorTreeModel.h"
#include "store/ThreadListModel.h"

namespace {

using DbHelperTest = LibraryFixture;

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
    tree.addNode(QString(), QStringLiteral("old"), QStringLiteral("stale"), 1, 1);
    store.FillAuthorTree(tree);
    EXPECT_EQ(nodeLines(tree), (QStringList{
                                   QStringLiteral("1 M_TOP Velmora Downloader 6/6 under -"),
                                   QStringLiteral("2 C0  2/2 under M_TOP"),
                                   QStringLiteral("3 C1 a 2/2 under M_TOP"),
                                   QStringLiteral("4 C2 b 2/2 under M_TOP"),
                                   QStringLiteral("5 C3 c 2/2 under M_TOP"),
                               }));
    EXPECT_EQ(store.AuthorNodeIndex(QStringLiteral("c")), 5);
    EXPECT_EQ(store.AuthorNodeIndex(QStringLiteral("a")), 3);
    EXPECT_EQ(tree.fullPath(5), QStringLiteral("Velmora Downloader\\c"));
}

TEST_F(DbHelperTest, ThreadListShowsTheStartersThreadsWithKeysAndColumns)
{
    const qint64 id = addThread(QStringLiteral("O'Brien's thread"), QStringLiteral("O'Brien"),
                                QStringLiteral("http://www.tianya.cn/x/1.shtml"));
    addThread(QStringLiteral("other"), QStringLiteral("someone"));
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
    EXPECT_EQ(list.item(2).subItems.value(2), QString());
    EXPECT_EQ(list.item(2).key, QStringLiteral("k,%1").arg(noUrl));
}

TEST_F(DbHelperTest, CategoriesAddRenameAndRefuseDuplicates)
{
    EXPECT_EQ(store.AddCategory(QStringLiteral("Books"), 0), 1);
    EXPECT_EQ(store.AddCategory(QStringLiteral("books"), 0), 0);
    EXPECT_EQ(store.AddCategory(QStringLiteral("Music"), 1), 1);
    EXPECT_EQ(store.RenameCategory(1, QStringLiteral("Novels")), 1);
    EXPECT_EQ(store.RenameCategory(2, QStringLiteral("Novels")), 0);
    EXPECT_EQ(store.RenameCategory(77, QStringLiteral("Nothing")), 0);
    EXPECT_EQ(db().query(QStringLiteral("SELECT group_concat(CatName || ':' || Parent) FROM "
                                        "(SELECT * FROM Category ORDER BY ID)"))
                  .text(0),
              QStringLiteral("Novels:0,Music:1"));
}

TEST_F(DbHelperTest, DeleteCategoryTreeRemovesTheCategoryAndItsThreadsOnly)
{
    store.AddCategory(QStringLiteral("one"), 0); // ID 1
    const qint64 filed = addThread(QStringLiteral("filed"), QStringLiteral("a"));
    const qint64 loose = addThread(QStringLiteral("loose"), QStringLiteral("b"));
    db().execute(QStringLiteral("UPDATE tblTopics SET CatID = 1 WHERE ID = ?"), {filed});
    addPost(filed, QStringLiteral("p1"));

    AuthorTreeModel tree;
    store.FillAuthorTree(tree); // root, a (C0), b (C1)
    EXPECT_EQ(store.DeleteCategoryTree(tree, 1), 0) << "the root's key holds no number";
    EXPECT_EQ(store.DeleteCategoryTree(tree, 2), 0) << "C0 names no category";
    EXPECT_EQ(store.DeleteCategoryTree(tree, 3), 1) << "C1 names category 1";
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM Category")).integer(0), 0);
    EXPECT_EQ(db().query(QStringLiteral("SELECT group_concat(ID) FROM tblTopics")).integer(0), loose);
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM tblArticles")).integer(0), 0);
}

TEST_F(DbHelperTest, DeletingAMissingThreadReportsSuccessAndChangesNothing)
{
    addThread(QStringLiteral("t"), QStringLiteral("a"));
    EXPECT_EQ(store.DeleteTopic(4242), 1);
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM tblTopics")).integer(0), 1);
}

TEST(DbHelperClosedTest, OperationsWithoutALibraryFailQuietly)
{
    DbHelper store;
    AuthorTreeModel tree;
    ThreadListModel list;
    store.FillAuthorTree(tree);
    EXPECT_EQ(tree.nodeCount(), 1); // the root is still added
    store.FillThreadList(list, QStringLiteral("x"));
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(store.DeleteTopic(1), 0);
    EXPECT_EQ(store.AuthorNodeIndex(QStringLiteral("x")), 0);
}

} // namespace
