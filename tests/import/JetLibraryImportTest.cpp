/*
 * Writes a small library in the old program's format to a temporary directory, imports it into a
 * second file and opens that file through Library to compare what arrived. Where a test needs a
 * library that already holds threads, it fills one first and lets it close before the import runs.
 * The counts in the import's result are checked along with the stored rows, so neither can drift
 * from the other. The failure tests compare the library's bytes from before and after, and the
 * last test covers the choice of the new file's name.
 */
#include "import/JetLibraryImport.h"
#include "jet/OldLibrary.h"

#include "store/Database.h"
#include "store/Library.h"

#include "NewLibrary.h"
#include "TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The thread's key comes out of this as "no05-128544": the board and the thread number, without
// the page number 1 at the end. Another page of the same thread therefore has the same key.
const QString kLaterAddress = QStringLiteral("http://bbs.tianya.cn/post-no05-128544-1.shtml");
// The earlier address form gives the key "free-998877", from the folder "free" and the file's
// name; the folder "1" between them is not part of it.
const QString kOldAddress = QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/998877.shtml");

// A file that cannot be opened gives a marker and not an empty array, so one that has vanished
// between two readings differs from its earlier bytes and is not mistaken for an empty file.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A small library of the old program: nested categories, a thread filed
// under one with a comment, a thread without a key in its address, posts
// by the starter and by others, read and unread.
OldLibrary smallOldLibrary()
{
    // The tests below rely on the exact numbers here: three categories, three threads and seven
    // posts, of which six belong to a thread.
    OldLibrary old;
    // Each entry is an id, a name and the parent's id, with 0 for the top level: 9 lies in 5, and
    // 5 lies in 3.
    old.categories = {{3, QStringLiteral("文学　天地"), 0},
                      {5, QStringLiteral("游记"), 3},
                      {9, QStringLiteral("西湖"), 5}};
    // Thread 11 is filed under category 9, the other two under none. Thread 12 has no comment at
    // all and thread 13 an empty one; its file address yields no key.
    old.threads = {
        {11, QStringLiteral("【原创】西湖　夜游记"), 9, QStringLiteral("朋友推荐的帖子😀"), QStringLiteral("楼主　甲"),
         kLaterAddress},
        {12, QStringLiteral("老帖子𠀀"), std::nullopt, std::nullopt, QStringLiteral("网友乙"), kOldAddress},
        {13, QStringLiteral("存在别处的帖子"), std::nullopt, QString(), QStringLiteral("网友丙"),
         QStringLiteral("file:///C:/tianya/saved.html")},
    };
    QString longBody;
    while (longBody.size() < 200000)
        longBody += QStringLiteral("　　那天夜里，湖上起了雾。𠀀😀<br>");
    // The repeated line is 21 UTF-16 units long, so 200000 units are 9523 whole lines and 17 units
    // more, which ends the text right after the 😀. With a line of another length the cut could
    // fall inside a surrogate pair and leave half a character.
    longBody.truncate(200000);
    // The fields are id, header, body, thread, page and read mark. Posts 103 and 104 set a body
    // without a value beside an empty one, post 102 has no read mark, and post 106 names thread
    // 99, which is not in the list, so it is the one orphan.
    old.posts = {
        {100, OldLibrary::header(QStringLiteral("楼主　甲"), 1, 1), QStringLiteral("<p>第一帖：西湖的夜</p>"), 11,
         QStringLiteral("1"), true},
        {101, OldLibrary::header(QStringLiteral("网友丙"), 1, 2), QStringLiteral("沙发"), 11, QStringLiteral("1"),
         false},
        {102, OldLibrary::header(QStringLiteral("楼主　甲"), 1, 3), longBody, 11, QStringLiteral("2"), std::nullopt},
        {103, OldLibrary::header(QStringLiteral("网友乙"), 2, 4), std::nullopt, 12, QStringLiteral("998877"), false},
        {104, OldLibrary::header(QStringLiteral("网友乙"), 2, 5), QString(), 12, QString(), true},
        {105, OldLibrary::header(QStringLiteral("网友丙"), 3, 6), QStringLiteral("别处的帖子"), 13, std::nullopt,
         false},
        {106, OldLibrary::header(QStringLiteral("网友丁"), 3, 7), QStringLiteral("不属于任何帖子"), 99,
         QStringLiteral("1"), false},
    };
    return old;
}

// What the tests compare of a stored post. The defaulted comparison covers all four fields, so
// EXPECT_EQ can take a whole row, and a field added here is compared without further work.
struct StoredPostRow
{
    QString header;
    QString body;
    QString pageId;
    bool read;
    bool operator==(const StoredPostRow&) const = default;
};

// Rows come in the cursor's own order and are not sorted here, because the tests check that order.
// The error is looked at after the loop, so that a reading which breaks off shows as an error and
// not just as too few rows.
QList<StoredPostRow> postsOf(Library& library, qint32 threadId)
{
    QList<StoredPostRow> rows;
    PostCursor cursor = library.postsOf(PostView::allOf(threadId));
    while (cursor.next())
        rows.append({cursor.post().header, cursor.post().bodyHtml, cursor.post().pageId, cursor.post().read});
    EXPECT_TRUE(cursor.error().ok()) << cursor.error().message.toStdString();
    return rows;
}

// Gives the first thread with this title, or nothing. Titles need not be unique in a library, so a
// test that stores two threads of one title has to find them by id instead.
std::optional<ThreadRecord> threadTitled(Library& library, const QString& title)
{
    for (const ThreadSummary& summary : library.threads().value)
        if (summary.thread.title == title)
            return summary.thread;
    return std::nullopt;
}

// GoogleTest makes a new fixture for each test, so both files start out absent and no test sees
// what another has imported.
class JetLibraryImportTest : public ::testing::Test
{
protected:
    QString oldPath() const { return dir.path(QStringLiteral("天涯帖子库.mdb")); }
    // A fixed path, not one asked of libraryNameBeside: that function avoids names already taken,
    // and a second import would then go to a new file instead of into the first one.
    QString libraryPath() const { return dir.path(QStringLiteral("天涯帖子库 (Velmora).mdb")); }

    // This can return null, as EXPECT_TRUE records the failure without ending the test. Callers
    // therefore assert the pointer before they use it.
    std::unique_ptr<Library> openLibrary()
    {
        StoreError error;
        std::unique_ptr<Library> library = Library::open(libraryPath(), &error);
        EXPECT_TRUE(library) << error.message.toStdString();
        return library;
    }

    TempDir dir;
};

TEST_F(JetLibraryImportTest, EveryCategoryThreadAndPostComesOver)
{
    const OldLibrary old = smallOldLibrary();
    ASSERT_TRUE(old.write(oldPath()));
    // No file stands at the library's path yet, so the import has to create it.
    const JetImportResult result = JetLibraryImport::intoFile(oldPath(), libraryPath());
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.counts.categoriesAdded, 3);
    EXPECT_EQ(result.counts.threadsAdded, 3);
    // Seven posts were written. The one under thread 99 is counted as an orphan and is not stored,
    // which leaves six.
    EXPECT_EQ(result.counts.postsAdded, 6);
    EXPECT_EQ(result.orphanPosts, 1);
    EXPECT_TRUE(result.message.contains(QStringLiteral("6 条回复"))) << result.message.toStdString();

    const auto library = openLibrary();
    ASSERT_TRUE(library);
    // Categories keep their names and their nesting.
    QMap<QString, QString> parentOf;
    // Categories are compared by name, so the test does not depend on the ids they get in the new
    // file. The LEFT JOIN keeps the top category, which has no parent row; its null parent name
    // goes into the map as an empty string.
    Query categories = library->database().query(QStringLiteral(
        "SELECT c.CatName, p.CatName FROM Category c LEFT JOIN Category p ON p.ID = c.Parent ORDER BY c.ID"));
    for (; !categories.eof(); categories.next())
        parentOf.insert(categories.text(0), categories.isNull(1) ? QString() : categories.text(1));
    EXPECT_EQ(parentOf, (QMap<QString, QString>{{QStringLiteral("文学　天地"), QString()},
                                                 {QStringLiteral("游记"), QStringLiteral("文学　天地")},
                                                 {QStringLiteral("西湖"), QStringLiteral("游记")}}));

    const auto filed = threadTitled(*library, QStringLiteral("【原创】西湖　夜游记"));
    ASSERT_TRUE(filed);
    EXPECT_EQ(filed->starter, QStringLiteral("楼主　甲"));
    EXPECT_EQ(filed->address, kLaterAddress);
    EXPECT_EQ(filed->key, QStringLiteral("no05-128544"));
    // The inner join gives a row only if the thread's CatID points at a stored category, so the
    // assertion below also catches an old id copied over without being matched to the new
    // category.
    const Query fields = library->database().query(
        QStringLiteral("SELECT c.CatName, t.FComment FROM tblTopics t JOIN Category c ON c.ID = t.CatID WHERE t.ID = ?"),
        {filed->id});
    ASSERT_FALSE(fields.eof());
    EXPECT_EQ(fields.text(0), QStringLiteral("西湖"));
    EXPECT_EQ(fields.text(1), QStringLiteral("朋友推荐的帖子😀"));

    const QList<StoredPostRow> posts = postsOf(*library, filed->id);
    ASSERT_EQ(posts.size(), 3);
    EXPECT_EQ(posts[0], (StoredPostRow{*old.posts[0].header, *old.posts[0].body, QStringLiteral("1"), true}));
    EXPECT_EQ(posts[1], (StoredPostRow{*old.posts[1].header, *old.posts[1].body, QStringLiteral("1"), false}));
    EXPECT_EQ(posts[2].body.size(), 200000);
    EXPECT_EQ(posts[2].body, *old.posts[2].body) << "a long body with characters beyond the basic plane";
    EXPECT_FALSE(posts[2].read) << "a Yes/No without a value is No";

    const auto keyless = threadTitled(*library, QStringLiteral("存在别处的帖子"));
    ASSERT_TRUE(keyless);
    EXPECT_TRUE(keyless->key.isEmpty());
    EXPECT_TRUE(library->database().query(QStringLiteral("SELECT FComment FROM tblTopics WHERE ID = ?"), {keyless->id})
                    .isNull(0))
        << "an empty comment is kept as none";
    const auto old12 = threadTitled(*library, QStringLiteral("老帖子𠀀"));
    ASSERT_TRUE(old12);
    EXPECT_EQ(old12->key, QStringLiteral("free-998877"));
    const QList<StoredPostRow> oldPosts = postsOf(*library, old12->id);
    ASSERT_EQ(oldPosts.size(), 2);
    // Post 103 had no body and post 104 an empty one. Through the cursor the two look alike, as
    // empty text.
    EXPECT_TRUE(oldPosts[0].body.isEmpty());
    EXPECT_TRUE(oldPosts[1].body.isEmpty());
    EXPECT_TRUE(oldPosts[1].pageId.isEmpty());
    EXPECT_TRUE(oldPosts[1].read);
}

TEST_F(JetLibraryImportTest, TheStartersViewAndSearchWorkOnImportedThreads)
{
    ASSERT_TRUE(smallOldLibrary().write(oldPath()));
    ASSERT_TRUE(JetLibraryImport::intoFile(oldPath(), libraryPath()).ok());
    const auto library = openLibrary();
    ASSERT_TRUE(library);
    const auto thread = threadTitled(*library, QStringLiteral("【原创】西湖　夜游记"));
    ASSERT_TRUE(thread);
    QStringList headers;
    // Thread 11 has three posts, the second by another writer, so the starter's view has to give
    // the first and the third, in that order.
    PostCursor starter = library->postsOf(PostView::starterOf(thread->id));
    while (starter.next())
        headers.append(starter.post().header);
    EXPECT_EQ(headers, (QStringList{OldLibrary::header(QStringLiteral("楼主　甲"), 1, 1),
                                    OldLibrary::header(QStringLiteral("楼主　甲"), 1, 3)}));

    SearchRequest request;
    // This text is in the body of post 100 and not in its thread's title, so the hit shows that
    // imported bodies are searched.
    request.text = QStringLiteral("西湖的夜");
    const StoreResult<SearchResults> found = library->search(request);
    ASSERT_TRUE(found.ok()) << found.error.message.toStdString();
    ASSERT_EQ(found.value.hits.size(), 1);
    EXPECT_EQ(found.value.hits[0].threadId, thread->id);
    // Here the text is in the title of thread 13 and also in the body of its one post, and still a
    // single hit is expected.
    request.text = QStringLiteral("别处的帖子");
    EXPECT_EQ(library->search(request).value.hits.size(), 1);
}

TEST_F(JetLibraryImportTest, ASecondImportAddsNothingAndTheOldFileIsNeverWritten)
{
    ASSERT_TRUE(smallOldLibrary().write(oldPath()));
    const QByteArray before = bytesOf(oldPath());
    // Taken before the permissions change below, which is no change of content and leaves the
    // modification time alone.
    const QDateTime modified = QFileInfo(oldPath()).lastModified();
    // With no write permission on the old file, an import that opens it for writing fails here at
    // once, under an ordinary user account, even if it would have written nothing.
    ASSERT_TRUE(QFile::setPermissions(oldPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(JetLibraryImport::intoFile(oldPath(), libraryPath()).ok());
    const JetImportResult again = JetLibraryImport::intoFile(oldPath(), libraryPath());
    ASSERT_TRUE(again.ok()) << again.message.toStdString();
    EXPECT_EQ(again.counts.threadsAdded, 0);
    // All three count as merged, the one without a key included, so a thread must be recognised by
    // more than its key.
    EXPECT_EQ(again.counts.threadsMerged, 3);
    EXPECT_EQ(again.counts.categoriesAdded, 0);
    EXPECT_EQ(again.counts.postsAdded, 0);
    EXPECT_EQ(again.counts.postsKnown, 6);
    const auto library = openLibrary();
    ASSERT_TRUE(library);
    // Counted in the tables themselves, so duplicates cannot hide behind correct numbers in the
    // result.
    EXPECT_EQ(library->database().query(QStringLiteral("SELECT count(*) FROM tblArticles")).integer(0), 6);
    EXPECT_EQ(library->database().query(QStringLiteral("SELECT count(*) FROM tblTopics")).integer(0), 3);
    EXPECT_EQ(library->database().query(QStringLiteral("SELECT count(*) FROM Category")).integer(0), 3);
    EXPECT_EQ(bytesOf(oldPath()), before);
    EXPECT_EQ(QFileInfo(oldPath()).lastModified(), modified);
}

TEST_F(JetLibraryImportTest, AThreadDownloadedHalfwayIsCompleted)
{
    OldLibrary old;
    old.threads = {{1, QStringLiteral("下载了一半的帖子"), std::nullopt, std::nullopt, QStringLiteral("楼主"),
                    kLaterAddress}};
    // Ten posts on two pages: i / 5 + 1 puts posts 0 to 4 on page 1 and 5 to 9 on page 2. Those of
    // the first page are the ones already read.
    for (int i = 0; i < 10; ++i)
        old.posts.append({i + 1, OldLibrary::header(i % 3 ? QStringLiteral("网友") : QStringLiteral("楼主"), 1, i),
                          QStringLiteral("第 %1 楼").arg(i + 1), 1, QString::number(i / 5 + 1), i < 5});
    ASSERT_TRUE(old.write(oldPath()));
    // Declared outside the block because the id is needed after the import, while the library
    // opened inside must be closed before it.
    qint32 threadId = 0;
    {
        // The download stored the first page (under the later site's
        // address form, and its own copy of the first post's body).
        const auto library = newLibrary(libraryPath());
        ASSERT_TRUE(library);
        // The folder and the page number differ from kLaterAddress, but the key is no05-128544 in
        // both, which is what makes the import join the two threads.
        const auto thread = library->addThread(QStringLiteral("下载了一半的帖子"), QStringLiteral("楼主"),
                                               QStringLiteral("http://bbs.tianya.cn/m/post-no05-128544-2.shtml"));
        ASSERT_TRUE(thread.ok());
        threadId = thread.value.id;
        QList<PagePost> page;
        // The headers are the old file's own, and one body differs. All five must still count as
        // known below, so a changed body does not make a stored post a new one.
        for (int i = 0; i < 5; ++i)
            page.append({*old.posts[i].header, i == 0 ? QStringLiteral("下载时的正文") : *old.posts[i].body});
        ASSERT_TRUE(library->replacePagePosts(threadId, QStringLiteral("1"), page).ok());
    }
    const JetImportResult result = JetLibraryImport::intoFile(oldPath(), libraryPath());
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.counts.threadsAdded, 0);
    EXPECT_EQ(result.counts.threadsMerged, 1);
    EXPECT_EQ(result.counts.postsAdded, 5);
    EXPECT_EQ(result.counts.postsKnown, 5);
    const auto library = openLibrary();
    ASSERT_TRUE(library);
    EXPECT_EQ(library->threads().value.size(), 1);
    const QList<StoredPostRow> posts = postsOf(*library, threadId);
    ASSERT_EQ(posts.size(), 10);
    EXPECT_EQ(posts[0].body, QStringLiteral("下载时的正文")) << "a post the library has stays as it is";
    // Five posts were there and five were added after them, so this also shows that the added ones
    // follow the stored ones and do not come before or among them.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(posts[i].header, *old.posts[i].header) << "in the thread's order";
    EXPECT_EQ(posts[9].pageId, QStringLiteral("2"));
}

// Title and starter decide only where the stored thread has no key. The first old thread meets
// such a one, joins it and gives it its key; the second meets a thread with a key of its own and
// is added as another thread despite the equal title.
TEST_F(JetLibraryImportTest, AThreadKeptWithoutAKeyIsFoundByItsTitleAndTakesTheKey)
{
    OldLibrary old;
    old.threads = {{1, QStringLiteral("同名的帖子"), std::nullopt, std::nullopt, QStringLiteral("楼主"), kLaterAddress},
                   {2, QStringLiteral("另一个帖子"), std::nullopt, std::nullopt, QStringLiteral("楼主"), kOldAddress}};
    old.posts = {{1, OldLibrary::header(QStringLiteral("楼主"), 1, 1), QStringLiteral("一"), 1, QStringLiteral("1"), false},
                 {2, OldLibrary::header(QStringLiteral("楼主"), 1, 2), QStringLiteral("二"), 2, QStringLiteral("1"), false}};
    ASSERT_TRUE(old.write(oldPath()));
    qint32 keyless = 0;
    {
        const auto library = newLibrary(libraryPath());
        ASSERT_TRUE(library);
        // A copy of the forum's pages kept elsewhere names no key; another
        // thread has the second old thread's title but a key of its own.
        const auto saved = library->addThread(QStringLiteral("同名的帖子"), QStringLiteral("楼主"),
                                              QStringLiteral("file:///home/reader/saved/1.html"));
        ASSERT_TRUE(saved.ok());
        keyless = saved.value.id;
        // This address has the key free-5, while the old thread of the same title has free-998877.
        ASSERT_TRUE(library->addThread(QStringLiteral("另一个帖子"), QStringLiteral("楼主"),
                                       QStringLiteral("http://bbs.tianya.cn/post-free-5-1.shtml"))
                        .ok());
    }
    const JetImportResult result = JetLibraryImport::intoFile(oldPath(), libraryPath());
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.counts.threadsMerged, 1);
    EXPECT_EQ(result.counts.threadsAdded, 1);
    const auto library = openLibrary();
    ASSERT_TRUE(library);
    // Looked up by the id noted before the import: the thread has to stay the same row and gain
    // the key, not be replaced by a new one.
    const auto thread = library->thread(keyless);
    ASSERT_TRUE(thread.ok() && thread.value);
    EXPECT_EQ(thread.value->key, QStringLiteral("no05-128544"));
    EXPECT_EQ(postsOf(*library, keyless).size(), 1);
    // The two threads stored beforehand and the one added.
    EXPECT_EQ(library->threads().value.size(), 3);
}

TEST_F(JetLibraryImportTest, FiveThousandPostsComeOverInTheirOrder)
{
    OldLibrary old;
    for (int t = 0; t < 5; ++t)
        old.threads.append({t + 1, QStringLiteral("长帖 %1").arg(t), std::nullopt, std::nullopt, QStringLiteral("楼主"),
                             QStringLiteral("http://bbs.tianya.cn/post-free-%1-1.shtml").arg(1000 + t)});
    // Posts are dealt out to the five threads in turn, i % 5 + 1, so neighbours in the old table
    // belong to different threads and each thread gets 1000. The number i is in the header and the
    // body, so a post can be traced back to its place.
    for (int i = 0; i < 5000; ++i)
        old.posts.append({i + 1, OldLibrary::header(QStringLiteral("网友%1").arg(i % 17), i % 28 + 1, i) + QString::number(i),
                          QStringLiteral("<p>第 %1 楼　内容</p>").arg(i), i % 5 + 1, QString::number(i / 100 + 1),
                          i % 2 == 0});
    ASSERT_TRUE(old.write(oldPath()));
    const JetImportResult result = JetLibraryImport::intoFile(oldPath(), libraryPath());
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.counts.postsAdded, 5000);
    const auto library = openLibrary();
    ASSERT_TRUE(library);
    const auto thread = threadTitled(*library, QStringLiteral("长帖 3"));
    ASSERT_TRUE(thread);
    const QList<StoredPostRow> posts = postsOf(*library, thread->id);
    ASSERT_EQ(posts.size(), 1000);
    for (int k = 0; k < posts.size(); ++k) {
        // "长帖 3" has the id 4 and so holds the posts with i % 5 == 3: its first is 3, its second 8
        // and its last, at k = 999, is 4998.
        const int i = k * 5 + 3;
        // ASSERT_EQ ends the test at the first post out of place; one shift would otherwise be
        // reported for a thousand rows.
        ASSERT_EQ(posts[k].body, QStringLiteral("<p>第 %1 楼　内容</p>").arg(i));
        ASSERT_EQ(posts[k].read, i % 2 == 0);
    }
}

TEST_F(JetLibraryImportTest, AFailedImportLeavesTheLibraryAsItWas)
{
    OldLibrary old = smallOldLibrary();
    QByteArray bytes = old.bytes();
    // The last long-value page (the end of the long body) is damaged.
    qsizetype last = -1;
    // The file is made of pages of 4096 bytes, and a long-value page has the mark LVAL at its
    // fifth byte. The loop runs on after a match so that the last such page is the one found.
    for (qsizetype at = 0; at < bytes.size(); at += 4096)
        if (bytes.mid(at + 4, 4) == "LVAL")
            last = at;
    // Without a match, last would still be -1 and the write below would fall outside the array.
    ASSERT_GE(last, 0);
    // The first byte changes and the LVAL mark stays, so the page still looks like a long-value
    // page to anything that checks the mark alone.
    bytes[last] = 4;
    {
        QFile file(oldPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    {
        const auto library = newLibrary(libraryPath());
        ASSERT_TRUE(library);
        // The address is that of old thread 12, so an import that got as far as the threads would
        // have merged into this one and changed the file.
        ASSERT_TRUE(library->addThread(QStringLiteral("已有的帖子"), QStringLiteral("甲"), kOldAddress).ok());
    }
    // Read after the block has closed the library, so that the bytes are those of a file at rest.
    const QByteArray before = bytesOf(libraryPath());
    const JetImportResult result = JetLibraryImport::intoFile(oldPath(), libraryPath());
    EXPECT_EQ(result.kind, JetImportResult::Kind::Refused);
    EXPECT_EQ(result.refusal.kind, JetRefusal::Kind::Damaged);
    EXPECT_TRUE(result.message.contains(QStringLiteral("天涯帖子库.mdb"))) << result.message.toStdString();
    // Stricter than comparing rows: even an import that takes its changes back must leave no trace
    // in the file.
    EXPECT_EQ(bytesOf(libraryPath()), before);
    const auto library = openLibrary();
    ASSERT_TRUE(library);
    EXPECT_EQ(library->threads().value.size(), 1);
}

TEST_F(JetLibraryImportTest, ALibraryThatMayNotBeWrittenIsLeftAsItIsAndSaysWhy)
{
    ASSERT_TRUE(smallOldLibrary().write(oldPath()));
    ASSERT_FALSE(newLibraryFile(libraryPath()).isEmpty());
    ASSERT_TRUE(QFile::setPermissions(libraryPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = bytesOf(libraryPath());
    const JetImportResult result = JetLibraryImport::intoFile(oldPath(), libraryPath());
    // StoreFailed puts the cause with the library being written to, where Refused, in the test
    // above, puts it with the old file.
    EXPECT_EQ(result.kind, JetImportResult::Kind::StoreFailed);
    EXPECT_EQ(result.storeError.kind, StoreError::Kind::ReadOnly);
    EXPECT_TRUE(result.message.contains(QStringLiteral("只读"))) << result.message.toStdString();
    EXPECT_EQ(bytesOf(libraryPath()), before);
    EXPECT_TRUE(QFile::exists(libraryPath()));
}

TEST(JetLibraryImportNames, TheNewLibraryIsNamedBesideTheOldFileAndReplacesNothing)
{
    TempDir dir;
    const QString old = dir.path(QStringLiteral("天涯帖子库.mdb"));
    EXPECT_EQ(JetLibraryImport::libraryNameBeside(old), dir.path(QStringLiteral("天涯帖子库 (Velmora).mdb")));
    // Opening for writing creates the file, and that is enough: an empty file takes the name just
    // as a real library would.
    QFile taken(dir.path(QStringLiteral("天涯帖子库 (Velmora).mdb")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    EXPECT_EQ(JetLibraryImport::libraryNameBeside(old), dir.path(QStringLiteral("天涯帖子库 (Velmora 2).mdb")));
}

} // namespace
