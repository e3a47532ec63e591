// The window's update of every stored thread: its status bar and summary.
#include "PaneHarness.h"

#include "app/UpdateAllDisplay.h"

#include <QTimer>

namespace {

// Adds the update command to the pane's harness, over the same prompts, session, status and
// download options, so a test can download threads first and then update them.
struct UpdateAllHarness : PaneHarness
{
    UpdateAllDisplay updates{prompts, session, status, downloads.options()};

    // Runs one update to its end. The spy is in place before the start, and its list is looked at
    // before waiting, because wait() only notices a signal that comes while it waits; a run that
    // ends at once would otherwise look like a timeout.
    UpdateSummary run()
    {
        QSignalSpy finished(&updates, &UpdateAllDisplay::finished);
        updates.startOrCancel();
        if (finished.isEmpty() && !finished.wait(60000)) {
            ADD_FAILURE() << "the update did not end";
            return {};
        }
        return finished.constFirst().constFirst().value<UpdateSummary>();
    }
};

} // namespace

TEST(UpdateAllDisplay, ShowsWhereTheRunStandsAndSumsUpInOneMessage)
{
    UpdateAllHarness h;
    FixtureThread grows = FixtureThread::make(QStringLiteral("窗口里长大的帖子"), {QStringLiteral("61")}, 3, 61);
    const FixtureThread fails = FixtureThread::make(QStringLiteral("窗口里失败的帖子"), {QStringLiteral("71")}, 3, 71);
    // std::as_const gives both pointers the same type, which the braced list needs; the growing
    // thread itself stays changeable for the page added below.
    for (const FixtureThread* thread : {&std::as_const(grows), &fails}) {
        h.serve(*thread);
        ASSERT_EQ(h.download(thread->address(0)).status, DownloadResult::Status::Done);
    }
    grows.addPages({QStringLiteral("62")}, 2, 61);
    h.serve(grows);
    FixtureServer::Response gone;
    gone.status = 404;
    // The address fails only after its thread was stored, so the update has a known thread to
    // report as failed.
    h.server.setResponse(fails.address(0), gone);
    h.prompts.shown.clear();

    QStringList statusTexts;
    QList<bool> running;
    QObject::connect(&h.updates, &UpdateAllDisplay::runningChanged, [&](bool on) {
        running.append(on);
        statusTexts.append(h.status.panel2);
    });
    // Read at the moment posts are stored, since the closing text has replaced the running one by
    // the time run() returns.
    QStringList panels;
    QObject::connect(h.session.library(), &Library::postsStored, [&] { panels.append(h.status.panel2); });
    const UpdateSummary summary = h.run();

    EXPECT_EQ(running, QList<bool>({true, false}));
    // Two threads are visited but only the one with the new page counts; its two posts are the new
    // ones.
    EXPECT_EQ(summary.updated, 1);
    EXPECT_EQ(summary.newPosts, 2);
    ASSERT_FALSE(panels.isEmpty());
    EXPECT_TRUE(panels.constFirst().startsWith(QStringLiteral("全部更新：第 1/2 个帖子《窗口里长大的帖子》")))
        << panels.constFirst().toStdString();
    EXPECT_FALSE(h.status.progressShown);
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).text, summary.text());
    EXPECT_EQ(h.prompts.shown.at(0).icon, Prompts::Icon::Exclamation);
    EXPECT_TRUE(h.prompts.shown.at(0).text.contains(QStringLiteral("《窗口里失败的帖子》：")));
    EXPECT_TRUE(h.status.panel2.startsWith(QStringLiteral("全部更新完成："))) << h.status.panel2.toStdString();
}

TEST(UpdateAllDisplay, TheSameCommandStopsARunUnderWay)
{
    UpdateAllHarness h;
    FixtureThread thread = FixtureThread::make(QStringLiteral("会被停下的帖子"), {QStringLiteral("81")}, 3, 81);
    h.serve(thread);
    ASSERT_EQ(h.download(thread.address(0)).status, DownloadResult::Status::Done);
    thread.addPages({QStringLiteral("82"), QStringLiteral("83")}, 3, 81);
    // Stopped while the second page is on its way (it never comes).
    h.server.clearResponses();
    // Pages 0 and 2 get a response here and page 1 none, so the run is caught between them.
    for (int page : {0, 2}) {
        FixtureServer::Response response;
        response.body = ForumFixture::renderPage(thread, page);
        h.server.setResponse(thread.address(page), response);
    }
    h.server.setHandler([&](const QString&) {
        // The stop is queued on the event loop rather than called from inside the handler.
        QTimer::singleShot(0, &h.updates, &UpdateAllDisplay::startOrCancel);
        FixtureServer::Response hang;
        hang.hang = true;
        return hang;
    });
    h.prompts.shown.clear();

    QSignalSpy finished(&h.updates, &UpdateAllDisplay::finished);
    h.updates.startOrCancel();
    ASSERT_TRUE(h.updates.isRunning());
    ASSERT_TRUE(finished.wait(60000));

    const UpdateSummary summary = finished.constFirst().constFirst().value<UpdateSummary>();
    EXPECT_TRUE(summary.cancelled);
    EXPECT_FALSE(h.updates.isRunning());
    // Still the three posts of the first download; none from the added pages is in the library.
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles")), 3);
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_TRUE(h.prompts.shown.at(0).text.startsWith(QStringLiteral("全部更新已取消")));
}
