// The author tree and the thread list as downloads and deletes change the
// library under them, checked all along by Qt's model tester.
#include "PaneHarness.h"

#include "app/ThreadMenu.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

using Status = DownloadResult::Status;

// A thread of the fixture forum by the starter of seed `starterSeed`, its
// posts dated apart from every other thread's (headers are unique in a
// library).
FixtureThread threadBy(int starterSeed, const QString& title, const QList<QString>& pageIds,
                       int seed)
{
    FixtureThread thread = FixtureThread::make(title, pageIds, 4, seed);
    const QString own = QStringLiteral("楼主%1").arg(seed);
    for (QList<FixturePost>& page : thread.pages) {
        for (FixturePost& post : page) {
            if (post.author == own)
                post.author = QStringLiteral("楼主%1").arg(starterSeed);
        }
    }
    return thread;
}

TEST(ReaderModelsDuringDownloads, NewStartersAndThreadsJoinAndDeletedThreadsLeave)
{
    PaneHarness h;
    ASSERT_TRUE(
        h.session.library()
            ->addThread(QStringLiteral("已有的帖子"), QStringLiteral("楼主0"),
                        QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/1.shtml"))
            .ok());
    h.selection.selectStarter(0);
    ASSERT_EQ(h.selection.starter(), QStringLiteral("楼主0"));
    QAbstractItemModelTester treeTester(&h.tree,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester listTester(&h.list,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy treeResets(&h.tree, &QAbstractItemModel::modelReset);
    QSignalSpy startersAdded(&h.tree, &QAbstractItemModel::rowsInserted);

    // A thread of a new starter: its node comes after the others and the
    // download chooses it.
    const FixtureThread first = threadBy(7, QStringLiteral("第一个新帖子"),
                                         {QStringLiteral("201"), QStringLiteral("202")}, 7);
    h.serve(first);
    ASSERT_EQ(h.download(first.address(0)).status, Status::Done);
    EXPECT_EQ(h.nodeTexts(), (QStringList{AuthorTreeModel::kRootText, QStringLiteral("楼主0"),
                                          QStringLiteral("楼主7")}));
    EXPECT_EQ(treeResets.size(), 0);
    EXPECT_EQ(startersAdded.size(), 1);
    EXPECT_EQ(h.tree.key(h.tree.starterIndex(1)), QStringLiteral("C1"));
    EXPECT_EQ(h.selectedNode(), h.tree.starterIndex(1));
    EXPECT_EQ(h.columnTexts(ThreadListModel::TitleColumn), QStringList{first.title});

    // Another thread of the starter shown joins the list where the order
    // puts it, titles descending: before the first.
    h.selection.sortByColumn(ThreadListModel::TitleColumn);
    ASSERT_EQ(h.list.sortOrder(), Qt::DescendingOrder);
    QSignalSpy threadsAdded(&h.list, &QAbstractItemModel::rowsInserted);
    const FixtureThread second =
        threadBy(7, QStringLiteral("第二个新帖子"), {QStringLiteral("301")}, 8);
    h.serve(second);
    ASSERT_EQ(h.download(second.address(0)).status, Status::Done);
    ASSERT_EQ(threadsAdded.size(), 1);
    EXPECT_EQ(threadsAdded.at(0).at(1).toInt(), 0);
    EXPECT_EQ(h.columnTexts(ThreadListModel::TitleColumn),
              (QStringList{second.title, first.title}));
    EXPECT_EQ(h.nodeTexts().size(), 3);

    // A third starter.
    const FixtureThread third =
        threadBy(9, QStringLiteral("第三个新帖子"), {QStringLiteral("401")}, 9);
    h.serve(third);
    ASSERT_EQ(h.download(third.address(0)).status, Status::Done);
    EXPECT_EQ(h.nodeTexts().last(), QStringLiteral("楼主9"));
    EXPECT_EQ(treeResets.size(), 0);

    // Deleting: the row leaves the list, the first thread left is chosen.
    ThreadMenu menu{h.prompts, h.session, h.selection, h.display, h.status};
    h.selection.selectStarter(1);
    h.selection.selectThread(h.rowOfTitle(second.title));
    QSignalSpy removed(&h.list, &QAbstractItemModel::rowsRemoved);
    h.prompts.answers.enqueue(true);
    menu.deleteSelected();
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(h.columnTexts(ThreadListModel::TitleColumn), QStringList{first.title});
    EXPECT_EQ(h.selectedThreadRow(), 0);
    EXPECT_EQ(h.status.panel1, first.title);

    // The last thread of a starter: its node stays.
    h.selection.selectStarter(0);
    h.selection.selectThread(0);
    h.prompts.answers.enqueue(true);
    menu.deleteSelected();
    EXPECT_EQ(h.list.rowCount(), 0);
    EXPECT_EQ(h.nodeTexts(), (QStringList{AuthorTreeModel::kRootText, QStringLiteral("楼主0"),
                                          QStringLiteral("楼主7"), QStringLiteral("楼主9")}));
    EXPECT_TRUE(h.prompts.messages().isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
}

} // namespace
