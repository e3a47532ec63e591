// Compact and Backup through the window's commands, with a failure injected at
// every step: the library is either untouched or fully compacted, and it is
// open again afterwards.
#include "CommandsFixture.h"
#include "FaultyFileOps.h"

#include "commands/LibraryCommands.h"
#include "store/Database.h"
#include "store/DbHelper.h"
#include "support/LibraryDamage.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// Writes half of a real compacted copy, then fails as a full disk does.
void copyHalfThenFail(Database& source, const QString& destination)
{
    // The copy is made in full and then cut, so a partly written file really lies at the
    // destination when the fault is thrown and the command has something to clear away.
    source.compactInto(destination);
    QFile::resize(destination, QFileInfo(destination).size() / 2);
    throw Fault(3026, QStringLiteral("Not enough space on disk."));
}

// What the engine says when it cannot create a file in the folder.
void refuseFolder(Database&, const QString& destination)
{
    throw Fault(FaultCode::InvalidPath, QStringLiteral("unable to open database: %1").arg(destination));
}

// Follows links, so a link and its target give the same number. Gives 0 when the file cannot be
// examined.
ino_t inode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Records the library's bytes and row counts after it is opened, and gives the tests a
// FaultyFileOps to pass to the commands. Tests in which the library must not change compare with
// the bytes; those in which it is compacted compare the size and the counts.
class CompactBackupTest : public CommandsFixture
{
protected:
    // A library whose first thread, the bulk of it, was deleted.
    void SetUp() override
    {
        // Two threads of 120 posts with 2000 bytes each, about 480,000 bytes of text in all. Half
        // of it is deleted next, which leaves enough free pages for a compaction to shrink the
        // file visibly.
        library = makeLibrary(QStringLiteral("lib.mdb"),
                              {{QStringLiteral("t1"), QStringLiteral("a")},
                               {QStringLiteral("t2"), QStringLiteral("b")}},
                              120, 2000);
        {
            auto db = Database::open(library, false);
            // The count 1/120/0 asserted below shows that the thread's 120 posts go with it.
            // SQLite keeps the freed pages in the file, so the file does not get smaller yet.
            db->execute(QStringLiteral("DELETE FROM tblTopics WHERE FTitle = 't1'"));
        }
        openInShell(library);
        before = bytes(library);
        beforeCounts = counts(library);
        ASSERT_EQ(beforeCounts, QStringLiteral("1/120/0"));
    }

    // What must hold after a command, whether it succeeded or not: the shell has the same library
    // open, and the rows on disk are as before. The rows are counted through a separate
    // connection.
    void expectOpen()
    {
        EXPECT_TRUE(shell.mDbOpen);
        EXPECT_TRUE(shell.store().hasLibrary());
        EXPECT_EQ(shell.mDbPath, library);
        EXPECT_EQ(counts(library), beforeCounts);
    }

    void makeFile(const QString& name, const QByteArray& content = "left by an earlier run")
    {
        QFile file(dir.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QString shown() const { return prompts.messages().join(QLatin1Char('\n')); }

    QString library;
    QByteArray before;
    QString beforeCounts;
    FaultyFileOps ops;
};

struct CompactCase
{
    const char* name;
    // Prepares the file operations for this case before the command runs; an empty function lets
    // each step succeed.
    std::function<void(FaultyFileOps&)> arm;
    bool compacted;
    const char* says; // part of the message shown
};

// Makes GoogleTest print the case's name in its messages instead of the raw bytes of the struct.
void PrintTo(const CompactCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompactFaultTest : public CompactBackupTest, public ::testing::WithParamInterface<CompactCase>
{
};

// Each case allows one of two results, a smaller file or the very same bytes. In both, the library
// is open again and no other file is left in the folder.
TEST_P(CompactFaultTest, LibraryIsIntactOrFullyCompactedAndOpen)
{
    const CompactCase& c = GetParam();
    c.arm(ops);

    LibraryCommands(shell, &ops).mnuCompact_Click();

    expectOpen();
    if (c.compacted)
        EXPECT_LT(QFileInfo(library).size(), before.size());
    else
        EXPECT_EQ(bytes(library), before) << "the library changed";
    // A temporary copy or a journal left behind would appear here as a second name.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
    ASSERT_FALSE(prompts.messages().isEmpty());
    EXPECT_TRUE(shown().contains(QLatin1String(c.says))) << shown().toStdString();
    if (!c.compacted) {
        // The user must learn from the first message that nothing was lost, so its promise is
        // checked along with the bytes above.
        EXPECT_TRUE(prompts.messages().constFirst().endsWith(
            QLatin1String("The library file is unchanged.")));
    }
}

// The hooks throw during the compaction. The text of the disk fault reaches the user as it is,
// while the lock fault is put into other words, "in use by another program".
INSTANTIATE_TEST_SUITE_P(
    Steps, CompactFaultTest,
    ::testing::Values(
        CompactCase{"NoStep", [](FaultyFileOps&) {}, true, "Old Filesize: "},
        CompactCase{"DiskFull",
                    [](FaultyFileOps& o) {
                        o.compactHook = [](Database&) {
                            throw Fault(3026, QStringLiteral("Not enough space on disk."));
                        };
                    },
                    false, "Not enough space on disk."},
        CompactCase{"LibraryBusy",
                    [](FaultyFileOps& o) {
                        o.compactHook = [](Database&) {
                            throw Fault(FaultCode::Locked, QStringLiteral("Could not update; currently locked."));
                        };
                    },
                    false, "in use by another program"}),
    [](const ::testing::TestParamInfo<CompactCase>& info) { return std::string(info.param.name); });

TEST_F(CompactBackupTest, CompactReportsBothSizes)
{
    // Taken before the command, as the file shrinks in place and its old size cannot be read
    // afterwards.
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
    // IMMEDIATE takes SQLite's write lock at once instead of at the first write, so the compaction
    // meets a writer that is already at work.
    writer->execute(QStringLiteral("BEGIN IMMEDIATE"));
    writer->execute(QStringLiteral("UPDATE tblArticles SET FRead = 1"));

    LibraryCommands(shell, &ops).mnuCompact_Click();

    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(QLatin1String("in use by another program")));
    expectOpen();
    // The writer still owns its transaction and can finish it.
    writer->execute(QStringLiteral("COMMIT"));
    Query read = writer->query(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FRead = 1"));
    // All 120 remaining posts carry the writer's change, so the refused compaction neither broke
    // the lock nor rolled the transaction back.
    EXPECT_EQ(read.integer(0), 120);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(CompactBackupTest, CompactWorksInPlaceThroughALinkAndKeepsThePermissions)
{
    ASSERT_EQ(::chmod(QFile::encodeName(library).constData(), 0600), 0);
    const ino_t file = inode(library);
    const QString link = dir.path(QStringLiteral("link.mdb"));
    ASSERT_TRUE(QFile::link(library, link));
    // The shell has the library open by its real name; it is closed and opened again through the
    // link, so that the command works with the link's path.
    shell.store().CloseLibrary();
    openInShell(link);

    LibraryCommands(shell, &ops).mnuCompact_Click();

    // A compacted copy renamed over this path would replace the link by a plain file and leave the
    // real library as large as before.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_LT(QFileInfo(library).size(), before.size());
    // The same inode means that the content was rewritten within the file. Hard links and other
    // open connections therefore still reach the library.
    EXPECT_EQ(inode(library), file) << "the library was replaced by another file";
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(library).constData(), &st), 0);
    // The mask drops the file type from the mode and keeps the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(shell.mDbOpen);
    EXPECT_FALSE(shell.store().library().isReadOnly());
}

TEST_F(CompactBackupTest, CompactKeepsEveryWriteOfAnotherConnection)
{
    // Another program has the library open, as the window does while the
    // companion compacts it.
    auto other = Database::open(library, false);
    // The query makes this connection read the schema and some pages before the compaction, so the
    // writes below start from a connection that has seen the old layout.
    EXPECT_EQ(other->query(QStringLiteral("SELECT count(*) FROM tblArticles")).integer(0), 120);

    LibraryCommands(shell, &ops).mnuCompact_Click();
    ASSERT_EQ(prompts.shown.size(), 1);
    ASSERT_EQ(prompts.shown[0].title, QStringLiteral("Compact Finished")) << shown().toStdString();
    EXPECT_LT(QFileInfo(library).size(), before.size());

    // Had the compaction put a new file in place of the old one, these writes would go to a file
    // that no longer has a name, and the fresh connection below would not see them.
    other->execute(QStringLiteral("UPDATE tblArticles SET FRead = 1 WHERE ID = (SELECT min(ID) FROM tblArticles)"));
    other->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor) VALUES ('压缩之后', 'c')"));
    other.reset();

    auto fresh = Database::open(library, true);
    EXPECT_EQ(fresh->query(QStringLiteral("SELECT count(*) FROM tblArticles WHERE FRead = 1")).integer(0), 1);
    EXPECT_EQ(fresh->query(QStringLiteral("SELECT count(*) FROM tblTopics WHERE FTitle = '压缩之后'")).integer(0), 1);
    // The inserted thread raises the first count from 1 to 2; the 120 posts are all still there.
    EXPECT_EQ(counts(library), QStringLiteral("2/120/0"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(CompactBackupTest, CompactRefusesALibraryWhosePermissionsForbidWriting)
{
    ASSERT_EQ(::chmod(QFile::encodeName(library).constData(), 0444), 0);
    // The permissions were changed while the library was open, so it is opened again for the shell
    // to meet them.
    shell.store().CloseLibrary();
    openInShell(library);

    LibraryCommands(shell, &ops).mnuCompact_Click();

    expectOpen();
    EXPECT_EQ(bytes(library), before);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(shown().contains(QLatin1String("read-only"))) << shown().toStdString();
    EXPECT_TRUE(shown().endsWith(QLatin1String("The library file is unchanged.")));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(CompactBackupTest, CompactRemovesLeftoversOfEarlierCompactionsOnly)
{
    // Names that go are those of a library followed by ".compact-", lower-case letters or digits
    // and ".tmp", or that with "-journal" after it. The last one belongs to another library in the
    // same folder and goes too.
    const QStringList leftovers = {QStringLiteral("lib.mdb.compact-3k9z1x.tmp"),
                                   QStringLiteral("lib.mdb.compact-3k9z1x.tmp-journal"),
                                   QStringLiteral("old.mdb.compact-a1.tmp")};
    // Near misses that must stay: another word in place of "compact", a capital letter in the
    // random part, a backup's temporary name, and a text file that ends differently.
    const QStringList others = {QStringLiteral("lib.mdb.left-over.tmp"),
                                QStringLiteral("lib.mdb.compact-A1.tmp"),
                                QStringLiteral("lib.mdb.backup-a1.tmp"),
                                QStringLiteral("notes.compact-a1.txt")};
    for (const QString& name : leftovers + others)
        makeFile(name);

    LibraryCommands(shell, &ops).mnuCompact_Click();

    expectOpen();
    EXPECT_LT(QFileInfo(library).size(), before.size());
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
    prompts.files.enqueue(target);

    LibraryCommands(shell, &ops).Backup_Click();

    // A successful backup shows no message. The one entry looked at next is the dialog that asked
    // for the file.
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Backup"));
    EXPECT_TRUE(prompts.shown[0].save);
    expectOpen();
    EXPECT_EQ(bytes(library), before);
    // The backup is smaller than the library because the pages freed by the deleted thread are not
    // carried over.
    EXPECT_LT(QFileInfo(target).size(), before.size());

    QProcess shellProcess;
    // Each statement prints one line, so the checks below find the integrity result, the two
    // counts and the joined titles at 0 to 3. The inner query orders the titles by ID, which makes
    // them comparable with the library's own.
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
    // The address is compared after the command: a library closed and opened again would normally
    // be another object, while a refusal should not touch it at all.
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
    // Part of the reason that follows "The backup was not made: " in the message.
    const char* says;
};

void PrintTo(const BackupCase& c, std::ostream* os)
{
    *os << c.name;
}

class BackupFaultTest : public CompactBackupTest, public ::testing::WithParamInterface<BackupCase>
{
};

// The failure strikes at a different step in each case, yet the result is the same: no file under
// the chosen name, no temporary copy, an unchanged library and a single message.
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

// The cases follow the order of the work: the copy cannot be created, it breaks off halfway, it
// cannot be flushed to disk, or it cannot be given its final name. In the last two a complete copy
// already exists and still has to be removed.
INSTANTIATE_TEST_SUITE_P(
    Steps, BackupFaultTest,
    ::testing::Values(
        BackupCase{"UnwritableFolder", [](FaultyFileOps& o) { o.copyHook = refuseFolder; },
                   "unable to open database"},
        BackupCase{"CopyFailsMidway", [](FaultyFileOps& o) { o.copyHook = copyHalfThenFail; },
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
    // The hook makes a good copy and then creates the target, which places the other file after
    // the check for an existing one and before the copy gets its name. Only a rename that refuses
    // to replace can notice it.
    ops.copyHook = [&](Database& source, const QString& destination) {
        source.compactInto(destination);
        QFile other(target);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("written by another program");
    };
    prompts.files.enqueue(target);

    LibraryCommands(shell, &ops).Backup_Click();

    expectOpen();
    EXPECT_EQ(bytes(target), QByteArray("written by another program"));
    // The temporary copy is gone, and the backup.mdb listed is the other program's.
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("backup.mdb"), QStringLiteral("lib.mdb")}));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(QLatin1String("cannot name the copy")));
}

TEST_F(CompactBackupTest, BackupRemovesLeftoversOfEarlierBackupsOnly)
{
    // The second name comes from a backup with another target, so the cleanup goes by the pattern
    // and not by the name chosen now.
    const QStringList leftovers = {QStringLiteral("backup.mdb.backup-x1.tmp"),
                                   QStringLiteral("其他备份.mdb.backup-9z.tmp")};
    // One has another word before the random part, the other ends in .bak; either difference is
    // enough to keep a file.
    const QStringList others = {QStringLiteral("backup.mdb.create-x1.tmp"),
                                QStringLiteral("backup.mdb.backup-x1.bak")};
    for (const QString& name : leftovers + others)
        makeFile(name);
    prompts.files.enqueue(dir.path(QStringLiteral("backup.mdb")));

    LibraryCommands(shell, &ops).Backup_Click();

    EXPECT_TRUE(prompts.messages().isEmpty()) << shown().toStdString();
    EXPECT_EQ(counts(dir.path(QStringLiteral("backup.mdb"))), beforeCounts);
    QStringList expected = others;
    expected << QStringLiteral("backup.mdb") << QStringLiteral("lib.mdb");
    expected.sort();
    EXPECT_EQ(folderEntries(), expected);
}

TEST_F(CompactBackupTest, BackupRefusesAnEmptyFileAtTheDestination)
{
    makeFile(QStringLiteral("empty.mdb"), QByteArray());
    prompts.files.enqueue(dir.path(QStringLiteral("empty.mdb")));

    LibraryCommands(shell, &ops).Backup_Click();

    // Existence decides, not size: an empty file is refused like a full one and stays empty.
    EXPECT_EQ(prompts.messages(), QStringList{LibraryCommands::kExistsMessage});
    EXPECT_EQ(QFileInfo(dir.path(QStringLiteral("empty.mdb"))).size(), 0);
}

// A library with garbage over pages in the middle of its posts.
class DamagedLibraryCommandsTest : public CompactBackupTest
{
protected:
    // The library is closed before its pages are overwritten, so the shell neither holds them in
    // memory nor writes to the file meanwhile. It is then opened through the Open command, which
    // takes the queued path as the dialog's answer and shows the message about the damage.
    void SetUp() override
    {
        CompactBackupTest::SetUp();
        shell.store().CloseLibrary();
        damage = LibraryDamage::onLeaves(library, QStringLiteral("tblArticles"), 2);
        ASSERT_EQ(damage.pages.size(), 2);
        // Taken after the damage and before the opening, so the tests can show that no command
        // changed the file, not even to repair it.
        damaged = bytes(library);
        prompts.files.enqueue(library);
        LibraryCommands(shell, &ops).mnuOpen_Click();
    }

    LibraryDamage damage;
    QByteArray damaged;
};

TEST_F(DamagedLibraryCommandsTest, OpenSaysTheLibraryIsDamagedAndOpensItReadOnly)
{
    EXPECT_TRUE(shell.mDbOpen);
    EXPECT_TRUE(shell.store().library().isReadOnly());
    ASSERT_EQ(prompts.messages(), QStringList{LibraryCommands::kDamagedMessage});
    EXPECT_EQ(prompts.shown.last().title, Shell::kCaption);
    // The message has to name the command that can still save the rows, as the library opens
    // read-only.
    EXPECT_TRUE(LibraryCommands::kDamagedMessage.contains(QLatin1String("Backup")));
}

TEST_F(DamagedLibraryCommandsTest, CompactRefusesItAndPointsToBackup)
{
    // Drops the message shown on opening, so that the single message counted below is the one from
    // Compact.
    prompts.shown.clear();

    LibraryCommands(shell, &ops).mnuCompact_Click();

    EXPECT_EQ(bytes(library), damaged);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(shown().contains(QLatin1String("damaged"))) << shown().toStdString();
    EXPECT_TRUE(shown().contains(QLatin1String("Backup")));
    EXPECT_TRUE(shell.mDbOpen);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(DamagedLibraryCommandsTest, BackupSavesTheReadableRowsAndCountsTheOthers)
{
    prompts.shown.clear();
    const QString target = dir.path(QStringLiteral("rescued.mdb"));
    prompts.files.enqueue(target);

    LibraryCommands(shell, &ops).Backup_Click();

    EXPECT_EQ(bytes(library), damaged);
    const qint64 rows = 1 + 120; // the thread and its posts
    // The helper takes the rows lost and then the rows saved. With 4 posts lost, for instance, it
    // gets 4 and 121 - 4 = 117, and the backup's counts are 1/116/0. The thread itself is saved,
    // because the damage lies in the posts' table.
    ASSERT_EQ(prompts.messages(),
              QStringList{LibraryCommands::rescuedMessage(damage.rowsLost, rows - damage.rowsLost)});
    EXPECT_EQ(prompts.shown.last().title, QStringLiteral("Backup"));
    EXPECT_TRUE(prompts.messages()[0].contains(QString::number(damage.rowsLost)));
    EXPECT_EQ(counts(target), QStringLiteral("1/%1/0").arg(120 - damage.rowsLost));
    // A store apart from the shell's opens the backup, since the shell must still have the damaged
    // library open afterwards.
    DbHelper store;
    ASSERT_TRUE(store.OpenLibrary(target));
    EXPECT_FALSE(store.isDamaged());
    EXPECT_TRUE(shell.mDbOpen);
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("lib.mdb"), QStringLiteral("rescued.mdb")}));
}

} // namespace
