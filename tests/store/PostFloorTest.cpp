// The posts of a page as the library stores them: by floor where the page
// numbers its posts, by place and header where it does not.
#include "store/Database.h"
#include "store/Library.h"
#include "support/TempDir.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace {

// A reply's header as the later layouts' posts become one, with the
// ideographic space before its date.
QString header(const char* name, int day)
{
    // The day is written without a leading zero, so day 2 gives "2012-3-2 10:00:00". The spelling
    // b2 in the first test pads the date and leaves out the seconds, so the two can match only if
    // the store compares author and time rather than the raw text.
    return QStringLiteral("作者：%1　回复日期：2012-3-%2 10:00:00").arg(QString::fromUtf8(name)).arg(day);
}

// Without a floor the post is one from a page that does not number its posts, which is a different
// thing from floor 0, a real floor in these tests. The body stays empty here because store() fills
// it.
PagePost post(const QString& header, std::optional<int> floor = std::nullopt)
{
    return {header, QString(), floor};
}

// A page as the store is given it: its id and its posts, whose bodies say
// in which round they were stored.
struct Page
{
    QString id;
    QList<PagePost> posts;
};

class PostFloorTest : public ::testing::Test
{
protected:
    // Creating a library and opening it are separate steps, and the later tests use the library
    // without checking it again. The assertions therefore end the set-up at the step that failed.
    void SetUp() override
    {
        path = dir.path(QStringLiteral("lib.mdb"));
        ASSERT_TRUE(Library::create(path).ok());
        library = Library::open(path);
        ASSERT_TRUE(library);
        thread = addThread(QStringLiteral("【原创】我的十年"));
    }

    // The check is an EXPECT because an ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    qint32 addThread(const QString& title)
    {
        const auto added = library->addThread(title, QStringLiteral("楼主"), QString());
        EXPECT_TRUE(added.ok()) << added.error.message.toStdString();
        return added.value.id;
    }

    // Stores the page with bodies that name the round.
    StoreResult<int> store(qint32 topic, Page page, int round, PageStoring* outcome = nullptr)
    {
        // The page was taken by value, so these bodies go into a copy and the caller can store the
        // same page again in another round. Storing replaces a body together with its header, so
        // the round number in it shows whether a row was written again or left alone.
        for (PagePost& p : page.posts)
            p.bodyHtml = QStringLiteral("<p>%1 第%2次</p>").arg(p.header).arg(round);
        return library->replacePagePosts(topic, page.id, page.posts, outcome);
    }

    // Every stored post of the thread in order: "floor|header|round|page|read".
    QStringList stored(qint32 topic)
    {
        // Rows are flattened to text so that a whole thread compares in one step and a failure
        // prints readably. The format must stay the same as the one row() builds.
        QStringList rows;
        PostCursor posts = library->postsOf(PostView::allOf(topic));
        while (posts.next()) {
            const StoredPost& p = posts.post();
            // Takes what stands after the last 第 and cuts it at the next 次, so a body ending in
            // "第2次</p>" gives "2". Searching from the end keeps a 第 in the header from being
            // mistaken for the mark.
            const QString round = p.bodyHtml.section(QStringLiteral("第"), -1).section(QStringLiteral("次"), 0, 0);
            rows.append(QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(p.floor ? QString::number(*p.floor) : QStringLiteral("-"), p.header,
                                 round, p.pageId, p.read ? QStringLiteral("read") : QStringLiteral("unread")));
        }
        // A read that fails midway ends the loop just as the end of the thread does, so the error
        // is checked afterwards. Otherwise a broken read would pass for a short thread.
        EXPECT_TRUE(posts.error().ok()) << posts.error().message.toStdString();
        return rows;
    }

    QList<qint64> ids(qint32 topic)
    {
        QList<qint64> result;
        for (PostCursor posts = library->postsOf(PostView::allOf(topic)); posts.next();)
            result.append(posts.post().id);
        return result;
    }

    // Members are destroyed in reverse order, so the library goes before the directory that holds
    // its file. Keep dir declared ahead of library.
    TempDir dir;
    QString path;
    std::unique_ptr<Library> library;
    qint32 thread = 0;
};

// Builds the text stored() gives for one post, with "-" as the floor of a post without one. For
// example, row("0", a, 2, "1", true) is floor 0, header a, written in round 2, on page 1 and read.
QString row(const char* floor, const QString& header, int round, const char* page, bool read)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(QString::fromUtf8(floor), header)
        .arg(round)
        .arg(QString::fromUtf8(page), read ? QStringLiteral("read") : QStringLiteral("unread"));
}

// Pages stored first (round 1) and read, then one more page (round 2): what
// it did and what the thread holds afterwards.
TEST_F(PostFloorTest, APageIsStoredByFloorWhereItHasFloorsAndByPlaceWhereItHasNone)
{
    const QString a = header("甲", 1), b = header("乙", 2), c = header("丙", 3), d = header("丁", 4);
    // b as another page writes it: who wrote it and when are the same.
    const QString b2 = QStringLiteral("作者：乙\u00a0\u3000回复日期：2012-03-02 10:00");
    // In each case the three counts add up to the posts of the page, since a post is either added,
    // rewritten or skipped. One floor given twice counts as {1, 1, 0}: the first post adds floor 5
    // and the second rewrites it. In the last case b takes its old row along with floor 1, c takes
    // the row of a, and d finds no row left and is added.
    const struct
    {
        const char* name;
        // These pages are stored in round 1 and then marked read, so a row expected as read is one
        // that already existed, and a row that round 2 added is unread.
        QList<Page> before;
        Page page;
        PageStoring counts;
        // The expected rows stand in the order the cursor returns them, so they check the place of
        // a post as well as its content.
        QStringList rows;
    } cases[] = {
        {"new floors are added",
         {},
         {QStringLiteral("1"), {post(a, 0), post(b, 1), post(c, 2)}},
         {3, 0, 0},
         {row("0", a, 2, "1", false), row("1", b, 2, "1", false), row("2", c, 2, "1", false)}},
        {"a floor stored before is rewritten, on the page that has it now, still read",
         {{QStringLiteral("1"), {post(a, 0), post(b, 1)}}},
         {QStringLiteral("2"), {post(b2, 1), post(c, 2)}},
         {1, 1, 0},
         {row("0", a, 1, "1", true), row("1", b2, 2, "2", true), row("2", c, 2, "2", false)}},
        {"on its own page a floor is rewritten whoever the page says wrote it",
         {{QStringLiteral("1"), {post(a, 0), post(b, 1)}}},
         {QStringLiteral("1"), {post(a, 0), post(d, 1)}},
         {0, 2, 0},
         {row("0", a, 2, "1", true), row("1", d, 2, "1", true)}},
        {"another page cannot give a floor to another author's post",
         {{QStringLiteral("1"), {post(a, 0), post(b, 1)}}},
         {QStringLiteral("2"), {post(d, 1), post(c, 2)}},
         {1, 0, 1},
         {row("0", a, 1, "1", true), row("1", b, 1, "1", true), row("2", c, 2, "2", false)}},
        {"a post kept without a floor is found by who wrote it and when",
         {{QStringLiteral("3000"), {post(a), post(b)}}},
         {QStringLiteral("1"), {post(a, 0), post(b2, 1)}},
         {0, 2, 0},
         {row("0", a, 2, "1", true), row("1", b2, 2, "1", true)}},
        {"a post kept from a page without floors takes its floor",
         {{QStringLiteral("3000"), {post(a), post(b)}}},
         {QStringLiteral("1"), {post(a, 0), post(b, 1), post(c, 2)}},
         {1, 2, 0},
         {row("0", a, 2, "1", true), row("1", b, 2, "1", true), row("2", c, 2, "1", false)}},
        {"one floor twice on a page is stored once, as its last post",
         {},
         {QStringLiteral("1"), {post(a, 5), post(b, 5)}},
         {1, 1, 0},
         {row("5", b, 2, "1", false)}},
        {"the header of a post on another floor is no reason to skip",
         {{QStringLiteral("1"), {post(a, 0)}}},
         {QStringLiteral("2"), {post(a, 1)}},
         {1, 0, 0},
         {row("0", a, 1, "1", true), row("1", a, 2, "2", false)}},
        {"without floors, a header the thread has is skipped",
         {{QStringLiteral("1"), {post(a), post(b)}}},
         {QStringLiteral("2"), {post(b), post(c)}},
         {1, 0, 1},
         {row("-", a, 1, "1", true), row("-", b, 1, "1", true), row("-", c, 2, "2", false)}},
        {"without floors, the k-th post rewrites the k-th of its page",
         {{QStringLiteral("1"), {post(a), post(b)}}},
         {QStringLiteral("1"), {post(a), post(d), post(c)}},
         {1, 2, 0},
         {row("-", a, 2, "1", true), row("-", d, 2, "1", true), row("-", c, 2, "1", false)}},
        {"a post without a floor never takes the place of one with a floor",
         {{QStringLiteral("1"), {post(a, 0)}}},
         {QStringLiteral("1"), {post(b)}},
         {1, 0, 0},
         {row("0", a, 1, "1", true), row("-", b, 2, "1", false)}},
        {"a place that a floor took over on the same page is not written over",
         {{QStringLiteral("1"), {post(a), post(b)}}},
         {QStringLiteral("1"), {post(b, 1), post(c), post(d)}},
         {1, 2, 0},
         {row("-", c, 2, "1", true), row("1", b, 2, "1", true), row("-", d, 2, "1", false)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A thread of its own for each case keeps the floors and headers of one case from matching
        // those of another.
        const qint32 topic = addThread(QString::fromUtf8(c.name));
        for (const Page& page : c.before)
            ASSERT_TRUE(store(topic, page, 1).ok());
        const QList<qint64> before = ids(topic);
        // The first case stores nothing beforehand, so it has no last id to mark up to.
        if (!before.isEmpty()) {
            ASSERT_TRUE(library->markReadUpTo(PostView::allOf(topic), before.constLast()).ok());
        }

        // The spy starts only after the pages of round 1 are stored, so the single signal expected
        // below belongs to the page under test.
        QSignalSpy announced(library.get(), &Library::postsStored);
        PageStoring counts;
        const StoreResult<int> result = store(topic, c.page, 2, &counts);
        ASSERT_TRUE(result.ok()) << result.error.message.toStdString();
        // The result holds the posts added and leaves out those rewritten. The signal carries the
        // same number and is sent even when it is 0, as for a page that only rewrites.
        EXPECT_EQ(result.value, c.counts.added);
        EXPECT_EQ(counts.added, c.counts.added);
        EXPECT_EQ(counts.rewritten, c.counts.rewritten);
        EXPECT_EQ(counts.skipped, c.counts.skipped);
        ASSERT_EQ(announced.size(), 1);
        EXPECT_EQ(announced.at(0).at(1).toInt(), c.counts.added);
        EXPECT_EQ(stored(topic), c.rows);
        // Posts rewritten keep their place in the thread.
        const QList<qint64> after = ids(topic);
        // A rewritten post must keep its id, so an implementation that deletes the old row and
        // inserts a new one fails here even if the text of the rows is right.
        for (const qint64 id : before)
            EXPECT_TRUE(after.contains(id)) << id;
    }
}

TEST_F(PostFloorTest, TheSameHeaderInTwoThreadsIsStoredInBoth)
{
    // Two threads of one title, in two boards.
    const qint32 other = addThread(QStringLiteral("【原创】我的十年"));
    ASSERT_NE(other, thread);
    const Page unnumbered{QStringLiteral("1"), {post(header("甲", 1)), post(header("乙", 2))}};
    const Page numbered{QStringLiteral("2"), {post(header("丙", 3), 7)}};
    // The second pass stores the same headers and the same floor 7 again. If either were matched
    // across the whole library, the posts of the other thread would be skipped or taken over
    // instead of added.
    for (const qint32 topic : {thread, other}) {
        SCOPED_TRACE(topic);
        PageStoring counts;
        EXPECT_EQ(store(topic, unnumbered, 1, &counts).value, 2);
        EXPECT_EQ(counts.skipped, 0);
        EXPECT_EQ(store(topic, numbered, 1).value, 1);
        EXPECT_EQ(stored(topic).size(), 3);
    }
}

TEST_F(PostFloorTest, ALibraryThatMayNotBeWrittenStoresNothingAndCountsNothing)
{
    ASSERT_EQ(store(thread, {QStringLiteral("1"), {post(header("甲", 1), 0)}}, 1).value, 1);
    // The library is closed before its file loses write permission, so that the next open finds a
    // file it may only read.
    library.reset();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    library = Library::open(path);
    ASSERT_TRUE(library && library->isReadOnly());
    // The counts start at 9 to show that a refused store resets them. Starting from 0 would hide a
    // store that never touched them.
    PageStoring counts{9, 9, 9};
    const StoreResult<int> result =
        store(thread, {QStringLiteral("1"), {post(header("甲", 1), 0), post(header("乙", 2), 1)}}, 2, &counts);
    EXPECT_EQ(result.error.kind, StoreError::Kind::ReadOnly);
    EXPECT_EQ(result.value, 0);
    EXPECT_EQ(std::tie(counts.added, counts.rewritten, counts.skipped), std::make_tuple(0, 0, 0));
    // The second page held floor 0 again as well as a new floor 1. The one row still from round 1
    // shows that neither the rewrite nor the addition happened.
    EXPECT_EQ(stored(thread), (QStringList{row("0", header("甲", 1), 1, "1", false)}));
}

TEST_F(PostFloorTest, AStretchOfAViewReadsTheFloorsToo)
{
    // The middle post has no floor and stands between floors 0 and 2, so the stretch has to return
    // both an absent floor and a present one.
    ASSERT_EQ(store(thread, {QStringLiteral("1"), {post(header("甲", 1), 0), post(header("乙", 2)),
                                                    post(header("丙", 3), 2)}},
                    1)
                  .value,
              3);
    const QList<qint64> all = ids(thread);
    QList<std::optional<int>> floors;
    // Both ends belong to the stretch: from the second id to the third gives two posts, with no
    // floor and with floor 2.
    for (PostCursor posts = library->postsBetween(PostView::allOf(thread), all.at(1), all.at(2));
         posts.next();)
        floors.append(posts.post().floor);
    EXPECT_EQ(floors, (QList<std::optional<int>>{std::nullopt, 2}));
}

} // namespace
