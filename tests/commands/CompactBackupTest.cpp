// Compact and Backup through the window's commands, with a failure injected at
// every step: the library is either untouched or fully compacted, and it is
// open again afterwards.
#include "CommandsFixture.h"
#include "FaultyFileOps.h"

#include "commands/LibraryCommands.h"
#include "store/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// Writes half of a real compacted copy, then fails as a full disk does.
void compactHalfThenFail(Database& source, const QString& destination)
{
    source.compactInto(destination);
    QFile::resize(destination, QFileInfo(destination).size() / 2);
    throw Fault(3026, QStringLiteral("Not enough space on disk."));
}

// What the engine says when it cannot create a file in the folder.
void refuseFolder(Database&, const QString& destination)
{
    throw Fault(FaultCode::InvalidPath, QStringLiteral("unable to open database: %1").arg(destination));
}

class CompactBackupTest : public CommandsFixture
{
protected:
    // A library whose first thread, the bulk of it, was deleted.
    void SetUp() override
    {
        library = makeLibrary(QStringLiteral("lib.mdb"),
                              {{QStringLiteral("t1"), QStringLiteral("a")},
                               {QStringLiteral("t2"), QStringLiteral("b")}},
                              120, 2000);
        {
            auto db = Database::open(library, false);
            db->execute(QStringLiteral("DELETE FROM tblTopics WHERE FTitle = 't1'"));
        }
        openInShell(library);
        before = bytes(library);
        beforeCounts = counts(library);
        ASSERT_EQ(beforeCounts, QStringLiteral("1/120/0"));
    }

    void expectOpen()
    {
        EXPECT_TRUE(shell.mDbOpen);
        EXPECT_TRUE(shell.store().hasLibrary());
        EXPECT_EQ(shell.mDbPath, library);
        EXPECT_EQ(counts(library), beforeCounts);
    }

    QString stale() const { return dir.path(QStringLiteral("lib.mdb.left-over.tmp")); }
    void makeStale()
    {
        QFile file(stale());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left by an earlier run");
    }

    QString library;
    QByteArray before;
    QString beforeCounts;
    FaultyFileOps ops;
};

struct CompactCase
{
    const char* name;
    std::function<void(FaultyFileOps&, const QString& stale)> arm;
    bool compacted;
    const char* says; // part of the message shown
    bool withStale = false;
};

void PrintTo(const CompactCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompactFaultTest : public CompactBackupTest, public ::testing::WithParamInterface<CompactCase>
{
};

TEST_P(CompactFaultTest, LibraryIsIntactOrFullyCompactedAndOpen)
{
    const CompactCase& c = GetParam();
    if (c.withStale)
        makeStale();
    c.arm(ops, stale());

    LibraryCommands(shell, &ops).mnuCompact_Click();

    expectOpen();
    if (c.compacted)
        EXPECT_LT(QFileInfo(library).size(), before.size());
    else
        EXPECT_EQ(bytes(library), before) << "the library changed";
    QStringList expected = {QStringLiteral("lib.mdb")};
    if (c.withStale) {
        expected.append(QFileInfo(stale()).fileName());
        EXPECT_EQ(bytes(stale()), QByteArray("left by an earlier run"));
    }
    EXPECT_EQ(folderEntries(), expected);
    ASSERT_FALSE(prompts.messages().isEmpty());
    EXPECT_TRUE(prompts.messages().join(QLatin1Char('\n')).contains(QLatin1String(c.says)))
        << prompts.messages().join(QLatin1Char('\n')).toStdString();
    if (!c.compacted) {
        EXPECT_TRUE(prompts.messages().constFirst().endsWith(
            QLatin1String("The library file is unchanged.")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CompactFaultTest,
    ::testing::Values(
        CompactCase{"NoStep", [](FaultyFileOps&, const QString&) {}, true, "Old Filesize: "},
        CompactCase{"StaleTemporaryOnEveryName",
                    [](FaultyFileOps& o, const QString& s) { o.nameHook = [s](const QString&) { return s; }; },
                    false, "cannot find a name for the temporary file", true},
        CompactCase{"StaleTemporaryThenAFreeName",
                    [](FaultyFileOps& o, const QString& s) {
                        auto first = std::make_shared<bool>(true);
                        o.nameHook = [s, first, &o](const QString& target) {
                            const bool wasFirst = std::exchange(*first, false);
                            return wasFirst ? s : o.FileOps::temporaryName(target);
                        };
                    },
                    true, "New Filesize: ", true},
        CompactCase{"TemporaryAppearsMeanwhile",
                    [](FaultyFileOps& o, const QString& s) {
                        o.nameHook = [s](const QString&) { return s; };
                        o.existsHook = [](const QString&) { return false; };
                    },
                    false, "cannot write the compacted copy", true},
        CompactCase{"UnwritableFolder",
                    [](FaultyFileOps& o, const QString&) { o.compactHook = refuseFolder; }, false,
                    "unable to open database"},
        CompactCase{"CopyFailsMidway",
                    [](FaultyFileOps& o, const QString&) { o.compactHook = compactHalfThenFail; },
                    false, "Not enough space on disk."},
        CompactCase{"FlushFails",
                    [](FaultyFileOps& o, const QString&) { o.failing = {QStringLiteral("flushFile")}; },
                    false, "cannot write the compacted copy to disk"},
        CompactCase{"PermissionsFail",
                    [](FaultyFileOps& o, const QString&) {
                        o.failing = {QStringLiteral("copyPermissions")};
                    },
                    false, "permissions"},
        CompactCase{"RenameFails",
                    [](FaultyFileOps& o, const QString&) { o.failing = {QStringLiteral("replace")}; },
                    false, "cannot put the compacted copy in the library's place"},
        CompactCase{"FolderFlushFailsAfterRename",
                    [](FaultyFileOps& o, const QString&) {
                        o.failing = {QStringLiteral("flushFolder")};
                    },
                    true, "may not be on disk yet"}),
    [](const ::testing::TestParamInfo<CompactCase>& info) { return std::string(info.param.name); });

TEST_F(CompactBackupTest, CompactReportsBothSizes)
{
    const qint64 oldSize = QFileInfo(library).size();
    LibraryCommands(shell, &ops).mnuCompact_Click();

    const qint64 newSize = QFileInfo(library).size();
    EXPECT_LT(newSize, oldSize);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Old Filesize: %1 bytes\r\nNew Filesize: %2 bytes")
                                         .arg(oldSize)
                                         .arg(newSize));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Compact Finished"));
    EXPECT_EQ(prompts.shown[0].icon, Prompts::Icon::Information);
}

TEST_F(CompactBackupTest, CompactWaitsForAWriterAndThenLeavesTheLibraryAlone)
{
    // Another connection is in the middle of a write transaction.
    auto writer = Database::open(library, false);
    writer->execute(QStringLiteral("BEGIN IMMEDIATE"));
    writer->execute(QStringLiteral("UPDATE tblArticles SET FRead = 1"));

    LibraryCommands(shell, &ops).mnuCompact_Click();

    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(QLatin1String("in use by another program")));
    expectOpen();
    // The writer still owns its transaction and can finish it.
    writer->execute(QStringLiteral("COMMIT"));
    Query read = writer->query(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FRead = 1"));
    EXPECT_EQ(read.integer(0), 120);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(CompactBackupTest, CompactKeepsPermissionsAndLinks)
{
    ASSERT_EQ(::chmod(QFile::encodeName(library).constData(), 0440), 0);
    const QString link = dir.path(QStringLiteral("link.mdb"));
    ASSERT_TRUE(QFile::link(library, link));
    shell.store().CloseLibrary();
    openInShell(link);

    LibraryCommands(shell, &ops).mnuCompact_Click();

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_LT(QFileInfo(library).size(), before.size());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(library).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0440u);
    EXPECT_TRUE(shell.mDbOpen);
    EXPECT_TRUE(shell.store().library().isReadOnly());
}

TEST_F(CompactBackupTest, BackupOpensInTheSqliteShellWithEveryRow)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is not installed";
    const QString target = dir.path(QStringLiteral("backup.mdb"));
    prompts.files.enqueue(target);

    LibraryCommands(shell, &ops).Backup_Click();

    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Backup"));
    EXPECT_TRUE(prompts.shown[0].save);
    expectOpen();
    EXPECT_EQ(bytes(library), before);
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
    auto db = Database::open(library, true);
    Query titles = db->query(QStringLiteral(
        "SELECT group_concat(FPostTitle, '|') FROM (SELECT FPostTitle FROM tblArticles ORDER BY ID)"));
    EXPECT_EQ(lines[3], titles.text(0));
}

TEST_F(CompactBackupTest, BackupRefusesAnExistingFileWithoutClosingTheLibrary)
{
    const QString target = dir.path(QStringLiteral("taken.mdb"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone's file");
    }
    prompts.files.enqueue(target);
    const Database* open = &shell.store().library();

    LibraryCommands(shell, &ops).Backup_Click();

    ASSERT_EQ(prompts.messages(), QStringList{LibraryCommands::kExistsMessage});
    EXPECT_EQ(prompts.shown.last().title, QStringLiteral("Backup"));
    EXPECT_EQ(&shell.store().library(), open);
    EXPECT_EQ(bytes(target), QByteArray("someone's file"));
}

struct BackupCase
{
    const char* name;
    std::function<void(FaultyFileOps&)> arm;
    const char* says;
};

void PrintTo(const BackupCase& c, std::ostream* os)
{
    *os << c.name;
}

class BackupFaultTest : public CompactBackupTest, public ::testing::WithParamInterface<BackupCase>
{
};

TEST_P(BackupFaultTest, NoHalfWrittenBackupAndTheLibraryOpen)
{
    const BackupCase& c = GetParam();
    const QString target = dir.path(QStringLiteral("backup.mdb"));
    c.arm(ops);
    prompts.files.enqueue(target);

    LibraryCommands(shell, &ops).Backup_Click();

    expectOpen();
    EXPECT_EQ(bytes(library), before);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(QLatin1String("The backup was not made: ")));
    EXPECT_TRUE(prompts.messages()[0].contains(QLatin1String(c.says)))
        << prompts.messages()[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BackupFaultTest,
    ::testing::Values(
        BackupCase{"UnwritableFolder", [](FaultyFileOps& o) { o.compactHook = refuseFolder; },
                   "unable to open database"},
        BackupCase{"CopyFailsMidway", [](FaultyFileOps& o) { o.compactHook = compactHalfThenFail; },
                   "Not enough space on disk."},
        BackupCase{"FlushFails", [](FaultyFileOps& o) { o.failing = {QStringLiteral("flushFile")}; },
                   "cannot write the copy to disk"},
        BackupCase{"RenameFails",
                   [](FaultyFileOps& o) { o.failing = {QStringLiteral("moveNoReplace")}; },
                   "cannot name the copy"}),
    [](const ::testing::TestParamInfo<BackupCase>& info) { return std::string(info.param.name); });

TEST_F(CompactBackupTest, BackupIntoAPathBelowARegularFileFails)
{
    // A folder that cannot be written, whoever runs the test.
    const QString target = library + QStringLiteral("/backup.mdb");
    prompts.files.enqueue(target);

    LibraryCommands(shell, &ops).Backup_Click();

    expectOpen();
    EXPECT_EQ(bytes(library), before);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(QLatin1String("is not a folder")));
}

TEST_F(CompactBackupTest, BackupNeverOverwritesAFileThatAppearsMeanwhile)
{
    const QString target = dir.path(QStringLiteral("backup.mdb"));
    ops.compactHook = [&](Database& source, const QString& destination) {
        source.compactInto(destination);
        QFile other(target);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("written by another program");
    };
    prompts.files.enqueue(target);

    LibraryCommands(shell, &ops).Backup_Click();

    expectOpen();
    EXPECT_EQ(bytes(target), QByteArray("written by another program"));
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("backup.mdb"), QStringLiteral("lib.mdb")}));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(QLatin1String("cannot name the copy")));
}

} // namespace
