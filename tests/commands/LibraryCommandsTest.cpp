// New Database, Open and Properties, and what Compact, Backup and Properties
// do while no library is open.
#include "CommandsFixture.h"

#include "commands/LibraryCommands.h"
#include "store/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>

namespace {

// Starts each test with lib.mdb open in the shell, holding two threads by two authors. Tests that
// need another state build it on top of this one.
class LibraryCommandsTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        library = makeLibrary(QStringLiteral("lib.mdb"),
                              {{QStringLiteral("t1"), QStringLiteral("b")},
                               {QStringLiteral("t2"), QStringLiteral("a")}});
        openInShell(library);
    }

    QString library;
    // Built with the fixture, before SetUp opens the library, so the commands have to look up the
    // open library through the shell when they run.
    LibraryCommands commands{shell};
};

TEST_F(LibraryCommandsTest, NewDatabaseCreatesALibraryButKeepsTheOpenOne)
{
    const QString created = dir.path(QStringLiteral("new.mdb"));
    prompts.files.enqueue(created);
    // The address is kept so that the last check can tell the same open Database object from one
    // closed and opened again on the same path.
    const Database* open = &shell.store().library();

    commands.mnuNew_Click();

    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].kind, QStringLiteral("file"));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Create Database"));
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("MDB Files(*.mdb)|*.mdb|"));
    EXPECT_TRUE(prompts.shown[0].save);
    // The new file must be a readable library with nothing in it, not just a file that exists.
    EXPECT_EQ(counts(created), QStringLiteral("0/0/0"));
    EXPECT_EQ(shell.mDbPath, library);
    EXPECT_TRUE(shell.mDbOpen);
    EXPECT_EQ(&shell.store().library(), open);
}

TEST_F(LibraryCommandsTest, NewDatabaseOnAnExistingFileFailsAndLeavesIt)
{
    // The inner block closes the file, which flushes the text to disk before the command runs and
    // the bytes are compared.
    const QString taken = dir.path(QStringLiteral("taken.mdb"));
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not to be touched");
    }
    prompts.files.enqueue(taken);

    commands.mnuNew_Click();

    ASSERT_EQ(prompts.messages(), QStringList{QStringLiteral("There was an error creating the database.")});
    EXPECT_EQ(prompts.shown.last().title, QStringLiteral("Velmora"));
    EXPECT_EQ(bytes(taken), QByteArray("not to be touched"));
}

TEST_F(LibraryCommandsTest, NewDatabaseInAMissingFolderAsksForAnotherName)
{
    const QString chosen = dir.path(QStringLiteral("second.mdb"));
    // Nothing creates the folder "missing", so the first answer cannot be used and the command has
    // to take the second one from the queue.
    prompts.files.enqueue(dir.path(QStringLiteral("missing/first.mdb")));
    prompts.files.enqueue(chosen);

    commands.mnuNew_Click();

    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[1].title, QStringLiteral("请输入新建文件名称..."));
    // A missing folder leads to a second file dialog, not to the error message that an existing
    // file gives.
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(counts(chosen), QStringLiteral("0/0/0"));
}

TEST_F(LibraryCommandsTest, CancelledDialogsDoNothing)
{
    // One answer is queued for each of the three commands below, since each asks for a file once.
    for (int i = 0; i < 3; ++i)
        prompts.files.enqueue(QString());
    commands.mnuNew_Click();
    commands.mnuOpen_Click();
    commands.Backup_Click();

    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(shell.mDbPath, library);
    EXPECT_TRUE(shell.store().hasLibrary());
    // Neither a new library nor a backup may appear beside the original.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(LibraryCommandsTest, OpenMovesToTheChosenLibraryAndSelectsItsFirstAuthor)
{
    const QString other = makeLibrary(QStringLiteral("other.mdb"),
                                      {{QStringLiteral("x1"), QStringLiteral("zed")}});
    prompts.files.enqueue(other);

    commands.mnuOpen_Click();

    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Open"));
    EXPECT_FALSE(prompts.shown[0].save);
    EXPECT_EQ(shell.mDbPath, other);
    EXPECT_TRUE(shell.mDbOpen);
    EXPECT_EQ(shell.store().library().path(), QFileInfo(other).absoluteFilePath());
    // Nodes count from 1: the root is node 1 and the only author, zed, is node 2.
    ASSERT_EQ(shell.tree().nodeCount(), 2);
    EXPECT_EQ(shell.tree().node(2).text, QStringLiteral("zed"));
    // Only the selection is recorded. The fake reader then clicks the node itself, and that click
    // puts zed's single thread in the list.
    EXPECT_EQ(reader.calls, QStringList{QStringLiteral("SelectAuthorNode(2)")});
    EXPECT_EQ(shell.list().count(), 1);
}

TEST_F(LibraryCommandsTest, OpeningANonLibrarySaysSoAndKeepsTheOpenLibrary)
{
    // Clicks without recording to fill the list, so the test can later show that the failed open
    // did not clear it.
    reader.clickNode(2);
    ASSERT_EQ(shell.list().count(), 1);
    const int nodes = shell.tree().nodeCount();
    const QString text = dir.path(QStringLiteral("notes.mdb"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file has content but no library structure, so opening it must fail on what it holds
        // and not because it is missing.
        file.write(QByteArray(4096, 'n'));
    }
    prompts.files.enqueue(text);

    commands.mnuOpen_Click();

    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("打开天涯帖子库出现错误！")});
    EXPECT_EQ(prompts.shown.last().title, QStringLiteral("Velmora"));
    // Nothing the user had is taken away by a wrong file choice.
    EXPECT_TRUE(shell.mDbOpen);
    ASSERT_TRUE(shell.store().hasLibrary());
    EXPECT_EQ(shell.store().library().path(), library);
    EXPECT_EQ(shell.mDbPath, library);
    EXPECT_EQ(shell.tree().nodeCount(), nodes);
    EXPECT_EQ(shell.list().count(), 1);
    EXPECT_EQ(bytes(text), QByteArray(4096, 'n'));

    // The commands go on working on the library that stayed open.
    prompts.shown.clear();
    commands.mnuProps_Click();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Properties"));
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("lib.mdb"), QStringLiteral("notes.mdb")}));
}

// "#,##0" in the user's locale, written out by hand.
QString grouped(qint64 value, QChar separator)
{
    QString digits = QString::number(value);
    // Works from the right so that inserted separators do not shift the positions still to come.
    // For 1234567 it inserts at 4 and then at 1, giving 1,234,567; three digits or fewer stay as
    // they are.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, separator);
    return digits;
}

TEST_F(LibraryCommandsTest, PropertiesShowVersionGroupedSizeAndUpdatable)
{
    struct Row
    {
        QLocale locale;
        QChar separator;
    };
    // The expected separator is spelled out for each locale, so the check does not depend on
    // QLocale's own formatting.
    const Row rows[] = {{QLocale(QLocale::English, QLocale::UnitedStates), QLatin1Char(',')},
                        {QLocale(QLocale::German, QLocale::Germany), QLatin1Char('.')},
                        {QLocale::c(), QLatin1Char(',')}};
    const qint64 size = QFileInfo(library).size();
    // Below 1000 there would be no separator in the text and the three locales could not be told
    // apart.
    ASSERT_GE(size, 1000);
    // A default-constructed QLocale copies the current default, which the loop is about to
    // replace.
    const QLocale saved;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale.name().toStdString());
        QLocale::setDefault(row.locale);
        // Clears the previous locale's message so that index 0 is the one just shown.
        prompts.shown.clear();
        commands.mnuProps_Click();
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Properties"));
        EXPECT_EQ(prompts.shown[0].text,
                  QStringLiteral("帖子库版本： ") + shell.store().library().versionText() +
                      QStringLiteral("\r\n文件大小： ") + grouped(size, row.separator) +
                      QStringLiteral(" bytes\r\n可更新： True"));
    }
    QLocale::setDefault(saved);
    EXPECT_TRUE(shell.store().library().versionText().contains(QLatin1String("schema 1")));
}

TEST_F(LibraryCommandsTest, PropertiesOfAReadOnlyLibrarySayFalse)
{
    // SetUp opened the file while it was writable, so it is closed first and opened again once the
    // mode has changed.
    shell.store().CloseLibrary();
    ASSERT_EQ(::chmod(QFile::encodeName(library).constData(), 0444), 0);
    openInShell(library);

    commands.mnuProps_Click();

    ASSERT_EQ(prompts.messages().size(), 1);
    // Only the ending is compared, because the version and size before it are covered by the test
    // above.
    EXPECT_TRUE(prompts.messages()[0].endsWith(QStringLiteral("\r\n可更新： False")))
        << prompts.messages()[0].toStdString();
}

TEST_F(LibraryCommandsTest, CompactAndBackupWorkOnTheLibraryJustOpened)
{
    const QString other = makeLibrary(QStringLiteral("other.mdb"),
                                      {{QStringLiteral("x1"), QStringLiteral("zed")}}, 50, 3000);
    {
        auto db = Database::open(other, false);
        // Removing the articles above ID 5 gives compaction space to reclaim. The block ends the
        // direct connection before the shell opens the same file.
        db->execute(QStringLiteral("DELETE FROM tblArticles WHERE ID > 5"));
    }
    const QByteArray untouched = bytes(library);
    // Measured after the deletion, so a smaller size later can only come from the compaction.
    const qint64 otherSize = QFileInfo(other).size();
    prompts.files.enqueue(other);
    commands.mnuOpen_Click();

    commands.mnuCompact_Click();
    // Queued only now, after the open command has used up its own answer, so the backup takes this
    // name.
    prompts.files.enqueue(dir.path(QStringLiteral("copy.mdb")));
    commands.Backup_Click();

    EXPECT_LT(QFileInfo(other).size(), otherSize);
    // The library opened by SetUp must be left alone, which shows that both commands follow the
    // switch to the other file.
    EXPECT_EQ(bytes(library), untouched);
    // The middle figure is the five articles the deletion kept, so the backup was taken from the
    // compacted library without losing rows.
    EXPECT_EQ(counts(dir.path(QStringLiteral("copy.mdb"))), QStringLiteral("1/5/0"));
    EXPECT_TRUE(shell.mDbOpen);
    EXPECT_EQ(shell.mDbPath, other);
}

} // namespace
