// Threads known by their board and id: kept apart whatever their titles,
// and the keys of a library kept before they were known.
#include "LibraryFixture.h"

#include "store/Schema.h"
#include "support/FirstSchemaLibrary.h"
#include "support/PageLimit.h"

#include <QFile>

namespace {

// Both values are put in by one arg() call, so a percent sign in the board is not expanded again.
// Board free and id 100 give post-free-100-1.shtml, whose last number is the page.
QString laterAddress(const QString& board, const QString& id)
{
    return QStringLiteral("http://bbs.tianya.cn/post-%1-%2-1.shtml").arg(board, id);
}

using ThreadKeyTest = LibraryFixture;

TEST_F(ThreadKeyTest, ThreadsOfOneTitleAreKeptApartByTheirKeys)
{
    const QString title = QStringLiteral("求助");
    // Failures are reported with EXPECT because the lambda returns a record, which ASSERT does not
    // allow.
    const auto add = [&](const QString& starter, const QString& address,
                         std::optional<ThreadKey> key) {
        const StoreResult<ThreadRecord> added = library->addThread(title, starter, address, key);
        EXPECT_TRUE(added.ok()) << added.error.message.toStdString();
        return added.value;
    };
    const ThreadRecord free100 = add(QStringLiteral("甲"), laterAddress(QStringLiteral("free"), QStringLiteral("100")),
                                     ThreadKey{QStringLiteral("free"), QStringLiteral("100")});
    const ThreadRecord no05 = add(QStringLiteral("乙"), laterAddress(QStringLiteral("no05"), QStringLiteral("100")),
                                  ThreadKey{QStringLiteral("no05"), QStringLiteral("100")});
    const ThreadRecord saved = add(QStringLiteral("丙"), QStringLiteral("file:///home/u/求助.html"), std::nullopt);
    // Another copy of the first thread, kept after it.
    const ThreadRecord again = add(QStringLiteral("甲"), laterAddress(QStringLiteral("free"), QStringLiteral("100")),
                                   ThreadKey{QStringLiteral("free"), QStringLiteral("100")});
    EXPECT_EQ(free100.key, QStringLiteral("free-100"));
    EXPECT_EQ(no05.key, QStringLiteral("no05-100"));
    EXPECT_TRUE(saved.key.isEmpty());
    // Two threads may share one key. The copy gets a higher id, and the first case below expects
    // the lookup to return the older of the two.
    EXPECT_GT(again.id, free100.id);

    // The id 10 is the beginning of 100 and must still find nothing: a key is matched whole, board
    // and id together.
    const struct
    {
        const char* name;
        ThreadKey key;
        qint32 found; // 0: none
    } cases[] = {
        {"a board and id", {QStringLiteral("free"), QStringLiteral("100")}, free100.id},
        {"the same id in another board", {QStringLiteral("no05"), QStringLiteral("100")}, no05.id},
        {"an id no thread has", {QStringLiteral("free"), QStringLiteral("10")}, 0},
        {"a board no thread is in", {QStringLiteral("house"), QStringLiteral("100")}, 0},
    };
    for (const auto& c : cases) {
        const StoreResult<std::optional<ThreadRecord>> found = library->findThreadByKey(c.key);
        ASSERT_TRUE(found.ok()) << c.name;
        // A missing thread becomes 0, so one comparison serves both outcomes.
        EXPECT_EQ(found.value ? found.value->id : 0, c.found) << c.name;
    }
    // A title names the first thread of that title among those kept
    // without a key; one known by its key is another thread.
    EXPECT_EQ(library->findThread(title).value.value_or(ThreadRecord{}).id, saved.id);

    const StoreResult<QList<ThreadSummary>> listed = library->threads();
    ASSERT_TRUE(listed.ok());
    QStringList keys;
    for (const ThreadSummary& summary : listed.value)
        keys.append(summary.thread.title + u':' + summary.thread.key);
    // Listed in the order they were added, with the key shared by the first and the last thread
    // appearing twice.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("求助:free-100"), QStringLiteral("求助:no05-100"),
                                 QStringLiteral("求助:"), QStringLiteral("求助:free-100")}));
    EXPECT_EQ(library->thread(no05.id).value.value_or(ThreadRecord{}).key, QStringLiteral("no05-100"));
    EXPECT_EQ(library->threadsOf(QStringLiteral("乙")).value.value(0).key, QStringLiteral("no05-100"));

    // Given its key, the thread kept without one is found by it, no longer
    // by its title.
    ASSERT_TRUE(library->giveKey(saved.id, {QStringLiteral("free"), QStringLiteral("200")}).ok());
    EXPECT_FALSE(library->findThread(title).value.has_value());
    EXPECT_EQ(library->findThreadByKey({QStringLiteral("free"), QStringLiteral("200")})
                  .value.value_or(ThreadRecord{})
                  .id,
              saved.id);
}

TEST_F(ThreadKeyTest, AKeyTheFieldCannotHoldIsKeptAsNone)
{
    // The field holds 50 characters, the dash included: 31 + 1 + 18 = 50 is stored, 32 + 1 + 18 =
    // 51 is not. A key that does not fit is dropped whole, never shortened, since a shortened one
    // could name another thread.
    const struct
    {
        const char* name;
        ThreadKey key;
        const char* stored;
    } cases[] = {
        {"as long as the field", {QString(31, u'b'), QString(18, u'9')},
         "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb-999999999999999999"},
        {"one longer than the field", {QString(32, u'b'), QString(18, u'9')}, ""},
        {"not a key", {QStringLiteral("fr ee"), QStringLiteral("12")}, ""},
        {"no board", {QString(), QStringLiteral("12")}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StoreResult<ThreadRecord> added =
            library->addThread(QStringLiteral("长"), QStringLiteral("甲"), QString(), c.key);
        // An unusable key does not make the call fail; the thread is added and has an empty key.
        ASSERT_TRUE(added.ok()) << added.error.message.toStdString();
        EXPECT_EQ(added.value.key, QString::fromUtf8(c.stored));
        const auto found = library->findThreadByKey(c.key);
        ASSERT_TRUE(found.ok());
        // The lookup answers "none" for a key that was not stored, and does not report an error
        // for it.
        EXPECT_EQ(found.value.has_value(), *c.stored != '\0');
    }
}

TEST_F(ThreadKeyTest, ABackupKeepsTheKeysAndTheFloors)
{
    const auto added = library->addThread(QStringLiteral("楼"), QStringLiteral("甲"),
                                          laterAddress(QStringLiteral("free"), QStringLiteral("5")),
                                          ThreadKey{QStringLiteral("free"), QStringLiteral("5")});
    ASSERT_TRUE(added.ok());
    // Floor 0 and no floor are different values, so the posts hold one of each beside an ordinary
    // 12. A copy that turned a missing floor into 0 would be caught at the end of the test.
    ASSERT_EQ(library->replacePagePosts(added.value.id, QStringLiteral("1"),
                                        {{QStringLiteral("作者：甲　回复日期：2012-1-1"), QStringLiteral("<p>a</p>"), 0},
                                         {QStringLiteral("作者：乙　回复日期：2012-1-2"), QStringLiteral("<p>b</p>"),
                                          std::nullopt},
                                         {QStringLiteral("作者：丙　回复日期：2012-1-3"), QStringLiteral("<p>c</p>"), 12}})
                  .value,
              3);
    const QString backup = dir.path(QStringLiteral("backup.mdb"));
    ASSERT_TRUE(library->compactInto(backup).ok());
    const std::unique_ptr<Library> copy = Library::open(backup);
    ASSERT_TRUE(copy);
    // The thread keeps its id in the copy, which the cursor below relies on when it asks for the
    // posts by the old id.
    EXPECT_EQ(copy->findThreadByKey({QStringLiteral("free"), QStringLiteral("5")}).value.value_or(ThreadRecord{}).id,
              added.value.id);
    QList<std::optional<int>> floors;
    for (PostCursor posts = copy->postsOf(PostView::allOf(added.value.id)); posts.next();)
        floors.append(posts.post().floor);
    EXPECT_EQ(floors, (QList<std::optional<int>>{0, std::nullopt, 12}));
}

// A library as schema 5 kept it, filled by the build of that time: titles
// and headers each once, threads of every address form.
class ThreadKeyUpgradeTest : public LibraryFixture
{
protected:
    // The address is a QVariant so that a thread can have none at all, which is not the same as an
    // empty text.
    struct Address
    {
        const char* name;
        QVariant address;
        const char* key; // the key the upgrade gives; "" for none
    };

    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The file is rebuilt and filled through sqlite3 and a plain Database. Opening it as a
        // Library would upgrade it before the test begins.
        library.reset();
        sqlite3(path, fifthSchemaSql());
        ASSERT_EQ(sqlite3(path, QStringLiteral("PRAGMA user_version")), QStringLiteral("5"));
        const std::unique_ptr<Database> old = Database::open(path, false);
        // One transaction for all rows. It is declared after the connection and so is destroyed
        // before it.
        Transaction unit(*old);
        old->execute(QStringLiteral("INSERT INTO Category (CatName, Parent) VALUES ('游记', 0)"));
        // These rows go in first, so the entry at index i gets thread id i + 1. The tests count on
        // this, for example when they ask for thread 4 as "later layout"; new entries belong at
        // the end of the list.
        for (const Address& a : addresses()) {
            old->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl, CatID) VALUES (?, ?, ?, 1)"),
                         {QStringLiteral("帖子：") + QString::fromUtf8(a.name), QStringLiteral("楼主"), a.address});
        }
        // Enough threads that their keys fill more than a page or two.
        for (int i = 0; i < kMoreThreads; ++i)
            old->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl) VALUES (?, '网友', ?)"),
                         {QStringLiteral("又一个帖子 %1").arg(i), laterAddress(QStringLiteral("free"), QString::number(5000 + i))});
        // Spreads 40 posts evenly over threads 1 to 5. Thread 1 gets those where i divides by 5,
        // that is 5, 10 and so on to 40, which makes the 8 posts the tests expect.
        old->execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
            "INSERT INTO tblArticles (TopicID, FPostTitle, FPostContent, FPosturl, FRead) "
            "SELECT 1 + i % 5, '作者：网友' || i || '　回复日期：2010-5-1', '<p>第' || i || '楼</p>', "
            "'1', i % 2 FROM n;"));
        unit.commit();
    }

    // The key is the board and the thread's number. The folder or page number beside them does not
    // enter it, so page 3 of house 4455 still gives house-4455, and an archived address gives the
    // key of the address inside it. The last entry makes a key of 51 characters, one more than the
    // field holds, and therefore gets none.
    static QList<Address> addresses()
    {
        return {
            {"old layout", QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/1234567.shtml"),
             "free-1234567"},
            {"old technical board", QStringLiteral("http://www.tianya.cn/techforum/content/16/1/627945.shtml"),
             "16-627945"},
            {"old layout from the cache",
             QStringLiteral("http://cache.tianya.cn/publicforum/content/worldlook/1/223829.shtml"), "worldlook-223829"},
            {"later layout", QStringLiteral("http://bbs.tianya.cn/post-no05-88-1.shtml"), "no05-88"},
            {"later layout, a later page", QStringLiteral("https://bbs.tianya.cn/post-house-4455-3.shtml"),
             "house-4455"},
            {"mobile layout", QStringLiteral("http://bbs.tianya.cn/m/post-333-71-1.shtml"), "333-71"},
            {"a capture in the archive",
             QStringLiteral("http://web.archive.org/web/2015id_/http://bbs.tianya.cn/post-free-99-2.shtml"), "free-99"},
            {"an address of no thread", QStringLiteral("http://www.tianya.cn/a/1.shtml"), ""},
            {"a saved page", QStringLiteral("file:///home/u/保存的帖子.html"), ""},
            {"no address", QVariant(), ""},
            {"a key longer than its field",
             laterAddress(QString(32, u'b'), QString(18, u'9')), ""},
        };
    }

    // Every row of the tables schema 5 had, in its columns.
    QString oldRows()
    {
        // Columns are named one by one so that a column added by the upgrade does not change the
        // result. The letter in front tells rows of the three tables apart.
        return sqlite3(path, QStringLiteral(
                                 "SELECT 'c', ID, CatName, Parent FROM Category;"
                                 "SELECT 't', ID, FTitle, CatID, FComment, FAuthor, Furl FROM tblTopics ORDER BY ID;"
                                 "SELECT 'a', ID, FPostTitle, FPostContent, TopicID, FPosturl, FRead FROM "
                                 "tblArticles ORDER BY ID;"));
    }

    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static constexpr int kMoreThreads = 400;
};

TEST_F(ThreadKeyUpgradeTest, AnOldLibraryIsUpgradedInPlaceKeepingEveryRowAndGettingKeysFromAddresses)
{
    const QString before = oldRows();
    reopen();
    EXPECT_FALSE(library->isReadOnly());
    EXPECT_TRUE(library->upgradeFailure().ok());
    EXPECT_EQ(db().userVersion(), Schema::kVersion);
    // Closed again so that the file is read from outside, as it was before the upgrade.
    library.reset();
    EXPECT_EQ(oldRows(), before);
    // Schema 5 had no floors, so the upgrade has to leave them unknown and not fill in a number.
    EXPECT_EQ(sqlite3(path, QStringLiteral("SELECT count(*) FROM tblArticles WHERE Floor IS NOT NULL")),
              QStringLiteral("0"));
    reopen();

    const QList<Address> cases = addresses();
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).name);
        const qint32 id = qint32(i + 1);
        const auto thread = library->thread(id);
        ASSERT_TRUE(thread.ok() && thread.value);
        EXPECT_EQ(thread.value->key, QString::fromUtf8(cases.at(i).key));
        // Threads without a key are left out of the lookup. For the others the key must lead back
        // to the same thread, which tests the search by key as well as the stored text.
        if (const std::optional<ThreadKey> key = ThreadKey::fromText(thread.value->key)) {
            EXPECT_EQ(library->findThreadByKey(*key).value.value_or(ThreadRecord{}).id, id);
        }
    }
    // The last thread written: key free-5399, id 11 + 400 = 411. Finding it shows that the keys
    // were filled in to the end of the table.
    EXPECT_EQ(library->findThreadByKey({QStringLiteral("free"), QString::number(5000 + kMoreThreads - 1)})
                  .value.value_or(ThreadRecord{})
                  .id,
              qint32(cases.size() + kMoreThreads));

    // A second thread of a title the library holds is kept, and the posts of
    // the first thread's headers are its own.
    const QString title = QStringLiteral("帖子：old layout");
    const auto second = library->addThread(title, QStringLiteral("另一人"),
                                           laterAddress(QStringLiteral("travel"), QStringLiteral("1")),
                                           ThreadKey{QStringLiteral("travel"), QStringLiteral("1")});
    ASSERT_TRUE(second.ok()) << second.error.message.toStdString();
    EXPECT_EQ(library->findThreadByKey({QStringLiteral("travel"), QStringLiteral("1")})
                  .value.value_or(ThreadRecord{})
                  .id,
              second.value.id);
    PostCursor first = library->postsOf(PostView::allOf(1));
    // The posts are read into a list first, so the cursor has finished before the write begins.
    QList<PagePost> copied;
    while (first.next())
        copied.append({first.post().header, first.post().bodyHtml, std::nullopt});
    ASSERT_EQ(copied.size(), 8);
    // All 8 must be stored anew for the second thread, though the headers already exist under the
    // first.
    EXPECT_EQ(library->replacePagePosts(second.value.id, QStringLiteral("1"), copied).value, 8);
}

TEST_F(ThreadKeyUpgradeTest, AnUpgradeCutShortAnywhereLeavesTheLibraryAsItWasAndReadsItAsItIs)
{
    const QByteArray before = bytesOf(path);
    const int threads = int(addresses().size()) + kMoreThreads;
    int cut = 0;
    // Each round allows the upgrade a little more room, so that it fails at a later point, until
    // one round lets it finish. After a failed round the file is unchanged, and the next starts
    // from the same state.
    for (int room = 0; room < 200; ++room) {
        SCOPED_TRACE(room);
        {
            // The limit covers only the opening; the checks after this block run without it.
            const PageLimit limit(path, room);
            StoreError error;
            library = Library::open(path, &error);
            ASSERT_TRUE(library) << error.message.toStdString();
        }
        // Leaves the loop with the upgraded library still open, for the checks that follow it.
        if (!library->isReadOnly())
            break;
        ++cut;
        EXPECT_EQ(library->upgradeFailure().kind, StoreError::Kind::NoSpace);
        EXPECT_EQ(db().userVersion(), 5);
        // Read as it is: threads without keys, posts without floors.
        const auto listed = library->threads();
        ASSERT_TRUE(listed.ok()) << listed.error.message.toStdString();
        // 11 listed addresses and 400 more threads make 411. ASSERT is needed because the next
        // lines read the first element.
        ASSERT_EQ(listed.value.size(), threads);
        EXPECT_TRUE(listed.value.at(0).thread.key.isEmpty());
        EXPECT_EQ(listed.value.at(0).posts, 8);
        EXPECT_EQ(library->thread(1).value.value_or(ThreadRecord{}).title, QStringLiteral("帖子：old layout"));
        EXPECT_EQ(library->findThread(QStringLiteral("帖子：later layout")).value.value_or(ThreadRecord{}).id, 4);
        const auto byKey = library->findThreadByKey({QStringLiteral("no05"), QStringLiteral("88")});
        // On the old schema a lookup by key succeeds and finds nothing. It must not fail because
        // keys are not there yet.
        EXPECT_TRUE(byKey.ok() && !byKey.value);
        PostCursor posts = library->postsOf(PostView::allOf(1));
        int read = 0;
        while (posts.next()) {
            EXPECT_FALSE(posts.post().floor.has_value());
            ++read;
        }
        EXPECT_TRUE(posts.error().ok()) << posts.error().message.toStdString();
        EXPECT_EQ(read, 8);
        EXPECT_EQ(library->addThread(QStringLiteral("新"), QString(), QString()).error.kind,
                  StoreError::Kind::ReadOnly);
        library.reset();
        // Compared after the library is closed, so that whatever closing does to the file is
        // included.
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    }
    // A failed round ends by resetting the library, so it is null here if none of the 200 rounds
    // had room enough.
    ASSERT_TRUE(library);
    // At least two rounds must have failed, or the upgrade would have been cut at one point only.
    EXPECT_GT(cut, 1);
    EXPECT_FALSE(library->isReadOnly());
    EXPECT_EQ(db().userVersion(), Schema::kVersion);
    EXPECT_EQ(library->thread(4).value.value_or(ThreadRecord{}).key, QStringLiteral("no05-88"));
}

} // namespace
