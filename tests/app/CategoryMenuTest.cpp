// The window's category commands: folders of threads in the tree.
#include "MenuFixture.h"

#include "app/CategoryMenu.h"
#include "store/Database.h"
#include "store/Library.h"

#include <functional>

namespace {

// Each test starts from a small library and drives the menu through queued prompts. The library is
// written and closed before the window opens it. The menu is built from the base fixture's
// members, which exist by then because a base is constructed before the members of the class
// derived from it.
class CategoryMenuTest : public MenuFixture
{
protected:
    // Starters a (t1) and b (t2, filed); category 1 "one" holds "filed".
    void SetUp() override
    {
        library = makeLibrary(QStringLiteral("lib.mdb"), {{QStringLiteral("t1"), QStringLiteral("a")},
                                                          {QStringLiteral("t2"), QStringLiteral("b")},
                                                          {QStringLiteral("filed"), QStringLiteral("b")}});
        auto db = Database::open(library, false);
        // The first row gets ID 1, which the next statement and the tests use. Parent 0 stands for
        // the top level, as CatID 0 stands for a thread filed under nothing.
        db->execute(QStringLiteral("INSERT INTO Category (CatName, Parent) VALUES ('one', 0)"));
        db->execute(QStringLiteral("UPDATE tblTopics SET CatID = 1 WHERE FTitle = 'filed'"));
        // The writing connection is closed here, so the window opens a file that is finished.
        db.reset();
        openInWindow(library);
    }

    QString categories()
    {
        // The table is read through a connection of its own, so the answer is what was stored and
        // not what the tree shows.
        auto db = Database::open(library, true);
        Query q = db->query(QStringLiteral(
            "SELECT group_concat(ID || ':' || CatName || ':' || Parent, ',') FROM Category"));
        // In SQLite group_concat over no rows gives NULL, so an empty table comes back as an empty
        // string. The library of SetUp() reads "1:one:0".
        return q.isNull(0) ? QString() : q.text(0);
    }

    // The categories' paths in the tree's order.
    QStringList paths() const
    {
        QStringList all;
        // The second half of each pair is the path, the names from the top down joined by a
        // backslash.
        for (const auto& category : tree.categoryPaths())
            all.append(category.second);
        return all;
    }

    qint32 threadId(const QString& title)
    {
        auto db = Database::open(library, true);
        // IDs are looked up by title, so the tests need not know the order in which the threads
        // were inserted.
        return qint32(db->query(QStringLiteral("SELECT ID FROM tblTopics WHERE FTitle = ?"), {title}).integer(0));
    }

    QString library;
    CategoryMenu menu{prompts, session, viewer, selection};
};

TEST_F(CategoryMenuTest, TheTreeShowsTheCategoriesAndTheirThreads)
{
    EXPECT_EQ(paths(), QStringList{QStringLiteral("one")});
    const QModelIndex one = tree.categoryIndex(1);
    ASSERT_TRUE(one.isValid());
    EXPECT_FALSE(one.parent().isValid()); // at the top, after the root
    // Row 0 is the root, which stands beside the categories and not above them.
    EXPECT_EQ(one.row(), 1);
    ASSERT_TRUE(selection.selectCategory(1));
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn), QStringList{QStringLiteral("filed")});
    EXPECT_EQ(selection.titleText(), QStringLiteral("one下共 1 篇帖子。 "));
    // The thread stays under its starter too.
    clickStarter(1);
    // Starter b has both t2 and filed: filing gives a thread a second place in the tree and takes
    // nothing from its starter.
    EXPECT_EQ(list.rowCount(), 2);
}

TEST_F(CategoryMenuTest, NewCategoriesStandInTheChosenCategoryInNameOrder)
{
    struct Step
    {
        const char* name;
        std::function<void()> choose;
        QString input;
        QStringList paths;
    };
    // The steps build on one another: each expects the paths left by the one before plus its own.
    // The node chosen first decides the parent: from a starter the category goes to the top, from
    // a category it goes inside.
    const Step steps[] = {
        {"at the top from a starter", [&] { clickStarter(0); }, QStringLiteral("  two  "),
         {QStringLiteral("one"), QStringLiteral("two")}},
        {"within the chosen category", [&] { selection.selectCategory(1); }, QStringLiteral("inner"),
         {QStringLiteral("one"), QStringLiteral("one\\inner"), QStringLiteral("two")}},
        {"a second one within it, in order", [&] { selection.selectCategory(1); },
         QStringLiteral("alpha"),
         {QStringLiteral("one"), QStringLiteral("one\\alpha"), QStringLiteral("one\\inner"),
          QStringLiteral("two")}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.choose();
        prompts.shown.clear();
        // The name is queued before the command runs, because addCategory() asks for it at once
        // and takes the queued text as the answer.
        prompts.inputs.enqueue(step.input);
        menu.addCategory();
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_EQ(prompts.shown[0].kind, QStringLiteral("input"));
        EXPECT_EQ(prompts.shown[0].text, QStringLiteral("新类别的名称："));
        EXPECT_EQ(paths(), step.paths);
        // The new category is chosen.
        EXPECT_EQ(tree.text(selectedNode()), step.input.trimmed());
    }
}

TEST_F(CategoryMenuTest, NamesTakenOrEmptyAreRefused)
{
    struct Row
    {
        const char* name;
        QString input;
        QStringList says;
    };
    // Names are compared without regard to case, so ONE collides with one, and the message repeats
    // the name as it was typed. A blank name and a cancelled box are dropped without a word.
    const Row rows[] = {
        {"name already used, other case", QStringLiteral("ONE"),
         {QStringLiteral("已经有一个名为“ONE”的类别，请换一个名字。")}},
        {"only spaces", QStringLiteral("   "), {}},
        {"cancelled", QString(), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clickStarter(0);
        prompts.shown.clear();
        prompts.inputs.enqueue(row.input);
        menu.addCategory();
        // The input box does not count among messages(), which is why the quiet rows can expect an
        // empty list.
        EXPECT_EQ(prompts.messages(), row.says);
        EXPECT_EQ(categories(), QStringLiteral("1:one:0"));
        // The starter stays chosen, where success would have moved the selection to the new
        // category.
        EXPECT_EQ(selectedNode(), tree.starterIndex(0));
    }
    // A name longer than its field is refused by the library, and said.
    prompts.shown.clear();
    prompts.inputs.enqueue(QString(51, QLatin1Char('n')));
    menu.addCategory();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages().at(0).startsWith(QStringLiteral("无法新建类别"))) << prompts.messages().at(0).toStdString();
    EXPECT_EQ(categories(), QStringLiteral("1:one:0"));
}

TEST_F(CategoryMenuTest, RenameAndDeleteActOnTheChosenCategoryOnly)
{
    // A starter is no category: nothing is asked.
    clickStarter(1);
    menu.renameCategory();
    menu.deleteCategory();
    // Each command answers with the same request to choose a category first, so the text appears
    // twice.
    EXPECT_EQ(prompts.messages(), (QStringList{QStringLiteral("请先在左边的树中选择一个类别。"),
                                               QStringLiteral("请先在左边的树中选择一个类别。")}));
    EXPECT_EQ(categories(), QStringLiteral("1:one:0"));
    EXPECT_EQ(counts(library), QStringLiteral("3/9/1"));

    prompts.shown.clear();
    ASSERT_TRUE(selection.selectCategory(1));
    // The spaces around the typed name are taken off before it is stored, as they are for a new
    // category.
    prompts.inputs.enqueue(QStringLiteral(" renamed "));
    menu.renameCategory();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].defaultText, QStringLiteral("one"));
    EXPECT_EQ(categories(), QStringLiteral("1:renamed:0"));
    EXPECT_EQ(tree.text(selectedNode()), QStringLiteral("renamed"));
    // Renaming changes the row in place and keeps its ID 1, so the thread filed under that ID
    // stays in the list.
    EXPECT_EQ(list.rowCount(), 1);
}

TEST_F(CategoryMenuTest, DeleteTakesTheCategoriesWithinAndKeepsEveryThread)
{
    ASSERT_TRUE(session.library()->addCategory(QStringLiteral("inner"), 1).ok());
    ASSERT_TRUE(session.library()->addCategory(QStringLiteral("other"), 0).ok());
    // The new categories got the IDs 2 and 3: inner lies within one, other stands beside it. With
    // t1 filed in inner, the delete has a thread to release one level down as well.
    ASSERT_TRUE(session.library()->fileThread(threadId(QStringLiteral("t1")), 2).ok());
    // The categories were added directly in the library, so the tree has to be filled again before
    // it is used.
    selection.fillAuthorTree();
    ASSERT_TRUE(selection.selectCategory(1));

    // No keeps everything; the question names the category and is answered
    // No by Enter.
    prompts.answers.enqueue(false);
    menu.deleteCategory();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown[0].text.startsWith(QStringLiteral("确定要删除类别“one”吗？")));
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("它下面的类别也一并删除")));
    EXPECT_EQ(prompts.shown[0].answer, Prompts::Default::No);
    EXPECT_EQ(categories(), QStringLiteral("1:one:0,2:inner:1,3:other:0"));

    prompts.answers.enqueue(true);
    menu.deleteCategory();
    // Deleting 1 takes 2 along because its Parent is 1; other is at the top and stays.
    EXPECT_EQ(categories(), QStringLiteral("3:other:0"));
    EXPECT_EQ(paths(), QStringList{QStringLiteral("other")});
    // Every thread is still there, filed under nothing.
    EXPECT_EQ(counts(library), QStringLiteral("3/9/1"));
    auto db = Database::open(library, true);
    // Both filed and t1 are back at CatID 0, although t1 lay in a category that went as a part of
    // the one deleted.
    EXPECT_EQ(db->query(QStringLiteral("SELECT count(*) FROM tblTopics WHERE CatID <> 0")).integer(0), 0);
    // With the chosen category gone, the selection falls back to the root.
    EXPECT_EQ(selectedNode(), tree.rootIndex());
}

TEST_F(CategoryMenuTest, FilingMovesAThreadBetweenCategoriesAndTheListFollows)
{
    ASSERT_TRUE(session.library()->addCategory(QStringLiteral("two"), 0).ok());
    selection.fillAuthorTree();
    ASSERT_TRUE(selection.selectCategory(1));
    ASSERT_EQ(list.rowCount(), 1);
    const qint32 filed = threadId(QStringLiteral("filed"));
    const qint32 t1 = threadId(QStringLiteral("t1"));

    // fileThreads() returns the sentence that tells what was done; target 0 takes a thread out of
    // its category. The open list belongs to category 1 and is checked after each move: it gains
    // t1, loses filed, and is empty in the end.
    EXPECT_EQ(menu.fileThreads({t1}, 1), QStringLiteral("1 个帖子已移到类别“one”"));
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn),
              (QStringList{QStringLiteral("t1"), QStringLiteral("filed")}));
    EXPECT_EQ(menu.fileThreads({filed}, 2), QStringLiteral("1 个帖子已移到类别“two”"));
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn), QStringList{QStringLiteral("t1")});
    EXPECT_EQ(menu.fileThreads({t1}, 0), QStringLiteral("1 个帖子已移出类别"));
    EXPECT_EQ(list.rowCount(), 0);
    // A category that is gone is said, and nothing moves.
    EXPECT_EQ(menu.fileThreads({t1}, 99), QString());
    EXPECT_EQ(prompts.messages().size(), 1);
    ASSERT_TRUE(selection.selectCategory(2));
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn), QStringList{QStringLiteral("filed")});
}

} // namespace
