#include "store/Database.h"
#include "store/Library.h"
#include "store/Rescue.h"
#include "store/Schema.h"
#include "support/FirstSchemaLibrary.h"
#include "support/LibraryDamage.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Threads and posts as the download stores them, enough of them to fill many
// pages of both tables: most threads with their keys, and the posts of every
// other thread with their floors, as pages of the later layouts give them.
class RescueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.path(QStringLiteral("lib.mdb"));
        ASSERT_TRUE(Library::create(path).ok());
        auto db = Database::open(path, false);
        Transaction transaction(*db);
        db->execute(QStringLiteral("INSERT INTO Category (CatName, Parent) VALUES ('历史', 0)"));
        for (int t = 0; t < kThreads; ++t) {
            db->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl, ThreadKey) VALUES (?, ?, ?, ?)"),
                        {QStringLiteral("【原创】那些年我们一起看过的帖子　第%1部").arg(t % 4).repeated(2),
                         QStringLiteral("楼主%1").arg(t % 5),
                         QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/%1.shtml").arg(1000 + t),
                         t % 7 == 0 ? QVariant() : QVariant(QStringLiteral("free-%1").arg(1000 + t))});
            const qint64 topic = db->lastInsertId();
            for (int p = 0; p < kPostsPerThread; ++p)
                db->execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                           "FPosturl, FRead, Floor) VALUES (?, ?, ?, ?, ?, ?)"),
                            {QStringLiteral("作者：网友%1　回复日期：2010-5-1 12:%2:%3").arg(p % 13).arg(t).arg(p),
                             QStringLiteral("<p>第%1楼　<img src=\"loading.gif\" original=\"http://img.tianya.cn/%1.jpg\"></p>")
                                 .arg(p)
                                 .repeated(3),
                             topic, QString::number(p / 20 + 1), p % 2 == 0,
                             t % 2 == 0 ? QVariant(p) : QVariant()});
        }
        transaction.commit();
        db->execute(QStringLiteral("DELETE FROM tblTopics WHERE ID = 3")); // a gap in the numbering
    }

    // Each row of the library as text, by table and ID.
    static QMap<QString, QString> rows(const QString& file)
    {
        QMap<QString, QString> all;
        auto db = Database::open(file, true);
        for (const char* table : {"Category", "tblTopics", "tblArticles"}) {
            for (Query q = db->query(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))); !q.eof(); q.next()) {
                QStringList values;
                for (int c = 0; c < q.columnCount(); ++c)
                    values << q.value(c).toString();
                all.insert(QStringLiteral("%1/%2").arg(QLatin1String(table)).arg(q.integer(0)), values.join(QLatin1Char('|')));
            }
        }
        return all;
    }

    Rescue::Counts rescueInto(const QString& copy)
    {
        auto damaged = Database::open(path, true);
        EXPECT_TRUE(Rescue::isDamaged(*damaged));
        QFile(copy).open(QIODevice::WriteOnly); // the new library starts as an empty file
        auto fresh = Database::open(copy, false);
        Schema::create(*fresh);
        return Rescue::copyReadableRows(*damaged, *fresh);
    }

    // The library as schema 5 kept it: without keys or floors, and with each
    // title once.
    void makeFifthSchema()
    {
        auto db = Database::open(path, false);
        db->execute(QStringLiteral("UPDATE tblTopics SET FTitle = FTitle || ' ' || ID;") +
                    fifthSchemaSql());
    }

    static constexpr int kThreads = 120;
    static constexpr int kPostsPerThread = 25;
    TempDir dir;
    QString path;
};

TEST_F(RescueTest, EveryReadablePostIsSavedAndEveryLostOneCounted)
{
    {
        // The last thread goes: its number must not be given again.
        auto db = Database::open(path, false);
        db->execute(QStringLiteral("DELETE FROM tblTopics WHERE ID = %1").arg(kThreads));
    }
    const QMap<QString, QString> before = rows(path);
    const LibraryDamage damage = LibraryDamage::onLeaves(path, QStringLiteral("tblArticles"), 3);
    ASSERT_EQ(damage.pages.size(), 3);
    ASSERT_GT(damage.rowsLost, 0);

    const QString copy = dir.path(QStringLiteral("copy.mdb"));
    const Rescue::Counts counts = rescueInto(copy);

    EXPECT_EQ(counts.unreadable, damage.rowsLost);
    EXPECT_EQ(counts.copied + counts.unreadable, before.size());
    const QMap<QString, QString> after = rows(copy);
    EXPECT_EQ(after.size(), counts.copied);
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        EXPECT_EQ(it.value(), before.value(it.key())) << it.key().toStdString();

    const std::unique_ptr<Library> store = Library::open(copy);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->isDamaged());
    EXPECT_FALSE(store->isReadOnly());
    // New rows are numbered after every row the damaged library ever had.
    const auto added = store->addThread(QStringLiteral("新帖"), QString(), QString());
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(added.value.id, kThreads + 1);
}

// A damaged library of an older version is rescued into a library of this
// one: the threads get the keys their addresses name, as an upgrade would
// have given them.
TEST_F(RescueTest, AnOlderLibraryIsRescuedWithTheKeysItsAddressesName)
{
    makeFifthSchema();
    const QMap<QString, QString> before = rows(path);
    const LibraryDamage damage = LibraryDamage::onLeaves(path, QStringLiteral("tblArticles"), 2);
    ASSERT_EQ(damage.pages.size(), 2);

    const QString copy = dir.path(QStringLiteral("copy.mdb"));
    const Rescue::Counts counts = rescueInto(copy);

    EXPECT_EQ(counts.unreadable, damage.rowsLost);
    EXPECT_EQ(counts.copied + counts.unreadable, before.size());
    // Each row as it was, with the columns of this version after its own.
    const QMap<QString, QString> after = rows(copy);
    EXPECT_EQ(after.size(), counts.copied);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QString old = before.value(it.key());
        if (it.key().startsWith(QStringLiteral("Category/"))) {
            EXPECT_EQ(it.value(), old);
            continue;
        }
        EXPECT_TRUE(it.value().startsWith(old + u'|')) << it.value().toStdString();
        const QString added = it.value().mid(old.size() + 1);
        if (it.key().startsWith(QStringLiteral("tblTopics/"))) {
            EXPECT_EQ(added, QStringLiteral("free-%1").arg(999 + it.key().section(u'/', 1).toInt()));
        } else if (it.key().startsWith(QStringLiteral("tblArticles/"))) {
            EXPECT_EQ(added, QString());
        }
    }
    const std::unique_ptr<Library> store = Library::open(copy);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->findThreadByKey({QStringLiteral("free"), QStringLiteral("1000")})
                  .value.value_or(ThreadRecord{})
                  .id,
              1);
}

TEST_F(RescueTest, PostsOfAThreadWhoseRowIsLostStayTogether)
{
    const QMap<QString, QString> before = rows(path);
    const LibraryDamage damage = LibraryDamage::onLeaves(path, QStringLiteral("tblTopics"), 1);
    ASSERT_EQ(damage.pages.size(), 1);

    const QString copy = dir.path(QStringLiteral("copy.mdb"));
    const Rescue::Counts counts = rescueInto(copy);

    EXPECT_EQ(counts.unreadable, damage.rowsLost);
    auto db = Database::open(copy, true);
    EXPECT_EQ(db->query(QStringLiteral("SELECT count(*) FROM tblArticles")).integer(0),
              (kThreads - 1) * kPostsPerThread);
    // Every post still belongs to a thread, and the threads that lost their
    // row say so in their title.
    EXPECT_EQ(db->query(QStringLiteral("SELECT count(*) FROM tblArticles a LEFT JOIN tblTopics t "
                                       "ON t.ID = a.TopicID WHERE t.ID IS NULL")).integer(0), 0);
    EXPECT_EQ(db->query(QStringLiteral("SELECT count(*) FROM tblTopics WHERE FTitle LIKE '%无法读出%'")).integer(0),
              damage.rowsLost);
    EXPECT_EQ(db->query(QStringLiteral("PRAGMA foreign_key_check")).eof(), true);
}

} // namespace

namespace {

// A read that meets the damaged part says the library is damaged, in its
// kind, so that callers can tell damage apart from a file that is no library
// at all.
TEST_F(RescueTest, AReadThatMeetsDamageIsToldAsDamage)
{
    LibraryDamage::onLeaves(path, QStringLiteral("tblArticles"), 4);
    StoreError opening;
    const std::unique_ptr<Library> library = Library::open(path, &opening);
    ASSERT_TRUE(library) << opening.message.toStdString();
    ASSERT_TRUE(library->isDamaged());

    StoreError met;
    for (qint32 thread = 1; thread <= kThreads + 1 && met.ok(); ++thread) {
        PostCursor posts = library->postsOf(PostView::allOf(thread));
        while (posts.next()) {
        }
        met = posts.error();
    }
    EXPECT_EQ(met.kind, StoreError::Kind::Damaged) << met.message.toStdString();
}

} // namespace
