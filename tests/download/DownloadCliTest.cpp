// velmora-cli download as a separate process, through http_proxy.
#include "FailingResponses.h"
#include "TableRows.h"
#include "TempDir.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"
#include "fixture/LaterForumFixture.h"
#include "fixture/PictureThread.h"

#include "store/Database.h"
#include "store/Library.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>

#include "Eventually.h"
#include "support/ChineseLocale.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the velmora-cli program as a child process against a fixture forum served from the test's
// own process, then checks the exit status, the printed text and the rows left in the library
// file. A test first gives the server rendered pages, then calls runCli, whose event loop lets the
// server answer while the child works; the outcome comes back as a CliResult. Views of a stored
// thread go through runRender, which uses no server. Consecutive runs in a test are linked by the
// library file, the server's current responses and its request log, so tests replace responses and
// clear the log between steps.
struct CliResult
{
    // Stays -1 unless the child's status is filled in; the statuses the tests expect are 0, 1 and
    // 2.
    int exitCode = -1;
    QString err;
    QString out;
};

// velmora-cli reaching the fixture forum through the server as its proxy.
void startCli(QProcess& process, FixtureServer& server, const QStringList& args)
{
    // The tests match Chinese messages, so the child's language must not depend on the machine
    // running them.
    QProcessEnvironment env = inChinese();
    env.insert(QStringLiteral("http_proxy"),
               QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    // An inherited no_proxy that covers the forum's host would send requests past the fixture
    // server to the network. Both spellings are in use, so both are removed.
    env.remove(QStringLiteral("no_proxy"));
    env.remove(QStringLiteral("NO_PROXY"));
    // Must come before start: a running process keeps the environment it was started with.
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELMORA_CLI_PATH), args);
}

CliResult runCli(FixtureServer& server, const QStringList& args)
{
    QProcess process;
    QEventLoop loop;
    // Connected before the start so that the end of a very short run is not missed. errorOccurred
    // is needed as well because finished is not emitted for a program that could not be started.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    startCli(process, server, args);
    loop.exec(); // the server answers from this loop
    CliResult result;
    // exitCode means something only after a normal exit, so a crash is turned into -1 and cannot
    // pass for a status of 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.err = QString::fromUtf8(process.readAllStandardError());
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

// Renders every page as the thread is at this moment and sets it as the answer for that page's
// address. Later changes to the thread reach the server only through another call, as when a test
// adds a page between two downloads.
void serveThread(FixtureServer& server, const FixtureThread& thread)
{
    for (int p = 0; p < thread.pageIds.size(); ++p) {
        FixtureServer::Response r;
        r.body = ForumFixture::renderPage(thread, p);
        server.setResponse(thread.address(p), r);
    }
}

} // namespace

// Downloads two pages of 3 posts, lets the thread grow by a page of 2, and runs the same command
// on the same file. The second run has to find the stored thread and extend it, giving 8 posts in
// one thread.
TEST(DownloadCli, DownloadsIntoANewLibraryAndUpdatesIt)
{
    TempDir dir;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    FixtureThread thread = FixtureThread::make(QStringLiteral("命令行"),
                                               {QStringLiteral("11"), QStringLiteral("12")}, 3, 7);
    // Captures the thread by reference, so the call after addPages serves three pages where the
    // first served two.
    auto serve = [&] {
        for (int p = 0; p < thread.pageIds.size(); ++p) {
            FixtureServer::Response r;
            r.body = ForumFixture::renderPage(thread, p);
            server.setResponse(thread.address(p), r);
        }
    };
    serve();
    const QString library = dir.path(QStringLiteral("new.mdb"));

    CliResult first = runCli(server, {QStringLiteral("download"), thread.address(0),
                                      QStringLiteral("--library"), library});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();

    thread.addPages({QStringLiteral("13")}, 2, 7);
    serve();
    // Without this the log would still hold the first run's requests and the exact list of pages
    // below could not match.
    server.clearRequests();
    CliResult second = runCli(server, {QStringLiteral("download"), thread.address(0),
                                       QStringLiteral("--library"), library});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    // The pages asked for; the posts' pictures are fetched beside them.
    const QStringList pages = server.requests().filter(QStringLiteral("://") + ForumFixture::kHost + u'/');
    // Compares the whole list, so a page asked for twice, left out or requested out of order fails
    // the test.
    EXPECT_EQ(pages, QStringList({thread.address(0), thread.address(1), thread.address(2)}));

    const std::unique_ptr<Library> stored = Library::open(library);
    ASSERT_TRUE(stored);
    const auto threads = stored->threads();
    // One thread, not two: the second download updated the stored one. It is an ASSERT because
    // at(0) below needs an element.
    ASSERT_EQ(threads.value.size(), 1);
    EXPECT_EQ(threads.value.at(0).posts, 3 + 3 + 2);
}

// No response is set for this address, so the run meets the server's answer for an unknown page,
// and the message has to carry both the address and the HTTP status.
TEST(DownloadCli, FailureIsPrintedAndGivesNonZeroStatus)
{
    TempDir dir;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    const QString address =
        ForumFixture::threadAddress(QStringLiteral("free"), QStringLiteral("404"));
    CliResult result =
        runCli(server, {QStringLiteral("download"), address, QStringLiteral("--library"),
                        dir.path(QStringLiteral("x.mdb"))});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(address)) << result.err.toStdString();
    // The thread's own id is 404 and so is part of the address; only with "HTTP " in front does
    // the match prove that the status was printed.
    EXPECT_TRUE(result.err.contains(QStringLiteral("HTTP 404"))) << result.err.toStdString();
}

// A run the window ends without a word still tells the companion's user
// why it stopped, and does not claim the thread was stored whole.
TEST(DownloadCli, AStopWithoutAStarterIsNamedAndGivesNonZeroStatus)
{
    TempDir dir;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    FixtureThread thread = FixtureThread::make(QStringLiteral("无名楼主"),
                                               {QStringLiteral("31"), QStringLiteral("32")}, 3, 2);
    // Has to be set before serveThread, which renders the pages at once.
    thread.withFirstAuthor = false;
    serveThread(server, thread);

    const CliResult result = runCli(server, {QStringLiteral("download"), thread.address(0),
                                             QStringLiteral("--library"), dir.path(QStringLiteral("x.mdb"))});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("没有写明楼主"))) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(thread.address(0))) << result.err.toStdString();
    // "stored:" opens the line that reports a thread stored whole, so it must be absent when the
    // run stopped early.
    EXPECT_FALSE(result.err.contains(QLatin1String("stored:"))) << result.err.toStdString();
}

// Both threads are downloaded successfully first, so that both are in the library; only then does
// one grow and the other turn into a 404. This shows that one failure neither stops the other
// update nor harms what was stored before.
TEST(DownloadCli, UpdateAllUpdatesEveryThreadAndNamesTheOneThatFailed)
{
    TempDir dir;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    const QString library = dir.path(QStringLiteral("all.mdb"));
    FixtureThread grows = FixtureThread::make(QStringLiteral("会长大的帖子"), {QStringLiteral("31")}, 3, 31);
    const FixtureThread fails = FixtureThread::make(QStringLiteral("会失败的帖子"), {QStringLiteral("41")}, 3, 41);
    // as_const gives both pointers the type const FixtureThread*. The braced list needs a single
    // element type, and grows itself is not const because it gets a page later.
    for (const FixtureThread* thread : {&std::as_const(grows), &fails}) {
        serveThread(server, *thread);
        const CliResult stored = runCli(server, {QStringLiteral("download"), thread->address(0),
                                                 QStringLiteral("--library"), library});
        ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    }
    grows.addPages({QStringLiteral("32")}, 4, 31);
    serveThread(server, grows);
    FixtureServer::Response gone;
    gone.status = 404;
    // Replaces the page served for the earlier download, so the failure happens on update and not
    // on the first fetch.
    server.setResponse(fails.address(0), gone);

    const CliResult result = runCli(server, {QStringLiteral("update-all"), QStringLiteral("--library"), library});

    // One failed thread is enough for status 1, even though the other was updated.
    EXPECT_EQ(result.exitCode, 1);
    // The summary and the failures belong on standard error; standard output stays empty.
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    // Only the added page counts as new: grows had 3 posts and gets 4 more, while fails adds none.
    EXPECT_TRUE(result.err.contains(QStringLiteral("updated: 1 of 2 threads, 4 new posts"))) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("failed: 会失败的帖子: 网页 %1 无法下载").arg(fails.address(0))))
        << result.err.toStdString();
    const std::unique_ptr<Library> stored = Library::open(library);
    ASSERT_TRUE(stored);
    const auto threads = stored->threads();
    ASSERT_EQ(threads.value.size(), 2);
    EXPECT_EQ(threads.value.at(0).posts, 3 + 4);
    // The failed update leaves the 3 posts of the first download in place.
    EXPECT_EQ(threads.value.at(1).posts, 3);
}

namespace {

// Runs the render command and returns standard output followed by standard error, so a check that
// some text is absent covers both. It blocks in waitForFinished without running an event loop; a
// command that needs the fixture server must go through runCli instead, or the server could not
// answer it.
QString runRender(const QStringList& args, int* exitCode)
{
    QProcess process;
    process.setProcessEnvironment(inChinese());
    process.start(QStringLiteral(VELMORA_CLI_PATH), QStringList{QStringLiteral("render")} + args);
    process.waitForFinished(60000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput()) +
           QString::fromUtf8(process.readAllStandardError());
}

// Relies on the page having one link with this text for each post. The surrounding tag characters
// keep the same words inside a post's text from being counted.
int postBlocks(const QString& page)
{
    return int(page.count(QStringLiteral(">已读</a>")));
}

// Counts the posts in the fixture whose author is in the list, as the expected number for a
// rendered view. A post adds at most 1, so naming the same author twice does not change the
// result.
int postsBy(const FixtureThread& thread, const QStringList& authors)
{
    int count = 0;
    for (const QList<FixturePost>& page : thread.pages)
        for (const FixturePost& post : page)
            count += authors.contains(post.author) ? 1 : 0;
    return count;
}

} // namespace

// The forum separates a name from its date label with an ideographic space;
// saved pages and other boards use other blanks. Every form gives the same
// views.
TEST(DownloadCli, ViewsOfRealLayoutThreadsHoldTheirAuthorsPosts)
{
    const std::pair<const char*, QString> separators[] = {
        {"ideographic space", QStringLiteral("\u3000")},
        {"space and no-break space", QStringLiteral(" &nbsp;")},
        {"no-break and ideographic space", QStringLiteral("&nbsp;\u3000")},
        {"line break", QStringLiteral("\r\n  ")},
    };
    // Goes up by one for each separator, giving the four threads different titles and content,
    // with seeds 40 to 43.
    int seed = 40;
    for (const auto& [name, separator] : separators) {
        SCOPED_TRACE(name);
        // A new directory and server for each separator, so the library holds a single thread and
        // render can ask for it as thread 1.
        TempDir dir;
        FixtureServer server;
        ASSERT_TRUE(server.start());
        FixtureThread thread =
            FixtureThread::make(QStringLiteral("真实版式的帖子%1").arg(seed),
                                {QStringLiteral("21"), QStringLiteral("22")}, 6, seed);
        ++seed;
        // Set before the pages are rendered below, since the separator becomes part of their
        // markup.
        thread.nameSeparator = separator;
        for (int p = 0; p < thread.pageIds.size(); ++p) {
            FixtureServer::Response r;
            r.body = ForumFixture::renderPage(thread, p);
            server.setResponse(thread.address(p), r);
        }
        const QString library = dir.path(QStringLiteral("real.mdb"));
        CliResult download = runCli(server, {QStringLiteral("download"), thread.address(0),
                                             QStringLiteral("--library"), library});
        EXPECT_EQ(download.exitCode, 0) << download.err.toStdString();
        EXPECT_FALSE(download.err.contains(QStringLiteral("3021"))) << download.err.toStdString();

        int code = -1;
        const QString starterView =
            runRender({QStringLiteral("1"), QStringLiteral("--library"), library}, &code);
        EXPECT_EQ(code, 0) << starterView.toStdString();
        // If a separator were read wrongly, author names would come out different and the view
        // would hold fewer or more posts than the fixture has for its starter.
        EXPECT_EQ(postBlocks(starterView), postsBy(thread, {thread.starter()}));

        // Takes the author of the second post on the first page. Should that be the starter, the
        // expected count would still be right, because postsBy counts each post once.
        const QString other = thread.pages.at(0).at(1).author;
        const QString withStarter =
            runRender({QStringLiteral("1"), QStringLiteral("--library"), library,
                       QStringLiteral("--author"), other, QStringLiteral("--with-starter")},
                      &code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(postBlocks(withStarter), postsBy(thread, {thread.starter(), other}));
    }
}

// Covers two ways to an empty view: an author who never posted in a thread with 3 posts, and a
// thread with no posts left. Both must end with status 0 and show the title.
TEST(DownloadCli, AViewWithoutPostsIsAnEmptyPageNotAnError)
{
    TempDir dir;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    FixtureThread thread =
        FixtureThread::make(QStringLiteral("没有人回复的作者"), {QStringLiteral("31")}, 3, 51);
    FixtureServer::Response r;
    r.body = ForumFixture::renderPage(thread, 0);
    server.setResponse(thread.address(0), r);
    const QString library = dir.path(QStringLiteral("empty-view.mdb"));
    ASSERT_EQ(runCli(server, {QStringLiteral("download"), thread.address(0),
                              QStringLiteral("--library"), library})
                  .exitCode,
              0);

    // The HTML and the text view are held to the same checks, including the title in its h3 tag.
    for (const bool asText : {false, true}) {
        QStringList args = {QStringLiteral("1"), QStringLiteral("--library"), library,
                            QStringLiteral("--author"), QStringLiteral("从没发过帖的人")};
        if (asText)
            args.append(QStringLiteral("--text"));
        int code = -1;
        const QString page = runRender(args, &code);
        EXPECT_EQ(code, 0) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("<h3>没有人回复的作者</h3>")))
            << page.toStdString();
        EXPECT_EQ(postBlocks(page), 0);
        EXPECT_FALSE(page.contains(QStringLiteral("3021")));
    }

    // A thread whose posts were all deleted shows its title alone.
    {
        // The block closes this process's hold on the library before render opens the same file.
        const std::unique_ptr<Library> stored = Library::open(library);
        ASSERT_TRUE(stored);
        // Removes only the posts. The thread's own row stays, and the title shown below comes from
        // it.
        stored->database().execute(QStringLiteral("DELETE FROM tblArticles"));
    }
    int code = -1;
    const QString page =
        runRender({QStringLiteral("1"), QStringLiteral("--library"), library}, &code);
    EXPECT_EQ(code, 0) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<h3>没有人回复的作者</h3>")));
    EXPECT_EQ(postBlocks(page), 0);
}

namespace {

// Opens the library just for this read and closes it on return, so the next CLI run finds it free.
// A library that cannot be opened gives the same empty list as an empty table, so a test expecting
// 0 rows need not know whether the run left a file behind.
QStringList rowsOf(const QString& libraryPath, const QString& table)
{
    const std::unique_ptr<Library> library = Library::open(libraryPath);
    return library ? tableRows(library->database(), table) : QStringList();
}

} // namespace

// A download killed while pages are on their way keeps whole pages in page
// order; the next run completes it to what one uninterrupted run stores.
TEST(DownloadCli, KilledDownloadKeepsWholePagesAndTheNextRunCompletesIt)
{
    TempDir dir;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    // Slows the answers so that the run lasts long enough to be killed midway.
    server.setLatency(20);
    QList<QString> ids;
    // 40 pages of 4 posts make 160 posts, far more than will have been fetched when the kill
    // comes.
    for (int id = 601; id <= 640; ++id)
        ids.append(QString::number(id));
    const FixtureThread thread = FixtureThread::make(QStringLiteral("被打断的下载"), ids, 4, 71);
    for (int p = 0; p < thread.pageIds.size(); ++p) {
        FixtureServer::Response r;
        r.body = ForumFixture::renderPage(thread, p);
        server.setResponse(thread.address(p), r);
    }
    // The reference copy: an uninterrupted run with one page at a time, against which the killed
    // library is compared twice.
    const QString whole = dir.path(QStringLiteral("whole.mdb"));
    ASSERT_EQ(
        runCli(server, {QStringLiteral("download"), thread.address(0), QStringLiteral("--library"),
                        whole, QStringLiteral("--parallel"), QStringLiteral("1")})
            .exitCode,
        0);

    const QString killed = dir.path(QStringLiteral("killed.mdb"));
    QProcess process;
    // The reference run has already logged at least 40 requests; without clearing them the wait
    // for 16 would be over before the new process had done anything.
    server.clearRequests();
    // Uses startCli directly because runCli returns only after the process has ended, too late to
    // kill it.
    startCli(process, server,
             {QStringLiteral("download"), thread.address(0), QStringLiteral("--library"), killed,
              QStringLiteral("--parallel"), QStringLiteral("4")});
    // Killed somewhere in the middle, wherever the run happens to be.
    EXPECT_EVENTUALLY(server.requests().size() >= 16 || process.state() == QProcess::NotRunning,
                      60000);
    process.kill();
    // The process must be gone before its library is read, or the rows could still change.
    process.waitForFinished(30000);

    const QStringList posts = rowsOf(killed, QStringLiteral("tblArticles"));
    const QStringList all = rowsOf(whole, QStringLiteral("tblArticles"));
    // Pages have 4 posts, so 12 rows are three whole pages, while 10 would mean that half a page
    // was stored.
    ASSERT_EQ(posts.size() % 4, 0) << posts.size();
    // The rows must be the beginning of the full list. With four pages on their way at once, a
    // later page may arrive first; storing page 3 before page 2 would break this match. No rows at
    // all also passes, as the kill may come before anything was stored.
    EXPECT_EQ(posts, all.mid(0, posts.size()));

    // Continues in the same file and with the default number of parallel pages; the result must
    // still equal the one-at-a-time reference.
    EXPECT_EQ(runCli(server, {QStringLiteral("download"), thread.address(0),
                              QStringLiteral("--library"), killed})
                  .exitCode,
              0);
    EXPECT_EQ(rowsOf(killed, QStringLiteral("tblTopics")),
              rowsOf(whole, QStringLiteral("tblTopics")));
    EXPECT_EQ(rowsOf(killed, QStringLiteral("tblArticles")), all);
}

// Numbers too low or too high are accepted and the thread is stored whole, 3 pages of 3 posts; a
// value that is not a number ends the command with an error.
TEST(DownloadCli, PagesAtOnceOutsideTheBoundsAreBroughtWithinThemAndWordsAreRefused)
{
    TempDir dir;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    const FixtureThread thread = FixtureThread::make(
        QStringLiteral("并行页数"),
        {QStringLiteral("81"), QStringLiteral("82"), QStringLiteral("83")}, 3, 72);
    for (int p = 0; p < thread.pageIds.size(); ++p) {
        FixtureServer::Response r;
        r.body = ForumFixture::renderPage(thread, p);
        server.setResponse(thread.address(p), r);
    }
    for (const char* count : {"0", "-2", "99"}) {
        SCOPED_TRACE(count);
        // Each count gets its own library, so the 9 rows can only come from that run.
        const QString library =
            dir.path(QStringLiteral("parallel%1.mdb").arg(QString::fromLatin1(count)));
        const CliResult result = runCli(
            server, {QStringLiteral("download"), thread.address(0), QStringLiteral("--library"),
                     library, QStringLiteral("--parallel"), QString::fromLatin1(count)});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(rowsOf(library, QStringLiteral("tblArticles")).size(), 9);
    }
    const CliResult words =
        runCli(server, {QStringLiteral("download"), thread.address(0), QStringLiteral("--library"),
                        dir.path(QStringLiteral("words.mdb")), QStringLiteral("--parallel"),
                        QStringLiteral("four")});
    // 2 is a thread stored with pages missing; a command refused is 1.
    EXPECT_EQ(words.exitCode, 1);
    EXPECT_TRUE(words.err.contains(QStringLiteral("--parallel must be a number")))
        << words.err.toStdString();
}

namespace {

// Puts the command first, then its own arguments, then the library: "backup" with {copy} becomes
// backup, copy, --library, library. The call inside picks the two-argument runCli above.
CliResult runCli(FixtureServer& server, const QString& command, const QString& library,
                 const QStringList& more = {})
{
    return runCli(server,
                  QStringList{command} + more + QStringList{QStringLiteral("--library"), library});
}

// Builds the exact output of the pictures command, final newline included, for comparison as a
// whole. Failed pictures were tried without success; missing ones have not been tried yet.
QString picturesReport(qint64 stored, qint64 bytes, qint64 failed, qint64 missing)
{
    return QStringLiteral(
               "stored: %1 pictures, %2 bytes\nfailed: %3 pictures\nmissing: %4 pictures\n")
        .arg(stored)
        .arg(bytes)
        .arg(failed)
        .arg(missing);
}

} // namespace

// Follows the 7 pictures of one thread through a single library, each step building on the one
// before: 7 missing, then 3 stored and 4 failed, then 4 and 3, then none once the thread is
// deleted. The order of the steps cannot be changed freely.
TEST(DownloadCli, PicturesAreCountedFetchedOnRequestAndKeptThroughCompactionAndBackup)
{
    TempDir dir;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    const PictureThread forum = PictureThread::make();
    forum.serve(server, PictureThread::headersOnly());
    const QString library = dir.path(QStringLiteral("pictures.mdb"));

    const CliResult plain = runCli(server, QStringLiteral("download"), library,
                                   {forum.thread.address(0), QStringLiteral("--no-pictures")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    // The log is compared unfiltered: with --no-pictures the thread's page is the only request.
    // The pictures are still recorded, as the 7 missing ones show.
    EXPECT_EQ(server.requests(), QStringList{forum.thread.address(0)});
    const CliResult counted = runCli(server, QStringLiteral("pictures"), library);
    ASSERT_EQ(counted.exitCode, 0) << counted.err.toStdString();
    EXPECT_EQ(counted.out, picturesReport(0, 0, 0, 7));

    const CliResult retried =
        runCli(server, QStringLiteral("pictures"), library, {QStringLiteral("--retry")});
    ASSERT_EQ(retried.exitCode, 0) << retried.err.toStdString();
    const PictureThread::Pictures sent = PictureThread::headersOnly();
    // The three pictures that arrive are one PNG, one JPEG and one GIF, so their sizes add up to
    // the byte count reported.
    const qint64 keptBytes = sent.png.size() + sent.jpeg.size() + sent.gif.size();
    EXPECT_EQ(retried.out, picturesReport(3, keptBytes, 4, 0));
    EXPECT_TRUE(retried.err.contains(QStringLiteral("pictures: 3 stored, 4 failed")))
        << retried.err.toStdString();

    // An update right after leaves the failed ones alone, though the gone
    // one is back: they wait for their delay.
    forum.serve(server, PictureThread::headersOnly(), true);
    // Leaves only the update's requests in the log, so that any attempt at a picture would show up
    // next to the page.
    server.clearRequests();
    const CliResult soon = runCli(server, QStringLiteral("update-all"), library);
    ASSERT_EQ(soon.exitCode, 0) << soon.err.toStdString();
    EXPECT_EQ(server.requests(), QStringList{forum.thread.address(0)});
    EXPECT_EQ(runCli(server, QStringLiteral("pictures"), library).out,
              picturesReport(3, keptBytes, 4, 0));

    // The library as it is an hour later: the next update tries them again.
    {
        // Closed at the end of the block, before the next CLI run opens the file.
        const std::unique_ptr<Library> aged = Library::open(library);
        ASSERT_TRUE(aged);
        // Moves the last attempt back in time instead of waiting. At 12:00 UTC the failed pictures
        // get 10:59, just over an hour ago. Rows with Bytes are stored pictures and stay as they
        // are.
        aged->database().execute(QStringLiteral(
            "UPDATE Pictures SET LastAttempt = strftime('%Y-%m-%dT%H:%M:%SZ', 'now', '-61 minutes') "
            "WHERE Bytes IS NULL"));
    }
    const CliResult update = runCli(server, QStringLiteral("update-all"), library);
    ASSERT_EQ(update.exitCode, 0) << update.err.toStdString();
    EXPECT_TRUE(update.err.contains(QStringLiteral("pictures: 1 stored, 3 failed")))
        << update.err.toStdString();
    // Of the 4 failed pictures the one served again is now stored: 3 + 1 stored, 4 - 1 failed. It
    // has the size of the JPEG, so that size is counted a second time.
    const QString kept = picturesReport(4, keptBytes + sent.jpeg.size(), 3, 0);
    EXPECT_EQ(runCli(server, QStringLiteral("pictures"), library).out, kept);

    ASSERT_EQ(runCli(server, QStringLiteral("compact"), library).exitCode, 0);
    // Compaction must change neither the counts nor the bytes.
    EXPECT_EQ(runCli(server, QStringLiteral("pictures"), library).out, kept);
    const QString copy = dir.path(QStringLiteral("copy.mdb"));
    ASSERT_EQ(runCli(server, QStringLiteral("backup"), library, {copy}).exitCode, 0);
    // Reads the backup as a library of its own, which shows that the pictures went into the copy.
    EXPECT_EQ(runCli(server, QStringLiteral("pictures"), copy).out, kept);

    ASSERT_EQ(
        runCli(server, QStringLiteral("delete-thread"), library, {QStringLiteral("1")}).exitCode,
        0);
    // The failed pictures go with their thread as well as the stored ones, so all four numbers are
    // 0.
    EXPECT_EQ(runCli(server, QStringLiteral("pictures"), library).out, picturesReport(0, 0, 0, 0));
}

// The status tells how much of the thread was stored: 0 whole, 2 stored with
// pages missing (named), 1 nothing (with the reason).
TEST(DownloadCli, TheStatusTellsWhetherTheThreadIsStoredWholeInPartOrNotAtAll)
{
    TempDir dir;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    // 4 pages of 5 posts, 20 in all. Page addresses count from 1 here, while FixtureThread's count
    // from 0.
    const LaterThread thread = LaterThread::make(QStringLiteral("缺页的帖子"), 4, 5, 61);
    const auto serve = [&] {
        // Drops the page that the previous case replaced before the intact thread is served again.
        server.clearResponses();
        LaterForumFixture::serve(server, thread);
    };
    FixtureServer::Response list;
    list.contentType = "text/html; charset=utf-8";
    // An ordinary forum page that is not a thread, for cases where a page arrives but cannot be
    // used.
    list.body = LaterForumFixture::renderBoardList(thread.board, thread.boardName, {thread});
    const struct
    {
        const char* name;
        // Runs after serve() and overrides one page's response; the lambdas hold references to the
        // server, thread and list above.
        std::function<void()> change;
        int status;
        QStringList said;    // on standard error
        QStringList notSaid;
        // Posts expected in the library. When page 3 fails, pages 1 and 2 remain, 2 x 5 = 10; page
        // 4 is reported as missing too, although the server has it.
        qint64 posts;
    } cases[] = {
        {"whole", [] {}, 0, {QStringLiteral("stored: 缺页的帖子")}, {QStringLiteral("没有下载")}, 20},
        {"the third page fails",
         [&] { server.setResponse(thread.address(3), FailingResponses::notFound()); }, 2,
         {QStringLiteral("第3页至第4页没有下载"), thread.address(3)}, {QStringLiteral("stored: ")}, 10},
        {"the third page is a notice of the forum's",
         [&] { server.setResponse(thread.address(3), list); }, 2,
         {QStringLiteral("第3页至第4页没有下载"), QStringLiteral("这不是帖子页面")},
         {QStringLiteral("stored: ")}, 10},
        {"the first page is a board's list",
         [&] { server.setResponse(thread.address(1), list); }, 1,
         {QStringLiteral("这不是帖子页面")}, {QStringLiteral("stored")}, 0},
        {"the first page fails", [&] { server.setResponse(thread.address(1), FailingResponses::notFound()); },
         1, {thread.address(1)}, {QStringLiteral("stored")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before change(), since serving the thread clears all responses and would undo
        // the failure.
        serve();
        c.change();
        // Named after the case, so no case starts with posts stored by another.
        const QString library = dir.path(QStringLiteral("%1.mdb").arg(QString::fromUtf8(c.name)));
        const CliResult result = runCli(
            server, {QStringLiteral("download"), thread.address(1), QStringLiteral("--library"),
                     library, QStringLiteral("--no-pictures")});
        EXPECT_EQ(result.exitCode, c.status) << result.err.toStdString();
        for (const QString& said : c.said)
            EXPECT_TRUE(result.err.contains(said)) << said.toStdString() << "\n" << result.err.toStdString();
        for (const QString& notSaid : c.notSaid)
            EXPECT_FALSE(result.err.contains(notSaid)) << notSaid.toStdString() << "\n" << result.err.toStdString();
        EXPECT_EQ(rowsOf(library, QStringLiteral("tblArticles")).size(), c.posts);
        // A thread row exists only together with posts: a run that stored nothing must not leave
        // an empty thread in the library.
        EXPECT_EQ(rowsOf(library, QStringLiteral("tblTopics")).size(), c.posts > 0 ? 1 : 0);
    }
}
