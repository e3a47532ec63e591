#include "LibraryFixture.h"

#include <QFile>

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
