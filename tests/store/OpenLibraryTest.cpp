/*
 * Opens library files in various states and checks the outcome: writable, read-only, refused with
 * a reason, or damaged. The fixture starts with a library open at `path`, so a test that changes
 * the file from outside closes `library` first. The damaged cases share one file whose post table
 * has two broken leaves, and its bytes kept at set-up show whether anything was written. With the
 * check in the background the verdict comes in one of two ways, by a write that waits for it or by
 * the event loop, and both are tried.
 */
#include "LibraryFixture.h"

#include "support/DamageCheckWait.h"
#include "support/FirstSchemaLibrary.h"
#include "support/LibraryDamage.h"

#include <QFile>
#include <QFileInfo>

namespace {

using OpenLibraryTest = LibraryFixture;

TEST_F(OpenLibraryTest, FileWithoutWritePermissionOpensReadOnlyAndRefusesWrites)
{
    addThread(QStringLiteral("stored"), QStringLiteral("a"));
    // Closed before the permissions change, since a handle already open for writing would keep its
    // access.
    library.reset();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    EXPECT_TRUE(Library::isFileReadOnly(path));
    reopen();
    EXPECT_TRUE(library->isReadOnly());
    EXPECT_EQ(db().query(QStringLiteral("SELECT FTitle FROM tblTopics")).text(0), QStringLiteral("stored"));
    // The lambda returns nothing, so failureKind reports how the insert failed; the library's own
    // methods below return their error.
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
    // This library stays open throughout: its title is read after each refusal to show that a
    // failed open does not disturb it.
    addThread(QStringLiteral("in the first"), QStringLiteral("a"));
    const QString randomBytes = dir.path(QStringLiteral("random.mdb"));
    QFile noise(randomBytes);
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    // One byte value repeated: the file lacks the header text that an SQLite database begins with.
    noise.write(QByteArray(4096, '\x5a'));
    noise.close();

    // A sound SQLite file with a foreign table, so a check of the file format alone would let it
    // pass.
    QString otherDb = dir.path(QStringLiteral("other.sqlite"));
    sqlite3(otherDb, QStringLiteral("CREATE TABLE t(x); INSERT INTO t VALUES (1);"));

    // Four ways to be no library: no file at all, bytes that are no database, another program's
    // database, and a directory.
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
    // The tables stay as they were, so the refusal rests on this number alone. It must stay above
    // the schema version the program knows.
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

// Leaves `library` closed and a file at `path` with two damaged leaves in tblArticles. The damage
// is aimed at the posts, so the thread's title in tblTopics can still be read by the tests.
class DamagedLibraryTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: the lines below use the library that the fixture opens here.
        LibraryFixture::SetUp();
        const qint64 topic = addThread(QStringLiteral("天涯往事"), QStringLiteral("楼主甲"));
        // One transaction for the 400 inserts; without it SQLite would commit each of them on its
        // own.
        Transaction transaction(db());
        // A body is six times about 17 characters, so 400 posts hold some 40,000 characters and
        // the table spreads over more than the two leaves to be damaged.
        for (int i = 0; i < 400; ++i)
            db().execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                        "FPosturl) VALUES (?, ?, ?, '1')"),
                         {QStringLiteral("作者：网友%1　回复日期：2010-5-1 12:%2").arg(i % 9).arg(i),
                          QStringLiteral("<p>第%1楼　说得好。</p>").arg(i).repeated(6), topic});
        transaction.commit();
        // Closed so that no connection holds pages from before the damage or writes them back over
        // it.
        library.reset();
        damage = LibraryDamage::onLeaves(path, QStringLiteral("tblArticles"), 2);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // file that was not damaged as planned.
        ASSERT_EQ(damage.pages.size(), 2);
        // Read after the damage, as the state the file must still be in when a test ends.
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
    // The permissions allow writing, so the read-only state below can only come from the damage.
    ASSERT_FALSE(Library::isFileReadOnly(path));
    reopen();

    EXPECT_TRUE(library->isDamaged());
    EXPECT_TRUE(library->isReadOnly());
    EXPECT_EQ(db().query(QStringLiteral("SELECT FTitle FROM tblTopics")).text(0), QStringLiteral("天涯往事"));
    EXPECT_EQ(failureKind([&] { addThread(QStringLiteral("new"), QStringLiteral("a")); }), StoreError::Kind::ReadOnly);
    // SQL run directly on the database is refused too, not just the library's own methods.
    EXPECT_EQ(failureKind([&] { db().execute(QStringLiteral("UPDATE tblArticles SET FRead = 1 WHERE ID = 1")); }),
              StoreError::Kind::ReadOnly);
    EXPECT_EQ(library->deleteThread(1).kind, StoreError::Kind::ReadOnly);
    // Closed before the comparison, so that anything written on closing would show as well.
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

// The window opens its library before the check for damage and checks it
// while the library is read: whatever is written meanwhile waits for the
// verdict, so that a damaged file is never written into.
TEST_F(DamagedLibraryTest, CheckedInTheBackgroundItIsReadAtOnceAndNothingIsWrittenIntoIt)
{
    const std::unique_ptr<Library> opened =
        Library::open(path, nullptr, {}, Library::DamageCheckTime::InBackground);
    ASSERT_TRUE(opened);
    int found = 0;
    QObject::connect(opened.get(), &Library::damageFound, [&] { ++found; });
    // Reading needs no verdict: the threads are listed before anything has asked for one.
    const StoreResult<QList<ThreadSummary>> threads = opened->threads();
    ASSERT_TRUE(threads.ok());
    ASSERT_EQ(threads.value.size(), 1);
    EXPECT_EQ(threads.value[0].thread.title, QStringLiteral("天涯往事"));

    // Asked before the verdict came: they wait for it, and are refused.
    EXPECT_EQ(opened->addCategory(QStringLiteral("c"), 0).kind, StoreError::Kind::ReadOnly);
    EXPECT_TRUE(opened->isDamaged());
    EXPECT_TRUE(opened->isReadOnly());
    EXPECT_EQ(opened->deleteThread(1).kind, StoreError::Kind::ReadOnly);
    EXPECT_EQ(failureKind([&] {
                  opened->database().execute(QStringLiteral("UPDATE tblArticles SET FRead = 1 WHERE ID = 1"));
              }),
              StoreError::Kind::ReadOnly);
    // Told once, from the event loop.
    EXPECT_EQ(found, 0);
    // The signal is counted here and not at the refused write above: the verdict was known by
    // then, but `found` was still 0.
    ASSERT_TRUE(awaitDamageCheck(*opened));
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(opened->isReadOnly());
    // Asking again gives the same verdict as a value, and handling further events must not raise
    // the count past 1.
    const StoreResult<bool> again = opened->findDamage();
    EXPECT_TRUE(again.ok() && again.value);
    QCoreApplication::processEvents();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(opened->addCategory(QStringLiteral("c"), 0).kind, StoreError::Kind::ReadOnly);
    EXPECT_EQ(bytes(), damaged);
}

TEST_F(DamagedLibraryTest, CheckedInTheBackgroundTheVerdictAloneAlsoMakesItReadOnly)
{
    const std::unique_ptr<Library> opened =
        Library::open(path, nullptr, {}, Library::DamageCheckTime::InBackground);
    ASSERT_TRUE(opened);
    int found = 0;
    QObject::connect(opened.get(), &Library::damageFound, [&] { ++found; });
    // Nothing is written before this, so here the event loop alone brings the verdict.
    ASSERT_TRUE(awaitDamageCheck(*opened));
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(opened->isDamaged());
    EXPECT_TRUE(opened->isReadOnly());
    EXPECT_EQ(failureKind([&] { opened->database().execute(QStringLiteral("DELETE FROM tblTopics")); }),
              StoreError::Kind::ReadOnly);
    EXPECT_EQ(bytes(), damaged);
}

TEST_F(DamagedLibraryTest, CheckedInTheBackgroundASoundLibraryIsWrittenOnceFoundSound)
{
    const QString sound = dir.path(QStringLiteral("sound.mdb"));
    ASSERT_TRUE(Library::create(sound).ok());
    // In the first round the write comes before the verdict and has to wait for it; in the second
    // the verdict is already in. Both rounds use the same file.
    for (bool waitFirst : {false, true}) {
        SCOPED_TRACE(waitFirst);
        const std::unique_ptr<Library> opened =
            Library::open(sound, nullptr, {}, Library::DamageCheckTime::InBackground);
        ASSERT_TRUE(opened);
        int found = 0;
        QObject::connect(opened.get(), &Library::damageFound, [&] { ++found; });
        if (waitFirst) {
            ASSERT_TRUE(awaitDamageCheck(*opened));
        }
        EXPECT_FALSE(opened->isReadOnly());
        EXPECT_TRUE(opened->addCategory(QStringLiteral("类别%1").arg(waitFirst), 0).ok());
        EXPECT_FALSE(opened->isDamaged());
        // In the second round the check was awaited before, so this wait must also succeed for a
        // check that is over.
        ASSERT_TRUE(awaitDamageCheck(*opened));
        EXPECT_EQ(found, 0);
        EXPECT_FALSE(opened->isReadOnly());
        // False gives 1 and true gives 2, so the second round does not ask for the number the
        // first one deleted.
        EXPECT_TRUE(opened->deleteCategory(1 + int(waitFirst)).ok());
    }
}

// A library closed, or another opened in its place, while its check still
// runs stops the check: nothing waits for it and nothing is told.
TEST_F(DamagedLibraryTest, ALibraryClosedWhileItsCheckRunsStopsIt)
{
    // How far the check has come when the library closes varies with timing, so repeating it lets
    // the close fall at different points.
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<Library> opened =
            Library::open(path, nullptr, {}, Library::DamageCheckTime::InBackground);
        ASSERT_TRUE(opened);
        int found = 0;
        QObject::connect(opened.get(), &Library::damageFound, [&] { ++found; });
        // Started by hand, so that there is a check to stop when the next line closes the library.
        opened->startDamageCheck();
        opened.reset();
        // Gives a verdict that was still queued at the close its chance to arrive; it must not.
        QCoreApplication::processEvents();
        EXPECT_EQ(found, 0);
    }
    EXPECT_EQ(bytes(), damaged);
    // The companion checks before it opens, as it always did.
    const std::unique_ptr<Library> checked = Library::open(path);
    ASSERT_TRUE(checked);
    EXPECT_FALSE(checked->isDamageCheckPending());
    EXPECT_TRUE(checked->isDamaged());
}

// An older library is brought up to date as it opens, which writes: it is
// checked before, in the background or not.
TEST_F(DamagedLibraryTest, AnOlderLibraryIsCheckedBeforeItsUpgradeEvenInTheBackground)
{
    const QString older = dir.path(QStringLiteral("older.mdb"));
    ASSERT_TRUE(Library::create(older).ok());
    {
        // The block closes this library before the file is changed from outside. `transaction` is
        // declared after `filling` and so ends before the library it works on.
        std::unique_ptr<Library> filling = Library::open(older);
        ASSERT_TRUE(filling);
        Database& db = filling->database();
        db.execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor) VALUES ('旧帖', '楼主')"));
        Transaction transaction(db);
        // 400 bodies of 300 characters make 120,000, enough for the table to have two leaves to
        // damage.
        for (int i = 0; i < 400; ++i)
            db.execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID) VALUES (?, ?, 1)"),
                       {QStringLiteral("作者：网友　回复日期：%1").arg(i), QString(300, u'文')});
        transaction.commit();
    }
    // The schema is set back before the damage, since these statements would otherwise have to
    // work on broken pages.
    sqlite3(older, fifthSchemaSql());
    ASSERT_EQ(LibraryDamage::onLeaves(older, QStringLiteral("tblArticles"), 2).pages.size(), 2);
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    const std::unique_ptr<Library> opened =
        Library::open(older, nullptr, {}, Library::DamageCheckTime::InBackground);
    ASSERT_TRUE(opened);
    // The background was asked for, yet nothing is pending once open returns: the verdict had to
    // come before any upgrade.
    EXPECT_FALSE(opened->isDamageCheckPending());
    EXPECT_TRUE(opened->isDamaged());
    EXPECT_TRUE(opened->isReadOnly());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Unchanged bytes also show that the upgrade did not run on the damaged file.
    EXPECT_EQ(file.readAll(), before);
}

TEST(OpenLibraryEmptyFileTest, AnEmptyFileIsNoLibraryAndStaysAsItIs)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("cut-short.mdb"));
    {
        // Opening for writing creates the file, and leaving the block closes it with nothing in
        // it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    StoreError error;
    EXPECT_FALSE(Library::open(path, &error));
    // Reported as NotFound, not as NotALibrary like the file of a newer version.
    EXPECT_EQ(error.kind, StoreError::Kind::NotFound);
    EXPECT_TRUE(error.message.contains(path + QStringLiteral(" 是空的"))) << error.message.toStdString();
    // SQLite takes an empty file for a new database and would fill it at the first write, so the
    // size has to be checked too.
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

} // namespace
