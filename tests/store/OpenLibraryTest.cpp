#include "LibraryFixture.h"

#include "support/LibraryDamage.h"

#include <QFile>
#include <QFileInfo>

namespace {

using OpenLibraryTest = LibraryFixture;

TEST_F(OpenLibraryTest, FileWithoutWritePermissionOpensReadOnlyAndRefusesWrites)
{
    addThread(QStringLiteral("stored"), QStringLiteral("a"));
    library.reset();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    EXPECT_TRUE(Library::isFileReadOnly(path));
    reopen();
    EXPECT_TRUE(library->isReadOnly());
    EXPECT_EQ(db().query(QStringLiteral("SELECT FTitle FROM tblTopics")).text(0), QStringLiteral("stored"));
    EXPECT_EQ(failureKind([&] { addThread(QStringLiteral("new"), QStringLiteral("a")); }),
              StoreError::Kind::ReadOnly);
    EXPECT_EQ(library->deleteThread(1).kind, StoreError::Kind::ReadOnly);
    EXPECT_EQ(library->addCategory(QStringLiteral("c"), 0).kind, StoreError::Kind::ReadOnly);
}

TEST_F(OpenLibraryTest, WritableFileOpensForWriting)
{
    EXPECT_FALSE(Library::isFileReadOnly(path));
    EXPECT_FALSE(library->isReadOnly());
}

TEST_F(OpenLibraryTest, WhatIsNoLibraryIsRefusedWithAReasonAndLeftAsItWas)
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
        StoreError error;
        EXPECT_FALSE(Library::open(bad, &error)) << bad.toStdString();
        EXPECT_FALSE(error.message.isEmpty());
        EXPECT_EQ(db().query(QStringLiteral("SELECT FTitle FROM tblTopics")).text(0),
                  QStringLiteral("in the first"));
    }
    // Refusing another program's database leaves it as it was.
    EXPECT_EQ(sqlite3(otherDb, QStringLiteral("SELECT x FROM t")), QStringLiteral("1"));
}

TEST_F(OpenLibraryTest, LibraryFromANewerVersionIsRefused)
{
    library.reset();
    sqlite3(path, QStringLiteral("PRAGMA user_version = 99"));
    StoreError error;
    EXPECT_FALSE(Library::open(path, &error));
    EXPECT_EQ(error.kind, StoreError::Kind::NotALibrary);
    EXPECT_TRUE(error.message.contains(QStringLiteral("较新版本的 Velmora 写成（版本 99）")))
        << error.message.toStdString();
    EXPECT_TRUE(error.message.contains(path));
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
        library.reset();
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
    ASSERT_FALSE(Library::isFileReadOnly(path));
    reopen();

    EXPECT_TRUE(library->isDamaged());
    EXPECT_TRUE(library->isReadOnly());
    EXPECT_EQ(db().query(QStringLiteral("SELECT FTitle FROM tblTopics")).text(0), QStringLiteral("天涯往事"));
    EXPECT_EQ(failureKind([&] { addThread(QStringLiteral("new"), QStringLiteral("a")); }), StoreError::Kind::ReadOnly);
    EXPECT_EQ(failureKind([&] { db().execute(QStringLiteral("UPDATE tblArticles SET FRead = 1 WHERE ID = 1")); }),
              StoreError::Kind::ReadOnly);
    EXPECT_EQ(library->deleteThread(1).kind, StoreError::Kind::ReadOnly);
    library.reset();
    EXPECT_EQ(bytes(), damaged);
}

TEST_F(DamagedLibraryTest, ASoundLibraryIsNotDamaged)
{
    const QString sound = dir.path(QStringLiteral("sound.mdb"));
    ASSERT_TRUE(Library::create(sound).ok());
    const std::unique_ptr<Library> opened = Library::open(sound);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->isDamaged());
    EXPECT_FALSE(opened->isReadOnly());
    // The damaged one beside it is still found damaged.
    const std::unique_ptr<Library> other = Library::open(path);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->isDamaged());
}

TEST(OpenLibraryEmptyFileTest, AnEmptyFileIsNoLibraryAndStaysAsItIs)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("cut-short.mdb"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    StoreError error;
    EXPECT_FALSE(Library::open(path, &error));
    EXPECT_EQ(error.kind, StoreError::Kind::NotFound);
    EXPECT_TRUE(error.message.contains(path + QStringLiteral(" 是空的"))) << error.message.toStdString();
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

} // namespace
