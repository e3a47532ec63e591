// A long view's window: where it opens, and what it answers when the page
// asks for posts.
#include "ReaderLibrary.h"

#include "reader/PostHeading.h"
#include "reader/PostPageWriter.h"
#include "reader/PostWindow.h"

#include <gtest/gtest.h>

namespace {

// The fixture keeps one long thread under test and a second thread as bait, so a window that
// ignored its topic would show the wrong text. Tests call fill first and only then build the
// PostWindow.
class PostWindowTest : public ::testing::Test
{
protected:
    // A thread of `posts` posts, every other one the starter's; the first
    // `read` are read.
    void fill(int posts, int read)
    {
        // Posts at even indexes belong to the starter and those at odd indexes to the other
        // author. Each text carries a script tag, which lets a test check that stored markup does
        // not reach the page as is.
        topic = lib.addThread(QStringLiteral("长帖"), QStringLiteral("楼主"));
        for (int i = 0; i < posts; ++i)
            ids.append(lib.addPost(topic, i % 2 ? QStringLiteral("网友") : QStringLiteral("楼主"),
                                   QStringLiteral("　　第%1楼<script>x()</script>").arg(i),
                                   i < read));
        other = lib.addThread(QStringLiteral("别处"), QStringLiteral("楼主"));
        lib.addPost(other, QStringLiteral("楼主"), QStringLiteral("别处"));
    }

    ReaderLibrary lib;
    qint32 topic = 0, other = 0;
    // Ids in the order the posts were added, so an index here is the position in the view of all
    // posts.
    QList<qint64> ids;
};

TEST_F(PostWindowTest, OpensAtTheFirstUnreadPostOrAtTheEnd)
{
    struct Case
    {
        const char* name;
        int read;
        int start;
    };
    const QList<Case> cases = {{"nothing read", 0, 0},
                               {"half read", 200, 200},
                               {"all but the last", 399, 399},
                               {"all read", 400, 399}};
    fill(400, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every post below the first unread id becomes read, which relies on ids growing with
        // insertion. For 200 the bound is ids[200], leaving 0 to 199 read; for 400 there is no
        // such id, so the default, last id plus one, marks the whole thread.
        lib.db().execute(
            QStringLiteral("UPDATE tblArticles SET FRead = (ID < ?) WHERE TopicID = ?"),
            {ids.value(c.read, ids.last() + 1), topic});
        // Built anew in each round, after the update, so that it opens on the read state just
        // written.
        const PostWindow window(lib.library(), PostView::allOf(topic), QStringLiteral("楼主"));
        EXPECT_TRUE(window.error().ok());
        EXPECT_EQ(window.size(), 400);
        EXPECT_TRUE(window.isLong());
        EXPECT_EQ(window.startPosition(), c.start);
        // The opening posts hold the start.
        EXPECT_LE(window.openingFirst(), c.start);
        EXPECT_GT(window.openingFirst() + window.openingCount(), c.start);
        QString html;
        ASSERT_TRUE(window.blocks(window.openingFirst(), window.openingCount(), &html));
        // With everything read the window still starts at 399, but no post is unread and so no
        // anchor may appear.
        EXPECT_EQ(html.count(PostPageWriter::kUnreadAnchor), c.read < 400 ? 1 : 0);
    }
}

// The blocks are the whole page's, floors counting within the thread.
TEST_F(PostWindowTest, BlocksAreTheWholePagesBlocks)
{
    // Ten read posts are five of the starter's, at thread indexes 0, 2, 4, 6 and 8. His first
    // unread post is therefore position 5, inside the range 3 to 6 asked for below, so the anchor
    // has to turn up between the blocks.
    fill(400, 10);
    const PostWindow window(lib.library(), PostView::starterOf(topic), QStringLiteral("楼主"));
    EXPECT_EQ(window.size(), 200);
    QString html;
    ASSERT_TRUE(window.blocks(3, 4, &html));
    QString expected;
    for (int position = 3; position < 7; ++position) {
        // Position 3 in the starter's view is index 6 in the thread, which makes it floor 7.
        const qint64 id = ids.at(2 * position);
        Query row = lib.db().query(
            QStringLiteral("SELECT FPostTitle, FPostContent FROM tblArticles WHERE ID = ?"), {id});
        if (position == window.startPosition())
            expected += PostPageWriter::kUnreadAnchor;
        // The starter wrote every other post: the floors count the thread's.
        expected += PostPageWriter::postBlock(id, PostHeading::of(row.text(0), 2 * position + 1),
                                              row.text(1), 2 * position < 10);
    }
    EXPECT_EQ(html, expected);
    EXPECT_FALSE(html.contains(QStringLiteral("<script")));
}

TEST_F(PostWindowTest, RefusesRangesOutsideTheView)
{
    fill(400, 0);
    const PostWindow window(lib.library(), PostView::allOf(topic), QStringLiteral("楼主"));
    struct Case
    {
        const char* name;
        int first;
        int count;
        bool answered;
    };
    // A range is refused when its start lies outside 0 to 399 or its count outside 1 to
    // kMostPerRequest. Running past the end is allowed: 390 with 50 has ten posts left to give.
    // The huge count added to 10 would overflow an int.
    const QList<Case> cases = {
        {"the first posts", 0, PostWindow::kMostPerRequest, true},
        {"the last post", 399, 1, true},
        {"past the end, cut to it", 390, 50, true},
        {"no post", 0, 0, false},
        {"a negative start", -1, 10, false},
        {"a start past the end", 400, 1, false},
        {"too many at once", 0, PostWindow::kMostPerRequest + 1, false},
        {"a huge count", 10, 2147483647, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker text shows whether a refused request wrote to the output.
        QString html = QStringLiteral("untouched");
        EXPECT_EQ(window.blocks(c.first, c.count, &html), c.answered);
        if (!c.answered)
            EXPECT_EQ(html, QStringLiteral("untouched"));
        else
            EXPECT_FALSE(html.contains(QStringLiteral("别处")));
    }
}

// Posts deleted since the window opened: nothing rather than misnumbered posts.
TEST_F(PostWindowTest, RefusesOnceTheViewChanged)
{
    fill(400, 0);
    const PostWindow window(lib.library(), PostView::allOf(topic), QStringLiteral("楼主"));
    // The sixth post goes, at position 5. Positions 0 to 4 keep their posts and are still
    // answered, while a range of ten reaches across the gap.
    lib.db().execute(QStringLiteral("DELETE FROM tblArticles WHERE ID = ?"), {ids.at(5)});
    QString html;
    EXPECT_TRUE(window.blocks(0, 5, &html));
    EXPECT_FALSE(window.blocks(0, 10, &html));
}

} // namespace
