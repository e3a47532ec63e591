#include "LibraryFixture.h"

#include "support/LibraryDamage.h"

#include <QFile>
#include <QFileInfo>

namespace {

using OpenLibraryTest = LibraryFixture;

TEST_F(OpenLibraryTest, FileWithoutWritePermissionOpensReadOnlyAndRefusesWrites)
{
    addThread(QStringLiteral("stored"), QStringLiteral("a"));
    store.CloseLibrary();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    EXPECT_TRUE(DbHelper::IsLibraryReadOnly(path));
    ASSERT_TRUE(store.OpenLibrary(path));
    EXPECT_TRUE(db().isReadOnly());
    EXPECT_EQ(db().query(QStringLiteral("SELECT FTitle FROM tblTopics")).text(0), QStringLiteral("stored"));
    EXPECT_EQ(faultCode([&] { addThread(QStringLiteral("new"), QStringLiteral("a")); }),
              FaultCode::ReadOnly);
    EXPECT_EQ(store.DeleteTopic(1), 0);
    EXPECT_EQ(store.AddCategory(QStringLiteral("c"), 0), 0);
}

TEST_F(OpenLibraryTest, WritableFileOpensForWriting)
{
    EXPECT_FALSE(DbHelper::IsLibraryReadOnly(path));
    EXPECT_FALSE(db().isReadOnly());
}

TEST_F(OpenLibraryTest, FailedOpenKeepsThePreviousLibrary)
{
    addThread(QStringLiteral("in the first"), QStringLiteral("a"));
    const QString randomBytes = dir.path(QStringLiteral("random.mdb"));
    QFile noise(randomBytes);
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    noise.write(QByteArray(4096, '\x5a'));
    noise.close();

    QString otherDb = dir.path(QStringLiteral("other.sqlite"));
    sqlite3(otherDb, QStringLiteral("CREATE TABLE t(x); INSERT INTO t VALUES (1);"));

    for (const QString& bad : {dir.path(QStringLiteral("missing.mdb")), randomBytes, otherDb, dir.root()}) {
        EXPECT_FALSE(store.OpenLibrary(bad)) << bad.toStdString();
        EXPECT_FALSE(store.lastError().isEmpty());
        EXPECT_EQ(db().query(QStringLiteral("SELECT FTitle FROM tblTopics")).text(0),
                  QStringLiteral("in the first"));
    }
    // Refusing another program's database leaves it as it was.
    EXPECT_EQ(sqlite3(otherDb, QStringLiteral("SELECT x FROM t")), QStringLiteral("1"));
}

TEST_F(OpenLibraryTest, LibraryFromANewerVersionIsRefused)
{
    store.CloseLibrary();
    sqlite3(path, QStringLiteral("PRAGMA user_version = 99"));
    EXPECT_FALSE(store.OpenLibrary(path));
    EXPECT_TRUE(store.lastError().contains(QStringLiteral("newer")));
}

} // namespace

namespace {

class DamagedLibraryTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        const qint64 topic = addThread(QStringLiteral("天涯往事"), QStringLiteral("楼主甲"));
        Transaction transaction(db());
        for (int i = 0; i < 400; ++i)
            db().execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                        "FPosturl) VALUES (?, ?, ?, '1')"),
                         {QStringLiteral("作者：网友%1　回复日期：2010-5-1 12:%2").arg(i % 9).arg(i),
                          QStringLiteral("<p>第%1楼　说得好。</p>").arg(i).repeated(6), topic});
        transaction.commit();
        store.CloseLibrary();
        damage = LibraryDamage::onLeaves(path, QStringLiteral("tblArticles"), 2);
        ASSERT_EQ(damage.pages.size(), 2);
        damaged = bytes();
    }

    QByteArray bytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    LibraryDamage damage;
    QByteArray damaged;
};

TEST_F(DamagedLibraryTest, OpensReadOnlySoThatNothingIsWrittenIntoIt)
{
    ASSERT_FALSE(DbHelper::IsLibraryReadOnly(path));
    ASSERT_TRUE(store.OpenLibrary(path)) << store.lastError().toStdString();

    EXPECT_TRUE(store.isDamaged());
    EXPECT_TRUE(db().isReadOnly());
    EXPECT_EQ(db().query(QStringLiteral("SELECT FTitle FROM tblTopics")).text(0), QStringLiteral("天涯往事"));
    EXPECT_EQ(faultCode([&] { addThread(QStringLiteral("new"), QStringLiteral("a")); }), FaultCode::ReadOnly);
    EXPECT_EQ(faultCode([&] { db().execute(QStringLiteral("UPDATE tblArticles SET FRead = 1 WHERE ID = 1")); }),
              FaultCode::ReadOnly);
    EXPECT_EQ(store.DeleteTopic(1), 0);
    store.CloseLibrary();
    EXPECT_EQ(bytes(), damaged);

    const QString message = DbHelper::damagedMessage(path);
    EXPECT_TRUE(message.contains(QLatin1String("damaged")));
    EXPECT_TRUE(message.contains(QLatin1String("read-only")));
    EXPECT_TRUE(message.contains(QLatin1String("Backup")));
}

TEST_F(DamagedLibraryTest, ASoundLibraryIsNotDamaged)
{
    const QString sound = dir.path(QStringLiteral("sound.mdb"));
    ASSERT_EQ(DbHelper::CreateLibrary(sound, {}), sound);
    ASSERT_TRUE(store.OpenLibrary(sound));
    EXPECT_FALSE(store.isDamaged());
    EXPECT_FALSE(db().isReadOnly());
    // Opening another library forgets the damage of the last one.
    ASSERT_TRUE(store.OpenLibrary(path));
    EXPECT_TRUE(store.isDamaged());
    ASSERT_TRUE(store.OpenLibrary(sound));
    EXPECT_FALSE(store.isDamaged());
}

TEST(OpenLibraryEmptyFileTest, AnEmptyFileIsNoLibraryAndStaysAsItIs)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("cut-short.mdb"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    DbHelper store;
    EXPECT_FALSE(store.OpenLibrary(path));
    EXPECT_TRUE(store.lastError().contains(QLatin1String("was not found"))) << store.lastError().toStdString();
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

} // namespace
