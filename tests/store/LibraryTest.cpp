/*
 * Exercises Library from end to end: storing pages of posts, reading them through views, read
 * marks, starters, categories, counts, signals and the kinds of failure. The fixture creates and
 * opens a library with one thread by 楼主, and the tests add what they need to it. Posts go in as
 * pages through replacePagePosts and come back through a PostCursor. Results carry a value and an
 * error, so the tests check ok() before they rely on a value that matters. Some tests go past the
 * Library calls to its Database, to add many rows or to see the stored columns.
 */
#include "store/Database.h"
#include "store/Library.h"
#include "support/TempDir.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A header as the forum writes it, with the ideographic space before its
// date label.
QString header(const QString& name, int serial)
{
    // The serial becomes the day, so header("甲", 2) is dated 2009-1-2. The same name and serial
    // give the same header, which is how the tests present one post twice.
    return QStringLiteral("作者：%1　回复日期：2009-1-%2 10:00:00").arg(name).arg(serial);
}

// Builds a page from pairs of name and serial. The body repeats the pair, as in "<p>甲 2</p>", so a
// test can tell from a body which post it came from.
QList<PagePost> page(std::initializer_list<std::pair<QString, int>> posts)
{
    QList<PagePost> result;
    for (const auto& [name, serial] : posts)
        result.append({header(name, serial), QStringLiteral("<p>%1 %2</p>").arg(name).arg(serial)});
    return result;
}

class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.path(QStringLiteral("lib.mdb"));
        ASSERT_TRUE(Library::create(path).ok());
        StoreError error;
        library = Library::open(path, &error);
        ASSERT_TRUE(library) << error.message.toStdString();
        // Every test starts with this thread, which has no posts yet. Tests that list starters or
        // count threads must reckon with it.
        const auto added = library->addThread(QStringLiteral("标题"), QStringLiteral("楼主"),
                                              QStringLiteral("http://www.tianya.cn/t/1/1.shtml"));
        ASSERT_TRUE(added.ok());
        thread = added.value.id;
    }

    // Walks the cursor to its end and collects the headers in the view's order. The error is read
    // after the loop, so that a walk stopped by a failure isn't taken for a short list.
    QStringList headersOf(const PostView& view)
    {
        QStringList headers;
        PostCursor posts = library->postsOf(view);
        while (posts.next())
            headers.append(posts.post().header);
        EXPECT_TRUE(posts.error().ok()) << posts.error().message.toStdString();
        return headers;
    }

    TempDir dir;
    QString path;
    // Declared after dir, so it is destroyed first and the file is closed before its folder is
    // removed.
    std::unique_ptr<Library> library;
    qint32 thread = 0;
};

TEST_F(LibraryTest, StoringAPageAgainRewritesItsPostsInPlaceAndAddsOnlyTheNewOnes)
{
    auto first = library->replacePagePosts(thread, QStringLiteral("p1"),
                                           page({{QStringLiteral("楼主"), 1}, {QStringLiteral("甲"), 2}}));
    ASSERT_TRUE(first.ok());
    // The value counts the posts that were added, not those on the page: 2 here, and 1 for the
    // grown page of three below.
    EXPECT_EQ(first.value, 2);
    // The same page, grown by one post and with the first body edited.
    QList<PagePost> grown = page({{QStringLiteral("楼主"), 1}, {QStringLiteral("甲"), 2},
                                  {QStringLiteral("乙"), 3}});
    grown[0].bodyHtml = QStringLiteral("<p>edited</p>");
    auto second = library->replacePagePosts(thread, QStringLiteral("p1"), grown);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value, 1);

    PostCursor posts = library->postsOf(PostView::allOf(thread));
    QStringList bodies;
    QList<qint64> ids;
    while (posts.next()) {
        bodies.append(posts.post().bodyHtml);
        ids.append(posts.post().id);
        EXPECT_EQ(posts.post().pageId, QStringLiteral("p1"));
    }
    EXPECT_EQ(bodies, (QStringList{QStringLiteral("<p>edited</p>"), QStringLiteral("<p>甲 2</p>"),
                                   QStringLiteral("<p>乙 3</p>")}));
    // The rewritten first post still comes before the second, both in the cursor's order and by
    // id.
    EXPECT_LT(ids.at(0), ids.at(1));
    EXPECT_EQ(library->lastStoredPageId(thread).value, QStringLiteral("p1"));
}

TEST_F(LibraryTest, AHeaderStoredBeforeIsSkippedNotStoredTwice)
{
    ASSERT_TRUE(library->replacePagePosts(thread, QStringLiteral("p1"),
                                          page({{QStringLiteral("楼主"), 1}})).ok());
    // The forum moved the post to the next page: it stays once, on its page.
    auto moved = library->replacePagePosts(thread, QStringLiteral("p2"),
                                           page({{QStringLiteral("楼主"), 1}, {QStringLiteral("甲"), 2}}));
    ASSERT_TRUE(moved.ok()) << moved.error.message.toStdString();
    // Two posts were on the page but one was known already, so 1 is counted.
    EXPECT_EQ(moved.value, 1);
    EXPECT_EQ(headersOf(PostView::allOf(thread)),
              (QStringList{header(QStringLiteral("楼主"), 1), header(QStringLiteral("甲"), 2)}));
    // Page p2 counts as the last one because its new post, 甲 2, was stored under it.
    EXPECT_EQ(library->lastStoredPageId(thread).value, QStringLiteral("p2"));
}

TEST_F(LibraryTest, FieldsThatTheSchemaRefusesAreKeptInsteadOfLosingThePost)
{
    // Both values are too long on purpose: the name alone has 300 characters, and the page id has
    // 60 where 50 are kept. The second post has a null body, which must come back as an empty one.
    const QString longHeader = header(QString(300, QChar(0x4E2D)), 1);
    const QString longPage = QString(60, QLatin1Char('9'));
    auto stored = library->replacePagePosts(thread, longPage,
                                            {{longHeader, QStringLiteral("x")}, {header(QStringLiteral("甲"), 2), QString()}});
    ASSERT_TRUE(stored.ok()) << stored.error.message.toStdString();
    EXPECT_EQ(stored.value, 2);
    PostCursor posts = library->postsOf(PostView::allOf(thread));
    ASSERT_TRUE(posts.next());
    // The header is cut at its end, so its start, with the author's name, is kept as far as it
    // fits.
    EXPECT_EQ(posts.post().header, longHeader.left(Library::kHeaderSize));
    EXPECT_EQ(posts.post().pageId, longPage.left(50));
    ASSERT_TRUE(posts.next());
    EXPECT_TRUE(posts.post().bodyHtml.isEmpty());
    // A later update finds the page again under its cut id.
    EXPECT_EQ(library->lastStoredPageId(thread).value, longPage.left(50));
}

TEST_F(LibraryTest, ViewsPickTheirAuthorsPostsByTheOneNameRule)
{
    // The two headers of 楼主 differ in label and in the blank before it, and 甲 stands between other
    // blanks, yet each name is read the same. The line without a date label has no author.
    ASSERT_TRUE(library->replacePagePosts(
        thread, QStringLiteral("p1"),
        {{QStringLiteral("作者：楼主　发表日期：2009-1-1"), QStringLiteral("a")},
         {QStringLiteral("作者： 甲\u00A0 回复日期：2009-1-2"), QStringLiteral("b")},
         {QStringLiteral("广告：没有日期的一行"), QStringLiteral("c")},
         {QStringLiteral("作者：楼主\r\n回复日期：2009-1-3"), QStringLiteral("d")},
         {QStringLiteral("作者：乙　回复日期：2009-1-4"), QStringLiteral("e")}}).ok());
    // The bodies are single letters, so the posts of a view and their order read as one word, such
    // as "ade".
    auto bodies = [&](const PostView& view) {
        QString result;
        PostCursor posts = library->postsOf(view);
        while (posts.next())
            result += posts.post().bodyHtml;
        return result;
    };
    struct Case { const char* name; PostView view; QString bodies; };
    // Post c has no author, so it shows in the view of the whole thread but in none of the author
    // views. Adding the starter to 乙 mixes both in stored order: a and d from 楼主, then e.
    const Case cases[] = {
        {"starter", PostView::starterOf(thread), QStringLiteral("ad")},
        {"all", PostView::allOf(thread), QStringLiteral("abcde")},
        {"one author", PostView::authorOf(thread, QStringLiteral("甲")), QStringLiteral("b")},
        {"author with starter", PostView::authorOf(thread, QStringLiteral("乙"), true), QStringLiteral("ade")},
        {"unknown author", PostView::authorOf(thread, QStringLiteral("丙")), QString()},
        {"other thread", PostView::allOf(thread + 1), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bodies(c.view), c.bodies) << c.name;
    // The authors come in the order of their first posts, b before e, and the line without an
    // author adds no empty name.
    EXPECT_EQ(library->authorsOf(thread).value,
              (QStringList{QStringLiteral("楼主"), QStringLiteral("甲"), QStringLiteral("乙")}));
}

TEST_F(LibraryTest, ReadMarksReachOnlyTheViewsUnreadPostsUpToTheClickedOne)
{
    ASSERT_TRUE(library->replacePagePosts(
        thread, QStringLiteral("p1"),
        page({{QStringLiteral("楼主"), 1}, {QStringLiteral("甲"), 2}, {QStringLiteral("楼主"), 3},
              {QStringLiteral("楼主"), 4}})).ok());
    QList<qint64> ids;
    // Calling next() as the loop condition steps to a post before the body reads it, so the loop
    // needs no step of its own.
    for (PostCursor posts = library->postsOf(PostView::allOf(thread)); posts.next();)
        ids.append(posts.post().id);
    // The clicked post is the third. Of the starter's posts 1, 3 and 4, the first two are marked;
    // the fourth comes after the click, and the second is by 甲, who is outside this view.
    auto marked = library->markReadUpTo(PostView::starterOf(thread), ids.at(2));
    ASSERT_TRUE(marked.ok());
    // The value lists the posts whose mark changed, so a caller can update just those.
    EXPECT_EQ(marked.value, (QList<qint64>{ids.at(0), ids.at(2)}));
    // Marking again writes nothing; the other author's post stays unread.
    EXPECT_TRUE(library->markReadUpTo(PostView::starterOf(thread), ids.at(2)).value.isEmpty());
    QList<bool> read;
    for (PostCursor posts = library->postsOf(PostView::allOf(thread)); posts.next();)
        read.append(posts.post().read);
    EXPECT_EQ(read, (QList<bool>{true, false, true, false}));
}

TEST_F(LibraryTest, FailuresComeBackAsValuesOfTheirKind)
{
    // Neither the thread id nor category 77 exists, and a change that finds no row is reported as
    // a failure instead of passing as done.
    EXPECT_EQ(library->deleteThread(thread + 100).kind, StoreError::Kind::NotFound);
    EXPECT_EQ(library->renameCategory(77, QStringLiteral("x")).kind, StoreError::Kind::NotFound);
    EXPECT_EQ(library->deleteCategory(77).kind, StoreError::Kind::NotFound);
    ASSERT_TRUE(library->addCategory(QStringLiteral("收藏"), 0).ok());
    EXPECT_EQ(library->addCategory(QStringLiteral("收藏"), 0).kind, StoreError::Kind::Duplicate);
    // The refusal isn't about a missing parent: a later test adds a category under parent 2 before
    // that one exists. The kind of this failure is left open here.
    EXPECT_FALSE(library->addCategory(QStringLiteral("大"), 40000).ok());

    // A library its owner made read-only opens read-only and refuses writes
    // with its own kind, also for root.
    library.reset();
    // The library is closed first, so that the next open meets the new permissions.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    library = Library::open(path);
    ASSERT_TRUE(library);
    // Opening itself succeeds; the refusal comes with the writes, so the library can still be
    // read.
    EXPECT_TRUE(library->isReadOnly());
    EXPECT_EQ(library->replacePagePosts(thread, QStringLiteral("p1"), page({{QStringLiteral("甲"), 1}})).error.kind,
              StoreError::Kind::ReadOnly);
    EXPECT_EQ(library->deleteThread(thread).kind, StoreError::Kind::ReadOnly);
    EXPECT_EQ(library->addThread(QStringLiteral("新帖"), QStringLiteral("x"), QString()).error.kind,
              StoreError::Kind::ReadOnly);
    EXPECT_FALSE(library->properties().updatable);
}

TEST_F(LibraryTest, OpeningRefusesWhatIsNoLibraryWithAReason)
{
    const QString text = dir.path(QStringLiteral("notes.mdb"));
    // This file exists and has content, so it must be told apart from a missing one by what it
    // holds.
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are notes, not a library");
    file.close();
    struct Case { const char* name; QString path; StoreError::Kind kind; };
    const Case cases[] = {
        {"missing", dir.path(QStringLiteral("none.mdb")), StoreError::Kind::NotFound},
        {"a folder", dir.root(), StoreError::Kind::NotFound},
        {"not a database", text, StoreError::Kind::NotALibrary},
    };
    for (const Case& c : cases) {
        StoreError error;
        // A failed open returns null and fills in the error, with a kind for the caller to act on
        // and a message to show.
        EXPECT_FALSE(Library::open(c.path, &error)) << c.name;
        EXPECT_EQ(error.kind, c.kind) << c.name;
        EXPECT_FALSE(error.message.isEmpty()) << c.name;
    }
}

TEST_F(LibraryTest, ChangesAreAnnouncedForTheViewsThatShowThem)
{
    // The spies are set after SetUp, so the fixture's own thread isn't counted, and each spy sees
    // one signal.
    QSignalSpy added(library.get(), &Library::threadAdded);
    QSignalSpy stored(library.get(), &Library::postsStored);
    QSignalSpy deleted(library.get(), &Library::threadDeleted);
    const auto second = library->addThread(QStringLiteral("第二"), QStringLiteral("甲"), QString());
    ASSERT_TRUE(second.ok());
    ASSERT_TRUE(library->replacePagePosts(second.value.id, QStringLiteral("1"),
                                          page({{QStringLiteral("甲"), 9}})).ok());
    ASSERT_TRUE(library->deleteThread(second.value.id).ok());
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).at(0).value<ThreadRecord>().starter, QStringLiteral("甲"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).at(1).toInt(), 1);
    ASSERT_EQ(deleted.size(), 1);
    // The signal carries the thread's id, which is all that is left to go by once its row is
    // deleted.
    EXPECT_EQ(deleted.at(0).at(0).toInt(), second.value.id);
    // 甲 disappears from the starters together with his one thread.
    EXPECT_EQ(library->starters().value, (QStringList{QStringLiteral("楼主")}));
}

TEST_F(LibraryTest, StartersComeOnceEachInTheColumnsCaseBlindOrder)
{
    // As the forum writes names: Latin letters in either case, accented
    // letters (which the column's collation does not fold), digits, Chinese.
    const QStringList stored = {QStringLiteral("bob"),      QStringLiteral("煮酒论史"),
                                QStringLiteral("Bob"),      QStringLiteral("Zed"),
                                QString::fromUtf8("éric"),  QString::fromUtf8("Éric"),
                                QStringLiteral("alice"),    QStringLiteral("2008老王"),
                                QStringLiteral("煮酒论史"), QStringLiteral("BOB")};
    // The threads are stored in list order, which matters for the result: "bob" comes before "Bob"
    // and "BOB", so the one entry for the three takes that spelling. With the fixture's thread
    // there are 11 threads and 8 starters, as two spellings of bob and one repeat of 煮酒论史 fall
    // away.
    for (qsizetype i = 0; i < stored.size(); ++i)
        ASSERT_TRUE(library->addThread(QStringLiteral("帖子%1").arg(i), stored.at(i), QString()).ok());
    // Names differing only in ASCII case are one starter, named as first
    // stored; the fixture's own thread is by 楼主.
    EXPECT_EQ(library->starters().value,
              (QStringList{QStringLiteral("2008老王"), QStringLiteral("alice"), QStringLiteral("bob"),
                           QStringLiteral("Zed"), QString::fromUtf8("Éric"), QString::fromUtf8("éric"),
                           QStringLiteral("楼主"), QStringLiteral("煮酒论史")}));
}

TEST_F(LibraryTest, CategoriesAreAddedRenamedAndDeletedWithTheCategoriesWithin)
{
    ASSERT_TRUE(library->addCategory(QStringLiteral("Books"), 0).ok());
    // Names are compared without regard to ASCII case. The refused add uses up no id: Books is 1
    // and Music, added next, is 2.
    EXPECT_EQ(library->addCategory(QStringLiteral("books"), 0).kind, StoreError::Kind::Duplicate);
    ASSERT_TRUE(library->addCategory(QStringLiteral("Music"), 1).ok());
    EXPECT_TRUE(library->renameCategory(1, QStringLiteral("Novels")).ok());
    // Novels stands at the top and Music within it, so a name must be unique in the whole library,
    // not just under one parent.
    EXPECT_EQ(library->renameCategory(2, QStringLiteral("Novels")).kind, StoreError::Kind::Duplicate);
    Database& db = library->database();
    // Puts the table on one line as name:parent in id order, so that the refused add and rename
    // can be seen to have changed nothing.
    EXPECT_EQ(db.query(QStringLiteral("SELECT group_concat(CatName || ':' || Parent) FROM "
                                      "(SELECT * FROM Category ORDER BY ID)")).text(0),
              QStringLiteral("Novels:0,Music:1"));

    // Jazz gets id 3 and lies within Music, which makes a chain three deep: 1, then 2, then 3.
    // Films stays outside it.
    ASSERT_TRUE(library->addCategory(QStringLiteral("Jazz"), 2).ok());
    ASSERT_TRUE(library->addCategory(QStringLiteral("Films"), 0).ok());
    const QList<CategoryRecord> all = library->categories().value;
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.at(2).name, QStringLiteral("Jazz"));
    EXPECT_EQ(all.at(2).parent, 2);

    // A thread filed under Jazz, with a post, and one filed nowhere.
    const auto filed = library->addThread(QStringLiteral("filed"), QStringLiteral("a"), QString());
    ASSERT_TRUE(filed.ok());
    // Set before the first filing, so it also records what deleteCategory announces further down.
    QSignalSpy filings(library.get(), &Library::threadFiled);
    ASSERT_TRUE(library->fileThread(filed.value.id, 3).ok());
    // An unknown category and an unknown thread are both refused. Neither may send a signal, or
    // the count of two at the end would be wrong.
    EXPECT_EQ(library->fileThread(filed.value.id, 77).kind, StoreError::Kind::NotFound);
    EXPECT_EQ(library->fileThread(9999, 3).kind, StoreError::Kind::NotFound);
    ASSERT_EQ(library->threadsInCategory(3).value.size(), 1);
    EXPECT_EQ(library->threadsInCategory(3).value.at(0).title, QStringLiteral("filed"));
    ASSERT_TRUE(library->replacePagePosts(filed.value.id, QStringLiteral("1"), page({{QStringLiteral("a"), 1}})).ok());
    // A newly stored post counts as unread, so both numbers are 1.
    EXPECT_EQ(library->postCounts().value.value(filed.value.id).posts, 1);
    EXPECT_EQ(library->postCounts().value.value(filed.value.id).unread, 1);

    // Deleting Novels takes Music and Jazz within it, and no thread or post.
    ASSERT_TRUE(library->deleteCategory(1).ok());
    // The deletion follows the parents through every level: Jazz goes although it is not directly
    // within Novels.
    EXPECT_EQ(db.query(QStringLiteral("SELECT group_concat(CatName) FROM Category")).text(0), QStringLiteral("Films"));
    ASSERT_TRUE(library->thread(filed.value.id).value.has_value());
    EXPECT_TRUE(library->thread(thread).value.has_value());
    // The thread is moved to 0, which means filed nowhere, so it doesn't point at a category that
    // is gone.
    EXPECT_EQ(db.query(QStringLiteral("SELECT CatID FROM tblTopics WHERE ID = ?"), {filed.value.id}).integer(0), 0);
    EXPECT_EQ(db.query(QStringLiteral("SELECT count(*) FROM tblArticles")).integer(0), 1);
    // The library told who follows it where the thread went.
    ASSERT_EQ(filings.size(), 2);
    // Entry 0 is the filing under Jazz; entry 1 comes from deleting the category and names the
    // thread with category 0.
    EXPECT_EQ(filings.at(1).at(0).toInt(), filed.value.id);
    EXPECT_EQ(filings.at(1).at(1).toInt(), 0);
}

TEST_F(LibraryTest, CategoriesWhoseParentsRunInACircleAreDeletedAll)
{
    // A has id 1 and parent 2, B has id 2 and parent 1, so each lies within the other. A deletion
    // that followed parents without noticing the ones already met would never end.
    ASSERT_TRUE(library->addCategory(QStringLiteral("A"), 2).ok());
    ASSERT_TRUE(library->addCategory(QStringLiteral("B"), 1).ok());
    ASSERT_TRUE(library->deleteCategory(1).ok());
    EXPECT_TRUE(library->categories().value.isEmpty());
}

} // namespace

namespace {

// A list counts the posts of the threads it shows: a few one by one, many in
// one pass; either way each thread's counts are those of every thread's.
TEST_F(LibraryTest, PostCountsOfChosenThreadsAreTheirsAlone)
{
    Database& db = library->database();
    // The fixture's thread, without posts, comes first.
    QList<qint32> threads{thread};
    // One transaction round the several hundred inserts spares a commit for each of them, and it
    // must be committed before the counts are read.
    Transaction transaction(db);
    for (int t = 1; t < 230; ++t) {
        db.execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor) VALUES (?, ?)"),
                   {QStringLiteral("帖子%1").arg(t), QStringLiteral("楼主%1").arg(t % 7)});
        // The id is read before any post is inserted, because each insert replaces the last id.
        const qint32 topic = qint32(db.lastInsertId());
        threads.append(topic);
        // Thread t gets t % 5 posts, and those with an odd p are read. Thread 4, for example, has
        // posts 0 to 3, of which 1 and 3 are read, so it counts 4 posts and 2 unread.
        for (int p = 0; p < t % 5; ++p)
            db.execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, FRead) "
                                      "VALUES (?, 'x', ?, ?)"),
                       {QStringLiteral("作者：网友%1　回复日期：%2").arg(t).arg(p), topic, p % 2 == 1});
    }
    transaction.commit();
    const QHash<qint32, PostCounts> every = library->postCounts().value;
    // Threads without posts have no entry. Of the 229 added, the 45 whose number divides by 5 have
    // none, which leaves 184; the fixture's thread is missing as well.
    ASSERT_EQ(every.size(), 229 - 229 / 5);

    // The sizes go from a few threads to all 230, so that both ways of counting are used.
    for (const qsizetype chosen : {qsizetype(3), qsizetype(200), qsizetype(201), qsizetype(230)}) {
        // Adds the size to each failure message, as the same checks run for all four.
        SCOPED_TRACE(chosen);
        // From the first on: the thread without posts is asked for too.
        QList<qint32> ids;
        // Small choices take every second thread, so the skipped ones between them would show up
        // if they leaked into the result: for 3 these are indexes 0, 2 and 4. Steps of two reach
        // at most 115 of the 230 threads, so larger choices take them one after another.
        for (qsizetype i = 0; ids.size() < chosen && i < threads.size(); i += chosen > 115 ? 1 : 2)
            ids.append(threads.at(i));
        const StoreResult<QHash<qint32, PostCounts>> counts = library->postCounts(ids);
        ASSERT_TRUE(counts.ok());
        QHash<qint32, PostCounts> expected;
        // The expected counts are taken from the result for every thread, leaving out the chosen
        // threads that have no entry there.
        for (const qint32 id : std::as_const(ids))
            if (every.contains(id))
                expected.insert(id, every.value(id));
        // A thread without posts is left out even when it is asked for by id; it doesn't come back
        // with zero counts.
        EXPECT_FALSE(counts.value.contains(thread));
        // The sizes are compared first, since the loop below looks up expected threads and would
        // not notice extra ones.
        ASSERT_EQ(counts.value.size(), expected.size());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            EXPECT_EQ(counts.value.value(it.key()).posts, it.value().posts) << it.key();
            EXPECT_EQ(counts.value.value(it.key()).unread, it.value().unread) << it.key();
        }
    }
}

} // namespace
