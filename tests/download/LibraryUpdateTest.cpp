// The update of every stored thread, over real HTTP against the fixture forum.
#include "DownloadHarness.h"

#include "download/LibraryUpdate.h"

namespace {

// Builds a thread with three posts to a page, one page for each id, so the tests below can write
// their expected counts as pages times three. The same title, ids and seed are passed again where
// a test needs a second form of the same thread.
FixtureThread thread(const char* title, std::initializer_list<const char*> ids, int seed)
{
    QList<QString> pageIds;
    for (const char* id : ids)
        pageIds.append(QString::fromLatin1(id));
    return FixtureThread::make(QString::fromUtf8(title), pageIds, 3, seed);
}

// What a run reported, in order.
struct UpdateRecord
{
    QStringList started; // "k/n title"
    QStringList pageAddresses;
    UpdateSummary summary;
    // Counted rather than kept as a flag, so that a run which announced its end twice would show.
    int finishedCount = 0;
};

// Runs the update to its end; act, when given, is called on every page on
// its way and may cancel the run.
UpdateRecord runUpdate(DownloadHarness& h, const std::function<void(LibraryUpdate&, const QString&)>& act = {})
{
    UpdateRecord record;
    LibraryUpdate run(*h.library, h.options);
    QObject::connect(&run, &LibraryUpdate::threadStarted, [&](int index, int count, const QString& title) {
        // The index in the signal starts at 0, so the first of four threads is recorded as "1/4".
        // The title is filled in last, so a percent sign in it can't be taken for a placeholder.
        record.started.append(QStringLiteral("%1/%2 %3").arg(index + 1).arg(count).arg(title));
    });
    // Without a context object the lambda runs directly inside the signal, so act can cancel the
    // run before the emitting code goes on.
    QObject::connect(&run, &LibraryUpdate::pageProgress, [&](int, int, const QString& address) {
        record.pageAddresses.append(address);
        if (act)
            act(run, address);
    });
    // The spy has to listen before start(), or an end announced during start() would be missed.
    QSignalSpy finished(&run, &LibraryUpdate::finished);
    run.start();
    // wait() only notices a further signal. Without the isEmpty() check, a run that had ended
    // within start() would wait out the 60 seconds and be reported as hanging.
    if (finished.isEmpty() && !finished.wait(60000))
        ADD_FAILURE() << "the update did not end";
    record.finishedCount = int(finished.size());
    if (!finished.isEmpty())
        record.summary = finished.constFirst().constFirst().value<UpdateSummary>();
    EXPECT_FALSE(run.isRunning());
    return record;
}

qint64 postsOf(DownloadHarness& h, const FixtureThread& t)
{
    // Posts are counted by the title of their thread, so the threads within one test need
    // different titles.
    return h.count(QStringLiteral("SELECT count(*) FROM tblArticles a JOIN tblTopics t ON a.TopicID = t.ID "
                                  "WHERE t.FTitle = ?"),
                   {t.title});
}

} // namespace

TEST(LibraryUpdate, UpdatesEveryThreadInTurnAndGoesOnPastOneThatFails)
{
    DownloadHarness h;
    FixtureThread grows = thread("第一个帖子", {"101", "102"}, 1);
    FixtureThread fails = thread("第二个帖子　会失败", {"201", "202"}, 2);
    FixtureThread lastPageGrows = thread("第三个帖子", {"301"}, 3);
    const FixtureThread still = thread("第四个帖子", {"401", "402"}, 4);
    // std::as_const gives the pointers one type: still is const already, and a braced list of
    // mixed pointer types would not compile.
    for (const FixtureThread* t : {&std::as_const(grows), &std::as_const(fails), &std::as_const(lastPageGrows), &still}) {
        h.serve(*t);
        ASSERT_EQ(h.download(t->address(0)).status, DownloadResult::Status::Done);
    }
    // Taken before the update, to show later that the failed thread lost and gained nothing.
    const qint64 failsBefore = postsOf(h, fails);

    // Later: two new pages on the first thread, two more replies on the
    // third's only page, and the second thread's last page is gone.
    grows.addPages({QStringLiteral("103"), QStringLiteral("104")}, 3, 1);
    h.serve(grows);
    FixtureThread longer = thread("第三个帖子", {"301"}, 3);
    // Takes the second and third post of a throwaway thread, which brings the only page from 3
    // posts to 5 while title and address stay the same.
    longer.pages[0].append(thread("x", {"399"}, 9).pages[0].mid(1, 2));
    h.serve(longer);
    FixtureServer::Response gone;
    gone.status = 404;
    gone.body = "<html><body>Not Found</body></html>";
    // Only the second page is gone. The first still answers, so the thread fails partway through
    // and not at its start.
    h.server.setResponse(fails.address(1), gone);
    h.server.clearRequests();

    const UpdateRecord record = runUpdate(h);

    EXPECT_EQ(record.finishedCount, 1);
    EXPECT_EQ(record.started, QStringList({QStringLiteral("1/4 第一个帖子"), QStringLiteral("2/4 第二个帖子　会失败"),
                                           QStringLiteral("3/4 第三个帖子"), QStringLiteral("4/4 第四个帖子")}));
    const UpdateSummary& summary = record.summary;
    EXPECT_FALSE(summary.cancelled);
    EXPECT_TRUE(summary.problem.isEmpty()) << summary.problem.toStdString();
    EXPECT_EQ(summary.threads, 4);
    // The fourth thread counts as updated though it had nothing new; only the one that failed is
    // left out.
    EXPECT_EQ(summary.updated, 3);
    // Two new pages of three posts on the first thread, and two replies on the third's page: 8.
    EXPECT_EQ(summary.newPosts, 3 + 3 + 2);
    ASSERT_EQ(summary.failures.size(), 1);
    EXPECT_EQ(summary.failures.at(0).title, fails.title);
    EXPECT_TRUE(summary.failures.at(0).reason.contains(fails.address(1))) << summary.failures.at(0).reason.toStdString();
    EXPECT_TRUE(summary.failures.at(0).reason.contains(QStringLiteral("HTTP 404")));

    EXPECT_EQ(postsOf(h, grows), 4 * 3);
    EXPECT_EQ(postsOf(h, fails), failsBefore);
    EXPECT_EQ(postsOf(h, lastPageGrows), 3 + 2);
    EXPECT_EQ(postsOf(h, still), 2 * 3);
    EXPECT_EQ(h.topicCount(), 4);

    // The summary the window shows names the failed thread and its reason.
    const QString text = summary.text();
    EXPECT_TRUE(text.contains(QStringLiteral("更新了 3 个"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("新增回复 8 个"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("《第二个帖子　会失败》：") + summary.failures.at(0).reason));
}

TEST(LibraryUpdate, CancelKeepsWholePagesAndAnotherRunCompletesTheLibrary)
{
    DownloadHarness h;
    FixtureThread first = thread("先更新的帖子", {"501"}, 5);
    FixtureThread second = thread("被取消的帖子", {"601"}, 6);
    FixtureThread third = thread("没轮到的帖子", {"701"}, 7);
    for (const FixtureThread* t : {&std::as_const(first), &std::as_const(second), &std::as_const(third)}) {
        h.serve(*t);
        ASSERT_EQ(h.download(t->address(0)).status, DownloadResult::Status::Done);
    }
    first.addPages({QStringLiteral("502")}, 3, 5);
    second.addPages({QStringLiteral("602"), QStringLiteral("603")}, 3, 6);
    third.addPages({QStringLiteral("702")}, 3, 7);
    for (const FixtureThread* t : {&std::as_const(first), &std::as_const(second), &std::as_const(third)})
        h.serve(*t);
    h.server.clearRequests();

    // Cancelled as the second thread asks for its second page.
    const UpdateRecord cancelled = runUpdate(h, [&](LibraryUpdate& run, const QString& address) {
        // The second thread's first page is stored by then, and its new page 602 has only been
        // announced.
        if (address == second.address(1))
            run.cancel();
    });

    EXPECT_EQ(cancelled.finishedCount, 1);
    EXPECT_TRUE(cancelled.summary.cancelled);
    // Only the first thread was finished. The one cut short counts neither as updated nor as
    // failed.
    EXPECT_EQ(cancelled.summary.updated, 1);
    EXPECT_TRUE(cancelled.summary.failures.isEmpty());
    EXPECT_TRUE(cancelled.summary.text().startsWith(QStringLiteral("全部更新已取消")));
    EXPECT_EQ(postsOf(h, first), 2 * 3);
    // Whole pages only: the second thread's first page, none of the page
    // that was on its way.
    EXPECT_EQ(postsOf(h, second), 3);
    EXPECT_EQ(postsOf(h, third), 3);
    // The third thread's turn never came, so neither its old page nor its new one may have been
    // asked for.
    for (const QString& request : h.server.requests())
        EXPECT_FALSE(request.contains(QStringLiteral("/701")) || request.contains(QStringLiteral("/702")))
            << request.toStdString();

    const UpdateRecord resumed = runUpdate(h);

    EXPECT_TRUE(resumed.summary.failures.isEmpty());
    EXPECT_EQ(resumed.summary.updated, 3);
    // Pages 602 and 603 bring six posts and page 702 three. The first thread adds none, as the
    // cancelled run had completed it.
    EXPECT_EQ(resumed.summary.newPosts, 6 + 3);
    EXPECT_EQ(postsOf(h, first), 2 * 3);
    EXPECT_EQ(postsOf(h, second), 3 * 3);
    EXPECT_EQ(postsOf(h, third), 2 * 3);
}

TEST(LibraryUpdate, ThreadsThatCannotBeTriedAreReportedAndAnEmptyLibrarySaysSo)
{
    DownloadHarness h;
    const UpdateRecord empty = runUpdate(h);
    EXPECT_EQ(empty.finishedCount, 1);
    // An empty library is a problem of the run as a whole, and the summary's text is then that
    // message alone.
    EXPECT_EQ(empty.summary.problem, LibraryUpdate::noThreadsText());
    EXPECT_EQ(empty.summary.text(), LibraryUpdate::noThreadsText());

    // A thread stored by another program with an address the download
    // refuses, and one whose address is a local file.
    h.library->database().execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl) VALUES "
                                               "('没有地址', 'a', NULL), ('本地文件', 'b', 'file:///etc/passwd')"));
    const FixtureThread good = thread("好帖子", {"801"}, 8);
    h.serve(good);
    ASSERT_EQ(h.download(good.address(0)).status, DownloadResult::Status::Done);
    h.server.clearRequests();

    const UpdateRecord record = runUpdate(h);

    // Threads that can't be tried still count towards the total: two stored by hand and one
    // downloaded.
    EXPECT_EQ(record.summary.threads, 3);
    EXPECT_EQ(record.summary.updated, 1);
    ASSERT_EQ(record.summary.failures.size(), 2);
    EXPECT_EQ(record.summary.failures.at(0).title, QStringLiteral("没有地址"));
    // A missing address and an unacceptable one get different reasons, the same texts that
    // ThreadDownload supplies.
    EXPECT_EQ(record.summary.failures.at(0).reason, ThreadDownload::askForAddressText());
    EXPECT_EQ(record.summary.failures.at(1).title, QStringLiteral("本地文件"));
    EXPECT_EQ(record.summary.failures.at(1).reason, ThreadDownload::badAddressText());
    // The two refused threads caused no request at the fixture, and the good one needed a single
    // request for its only page.
    EXPECT_EQ(h.server.requests(), QStringList({good.address(0)}));
}
