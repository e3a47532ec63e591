// Showing and deleting the thread selected in the thread list.
#include "MenuFixture.h"

#include "app/ThreadMenu.h"
#include "store/Database.h"
#include "store/Library.h"

#include <QFile>
#include <QSignalSpy>

#include <sys/stat.h>

namespace {

class ThreadMenuTest : public MenuFixture
{
protected:
    // Starter a has threads t1 and t2, starter b has t3; the tree is the
    // root and under it a (row 0) and b (row 1).
    void SetUp() override
    {
        library = makeLibrary(QStringLiteral("lib.mdb"), {{QStringLiteral("t1"), QStringLiteral("a")},
                                                          {QStringLiteral("t2"), QStringLiteral("a")},
                                                          {QStringLiteral("t3"), QStringLiteral("b")}});
        openInWindow(library);
    }

    qint32 threadId(const QString& title)
    {
        const auto found = session.library()->findThread(title);
        return found.value ? found.value->id : 0;
    }

    QString library;
    ThreadMenu menu{prompts, session, selection, display, status};
};

TEST_F(ThreadMenuTest, AnsweringNoChangesNothing)
{
    clickThread(0, QStringLiteral("t1"));
    const int pagesShown = viewer.pages.size();
    prompts.answers.enqueue(false);

    menu.deleteSelected();

    ASSERT_EQ(prompts.shown.size(), 1);
    // The question names the thread and its posts; Enter answers No.
    EXPECT_EQ(prompts.shown[0].text,
              QStringLiteral("确定要删除帖子“t1”吗？\r\n它的 3 个帖子会从帖子库中删除，无法恢复。"));
    EXPECT_EQ(prompts.shown[0].answer, Prompts::Default::No);
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Velmora"));
    EXPECT_EQ(prompts.shown[0].icon, Prompts::Icon::Question);
    EXPECT_EQ(counts(library), QStringLiteral("3/9/0"));
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(viewer.pages.size(), pagesShown);
}

TEST_F(ThreadMenuTest, DeletingReselectsTheStarterAndItsFirstThread)
{
    clickThread(0, QStringLiteral("t2"));
    const qint32 t2 = threadId(QStringLiteral("t2"));
    QSignalSpy changed(&selection, &ReaderSelection::stateChanged);
    prompts.answers.enqueue(true);

    menu.deleteSelected();

    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(threadId(QStringLiteral("t2")), 0);
    EXPECT_TRUE(session.library()->authorsOf(t2).value.isEmpty());
    EXPECT_EQ(counts(library), QStringLiteral("2/6/0"));
    // The starter is selected again and its first thread clicked.
    EXPECT_EQ(selectedNode(), tree.starterIndex(0));
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn), QStringList{QStringLiteral("t1")});
    EXPECT_EQ(selectedThreadRow(), 0);
    EXPECT_TRUE(selection.threadSelected());
    EXPECT_EQ(selection.threadId(), threadId(QStringLiteral("t1")));
    EXPECT_GE(changed.count(), 1);
}

TEST_F(ThreadMenuTest, DeletingTheLastThreadOfAStarterKeepsItsNode)
{
    clickThread(1, QStringLiteral("t3"));
    prompts.answers.enqueue(true);

    menu.deleteSelected();

    EXPECT_EQ(threadId(QStringLiteral("t3")), 0);
    EXPECT_EQ(selectedNode(), tree.starterIndex(1));
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(selection.threadSelected());
    EXPECT_TRUE(selection.starterSelected());
    EXPECT_EQ(nodeTexts(), (QStringList{AuthorTreeModel::kRootText, QStringLiteral("a"),
                                        QStringLiteral("b")}));

    // Nothing is selected any more: a second Delete key does nothing.
    menu.deleteSelected();
    EXPECT_EQ(prompts.shown.size(), 1);
}

TEST_F(ThreadMenuTest, AFailedDeleteSaysSoAndLeavesTheList)
{
    session.close();
    ASSERT_EQ(::chmod(QFile::encodeName(library).constData(), 0444), 0);
    openInWindow(library);
    clickThread(0, QStringLiteral("t1"));
    prompts.answers.enqueue(true);

    menu.deleteSelected();

    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("删除文章出现错误！")});
    EXPECT_EQ(prompts.shown.last().title, QStringLiteral("Velmora"));
    EXPECT_EQ(counts(library), QStringLiteral("3/9/0"));
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_TRUE(selection.threadSelected());
}

TEST_F(ThreadMenuTest, AThreadAnotherProgramDeletedLeavesTheListQuietly)
{
    clickThread(0, QStringLiteral("t2"));
    {
        auto other = Database::open(library, false);
        other->execute(QStringLiteral("DELETE FROM tblTopics WHERE FTitle = 't2'"));
    }
    prompts.answers.enqueue(true);

    menu.deleteSelected();

    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn), QStringList{QStringLiteral("t1")});
}

TEST_F(ThreadMenuTest, DeleteWithoutASelectedThreadLeavesTheLastOneAlone)
{
    // A thread of a was shown, then the user clicked starter b: the chosen thread
    // still names a's thread, which the list no longer shows.
    clickThread(0, QStringLiteral("t1"));
    clickStarter(1);

    menu.deleteSelected();

    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(counts(library), QStringLiteral("3/9/0"));
}

TEST_F(ThreadMenuTest, EditShowsTheStarterOnlyView)
{
    clickThread(0, QStringLiteral("t2"));
    viewer.files.clear();
    QFile::remove(display.pageFilePath());

    menu.showSelected();

    EXPECT_TRUE(prompts.shown.isEmpty());
    ASSERT_EQ(viewer.files, QStringList{display.pageFilePath()});
    QFile page(display.pageFilePath());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // t2's posts are the fourth to sixth stored; t1's are not in its view.
    EXPECT_TRUE(html.contains(QLatin1String("<h3>t2</h3>"))) << html.toStdString();
    for (const char* post : {"id='4'", "id='5'", "id='6'"})
        EXPECT_TRUE(html.contains(QLatin1String(post))) << post;
    EXPECT_FALSE(html.contains(QLatin1String("id='1'")));
}

TEST_F(ThreadMenuTest, EditWithoutASelectedItemDoesNothing)
{
    clickStarter(0);
    viewer.files.clear();

    menu.showSelected();

    EXPECT_TRUE(viewer.files.isEmpty());
    EXPECT_TRUE(prompts.shown.isEmpty());
}

} // namespace
