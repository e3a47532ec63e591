#include "LibraryFixture.h"

#include <QFile>

namespace {

TEST(CreateLibraryTest, ExistingFileIsRefusedAndLeftUntouched)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("taken.mdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious bytes");
    file.close();

    EXPECT_EQ(DbHelper::CreateLibrary(path, [] { return QString(); }), QString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("precious bytes"));
}

TEST(CreateLibraryTest, InvalidPathAsksForAnotherNameUntilOneWorks)
{
    TempDir dir;
    QStringList answers = {dir.path(QStringLiteral("still/missing.mdb")),
                           dir.path(QStringLiteral("chosen.mdb"))};
    int asked = 0;
    const QString created = DbHelper::CreateLibrary(dir.path(QStringLiteral("no/such/folder.mdb")), [&] {
        return answers.value(asked++);
    });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(created, dir.path(QStringLiteral("chosen.mdb")));
    DbHelper store;
    EXPECT_TRUE(store.OpenLibrary(created));
}

TEST(CreateLibraryTest, CancellingTheNewNameFailsTheCreation)
{
    TempDir dir;
    int asked = 0;
    EXPECT_EQ(DbHelper::CreateLibrary(dir.path(QStringLiteral("no/such.mdb")), [&] {
                  ++asked;
                  return QString();
              }),
              QString());
    EXPECT_EQ(asked, 1);
}

TEST(CreateLibraryTest, AnotherLibraryStaysOpenWhileOneIsCreated)
{
    TempDir dir;
    DbHelper store;
    const QString first = DbHelper::CreateLibrary(dir.path(QStringLiteral("a.mdb")), {});
    ASSERT_TRUE(store.OpenLibrary(first));
    ASSERT_FALSE(DbHelper::CreateLibrary(dir.path(QStringLiteral("b.mdb")), {}).isEmpty());
    EXPECT_EQ(store.library().path(), QFileInfo(first).absoluteFilePath());
}

TEST(FileHelpersTest, AddBackslashAppendsTheSeparatorOnce)
{
    const QString sep = QDir::separator();
    EXPECT_EQ(DbHelper::AddBackslash(QStringLiteral("/home/u")), QStringLiteral("/home/u") + sep);
    EXPECT_EQ(DbHelper::AddBackslash(QStringLiteral("/home/u") + sep), QStringLiteral("/home/u") + sep);
    EXPECT_EQ(DbHelper::AddBackslash(QStringLiteral("/home/u/lib.mdb")),
              QStringLiteral("/home/u/lib.mdb") + sep);
}

TEST(FileHelpersTest, FileExistsForFilesAndFoldersOnly)
{
    TempDir dir;
    EXPECT_TRUE(DbHelper::FileExists(dir.root()));
    EXPECT_FALSE(DbHelper::FileExists(dir.path(QStringLiteral("nothing"))));
    EXPECT_FALSE(DbHelper::FileExists(QString()));
}

} // namespace
