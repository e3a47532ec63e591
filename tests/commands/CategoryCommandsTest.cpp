// The category commands on a tree of thread starters.
#include "CommandsFixture.h"

#include "commands/CategoryCommands.h"
#include "store/Database.h"

namespace {

// The commands act on the node last clicked in the tree and take the number in its key as a
// category's ID, although the nodes here stand for thread starters. Node b with key C1 therefore
// meets category 1, while node a with key C0 meets none; the tests use the one for success and the
// other for failure.
class CategoryCommandsTest : public CommandsFixture
{
protected:
    // Starters a (key C0, index 2) and b (key C1, index 3); category 1
    // exists and holds one thread filed under it.
    void SetUp() override
    {
        library = makeLibrary(QStringLiteral("lib.mdb"), {{QStringLiteral("t1"), QStringLiteral("a")},
                                                          {QStringLiteral("t2"), QStringLiteral("b")},
                                                          {QStringLiteral("filed"), QStringLiteral("b")}});
        auto db = Database::open(library, false);
        db->execute(QStringLiteral("INSERT INTO Category (CatName, Parent) VALUES ('one', 0)"));
        db->execute(QStringLiteral("UPDATE tblTopics SET CatID = 1 WHERE FTitle = 'filed'"));
        // Closes this connection before the shell opens the same file. The tree is filled on
        // opening, so the rows have to be in place by then.
        db.reset();
        openInShell(library);
    }

    // Gives each category as ID:name:parent, joined by commas. Over an empty table group_concat
    // yields NULL, which becomes an empty string here.
    QString categories()
    {
        Query q = shell.store().library().query(QStringLiteral(
            "SELECT group_concat(ID || ':' || CatName || ':' || Parent, ',') FROM Category"));
        return q.isNull(0) ? QString() : q.text(0);
    }

    QString library;
    CategoryCommands commands{shell};
};

TEST_F(CategoryCommandsTest, NewCategoryIsAddedUnderTheSelectedNumber)
{
    reader.clickNode(3); // C1
    prompts.inputs.enqueue(QStringLiteral("  two  "));

    commands.mnuNewCat_Click();

    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Create New Category."));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Velmora"));
    EXPECT_EQ(prompts.shown[0].defaultText, QString());
    // The parent is 1, from the key C1 of the selected node, and the spaces around the typed name
    // are gone.
    EXPECT_EQ(categories(), QStringLiteral("1:one:0,2:two:1"));
    EXPECT_EQ(reader.calls, QStringList{QStringLiteral("SelectAuthorNode(3)")});
}

TEST_F(CategoryCommandsTest, NewCategoryFailures)
{
    struct Row
    {
        const char* name;
        QString input;
        bool says;
    };
    // "ONE" clashes with the existing "one", so names are compared without regard to case. Blank
    // input and a cancelled dialog, which gives a null string, end without a message.
    const Row rows[] = {{"name already used", QStringLiteral("ONE"), true},
                        {"name longer than its field", QString(51, QLatin1Char('n')), true},
                        {"only spaces", QStringLiteral("   "), false},
                        {"cancelled", QString(), false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Forgets the dialogs of the row before, so that the messages compared below belong to
        // this row alone.
        prompts.shown.clear();
        prompts.inputs.enqueue(row.input);
        commands.mnuNewCat_Click();
        EXPECT_EQ(prompts.messages(),
                  row.says ? QStringList{QStringLiteral("The was an error adding the new category.")}
                           : QStringList());
        EXPECT_EQ(categories(), QStringLiteral("1:one:0"));
    }
    EXPECT_TRUE(reader.calls.isEmpty());
}

TEST_F(CategoryCommandsTest, EditRenamesTheCategoryAndTheNode)
{
    reader.clickNode(3); // b, C1
    prompts.inputs.enqueue(QStringLiteral("renamed"));

    commands.mnuEditCat_Click();

    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Edit Category"));
    // The dialog offers the node's text, the starter b, and not "one", the name of the category
    // that is about to be renamed.
    EXPECT_EQ(prompts.shown[0].defaultText, QStringLiteral("b"));
    EXPECT_EQ(categories(), QStringLiteral("1:renamed:0"));
    EXPECT_EQ(shell.tree().node(3).text, QStringLiteral("renamed"));
    EXPECT_EQ(reader.calls, QStringList{QStringLiteral("TreeClick")});
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(CategoryCommandsTest, EditOfANumberThatNamesNoCategoryChangesNothing)
{
    reader.clickNode(2); // a, C0
    prompts.inputs.enqueue(QStringLiteral("renamed"));

    commands.mnuEditCat_Click();

    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Error while editing category.")});
    EXPECT_EQ(categories(), QStringLiteral("1:one:0"));
    // The node keeps its text when no category was changed, so the tree does not show a name that
    // was never stored.
    EXPECT_EQ(shell.tree().node(2).text, QStringLiteral("a"));
    EXPECT_TRUE(reader.calls.isEmpty());
}

TEST_F(CategoryCommandsTest, DeleteOnTheRootAsksAboutThePreviousNodeAndFails)
{
    // The question names the node clicked before the root, which is why a is clicked first.
    reader.clickNode(2);
    reader.clickNode(1);

    prompts.answers.enqueue(true);
    commands.mnuDelCat_Click();

    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Are you sure you want to delete 'a' and all it's items?"));
    EXPECT_EQ(prompts.shown[0].icon, Prompts::Icon::Question);
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("There was an error while deleteing the category."));
    // Three threads with three posts each and one category, as SetUp left them.
    EXPECT_EQ(counts(library), QStringLiteral("3/9/1"));
    EXPECT_EQ(shell.tree().nodeCount(), 3);
}

TEST_F(CategoryCommandsTest, DeleteOnAStarterWhoseNumberNamesNoCategoryKeepsItsThreads)
{
    reader.clickNode(2); // C0: there is no category 0
    prompts.answers.enqueue(true);

    commands.mnuDelCat_Click();

    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("There was an error while deleteing the category.")});
    EXPECT_EQ(counts(library), QStringLiteral("3/9/1"));
    EXPECT_EQ(shell.tree().nodeCount(), 3);
    EXPECT_TRUE(reader.calls.isEmpty());
}

TEST_F(CategoryCommandsTest, DeleteRemovesTheCategoryItsThreadsAndTheNode)
{
    reader.clickNode(3); // C1 names category 1
    // Starter b has two threads, t2 and the one filed under category 1.
    ASSERT_EQ(shell.list().count(), 2);
    prompts.answers.enqueue(true);

    commands.mnuDelCat_Click();

    EXPECT_TRUE(prompts.messages().isEmpty());
    // Only the filed thread goes, with its three posts and the category: 3/9/1 becomes 2/6/0.
    // Thread t2 by the same starter stays in the library although the starter's node leaves the
    // tree.
    EXPECT_EQ(counts(library), QStringLiteral("2/6/0"));
    EXPECT_EQ(shell.tree().nodeCount(), 2);
    // Nodes are counted from 1, and 0 means that no node has this key.
    EXPECT_EQ(shell.tree().indexOfKey(QStringLiteral("C1")), 0);
    EXPECT_EQ(reader.calls, QStringList{QStringLiteral("SelectAuthorNode(1)")});
    // The list and the page shown belonged to the removed node, so both are emptied along with it.
    EXPECT_EQ(shell.list().count(), 0);
    ASSERT_FALSE(viewer.pages.isEmpty());
    EXPECT_EQ(viewer.pages.last(), QString());
}

TEST_F(CategoryCommandsTest, AnsweringNoDeletesNothing)
{
    reader.clickNode(3);
    prompts.answers.enqueue(false);

    commands.mnuDelCat_Click();

    EXPECT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(counts(library), QStringLiteral("3/9/1"));
    EXPECT_EQ(shell.tree().nodeCount(), 3);
}

} // namespace
