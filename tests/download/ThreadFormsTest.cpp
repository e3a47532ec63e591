// One thread of the forum's later site read by every form its address takes
// (the desktop pages, the mobile ones, the old address the forum no longer
// answers), and threads that share a title.
#include "DownloadHarness.h"
#include "fixture/LaterForumFixture.h"

#include "forum/ThreadKey.h"

#include <gtest/gtest.h>

// Failure messages show texts as text.
void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

namespace {

using Status = DownloadResult::Status;

std::string text(const DownloadResult& result)
{
    return result.message.toStdString();
}

QString oldAddress(const LaterThread& thread)
{
    return QStringLiteral("http://www.tianya.cn/publicforum/content/%1/1/%2.shtml")
        .arg(thread.board, thread.id);
}

// What the thread's posts must be stored as, in the thread's order.
QStringList expectedPosts(const LaterThread& thread)
{
    QStringList rows;
    for (const QList<LaterPost>& page : thread.pages) {
        for (const LaterPost& post : page)
            rows.append(QString::number(post.floor) + QLatin1Char('|') +
                        LaterForumFixture::headerOf(thread, post) + QLatin1Char('|') +
                        post.body.trimmed());
    }
    return rows;
}

LaterThread threePages(const QString& title = QStringLiteral("新版的帖子"), int seed = 3)
{
    return LaterThread::make(title, 3, 12, seed);
}

} // namespace

TEST(ThreadForms, EveryFormOfTheAddressStoresTheSamePosts)
{
    const LaterThread thread = threePages();
    const struct
    {
        const char* name;
        QString address;
        bool moved; // read at the later address, with one line saying so
    } forms[] = {
        {"the desktop's first page", thread.address(1), false},
        {"a later desktop page", thread.address(3), false},
        {"the host in capitals", QString(thread.address(2)).replace(QStringLiteral("http://bbs.tianya.cn"), QStringLiteral("HTTP://BBS.TIANYA.CN")), false},
        {"the mobile's first page", thread.mobileAddress(1), false},
        {"a later mobile page", thread.mobileAddress(2), false},
        {"the old address the forum no longer answers", oldAddress(thread), true},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        DownloadHarness h;
        LaterForumFixture::serve(h.server, thread);

        const DownloadResult result = h.download(form.address);

        ASSERT_EQ(result.status, Status::Done) << text(result);
        EXPECT_EQ(h.postsWithFloors(), expectedPosts(thread));
        EXPECT_EQ(h.topicCount(), 1);
        EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblTopics WHERE ThreadKey = ? "
                                         "AND FTitle = ? AND FAuthor = ?"),
                          {ThreadKey{thread.board, thread.id}.text(), thread.title,
                           thread.starter()}),
                  1);
        ASSERT_EQ(h.notices.size(), form.moved ? 1 : 0);
        if (form.moved) {
            EXPECT_TRUE(h.notices.at(0).contains(oldAddress(thread))) << h.notices.at(0).toStdString();
            EXPECT_TRUE(h.notices.at(0).contains(thread.address(1))) << h.notices.at(0).toStdString();
        }
        EXPECT_TRUE(h.warnings.isEmpty());
    }
}

TEST(ThreadForms, DownloadsByEveryFormKeepOneThreadWithoutDuplicates)
{
    DownloadHarness h;
    LaterThread thread = threePages();
    LaterForumFixture::serve(h.server, thread);
    const QString addresses[] = {thread.mobileAddress(1), thread.address(2), oldAddress(thread),
                                 thread.mobileAddress(thread.mobilePageCount())};
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        const DownloadResult result = h.download(address);
        ASSERT_EQ(result.status, Status::Done) << text(result);
        EXPECT_EQ(h.topicCount(), 1);
        EXPECT_EQ(h.postsWithFloors(), expectedPosts(thread));
    }
    // New replies on a new page come in by the next update, in any form,
    // from the page of the last stored post (the opening post keeps the
    // counts it had).
    const QString opening = expectedPosts(thread).constFirst();
    thread.addPages(1, 12, 5);
    LaterForumFixture::serve(h.server, thread);
    const DownloadResult update = h.download(thread.mobileAddress(1));
    ASSERT_EQ(update.status, Status::Done) << text(update);
    EXPECT_EQ(update.newPosts, 12);
    QStringList expected = expectedPosts(thread);
    expected[0] = opening;
    EXPECT_EQ(h.postsWithFloors(), expected);
}

TEST(ThreadForms, AnUpdateResumesAtThePageOfTheLastStoredPost)
{
    DownloadHarness h;
    LaterThread thread = threePages();
    LaterForumFixture::serve(h.server, thread);
    ASSERT_EQ(h.download(thread.address(1)).status, Status::Done);
    // The opening post, with the counts of the first download: its page is
    // asked for again only for the thread's page list.
    const QString opening = expectedPosts(thread).constFirst();
    thread.addPages(2, 12, 7);
    LaterForumFixture::serve(h.server, thread);
    h.server.clearRequests();

    const DownloadResult result = h.download(thread.address(1));

    ASSERT_EQ(result.status, Status::Done) << text(result);
    EXPECT_EQ(h.server.requests(),
              QStringList({thread.address(1), thread.address(3), thread.address(4),
                           thread.address(5)}));
    EXPECT_EQ(result.newPosts, 24);
    QStringList expected = expectedPosts(thread);
    expected[0] = opening;
    EXPECT_EQ(h.postsWithFloors(), expected);
}

TEST(ThreadForms, ThreadsThatShareATitleAreTwoThreads)
{
    DownloadHarness h;
    LaterThread first = threePages(QStringLiteral("求助"), 11);
    LaterThread second = threePages(QStringLiteral("求助"), 12);
    second.board = QStringLiteral("house");
    ASSERT_NE(first.id + first.board, second.id + second.board);
    LaterForumFixture::serve(h.server, first);
    LaterForumFixture::serve(h.server, second);

    const DownloadResult one = h.download(first.address(1));
    const DownloadResult two = h.download(second.address(1));

    ASSERT_EQ(one.status, Status::Done) << text(one);
    ASSERT_EQ(two.status, Status::Done) << text(two);
    EXPECT_NE(one.threadId, two.threadId);
    EXPECT_EQ(h.topicCount(), 2);
    EXPECT_EQ(two.newPosts, expectedPosts(second).size());
    EXPECT_EQ(h.postCount(), expectedPosts(first).size() + expectedPosts(second).size());
    for (const auto& [result, thread] : {std::pair{one, first}, std::pair{two, second}})
        EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles WHERE TopicID = ?"),
                          {result.threadId}),
                  expectedPosts(thread).size());
}

TEST(ThreadForms, APageThatIsNoThreadsIsRefusedAndNothingIsStored)
{
    DownloadHarness h;
    const LaterThread thread = threePages();
    // The forum answers a thread's address with its board's list.
    FixtureServer::Response list;
    list.contentType = "text/html; charset=utf-8";
    list.body = LaterForumFixture::renderBoardList(thread.board, thread.boardName, {thread});
    h.server.setResponse(thread.address(1), list);

    const DownloadResult result = h.download(thread.address(1));

    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_TRUE(result.message.startsWith(ThreadDownload::notAThreadText())) << text(result);
    EXPECT_EQ(h.topicCount(), 0);
    EXPECT_EQ(h.postCount(), 0);
}

TEST(ThreadForms, AnOldAddressAnsweredWithAThreadPageIsReadWhereItIs)
{
    // Where the old site still answers, its page is read and the later
    // site is never asked.
    DownloadHarness h;
    const FixtureThread old = FixtureThread::make(
        QStringLiteral("旧版的帖子"), {QStringLiteral("4101"), QStringLiteral("4102")}, 3, 41);
    h.serve(old);

    const DownloadResult result = h.download(old.address(0));

    ASSERT_EQ(result.status, Status::Done) << text(result);
    EXPECT_TRUE(h.notices.isEmpty());
    for (const QString& request : h.server.requests())
        EXPECT_FALSE(request.contains(LaterForumFixture::kHost)) << request.toStdString();
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblTopics WHERE ThreadKey = ?"),
                      {QStringLiteral("free-4101")}),
              1);
}

// The starter's view, the author box and every author's view work on a
// thread of the later site as on one of the old: the starter's own replies,
// which the page labels 楼主, are the starter's posts.
TEST(ThreadForms, TheViewsOfALaterThreadHoldTheirAuthorsPosts)
{
    DownloadHarness h;
    const LaterThread thread = threePages(QStringLiteral("只看楼主"), 21);
    LaterForumFixture::serve(h.server, thread);
    const DownloadResult result = h.download(thread.mobileAddress(1));
    ASSERT_EQ(result.status, Status::Done) << text(result);

    QStringList authors;
    QHash<QString, QStringList> postsBy;
    for (const QList<LaterPost>& page : thread.pages) {
        for (const LaterPost& post : page) {
            if (!authors.contains(post.author))
                authors.append(post.author);
            postsBy[post.author].append(LaterForumFixture::headerOf(thread, post));
        }
    }
    ASSERT_GT(postsBy.value(thread.starter()).size(), 1); // replies of the starter's own
    const StoreResult<QStringList> box = h.library->authorsOf(result.threadId);
    ASSERT_TRUE(box.ok());
    EXPECT_EQ(box.value, authors);
    const auto headersOf = [&](const PostView& view) {
        QStringList headers;
        PostCursor posts = h.library->postsOf(view);
        while (posts.next())
            headers.append(posts.post().header);
        EXPECT_TRUE(posts.error().ok());
        return headers;
    };
    EXPECT_EQ(headersOf(PostView::starterOf(result.threadId)), postsBy.value(thread.starter()));
    for (const QString& author : std::as_const(authors))
        EXPECT_EQ(headersOf(PostView::authorOf(result.threadId, author)), postsBy.value(author))
            << author.toStdString();
}

// A thread kept from the old layout, updated at the later site once the old
// one is gone: each post kept before is found again by who wrote it and when
// (the old pages wrote the blanks of its header otherwise, and the opening
// post's counts have changed), takes its floor and is not stored twice.
TEST(ThreadForms, AThreadKeptFromTheOldLayoutIsUpdatedAtTheLaterSiteWithoutDuplicates)
{
    DownloadHarness h;
    FixtureThread old = FixtureThread::make(QStringLiteral("旧帖新读"),
                                            {QStringLiteral("5101"), QStringLiteral("5102")}, 3, 51);
    old.nameSeparator = QStringLiteral(" &nbsp;");
    h.serve(old);
    ASSERT_EQ(h.download(old.address(0)).status, Status::Done);
    ASSERT_EQ(h.postCount(), 6);

    LaterThread later;
    later.board = old.board;
    later.id = QStringLiteral("5101");
    later.title = old.title;
    later.clicks = 900;
    later.replies = 7;
    QList<LaterPost> posts;
    int floor = 0;
    for (const QList<FixturePost>& page : old.pages) {
        for (const FixturePost& post : page)
            posts.append(LaterPost{post.author, post.date, floor++, post.body, {}});
    }
    posts.append(LaterPost{QStringLiteral("新来的"), QStringLiteral("2015-01-02 03:04:05"), floor++,
                           QStringLiteral("新的回复"), {}});
    later.pages = {posts};
    h.server.clearResponses();
    LaterForumFixture::serve(h.server, later);

    const DownloadResult result = h.download(old.address(0));

    ASSERT_EQ(result.status, Status::Done) << text(result);
    EXPECT_EQ(h.notices.size(), 1);
    EXPECT_EQ(result.newPosts, 1);
    EXPECT_EQ(h.topicCount(), 1);
    EXPECT_EQ(h.postsWithFloors(), expectedPosts(later));
}

// A thread whose address names no board (a copy of the forum's pages kept
// elsewhere) is known by its title among such threads only; a thread kept
// without a key is found by its title by a download that names one, and
// takes it.
TEST(ThreadForms, TitlesFindOnlyThreadsKeptWithoutAKey)
{
    DownloadHarness h;
    const LaterThread keyed = threePages(QStringLiteral("求助"), 31);
    LaterForumFixture::serve(h.server, keyed);
    const DownloadResult first = h.download(keyed.address(1));
    ASSERT_EQ(first.status, Status::Done) << text(first);

    // A copy elsewhere of another thread of the same title.
    FixtureThread copy = FixtureThread::make(QStringLiteral("求助"), {QStringLiteral("77")}, 3, 32);
    copy.withPageList = false;
    const QString copyAddress = QStringLiteral("http://www.example.com/saved/77.shtml");
    FixtureServer::Response page;
    page.body = ForumFixture::renderPage(copy, 0);
    h.server.setResponse(copyAddress, page);
    const DownloadResult second = h.download(copyAddress);
    ASSERT_EQ(second.status, Status::Done) << text(second);
    EXPECT_NE(second.threadId, first.threadId);
    EXPECT_EQ(second.newPosts, 3);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblTopics WHERE ThreadKey IS NULL")), 1);

    // A thread kept before under its title, without a key, is the one a
    // later download of that title updates.
    const LaterThread later = threePages(QStringLiteral("旧日的帖子"), 33);
    const StoreResult<ThreadRecord> kept =
        h.library->addThread(later.title, later.starter(), QStringLiteral("http://www.example.com/x.html"));
    ASSERT_TRUE(kept.ok());
    LaterForumFixture::serve(h.server, later);
    const DownloadResult third = h.download(later.address(1));
    ASSERT_EQ(third.status, Status::Done) << text(third);
    EXPECT_EQ(third.threadId, kept.value.id);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblTopics WHERE ID = ? AND ThreadKey = ?"),
                      {kept.value.id, ThreadKey{later.board, later.id}.text()}),
              1);
    EXPECT_EQ(h.topicCount(), 3);
}

// A later site's address that fails has no other address: the run ends
// with its own failure, and nothing says it moved.
TEST(ThreadForms, AFailingAddressOfTheLaterSitesIsNotMovedElsewhere)
{
    const LaterThread thread = threePages();
    for (const QString& address : {thread.mobileAddress(1), thread.address(1)}) {
        SCOPED_TRACE(address.toStdString());
        DownloadHarness h;
        const DownloadResult result = h.download(address);
        EXPECT_EQ(result.status, Status::Failed);
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("网页 %1 无法下载：").arg(address)))
            << text(result);
        EXPECT_TRUE(h.notices.isEmpty());
        EXPECT_EQ(h.server.requests(), QStringList{address});
    }
}
