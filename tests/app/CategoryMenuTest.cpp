// The window's category commands on a tree of thread starters.
#include "MenuFixture.h"

#include "app/CategoryMenu.h"
#include "store/Database.h"
#include "store/Library.h"

namespace {

class CategoryMenuTest : public MenuFixture
{
protected:
    // Starters a (key C0, row 0) and b (key C1, row 1); category 1 exists
    // and holds one thread filed under it.
    void SetUp() override
    {
        library = makeLibrary(QStringLiteral("lib.mdb"), {{QStringLiteral("t1"), QStringLiteral("a")},
                                                          {QStringLiteral("t2"), QStringLiteral("b")},
                                                          {QStringLiteral("filed"), QStringLiteral("b")}});
        auto db = Database::open(library, false);
        db->execute(QStringLiteral("INSERT INTO Category (CatName, Parent) VALUES ('one', 0)"));
        db->execute(QStringLiteral("UPDATE tblTopics SET CatID = 1 WHERE FTitle = 'filed'"));
        db.reset();
        openInWindow(library);
    }

    QString categories()
    {
        auto db = Database::open(library, true);
        Query q = db->query(QStringLiteral(
            "SELECT group_concat(ID || ':' || CatName || ':' || Parent, ',') FROM Category"));
        return q.isNull(0) ? QString() : q.text(0);
    }

    QString library;
    CategoryMenu menu{prompts, session, viewer, selection};
};

TEST_F(CategoryMenuTest, NewCategoryIsAddedUnderTheSelectedNumber)
{
    clickStarter(1); // C1
    prompts.inputs.enqueue(QStringLiteral("  two  "));

    menu.addCategory();

    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].kind, QStringLiteral("input"));
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Create New Category."));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Velmora"));
    EXPECT_EQ(prompts.shown[0].defaultText, QString());
    EXPECT_EQ(categories(), QStringLiteral("1:one:0,2:two:1"));
    // The tree is filled again and its last node selected.
    EXPECT_EQ(nodeTexts().size(), 3);
    EXPECT_EQ(selectedNode(), tree.starterIndex(1));
    EXPECT_EQ(selection.starter(), QStringLiteral("b"));
}

TEST_F(CategoryMenuTest, NewCategoryFailures)
{
    struct Row
    {
        const char* name;
        int starter;
        QString input;
        bool says;
    };
    const Row rows[] = {{"name already used", 1, QStringLiteral("ONE"), true},
                        {"name longer than its field", 1, QString(51, QLatin1Char('n')), true},
                        {"only spaces", 1, QStringLiteral("   "), false},
                        {"cancelled", 1, QString(), false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clickStarter(row.starter);
        // The user moved the selection without choosing the node.
        selection.starterSelection().setCurrentIndex(tree.starterIndex(0),
                                                  QItemSelectionModel::ClearAndSelect);
        prompts.shown.clear();
        prompts.inputs.enqueue(row.input);
        menu.addCategory();
        EXPECT_EQ(prompts.messages(),
                  row.says ? QStringList{QStringLiteral("The was an error adding the new category.")}
                           : QStringList());
        EXPECT_EQ(categories(), QStringLiteral("1:one:0"));
        // Nothing on screen moved.
        EXPECT_EQ(selectedNode(), tree.starterIndex(0));
        EXPECT_EQ(nodeTexts().size(), 3);
    }
}

TEST_F(CategoryMenuTest, NewCategoryUnderANumberBeyondSixteenBitsFails)
{
    // A node whose key holds a number that a category's parent cannot take.
    clickStarter(tree.appendStarter(QStringLiteral("big"), QStringLiteral("C40000")).row());
    ASSERT_EQ(selection.categoryId(), 40000);
    prompts.inputs.enqueue(QStringLiteral("big"));

    menu.addCategory();

    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("The was an error adding the new category.")});
    EXPECT_EQ(categories(), QStringLiteral("1:one:0"));
}

TEST_F(CategoryMenuTest, EditRenamesTheCategoryAndTheNode)
{
    clickStarter(1); // b, C1
    prompts.inputs.enqueue(QStringLiteral(" renamed "));

    menu.renameCategory();

    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Edit Category"));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Velmora"));
    EXPECT_EQ(prompts.shown[0].defaultText, QStringLiteral("b"));
    EXPECT_EQ(categories(), QStringLiteral("1:renamed:0"));
    EXPECT_EQ(tree.text(tree.starterIndex(1)), QStringLiteral("renamed"));
    // The node is clicked again under its new text.
    EXPECT_EQ(selection.starter(), QStringLiteral("renamed"));
    EXPECT_EQ(selection.titleText(), QStringLiteral("Velmora Downloader\\renamed下共 0 篇帖子。 "));
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(CategoryMenuTest, EditOfANumberThatNamesNoCategoryChangesNothing)
{
    clickStarter(0); // a, C0
    prompts.inputs.enqueue(QStringLiteral("renamed"));

    menu.renameCategory();

    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Error while editing category.")});
    EXPECT_EQ(categories(), QStringLiteral("1:one:0"));
    EXPECT_EQ(tree.text(tree.starterIndex(0)), QStringLiteral("a"));
    EXPECT_EQ(selection.starter(), QStringLiteral("a"));
}

TEST_F(CategoryMenuTest, EditWithOnlySpacesDoesNothing)
{
    clickStarter(1);
    prompts.inputs.enqueue(QStringLiteral("   "));

    menu.renameCategory();

    EXPECT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(categories(), QStringLiteral("1:one:0"));
    EXPECT_EQ(tree.text(tree.starterIndex(1)), QStringLiteral("b"));
}

TEST_F(CategoryMenuTest, DeleteOnTheRootAsksAboutThePreviousNodeAndFails)
{
    clickStarter(0);
    clickRoot();

    prompts.answers.enqueue(true);
    menu.deleteCategory();

    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Are you sure you want to delete 'a' and all it's items?"));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Velmora"));
    EXPECT_EQ(prompts.shown[0].icon, Prompts::Icon::Question);
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("There was an error while deleteing the category."));
    EXPECT_EQ(prompts.shown[1].title, QStringLiteral("Velmora"));
    EXPECT_EQ(counts(library), QStringLiteral("3/9/1"));
    EXPECT_EQ(nodeTexts().size(), 3);
}

TEST_F(CategoryMenuTest, DeleteOnAStarterWhoseNumberNamesNoCategoryKeepsItsThreads)
{
    clickStarter(0); // C0: there is no category 0
    const int pagesShown = viewer.pages.size();
    prompts.answers.enqueue(true);

    menu.deleteCategory();

    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("There was an error while deleteing the category.")});
    EXPECT_EQ(counts(library), QStringLiteral("3/9/1"));
    EXPECT_EQ(nodeTexts().size(), 3);
    EXPECT_EQ(selectedNode(), tree.starterIndex(0));
    EXPECT_EQ(viewer.pages.size(), pagesShown);
}

TEST_F(CategoryMenuTest, DeleteRemovesTheCategoryItsThreadsAndTheNode)
{
    clickStarter(1); // C1 names category 1
    ASSERT_EQ(list.rowCount(), 2);
    prompts.answers.enqueue(true);

    menu.deleteCategory();

    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(counts(library), QStringLiteral("2/6/0"));
    EXPECT_EQ(nodeTexts(), (QStringList{AuthorTreeModel::kRootText, QStringLiteral("a")}));
    EXPECT_EQ(tree.key(tree.starterIndex(0)), QStringLiteral("C0"));
    EXPECT_EQ(selectedNode(), tree.rootIndex());
    EXPECT_EQ(list.rowCount(), 0);
    // The root's help page gives way to an empty view.
    ASSERT_GE(viewer.pages.size(), 2);
    EXPECT_EQ(viewer.pages[viewer.pages.size() - 2], display.helpHtml());
    EXPECT_EQ(viewer.pages.last(), QString());
}

TEST_F(CategoryMenuTest, AnsweringNoDeletesNothing)
{
    clickStarter(1);
    prompts.answers.enqueue(false);

    menu.deleteCategory();

    EXPECT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(counts(library), QStringLiteral("3/9/1"));
    EXPECT_EQ(nodeTexts().size(), 3);
}

} // namespace
