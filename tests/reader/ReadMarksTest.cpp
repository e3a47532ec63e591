/*
 * Exercises ReadMarks::markUpTo, which marks the unread posts of a view up to a clicked one and
 * returns their ids, a script that redraws them and an error. The fixture interleaves two authors
 * in one thread, so a mark that strays outside the view shows up on the other author's posts. A
 * trigger logs each updated row, which lets a test tell rows that were written from rows that
 * merely ended up read. Further tests cover a library that cannot be written and a very long
 * thread.
 */
#include "ReaderLibrary.h"

#include "reader/PostPageWriter.h"
#include "reader/ReadMarks.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class ReadMarksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        topic = lib.addThread(QStringLiteral("t"), QStringLiteral("楼主"));
        // Posts alternate starter / other author: eight of the starter.
        for (int i = 0; i < 8; ++i) {
            starter.append(lib.addPost(topic, QStringLiteral("楼主"), QStringLiteral("s")));
            others.append(lib.addPost(topic, QStringLiteral("路人"), QStringLiteral("o")));
        }
        lib.db().execute(QStringLiteral("CREATE TABLE writes (id INTEGER)"));
        // SQLite fires this for each row an UPDATE touches, even when the value stays the same, so
        // a needless rewrite of a read post is caught too.
        lib.db().execute(QStringLiteral("CREATE TRIGGER count_writes AFTER UPDATE ON tblArticles "
                                        "BEGIN INSERT INTO writes VALUES (new.ID); END"));
    }

    // Repeated updates of one post stay in the list as duplicates, so comparing it with the
    // expected ids also proves that each was written once.
    QList<qint64> written()
    {
        QList<qint64> ids;
        for (Query q = lib.db().query(QStringLiteral("SELECT id FROM writes ORDER BY id"));
             !q.eof(); q.next())
            ids.append(q.integer(0));
        return ids;
    }

    ReaderLibrary lib;
    qint32 topic = 0;
    // Ids of the two authors in posting order; starter.at(i) comes just before others.at(i) in the
    // thread.
    QList<qint64> starter, others;
    PostView starterView() const { return PostView::starterOf(topic); }
};

TEST_F(ReadMarksTest, FifthOfEightMarksTheFirstFiveAndDrawsExactlyThem)
{
    // The clicked post is included: index 4 is the starter's fifth post, so indexes 0 to 4 become
    // read and 5 to 7 stay unread.
    const ReadMarks::Marked marked = ReadMarks::markUpTo(lib.library(), starterView(), starter.at(4));
    EXPECT_TRUE(marked.error.ok()) << marked.error.message.toStdString();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(lib.readState(starter.at(i)).value_or(false), i < 5) << i;
    // Four of these posts lie before the clicked one in the thread, yet they are outside the
    // starter's view and must stay unread.
    for (qint64 id : others)
        EXPECT_FALSE(lib.readState(id).value_or(false)) << "other author " << id;
    EXPECT_EQ(marked.ids, starter.mid(0, 5));
    EXPECT_EQ(marked.redrawScript, ReadMarks::redrawScript(starter.mid(0, 5)));
    // The ids stand in the script as one array argument, in view order and with nothing else
    // between the brackets.
    EXPECT_TRUE(marked.redrawScript.contains(QStringLiteral("([%1,%2,%3,%4,%5])")
                                                 .arg(starter.at(0))
                                                 .arg(starter.at(1))
                                                 .arg(starter.at(2))
                                                 .arg(starter.at(3))
                                                 .arg(starter.at(4))));
    // The redraw gives the look the page's own script gives a read post.
    EXPECT_TRUE(marked.redrawScript.contains(QStringLiteral("row.classList.remove('unread')")));
    EXPECT_TRUE(marked.redrawScript.contains(QStringLiteral("link.style.display='none'")));
    // The page head is checked for the same two changes, so that altering the look in one place
    // without the other fails here.
    const QString head = PostPageWriter::head(starterView(), QStringLiteral("楼主"));
    EXPECT_TRUE(head.contains(QStringLiteral("getElementById(s).classList.remove('unread');")));
    EXPECT_TRUE(head.contains(QStringLiteral("getElementById('s'+s).style.display='none';")));

    // A second click on the same post finds nothing left to mark or draw.
    const ReadMarks::Marked again = ReadMarks::markUpTo(lib.library(), starterView(), starter.at(4));
    EXPECT_TRUE(again.ids.isEmpty());
    EXPECT_TRUE(again.redrawScript.isEmpty());
}

TEST_F(ReadMarksTest, PostsReadBeforeAreNotWrittenAgain)
{
    lib.db().execute(QStringLiteral("UPDATE tblArticles SET FRead = 1 WHERE ID IN (?, ?)"),
                     {starter.at(1), starter.at(3)});
    // The setup update above fired the trigger as well; without this its two rows would be counted
    // as writes of markUpTo.
    lib.db().execute(QStringLiteral("DELETE FROM writes"));
    const QList<qint64> marked = ReadMarks::markUpTo(lib.library(), starterView(), starter.at(4)).ids;
    // Of the five posts up to the clicked one, the second and fourth are already read, which
    // leaves the first, third and fifth.
    const QList<qint64> expected = {starter.at(0), starter.at(2), starter.at(4)};
    EXPECT_EQ(marked, expected);
    EXPECT_EQ(written(), expected);
}

TEST_F(ReadMarksTest, AllAndWithStarterViewsMarkTheirOwnRows)
{
    // With the starter: the other author's posts and the starter's.
    const QList<qint64> mixed =
        ReadMarks::markUpTo(lib.library(), PostView::authorOf(topic, QStringLiteral("路人"), true),
                            others.at(1))
            .ids;
    EXPECT_EQ(mixed, (QList<qint64>{starter.at(0), others.at(0), starter.at(1), others.at(1)}));
    // All posts: the rest up to the clicked one.
    const QList<qint64> all = ReadMarks::markUpTo(lib.library(), PostView::allOf(topic), starter.at(2)).ids;
    EXPECT_EQ(all, (QList<qint64>{starter.at(2)}));
}

TEST_F(ReadMarksTest, AReadOnlyLibraryMarksNothingAndSaysWhy)
{
    const QString path = lib.path();
    // Takes away write permission before the second open, so that the new Library can read the
    // file but not change it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const std::unique_ptr<Library> readOnly = Library::open(path);
    ASSERT_TRUE(readOnly);
    const ReadMarks::Marked marked = ReadMarks::markUpTo(*readOnly, starterView(), starter.at(4));
    EXPECT_FALSE(marked.error.ok());
    EXPECT_TRUE(marked.ids.isEmpty());
    EXPECT_TRUE(marked.redrawScript.isEmpty());
    // Read through the fixture's own library, to confirm that the stored state did not change
    // either.
    EXPECT_FALSE(lib.readState(starter.at(0)).value_or(false));
}

TEST_F(ReadMarksTest, TwentyThousandUnreadPostsInOneUnit)
{
    const qint32 big = lib.addThread(QStringLiteral("big"), QStringLiteral("楼主"));
    {
        // One transaction around all the inserts saves a commit for each post. The block ends it
        // before marking starts.
        Transaction unit(lib.db());
        for (int i = 0; i < 20000; ++i)
            lib.addRaw(big, QStringLiteral("作者：楼主 回复日期：%1 回复").arg(i),
                       QStringLiteral("x"));
        unit.commit();
    }
    // Otherwise each of the 20000 updates would also insert a row into the log, which this test
    // does not use.
    lib.db().execute(QStringLiteral("DROP TRIGGER count_writes"));
    const QList<qint64> marked =
        ReadMarks::markUpTo(lib.library(), PostView::allOf(big), 2147483647).ids;
    EXPECT_EQ(marked.size(), 20000);
    // A null FRead counts as unread here, so a post that was skipped is found whether it holds 0
    // or nothing.
    Query unread = lib.db().query(
        QStringLiteral(
            "SELECT count(*) FROM tblArticles WHERE TopicID = ? AND NOT coalesce(FRead,0)"),
        {big});
    EXPECT_EQ(unread.integer(0), 0);
}

} // namespace
