/*
 * Checks the two questions LibraryGuard answers about paths: whether two names reach one file, and
 * whether a target is the library or one of the engine's files beside it. The fixture builds a
 * folder with a library, a copy of equal bytes, a hard link, symbolic links, a linked folder and a
 * link to nothing. The tables then pair these names and state the expected answer. Names of files
 * that don't exist yet are covered too, since they must be told apart without a file to look at.
 */
#include "store/LibraryGuard.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A library file and the names that reach it or stand beside it.
class LibraryGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library = dir.path(QStringLiteral("帖子库.mdb"));
        // Both files get the same bytes, so comparing contents could not tell them apart.
        for (const QString& name : {QStringLiteral("帖子库.mdb"), QStringLiteral("copy.mdb")}) {
            QFile file(dir.path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("SQLite format 3");
        }
        ASSERT_TRUE(QDir(dir.root()).mkdir(QStringLiteral("sub")));
        // QFile::link makes symbolic links, so the hard link needs the POSIX call, with both names
        // in the file system's encoding.
        ASSERT_EQ(::link(QFile::encodeName(library).constData(),
                         QFile::encodeName(dir.path(QStringLiteral("hard.epub"))).constData()),
                  0);
        ASSERT_TRUE(QFile::link(library, dir.path(QStringLiteral("soft.txt"))));
        ASSERT_TRUE(QFile::link(dir.path(QStringLiteral("soft.txt")),
                                dir.path(QStringLiteral("chain.txt"))));
        // The link sub/up leads back to the root folder, so sub/up/copy.mdb is copy.mdb itself.
        ASSERT_TRUE(QFile::link(dir.root(), dir.path(QStringLiteral("sub/up"))));
        // The target is never made, so this link stays dangling.
        ASSERT_TRUE(QFile::link(dir.path(QStringLiteral("missing.epub")),
                                dir.path(QStringLiteral("dangling.epub"))));
    }

    TempDir dir;
    QString library;
};

TEST_F(LibraryGuardTest, TellsOneFileByItsIdentityWhateverNameReachesIt)
{
    const struct
    {
        const char* name;
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"the same name", "帖子库.mdb", "帖子库.mdb", true},
        {"a hard link", "帖子库.mdb", "hard.epub", true},
        {"a symbolic link", "帖子库.mdb", "soft.txt", true},
        {"a link to a link", "chain.txt", "hard.epub", true},
        {"a ./ form", "帖子库.mdb", "./帖子库.mdb", true},
        {"a ../ form", "帖子库.mdb", "sub/../帖子库.mdb", true},
        {"through a linked folder", "sub/up/帖子库.mdb", "帖子库.mdb", true},
        {"another file of the same bytes", "帖子库.mdb", "copy.mdb", false},
        {"a file and a name not made yet", "帖子库.mdb", "missing.epub", false},
        {"two forms of a name not made yet", "missing.epub", "sub/../missing.epub", true},
        {"a dangling link and the name it points at", "dangling.epub", "missing.epub", true},
        {"names not made yet in two folders", "missing.epub", "sub/missing.epub", false},
    };
    for (const auto& c : cases) {
        // The path is joined as plain text, which keeps the ./ and ../ parts for sameFile to
        // resolve.
        const QString first = dir.root() + u'/' + QString::fromUtf8(c.first);
        const QString second = dir.root() + u'/' + QString::fromUtf8(c.second);
        EXPECT_EQ(LibraryGuard::sameFile(first, second), c.same) << c.name;
        // The answer must not depend on the order of the arguments, also when just one of the
        // files exists.
        EXPECT_EQ(LibraryGuard::sameFile(second, first), c.same) << c.name << ", turned round";
    }
    // An empty path names no file, so it matches nothing, not even another empty path.
    EXPECT_FALSE(LibraryGuard::sameFile(QString(), library));
    EXPECT_FALSE(LibraryGuard::sameFile(QString(), QString()));
}

TEST_F(LibraryGuardTest, ARelativePathIsReadFromTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process. The guard is set before the change, so a
    // failed ASSERT also restores it, and it runs before the fixture removes the temporary folder.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
    ASSERT_TRUE(QDir::setCurrent(dir.path(QStringLiteral("sub"))));

    EXPECT_TRUE(LibraryGuard::isLibraryFile(library, QStringLiteral("../帖子库.mdb")));
    EXPECT_TRUE(LibraryGuard::isLibraryFile(QStringLiteral("up/帖子库.mdb"), library));
    // Both sides are relative here: one goes through a symbolic link, the other through a linked
    // folder to a hard link, and they meet in one file.
    EXPECT_TRUE(
        LibraryGuard::isLibraryFile(QStringLiteral("../soft.txt"), QStringLiteral("up/hard.epub")));
    // The same name in this folder is another file.
    EXPECT_FALSE(LibraryGuard::isLibraryFile(library, QStringLiteral("帖子库.mdb")));
}

TEST_F(LibraryGuardTest, TheEngineFilesBesideTheLibraryAreItsToo)
{
    // None of the engine's files exist here, so they are recognised by name: the library's name
    // plus exactly -journal, -wal or -shm. When the library is given as a link, the names beside
    // the link and those beside its target are both refused.
    const struct
    {
        const char* name;
        const char* library;
        const char* target;
        bool refused;
    } cases[] = {
        {"its journal, not there now", "帖子库.mdb", "帖子库.mdb-journal", true},
        {"its write-ahead log", "帖子库.mdb", "./帖子库.mdb-wal", true},
        {"its shared memory", "帖子库.mdb", "sub/../帖子库.mdb-shm", true},
        {"the journal of the file a link names", "soft.txt", "帖子库.mdb-journal", true},
        {"the journal beside the link", "soft.txt", "soft.txt-journal", true},
        {"a name that only starts like it", "帖子库.mdb", "帖子库.mdb-journal.txt", false},
        {"another library's journal", "帖子库.mdb", "copy.mdb-journal", false},
        {"another file", "帖子库.mdb", "copy.mdb", false},
        {"a new file", "帖子库.mdb", "book.epub", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibraryGuard::isLibraryFile(dir.root() + u'/' + QString::fromUtf8(c.library),
                                              dir.root() + u'/' + QString::fromUtf8(c.target)),
                  c.refused)
            << c.name;
    // With an empty library path there is nothing to protect, so no target is refused.
    EXPECT_FALSE(LibraryGuard::isLibraryFile(QString(), library));
}

} // namespace
