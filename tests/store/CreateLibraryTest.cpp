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

namespace {

QStringList entries(const TempDir& dir)
{
    return QDir(dir.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                      QDir::Name);
}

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

    EXPECT_FALSE(DbHelper::FileExists(path));
    QString reason;
    EXPECT_EQ(DbHelper::CreateLibrary(path, {}, &reason), path) << reason.toStdString();

    DbHelper store;
    ASSERT_TRUE(store.OpenLibrary(path)) << store.lastError().toStdString();
    EXPECT_FALSE(store.isDamaged());
    EXPECT_EQ(store.library().query(QStringLiteral("SELECT count(*) FROM tblTopics")).integer(0), 0);
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("lib.mdb")});
}

TEST(CreateLibraryTest, TheLibraryAppearsWhole)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("lib.mdb"));
    // While the schema is written, the library's own name stays free.
    ASSERT_EQ(DbHelper::CreateLibrary(path, {}), path);
    EXPECT_GT(QFileInfo(path).size(), 0);
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("lib.mdb")});
}

TEST(CreateLibraryTest, RemovesLeftoversOfKilledCreationsOnly)
{
    TempDir dir;
    const QStringList leftovers = {QStringLiteral("lib.mdb.create-1x2y3z.tmp"),
                                   QStringLiteral("lib.mdb.create-1x2y3z.tmp-journal"),
                                   QStringLiteral("其他.mdb.create-q0.tmp"),
                                   QStringLiteral("other.mdb.create-77.tmp-journal")};
    const QStringList others = {QStringLiteral("lib.mdb.backup-1x2y3z.tmp"),
                                QStringLiteral("lib.mdb.create-1X2Y.tmp"),
                                QStringLiteral("lib.mdb.create-.tmp"),
                                QStringLiteral("notes.create-12.txt"),
                                QStringLiteral("lib.mdb.left-over.tmp")};
    for (const QString& name : leftovers + others)
        writeFile(dir.path(name), "bytes of an earlier run");

    ASSERT_FALSE(DbHelper::CreateLibrary(dir.path(QStringLiteral("lib.mdb")), {}).isEmpty());

    QStringList expected = others;
    expected.append(QStringLiteral("lib.mdb"));
    expected.sort();
    EXPECT_EQ(entries(dir), expected);
}

TEST(CreateLibraryTest, ReasonSaysWhyCreationFailed)
{
    TempDir dir;
    const QString existing = dir.path(QStringLiteral("taken.mdb"));
    writeFile(existing, "precious bytes");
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
        QString reason;
        EXPECT_EQ(DbHelper::CreateLibrary(c.path, {}, &reason), QString()) << c.name;
        EXPECT_TRUE(reason.contains(QLatin1String(c.says))) << c.name << ": " << reason.toStdString();
    }
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("taken.mdb")});
}

} // namespace
