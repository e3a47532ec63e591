// Showing and deleting the thread selected in the thread list.
#include "CommandsFixture.h"

#include "commands/ThreadCommands.h"
#include "store/Database.h"

#include <QFile>

#include <sys/stat.h>

namespace {

class ThreadCommandsTest : public CommandsFixture
{
protected:
    // Starter a has threads t1 and t2, starter b has t3; the tree is the
    // root, a (index 2) and b (index 3).
    void SetUp() override
    {
        library = makeLibrary(QStringLiteral("lib.mdb"), {{QStringLiteral("t1"), QStringLiteral("a")},
                                                          {QStringLiteral("t2"), QStringLiteral("a")},
                                                          {QStringLiteral("t3"), QStringLiteral("b")}});
        // Every test starts with the library already open in the shell; a test that needs other
        // file permissions has to close and reopen it.
        openInShell(library);
    }

    // Clicks a starter, then the item of a thread, as the user does.
    void selectThread(int node, const QString& title)
    {
        // The node click fills the list with that starter's threads, so the title search below
        // only sees those.
        reader.clickNode(node);
        for (int i = 1; i <= shell.list().count(); ++i) {
            if (shell.list().item(i).column(1) == title) {
                reader.clickItem(i);
                return;
            }
        }
        // FAIL() returns from this helper only; the calling test carries on after it.
        FAIL() << "no item for " << title.toStdString();
    }

    // Gives 0 when no row has the title, which the tests read as "the thread is gone".
    qint64 threadId(const QString& title)
    {
        Query q = shell.store().library().query(
            QStringLiteral("SELECT ID FROM tblTopics WHERE FTitle = ?"), {title});
        return q.eof() ? 0 : q.integer(0);
    }

    QString library;
    ThreadCommands commands{shell};
};

TEST_F(ThreadCommandsTest, AnsweringNoChangesNothing)
{
    selectThread(2, QStringLiteral("t1"));
    // Answers are queued before the command runs, because the question is asked inside the call;
    // false stands for No.
    prompts.answers.enqueue(false);

    commands.MnuDeleteCode_Click();

    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Are you sure you want to delete this item?"));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Velmora"));
    EXPECT_EQ(prompts.shown[0].icon, Prompts::Icon::Question);
    // Three threads with three posts each; deleting one thread turns this into 2/6/0.
    EXPECT_EQ(counts(library), QStringLiteral("3/9/0"));
    EXPECT_EQ(shell.list().count(), 2);
    // The test's own clicks are not recorded in calls, so an empty list means the command asked
    // nothing of the reader.
    EXPECT_TRUE(reader.calls.isEmpty());
}

TEST_F(ThreadCommandsTest, DeletingReselectsTheStarterAndItsFirstThread)
{
    selectThread(2, QStringLiteral("t2"));
    // Read before the delete: afterwards the title finds no row, and the query for leftover posts
    // needs the old ID.
    const qint64 t2 = threadId(QStringLiteral("t2"));
    prompts.answers.enqueue(true);

    commands.MnuDeleteCode_Click();

    // messages() leaves out questions, so it stays empty although the confirmation was asked.
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(threadId(QStringLiteral("t2")), 0);
    Query posts = shell.store().library().query(
        QStringLiteral("SELECT count(*) FROM tblArticles WHERE TopicID = %1").arg(t2));
    EXPECT_EQ(posts.integer(0), 0);
    EXPECT_EQ(counts(library), QStringLiteral("2/6/0"));
    // Node 2 is starter a, and item 1 is t1, the thread that remains once t2 is gone.
    EXPECT_EQ(reader.calls, (QStringList{QStringLiteral("SelectAuthorNode(2)"),
                                         QStringLiteral("SelectThreadItem(1)"),
                                         QStringLiteral("AutoSizeColumns")}));
    ASSERT_EQ(shell.list().count(), 1);
    EXPECT_EQ(shell.list().item(1).column(1), QStringLiteral("t1"));
    EXPECT_EQ(shell.mTopicID, threadId(QStringLiteral("t1")));
    // Reselecting t1 sets mTopicID, yet both delete controls end up disabled.
    EXPECT_FALSE(shell.isEnabled(QStringLiteral("MnuDeleteCode")));
    EXPECT_FALSE(shell.isEnabled(QStringLiteral("tBar2.M_DEL")));
}

TEST_F(ThreadCommandsTest, DeletingTheLastThreadOfAStarterKeepsItsNode)
{
    selectThread(3, QStringLiteral("t3"));
    prompts.answers.enqueue(true);

    commands.MnuDeleteCode_Click();

    EXPECT_EQ(threadId(QStringLiteral("t3")), 0);
    // With no thread left in the list there is no SelectThreadItem call, unlike the case where t1
    // remained.
    EXPECT_EQ(reader.calls, QStringList{QStringLiteral("SelectAuthorNode(3)")});
    EXPECT_EQ(shell.list().count(), 0);
    // Root, a and b: the emptied starter keeps its place. The assertion guards the access to node
    // 3 below.
    ASSERT_EQ(shell.tree().nodeCount(), 3);
    EXPECT_EQ(shell.tree().node(3).text, QStringLiteral("b"));

    // Nothing is selected any more: a second Delete key does nothing.
    commands.MnuDeleteCode_Click();
    EXPECT_EQ(prompts.shown.size(), 1);
}

TEST_F(ThreadCommandsTest, AFailedDeleteSaysSoAndLeavesTheList)
{
    // A file already open keeps its write access after chmod, so the library is closed first and
    // opened again once it is read-only.
    shell.store().CloseLibrary();
    ASSERT_EQ(::chmod(QFile::encodeName(library).constData(), 0444), 0);
    openInShell(library);
    selectThread(2, QStringLiteral("t1"));
    prompts.answers.enqueue(true);

    commands.MnuDeleteCode_Click();

    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("删除文章出现错误！")});
    // The question was shown first, so the error box is the last entry.
    EXPECT_EQ(prompts.shown.last().title, QStringLiteral("Velmora"));
    EXPECT_EQ(counts(library), QStringLiteral("3/9/0"));
    EXPECT_EQ(shell.list().count(), 2);
    EXPECT_TRUE(reader.calls.isEmpty());
}

TEST_F(ThreadCommandsTest, DeleteWithoutASelectedThreadLeavesTheLastOneAlone)
{
    // A thread of a was shown, then the user clicked starter b: mTopicID
    // still names a's thread, which the list no longer shows.
    selectThread(2, QStringLiteral("t1"));
    reader.clickNode(3);

    commands.MnuDeleteCode_Click();

    // Not even the question appears, so the missing selection is noticed before anything is asked.
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(counts(library), QStringLiteral("3/9/0"));
}

TEST_F(ThreadCommandsTest, EditShowsTheStarterOnlyView)
{
    selectThread(2, QStringLiteral("t2"));

    commands.mnuEditCode_Click();

    // The call carries the ID of the selected thread and the name of its starter, a.
    EXPECT_EQ(reader.calls, QStringList{QStringLiteral("SaveArticlesPage(%1,a,false,false)")
                                            .arg(threadId(QStringLiteral("t2")))});
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(ThreadCommandsTest, EditWithoutASelectedItemDoesNothing)
{
    // A node click lists the starter's threads but selects none of them.
    reader.clickNode(2);

    commands.mnuEditCode_Click();

    EXPECT_TRUE(reader.calls.isEmpty());
    EXPECT_TRUE(prompts.shown.isEmpty());
}

} // namespace
