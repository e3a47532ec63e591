// A post's number in the header row is its floor in the thread: the
// forum's where the page gave it, else its place among all the thread's
// posts, the same in every view; and the header row says who wrote it when.
#include "ReaderLibrary.h"

#include "reader/PostHeading.h"
#include "reader/PostPageWriter.h"
#include "store/Library.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kStarter = QStringLiteral("楼主甲");
const QString kOther = QStringLiteral("网友乙");

// Builds a reply's header line, with an ideographic space between author and date. The minute is
// padded to two digits, so 7 gives 01:07:14.
QString reply(const QString& author, int minute)
{
    return QStringLiteral("作者：%1\u3000回复日期：2011-02-02 01:%2:14")
        .arg(author)
        .arg(minute, 2, 10, QLatin1Char('0'));
}

// The floors a page shows, in its order.
QList<int> shownFloors(const QString& page)
{
    // Matches the floor cell exactly as the page writes it. A cell with anything but digits adds
    // nothing to the list, which then comes out too short for the expected one.
    static const QRegularExpression floor(QStringLiteral("<div class='floor'>([0-9]+)</div>"));
    QList<int> floors;
    for (auto it = floor.globalMatch(page); it.hasNext();)
        floors.append(it.next().captured(1).toInt());
    return floors;
}

// One post to store; floor is empty when the forum's page gave no number.
struct Stored
{
    const char* pageId;
    QString author;
    std::optional<int> floor;
};

// Stores the posts page by page, as downloads do: each run of posts of one
// page in one go.
void store(Library& library, qint32 thread, const QList<Stored>& posts)
{
    int minute = 0;
    // Each round takes the run of posts that share a page id. With pages 1, 1, 1, 2, 2 the first
    // round stops at next = 3 and stores three posts, the second starts there and stores two. The
    // loop has no step of its own: first moves on only at the end of the body.
    for (qsizetype first = 0; first < posts.size();) {
        const QString pageId = QString::fromLatin1(posts.at(first).pageId);
        QList<PagePost> page;
        qsizetype next = first;
        for (; next < posts.size() && pageId == QString::fromLatin1(posts.at(next).pageId); ++next) {
            // Counts on across pages, so each post of the thread has its own time and text.
            ++minute;
            page.append({reply(posts.at(next).author, minute), QStringLiteral("正文%1").arg(minute),
                         posts.at(next).floor});
        }
        const StoreResult<int> added = library.replacePagePosts(thread, pageId, page);
        // ASSERT_ macros need a function that returns void. A failure leaves store() only; the
        // calling test goes on.
        ASSERT_TRUE(added.ok()) << added.error.message.toStdString();
        ASSERT_EQ(added.value, page.size());
        first = next;
    }
}

TEST(PostFloorsTest, EveryViewShowsThePostsFloorsInTheThread)
{
    struct Case
    {
        const char* name;
        QList<Stored> posts;
        QList<int> all;
        QList<int> starter;
        QList<int> other;
    };
    // Places are counted in the whole thread, not in the view: in the second case the starter's
    // posts are 1 and 4, not 1 and 2. In the last case the posts without a floor take their
    // places, 1 and 4, while the forum's 2 and 7 stand, so floors need not rise down the page.
    const QList<Case> cases = {
        {"the forum numbered every post",
         {{"1", kStarter, 1}, {"1", kOther, 2}, {"1", kStarter, 3}, {"2", kOther, 4},
          {"2", kStarter, 5}},
         {1, 2, 3, 4, 5},
         {1, 3, 5},
         {2, 4}},
        {"no page numbered its posts: their places in the thread",
         {{"a", kStarter, {}}, {"a", kOther, {}}, {"a", kOther, {}}, {"b", kStarter, {}}},
         {1, 2, 3, 4},
         {1, 4},
         {2, 3}},
        {"floors the forum skipped stay skipped",
         {{"1", kStarter, 1}, {"1", kOther, 2}, {"1", kStarter, 5}, {"2", kOther, 480},
          {"2", kStarter, 1480}},
         {1, 2, 5, 480, 1480},
         {1, 5, 1480},
         {2, 480}},
        {"floors mixed with posts of a page without them",
         {{"a", kStarter, {}}, {"1", kOther, 2}, {"1", kStarter, 7}, {"b", kOther, {}}},
         {1, 2, 7, 4},
         {1, 7},
         {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new library for each case keeps the posts of one from counting in the next.
        ReaderLibrary lib;
        const qint32 thread = lib.addThread(QStringLiteral("帖子"), kStarter);
        store(lib.library(), thread, c.posts);
        PostPageWriter writer(lib.library());
        EXPECT_EQ(shownFloors(writer.build(PostView::allOf(thread)).html), c.all);
        EXPECT_EQ(shownFloors(writer.build(PostView::starterOf(thread)).html), c.starter);
        EXPECT_EQ(shownFloors(writer.build(PostView::authorOf(thread, kOther)).html), c.other);
        // A stretch of the view from its second post on, as a long view's
        // page asks for it, numbers its posts the same way.
        const StoreResult<QList<PostMark>> marks =
            lib.library().postMarksOf(PostView::starterOf(thread));
        // The second mark is read below, so a shorter list has to stop the test here.
        ASSERT_GE(marks.value.size(), 2);
        // Both ends belong to the stretch. For the starter's floors 1, 5 and 1480 it runs from the
        // second post to the last and must give 5 and 1480, although the first post is not read.
        PostCursor stretch = lib.library().postsBetween(
            PostView::starterOf(thread), marks.value.at(1).id, marks.value.last().id);
        QList<int> floors;
        while (stretch.next())
            floors.append(stretch.post().threadFloor());
        // The loop also ends when reading fails, so the error is checked after it.
        EXPECT_TRUE(stretch.error().ok());
        EXPECT_EQ(floors, c.starter.mid(1));
    }
}

// A floor of four digits and more is written whole, beside the author and
// the date the header gives.
TEST(PostFloorsTest, TheHeaderRowShowsAuthorDateAndTheWholeFloor)
{
    // The floor has five digits and must appear without separators, the author's angle brackets
    // must be escaped, and the counts and labels around them keep their own cells.
    const QString block = PostPageWriter::postBlock(
        9, PostHeading::of(reply(QStringLiteral("网友<乙>"), 7), 12480), QStringLiteral("x"),
        false);
    EXPECT_TRUE(block.contains(QStringLiteral("<div class='floor'>12480</div>")));
    EXPECT_TRUE(block.contains(QStringLiteral("<span>作者：网友&lt;乙&gt;</span>")));
    EXPECT_TRUE(block.contains(QStringLiteral("<span>回复日期：2011-02-02 01:07:14</span>")));
}

// Splits a header line into its fields and rebuilds the short form with line(). The floor does not
// come from the header: the 3 passed to of() must come back unchanged in each case.
TEST(PostHeadingTest, AuthorAndDateComeFromTheHeaderLine)
{
    struct Case
    {
        const char* name;
        QString header;
        QString author;
        QString label;
        QString date;
        QString line;
    };
    // What follows the date, such as the visit and reply counts, is left out. Blanks around the
    // name are trimmed, the no-break space included, and the double blank within a date shrinks to
    // one. A date need not be numeric: the word in the fourth case is taken as it stands. A label
    // with nothing after it is dropped along with its date, leaving the author alone, and a header
    // without an author leaves the fields empty while line() gives the whole text trimmed.
    const QList<Case> cases = {
        {"a reply", QStringLiteral("作者：楼主甲\u3000回复日期：2011-02-02 01:07:14"),
         QStringLiteral("楼主甲"), QStringLiteral("回复日期"), QStringLiteral("2011-02-02 01:07:14"),
         QStringLiteral("作者：楼主甲\u3000回复日期：2011-02-02 01:07:14")},
        {"the opening post with its counts",
         QStringLiteral("作者：楼主甲\u3000发表日期：2011-02-01 10:00:00\u3000访问：120\u3000回复：3"),
         QStringLiteral("楼主甲"), QStringLiteral("发表日期"), QStringLiteral("2011-02-01 10:00:00"),
         QStringLiteral("作者：楼主甲\u3000发表日期：2011-02-01 10:00:00")},
        {"the old layout's blanks and a date without leading zeros",
         QStringLiteral("作者：\u00A0网友丙 \u3000回复日期：2010-3-5  9:07  回复"),
         QStringLiteral("网友丙"), QStringLiteral("回复日期"), QStringLiteral("2010-3-5 9:07"),
         QStringLiteral("作者：网友丙\u3000回复日期：2010-3-5 9:07")},
        {"a date in another form", QStringLiteral("作者：丁 回复日期：昨天\u3000回复"),
         QStringLiteral("丁"), QStringLiteral("回复日期"), QStringLiteral("昨天"),
         QStringLiteral("作者：丁\u3000回复日期：昨天")},
        {"a label without a date", QStringLiteral("作者：戊\u3000回复日期："),
         QStringLiteral("戊"), QString(), QString(), QStringLiteral("作者：戊")},
        {"no author", QStringLiteral("  无名氏的帖子 "), QString(), QString(), QString(),
         QStringLiteral("无名氏的帖子")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PostHeading heading = PostHeading::of(c.header, 3);
        EXPECT_EQ(heading.author, c.author);
        EXPECT_EQ(heading.dateLabel, c.label);
        EXPECT_EQ(heading.date, c.date);
        EXPECT_EQ(heading.line(), c.line);
        EXPECT_EQ(heading.floor, 3);
    }
}

} // namespace
