/*
 * Checks how StagingFile names, creates and removes the temporary files it puts beside a target. A
 * staging file exists from construction and goes when its object does, unless release() was
 * called; removeLeftovers clears those that no live object holds. The tests look at the folder
 * itself through entries(), hidden files included, so a stray file of any name would show.
 */
#include "store/StagingFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QStringList entries(const TempDir& dir)
{
    return QDir(dir.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                      QDir::Name);
}

// Returns nothing because the ASSERT macros need a void function.
void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("left behind");
}

TEST(StagingFileTest, NamesOfOneKindOnly)
{
    // The part after the kind must be 1 to 13 lower-case letters or digits: the 13 in the second
    // case pass, the 14 in the sixth do not. A target name must come before it, and of the endings
    // after .tmp only -journal, -wal and -shm, SQLite's companion files, are accepted.
    const struct
    {
        const char* name;
        bool ours;
    } cases[] = {
        {"lib.mdb.backup-0.tmp", true},
        {"lib.mdb.backup-3w5e11264sgsf.tmp", true},
        {"帖子库.mdb.backup-zz.tmp-journal", true},
        {"x.backup-a.tmp-wal", true},
        {"x.backup-a.tmp-shm", true},
        {"lib.mdb.backup-3w5e11264sgsfa.tmp", false}, // longer than any number we write
        {"lib.mdb.backup-AB.tmp", false},
        {"lib.mdb.backup-.tmp", false},
        {".backup-ab.tmp", false},
        {"lib.mdb.backup-ab.tmp.bak", false},
        {"lib.mdb.compact-ab.tmp", false},
        {"lib.mdb.backup-ab.tmp-journal2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StagingFile::isTemporaryName(QString::fromUtf8(c.name), QStringLiteral("backup")), c.ours)
            << c.name;
}

TEST(StagingFileTest, TakesAFreeNameBesideItsTargetAndRemovesItUnlessReleased)
{
    TempDir dir;
    const QString target = dir.path(QStringLiteral("copy.mdb"));
    QString kept;
    {
        StagingFile first(target, QStringLiteral("backup"));
        StagingFile second(target, QStringLiteral("backup"));
        EXPECT_NE(first.path(), second.path());
        for (const QString& path : {first.path(), second.path()}) {
            EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(target).absolutePath());
            EXPECT_TRUE(StagingFile::isTemporaryName(QFileInfo(path).fileName(), QStringLiteral("backup")));
            EXPECT_EQ(QFileInfo(path).size(), 0);
        }
        // Stands in for a journal the engine left, which has to go together with the file it
        // belongs to.
        QFile::copy(first.path(), first.path() + QStringLiteral("-journal"));
        kept = second.path();
        second.release();
    }
    EXPECT_EQ(entries(dir), QStringList{QFileInfo(kept).fileName()});
}

TEST(StagingFileTest, AVeryLongTargetNameStillGivesAUsableName)
{
    TempDir dir;
    // Most file systems allow 255 bytes in a name, so the target's name cannot be used whole.
    const QString target = dir.path(QString(120, QChar(0x5929))); // 360 bytes in UTF-8
    StagingFile staging(target, QStringLiteral("create"));
    EXPECT_TRUE(QFileInfo::exists(staging.path()));
}

TEST(StagingFileTest, AFolderThatIsNotThereIsNamed)
{
    TempDir dir;
    const StagingFile staging(dir.path(QStringLiteral("gone/lib.mdb")), QStringLiteral("create"));
    // The constructor reports failure by an empty path and error(), which a caller has to check
    // before using the file.
    EXPECT_TRUE(staging.path().isEmpty()) << "made a file in a missing folder";
    EXPECT_EQ(staging.error().kind, StoreError::Kind::InvalidPath);
    EXPECT_TRUE(staging.error().message.contains(QLatin1String("gone"))) << staging.error().message.toStdString();
}

TEST(StagingFileTest, LeftoversGoButWorkInProgressStays)
{
    TempDir dir;
    const QString target = dir.path(QStringLiteral("lib.mdb"));
    StagingFile live(target, QStringLiteral("backup"));
    writeFile(live.path() + QStringLiteral("-journal"));
    for (const char* name : {"lib.mdb.backup-dead1.tmp", "lib.mdb.backup-dead1.tmp-journal",
                             "lib.mdb.backup-dead2.tmp-wal", "lib.mdb.create-dead3.tmp"})
        writeFile(dir.path(QString::fromLatin1(name)));

    // Three files go but the count is 1: only dead1.tmp counts, not the -journal and -wal
    // companions. The "create" file is of another kind, and `live` still holds its own.
    EXPECT_EQ(StagingFile::removeLeftovers(dir.root(), QStringLiteral("backup")), 1);

    QStringList expected = {QFileInfo(live.path()).fileName(),
                            QFileInfo(live.path()).fileName() + QStringLiteral("-journal"),
                            QStringLiteral("lib.mdb.create-dead3.tmp")};
    expected.sort();
    EXPECT_EQ(entries(dir), expected);
}

TEST(StagingFileTest, ALinkWithATemporaryNameIsLeftAlone)
{
    TempDir dir;
    writeFile(dir.path(QStringLiteral("precious.mdb")));
    ASSERT_TRUE(QFile::link(dir.path(QStringLiteral("precious.mdb")),
                            dir.path(QStringLiteral("lib.mdb.backup-ab.tmp"))));

    StagingFile::removeLeftovers(dir.root(), QStringLiteral("backup"));

    // Neither the link nor the file it points to may be removed.
    EXPECT_TRUE(QFileInfo(dir.path(QStringLiteral("lib.mdb.backup-ab.tmp"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(dir.path(QStringLiteral("precious.mdb"))));
}

} // namespace
