// Compaction and backup of an open library, with a failure injected at every
// step: the library is either untouched or fully compacted, and it stays open
// and usable afterwards.
#include "CommandsFixture.h"
#include "FailingFileOps.h"

#include "maintenance/LibraryCompactor.h"
#include "store/Database.h"
#include "store/Library.h"
#include "support/LibraryDamage.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// Writes half of a real compacted copy, then fails as a full disk does.
StoreError copyHalfThenFail(Library& source, const QString& destination)
{
    EXPECT_TRUE(source.compactInto(destination).ok());
    QFile::resize(destination, QFileInfo(destination).size() / 2);
    return StoreError::of(StoreError::Kind::NoSpace, QStringLiteral("Not enough space on disk."));
}

// What the engine says when it cannot create a file in the folder.
StoreError refuseFolder(Library&, const QString& destination)
{
    return StoreError::of(StoreError::Kind::InvalidPath,
                          QStringLiteral("unable to open database: %1").arg(destination));
}

ino_t inode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class CompactBackupTest : public CommandsFixture
{
protected:
    // A library whose first thread, the bulk of it, was deleted.
    void SetUp() override
    {
        path = makeLibrary(QStringLiteral("lib.mdb"),
                           {{QStringLiteral("t1"), QStringLiteral("a")},
                            {QStringLiteral("t2"), QStringLiteral("b")}},
                           120, 2000);
        {
            auto db = Database::open(path, false);
            db->execute(QStringLiteral("DELETE FROM tblTopics WHERE FTitle = 't1'"));
        }
        library = openLibrary(path);
        ASSERT_TRUE(library);
        before = bytes(path);
        beforeCounts = counts(path);
        ASSERT_EQ(beforeCounts, QStringLiteral("1/120/0"));
    }

    // The library still holds every row and answers through the connection
    // that was open during the work.
    void expectOpen()
    {
        ASSERT_TRUE(library);
        const auto threads = library->threads();
        ASSERT_TRUE(threads.ok()) << threads.error.message.toStdString();
        ASSERT_EQ(threads.value.size(), 1);
        EXPECT_EQ(threads.value[0].posts, 120);
        EXPECT_EQ(counts(path), beforeCounts);
    }

    void makeFile(const QString& name, const QByteArray& content = "left by an earlier run")
    {
        QFile file(dir.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    UpkeepResult compact() { return LibraryCompactor(ops).compact(*library); }
    UpkeepResult backup(const QString& target)
    {
        return LibraryCompactor(ops).backup(*library, target);
    }

    QString path;
    std::unique_ptr<Library> library;
    QByteArray before;
    QString beforeCounts;
    FailingFileOps ops;
};

struct CompactCase
{
    const char* name;
    std::function<void(FailingFileOps&)> arm;
    bool compacted;
    const char* says; // part of the error, when not compacted
};

void PrintTo(const CompactCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompactFailureTest : public CompactBackupTest, public ::testing::WithParamInterface<CompactCase>
{
};

TEST_P(CompactFailureTest, LibraryIsIntactOrFullyCompactedAndOpen)
{
    const CompactCase& c = GetParam();
    c.arm(ops);

    const UpkeepResult result = compact();

    expectOpen();
    EXPECT_EQ(result.ok(), c.compacted);
    if (c.compacted) {
        EXPECT_LT(QFileInfo(path).size(), before.size());
        EXPECT_TRUE(result.message.isEmpty());
    } else {
        EXPECT_EQ(bytes(path), before) << "the library changed";
        EXPECT_TRUE(result.message.contains(QLatin1String(c.says))) << result.message.toStdString();
    }
    EXPECT_TRUE(result.warning.isEmpty());
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CompactFailureTest,
    ::testing::Values(
        CompactCase{"NoStep", [](FailingFileOps&) {}, true, ""},
        CompactCase{"DiskFull",
                    [](FailingFileOps& o) {
                        o.compactHook = [](Library&) {
                            return StoreError::of(StoreError::Kind::NoSpace,
                                                  QStringLiteral("Not enough space on disk."));
                        };
                    },
                    false, "cannot compact the library (Not enough space on disk.)"},
        CompactCase{"LibraryBusy",
                    [](FailingFileOps& o) {
                        o.compactHook = [](Library&) {
                            return StoreError::of(StoreError::Kind::Busy,
                                                  QStringLiteral("Could not update; currently locked."));
                        };
                    },
                    false, "in use by another program"}),
    [](const ::testing::TestParamInfo<CompactCase>& info) { return std::string(info.param.name); });

TEST_F(CompactBackupTest, CompactReportsBothSizes)
{
    const qint64 oldSize = QFileInfo(path).size();

    const UpkeepResult result = compact();

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.oldSize, oldSize);
    EXPECT_EQ(result.newSize, QFileInfo(path).size());
    EXPECT_LT(result.newSize, oldSize);
}

TEST_F(CompactBackupTest, CompactWaitsForAWriterAndThenLeavesTheLibraryAlone)
{
    // Another connection is in the middle of a write transaction.
    auto writer = Database::open(path, false);
    writer->execute(QStringLiteral("BEGIN IMMEDIATE"));
    writer->execute(QStringLiteral("UPDATE tblArticles SET FRead = 1"));

    const UpkeepResult result = compact();

    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.message.contains(QLatin1String("in use by another program")))
        << result.message.toStdString();
    // The writer still owns its transaction and can finish it.
    writer->execute(QStringLiteral("COMMIT"));
    Query read = writer->query(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FRead = 1"));
    EXPECT_EQ(read.integer(0), 120);
    expectOpen();
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(CompactBackupTest, CompactWorksInPlaceThroughALinkAndKeepsThePermissions)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    const ino_t file = inode(path);
    const QString link = dir.path(QStringLiteral("link.mdb"));
    ASSERT_TRUE(QFile::link(path, link));
    library = openLibrary(link);
    ASSERT_TRUE(library);

    const UpkeepResult result = compact();

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_LT(QFileInfo(path).size(), before.size());
    EXPECT_EQ(result.newSize, QFileInfo(path).size());
    EXPECT_EQ(inode(path), file) << "the library was replaced by another file";
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_FALSE(library->isReadOnly());
    expectOpen();
}

TEST_F(CompactBackupTest, CompactKeepsEveryWriteOfAnotherConnection)
{
    // Another program has the library open, as the window does while the
    // companion compacts it.
    auto other = Database::open(path, false);
    EXPECT_EQ(other->query(QStringLiteral("SELECT count(*) FROM tblArticles")).integer(0), 120);

    const UpkeepResult result = compact();
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_LT(QFileInfo(path).size(), before.size());

    other->execute(QStringLiteral("UPDATE tblArticles SET FRead = 1 WHERE ID = (SELECT min(ID) FROM tblArticles)"));
    other->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor) VALUES ('压缩之后', 'c')"));
    other.reset();
    // The connection that compacted goes on writing too.
    ASSERT_TRUE(library->addThread(QStringLiteral("压缩之后再写"), QStringLiteral("d"), QString()).ok());

    auto fresh = Database::open(path, true);
    EXPECT_EQ(fresh->query(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FRead = 1")).integer(0), 1);
    EXPECT_EQ(fresh->query(QStringLiteral("SELECT count(*) FROM tblTopics WHERE FTitle = '压缩之后'")).integer(0), 1);
    EXPECT_EQ(counts(path), QStringLiteral("3/120/0"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(CompactBackupTest, CompactRefusesALibraryWhosePermissionsForbidWriting)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    library = openLibrary(path);
    ASSERT_TRUE(library);

    const UpkeepResult result = compact();

    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.message.contains(QLatin1String("read-only"))) << result.message.toStdString();
    expectOpen();
    EXPECT_EQ(bytes(path), before);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(CompactBackupTest, CompactRemovesLeftoversOfEarlierCompactionsOnly)
{
    const QStringList leftovers = {QStringLiteral("lib.mdb.compact-3k9z1x.tmp"),
                                   QStringLiteral("lib.mdb.compact-3k9z1x.tmp-journal"),
                                   QStringLiteral("old.mdb.compact-a1.tmp")};
    const QStringList others = {QStringLiteral("lib.mdb.left-over.tmp"),
                                QStringLiteral("lib.mdb.compact-A1.tmp"),
                                QStringLiteral("lib.mdb.backup-a1.tmp"),
                                QStringLiteral("notes.compact-a1.txt")};
    for (const QString& name : leftovers + others)
        makeFile(name);

    EXPECT_TRUE(compact().ok());

    expectOpen();
    EXPECT_LT(QFileInfo(path).size(), before.size());
    QStringList expected = others;
    expected.append(QStringLiteral("lib.mdb"));
    expected.sort();
    EXPECT_EQ(folderEntries(), expected);
}

TEST_F(CompactBackupTest, BackupOpensInTheSqliteShellWithEveryRow)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is not installed";
    const QString target = dir.path(QStringLiteral("backup.mdb"));

    const UpkeepResult result = backup(target);

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_FALSE(result.rescued);
    EXPECT_TRUE(result.warning.isEmpty());
    EXPECT_EQ(result.oldSize, before.size());
    EXPECT_EQ(result.newSize, QFileInfo(target).size());
    expectOpen();
    EXPECT_EQ(bytes(path), before);
    EXPECT_LT(QFileInfo(target).size(), before.size());

    QProcess shellProcess;
    shellProcess.start(sqlite3, {target, QStringLiteral(
                                             "PRAGMA integrity_check;"
                                             "SELECT count(*) FROM tblTopics;"
                                             "SELECT count(*) FROM tblArticles;"
                                             "SELECT group_concat(FPostTitle, '|') FROM "
                                             "(SELECT FPostTitle FROM tblArticles ORDER BY ID);")});
    ASSERT_TRUE(shellProcess.waitForFinished(60000));
    ASSERT_EQ(shellProcess.exitCode(), 0) << shellProcess.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(shellProcess.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("ok"));
    EXPECT_EQ(lines[1], QStringLiteral("1"));
    EXPECT_EQ(lines[2], QStringLiteral("120"));
    auto db = Database::open(path, true);
    Query titles = db->query(QStringLiteral(
        "SELECT group_concat(FPostTitle, '|') FROM (SELECT FPostTitle FROM tblArticles ORDER BY ID)"));
    EXPECT_EQ(lines[3], titles.text(0));
}

TEST_F(CompactBackupTest, BackupRefusesAnExistingFileOrAnEmptyOne)
{
    const struct
    {
        const char* name;
        QByteArray content;
    } rows[] = {{"someone's file", "someone's file"}, {"an empty file", QByteArray()}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString target = dir.path(QStringLiteral("taken.mdb"));
        QFile::remove(target);
        makeFile(QStringLiteral("taken.mdb"), row.content);
        ASSERT_TRUE(LibraryCompactor(ops).isTaken(target));

        const UpkeepResult result = backup(target);

        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.kind == UpkeepResult::Kind::Refused);
        EXPECT_EQ(result.message, LibraryCompactor::kExistsMessage);
        EXPECT_EQ(bytes(target), row.content);
        expectOpen();
    }
    EXPECT_EQ(LibraryCompactor::kExistsMessage,
              QStringLiteral("File already exists please choose a different name."));
    EXPECT_FALSE(LibraryCompactor(ops).isTaken(dir.path(QStringLiteral("free.mdb"))));
}

struct BackupCase
{
    const char* name;
    std::function<void(FailingFileOps&)> arm;
    const char* says;
};

void PrintTo(const BackupCase& c, std::ostream* os)
{
    *os << c.name;
}

class BackupFailureTest : public CompactBackupTest, public ::testing::WithParamInterface<BackupCase>
{
};

TEST_P(BackupFailureTest, NoHalfWrittenBackupAndTheLibraryOpen)
{
    const BackupCase& c = GetParam();
    const QString target = dir.path(QStringLiteral("backup.mdb"));
    c.arm(ops);

    const UpkeepResult result = backup(target);

    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.kind == UpkeepResult::Kind::Refused);
    EXPECT_TRUE(result.message.contains(QLatin1String(c.says))) << result.message.toStdString();
    expectOpen();
    EXPECT_EQ(bytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BackupFailureTest,
    ::testing::Values(
        BackupCase{"UnwritableFolder", [](FailingFileOps& o) { o.copyHook = refuseFolder; },
                   "unable to open database"},
        BackupCase{"CopyFailsMidway", [](FailingFileOps& o) { o.copyHook = copyHalfThenFail; },
                   "Not enough space on disk."},
        BackupCase{"FlushFails", [](FailingFileOps& o) { o.failing = {QStringLiteral("flushFile")}; },
                   "cannot write the copy to disk"},
        BackupCase{"RenameFails",
                   [](FailingFileOps& o) { o.failing = {QStringLiteral("moveNoReplace")}; },
                   "cannot name the copy"}),
    [](const ::testing::TestParamInfo<BackupCase>& info) { return std::string(info.param.name); });

TEST_F(CompactBackupTest, ABackupWhoseFolderIsNotFlushedIsMadeWithAWarning)
{
    const QString target = dir.path(QStringLiteral("backup.mdb"));
    ops.failing = {QStringLiteral("flushFolder")};

    const UpkeepResult result = backup(target);

    EXPECT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_TRUE(result.warning.startsWith(QLatin1String("The backup may not be on disk yet (")))
        << result.warning.toStdString();
    EXPECT_EQ(counts(target), beforeCounts);
    expectOpen();
}

TEST_F(CompactBackupTest, BackupIntoAPathBelowARegularFileFails)
{
    // A folder that cannot be written, whoever runs the test.
    const UpkeepResult result = backup(path + QStringLiteral("/backup.mdb"));

    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.message.contains(QLatin1String("is not a folder"))) << result.message.toStdString();
    expectOpen();
    EXPECT_EQ(bytes(path), before);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(CompactBackupTest, BackupNeverOverwritesAFileThatAppearsMeanwhile)
{
    const QString target = dir.path(QStringLiteral("backup.mdb"));
    ops.copyHook = [&](Library& source, const QString& destination) {
        const StoreError copied = source.compactInto(destination);
        QFile other(target);
        EXPECT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("written by another program");
        return copied;
    };

    const UpkeepResult result = backup(target);

    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.message.contains(QLatin1String("cannot name the copy"))) << result.message.toStdString();
    expectOpen();
    EXPECT_EQ(bytes(target), QByteArray("written by another program"));
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("backup.mdb"), QStringLiteral("lib.mdb")}));
}

TEST_F(CompactBackupTest, BackupRemovesLeftoversOfEarlierBackupsOnly)
{
    const QStringList leftovers = {QStringLiteral("backup.mdb.backup-x1.tmp"),
                                   QStringLiteral("其他备份.mdb.backup-9z.tmp")};
    const QStringList others = {QStringLiteral("backup.mdb.create-x1.tmp"),
                                QStringLiteral("backup.mdb.backup-x1.bak")};
    for (const QString& name : leftovers + others)
        makeFile(name);

    const UpkeepResult result = backup(dir.path(QStringLiteral("backup.mdb")));

    EXPECT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(counts(dir.path(QStringLiteral("backup.mdb"))), beforeCounts);
    QStringList expected = others;
    expected << QStringLiteral("backup.mdb") << QStringLiteral("lib.mdb");
    expected.sort();
    EXPECT_EQ(folderEntries(), expected);
}

// A library with garbage over pages in the middle of its posts.
class DamagedLibraryTest : public CompactBackupTest
{
protected:
    void SetUp() override
    {
        CompactBackupTest::SetUp();
        library.reset();
        damage = LibraryDamage::onLeaves(path, QStringLiteral("tblArticles"), 2);
        ASSERT_EQ(damage.pages.size(), 2);
        damaged = bytes(path);
        library = openLibrary(path);
        ASSERT_TRUE(library);
    }

    LibraryDamage damage;
    QByteArray damaged;
};

TEST_F(DamagedLibraryTest, ItOpensReadOnly)
{
    EXPECT_TRUE(library->isDamaged());
    EXPECT_TRUE(library->isReadOnly());
}

TEST_F(DamagedLibraryTest, CompactRefusesItAndPointsToBackup)
{
    const UpkeepResult result = compact();

    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.message.contains(QLatin1String("damaged"))) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QLatin1String("Backup")));
    EXPECT_EQ(bytes(path), damaged);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(DamagedLibraryTest, BackupSavesTheReadableRowsAndCountsTheOthers)
{
    const QString target = dir.path(QStringLiteral("rescued.mdb"));

    const UpkeepResult result = backup(target);

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(bytes(path), damaged);
    const qint64 rows = 1 + 120; // the thread and its posts
    ASSERT_TRUE(result.rescued);
    EXPECT_EQ(result.rescued->unreadable, damage.rowsLost);
    EXPECT_EQ(result.rescued->copied, rows - damage.rowsLost);
    EXPECT_EQ(result.rescueReport(),
              QStringLiteral("The library is damaged. The backup holds the %1 rows that could "
                             "still be read; %2 rows could not be read and are missing from it.")
                  .arg(rows - damage.rowsLost)
                  .arg(damage.rowsLost));
    EXPECT_EQ(counts(target), QStringLiteral("1/%1/0").arg(120 - damage.rowsLost));
    const std::unique_ptr<Library> rescued = openLibrary(target);
    ASSERT_TRUE(rescued);
    EXPECT_FALSE(rescued->isDamaged());
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("lib.mdb"), QStringLiteral("rescued.mdb")}));
}

} // namespace
