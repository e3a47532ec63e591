/*
 * Checks how Library::create makes a library file: what it refuses, with which kind and message,
 * and what it leaves in the folder afterwards. The tests work in a temporary folder of their own,
 * put files there first where the case needs them, call create and then compare the folder's
 * listing or the file's bytes with what is expected. Where creation succeeds, several tests also
 * open the result, since a file that merely exists may not be a usable library. A few checks of
 * Library::fileExists stand beside them, because an empty file counts there as no file.
 */
#include "LibraryFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TEST(CreateLibraryTest, ExistingFileIsRefusedAndLeftUntouched)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("taken.mdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious bytes");
    file.close();

    // The kind alone would not show that the file survived, so its bytes are read back below.
    EXPECT_EQ(Library::create(path).kind, StoreError::Kind::Exists);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("precious bytes"));
}

// The window asks for another name on this kind of failure only.
TEST(CreateLibraryTest, AMissingFolderIsAnInvalidPathAndMakesNothing)
{
    TempDir dir;
    EXPECT_EQ(Library::create(dir.path(QStringLiteral("no/such/folder.mdb"))).kind,
              StoreError::Kind::InvalidPath);
    // The first folder of the missing path is checked, because a create that made parent folders
    // would leave it behind even if it failed later.
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("no"))));
    EXPECT_TRUE(Library::create(dir.path(QStringLiteral("chosen.mdb"))).ok());
    EXPECT_TRUE(Library::open(dir.path(QStringLiteral("chosen.mdb"))));
}

TEST(CreateLibraryTest, AnotherLibraryStaysOpenWhileOneIsCreated)
{
    TempDir dir;
    const QString first = dir.path(QStringLiteral("a.mdb"));
    ASSERT_TRUE(Library::create(first).ok());
    // Held open to the end of the test, so that the second create runs while this library is in
    // use; the write at the end shows that its connection still works.
    const std::unique_ptr<Library> open = Library::open(first);
    ASSERT_TRUE(open);
    ASSERT_TRUE(Library::create(dir.path(QStringLiteral("b.mdb"))).ok());
    EXPECT_EQ(open->path(), QFileInfo(first).absoluteFilePath());
    EXPECT_TRUE(open->addThread(QStringLiteral("still writable"), QString(), QString()).ok());
}

TEST(FileHelpersTest, FileExistsForFilesAndFoldersOnly)
{
    TempDir dir;
    EXPECT_TRUE(Library::fileExists(dir.root()));
    EXPECT_FALSE(Library::fileExists(dir.path(QStringLiteral("nothing"))));
    EXPECT_FALSE(Library::fileExists(QString()));
}

} // namespace

namespace {

QStringList entries(const TempDir& dir)
{
    // Hidden entries are listed too, so that a leftover whose name starts with a dot would also
    // fail a comparison.
    return QDir(dir.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                      QDir::Name);
}

// ASSERT_TRUE needs a function that returns void. A failed open ends this helper and marks the
// test as failed, but the calling test runs on. The file is closed, and its bytes written out,
// when it goes out of scope.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(CreateLibraryTest, AnEmptyFileLeftByACutShortCreationCountsAsNoFile)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("lib.mdb"));
    writeFile(path, QByteArray());
    // A journal of that cut short creation would be played into the new file.
    writeFile(path + QStringLiteral("-journal"), QByteArray(512, '\x01'));

    EXPECT_FALSE(Library::fileExists(path));
    const StoreError created = Library::create(path);
    EXPECT_TRUE(created.ok()) << created.message.toStdString();

    const std::unique_ptr<Library> library = Library::open(path);
    ASSERT_TRUE(library);
    EXPECT_FALSE(library->isDamaged());
    EXPECT_TRUE(library->threads().value.isEmpty());
    // The old journal must be gone as well; the exact listing would show it.
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("lib.mdb")});
}

TEST(CreateLibraryTest, TheLibraryAppearsWhole)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("lib.mdb"));
    // While the schema is written, the library's own name stays free.
    ASSERT_TRUE(Library::create(path).ok());
    EXPECT_GT(QFileInfo(path).size(), 0);
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("lib.mdb")});
}

TEST(CreateLibraryTest, RemovesLeftoversOfKilledCreationsOnly)
{
    TempDir dir;
    // The names that are cleared away end in ".create-", then lower-case letters or digits, then
    // ".tmp", with "-journal" after it or not. The library name in front doesn't matter: creating
    // lib.mdb also clears the leftovers of other.mdb.
    const QStringList leftovers = {QStringLiteral("lib.mdb.create-1x2y3z.tmp"),
                                   QStringLiteral("lib.mdb.create-1x2y3z.tmp-journal"),
                                   QStringLiteral("其他.mdb.create-q0.tmp"),
                                   QStringLiteral("other.mdb.create-77.tmp-journal")};
    // Near misses that must stay: another word than "create", capital letters in the changing
    // part, nothing in that part, another ending, and no "create-" at all.
    const QStringList others = {QStringLiteral("lib.mdb.backup-1x2y3z.tmp"),
                                QStringLiteral("lib.mdb.create-1X2Y.tmp"),
                                QStringLiteral("lib.mdb.create-.tmp"),
                                QStringLiteral("notes.create-12.txt"),
                                QStringLiteral("lib.mdb.left-over.tmp")};
    for (const QString& name : leftovers + others)
        writeFile(dir.path(name), "bytes of an earlier run");

    ASSERT_TRUE(Library::create(dir.path(QStringLiteral("lib.mdb"))).ok());

    QStringList expected = others;
    expected.append(QStringLiteral("lib.mdb"));
    // The folder listing comes back sorted by name, so the expected names must be sorted as well.
    expected.sort();
    EXPECT_EQ(entries(dir), expected);
}

TEST(CreateLibraryTest, ReasonSaysWhyCreationFailed)
{
    TempDir dir;
    const QString existing = dir.path(QStringLiteral("taken.mdb"));
    writeFile(existing, "precious bytes");
    // The words are a part of the message, so the rest of its text may change without breaking the
    // test. A path that goes through a file, such as taken.mdb/lib.mdb, is reported like one
    // through a missing folder.
    const struct
    {
        const char* name;
        QString path;
        const char* says;
    } cases[] = {
        {"existing file", existing, "already exists"},
        {"missing folder", dir.path(QStringLiteral("no/such.mdb")), "does not exist"},
        {"a file for a folder", existing + QStringLiteral("/lib.mdb"), "does not exist"},
        {"empty path", QString(), "isn't a valid path"},
    };
    for (const auto& c : cases) {
        const StoreError error = Library::create(c.path);
        const QString reason = error.message;
        EXPECT_FALSE(error.ok()) << c.name;
        EXPECT_TRUE(reason.contains(QLatin1String(c.says))) << c.name << ": " << reason.toStdString();
    }
    // After four refusals the folder holds just the file it began with, so no temporary file was
    // left by a failed attempt.
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("taken.mdb")});
}

} // namespace
