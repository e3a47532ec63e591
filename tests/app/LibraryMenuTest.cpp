// The window's library commands: New Database, Open, Compact, Backup and
// Properties, with their dialogs and messages.
#include "MenuFixture.h"
#include "FailingFileOps.h"

#include "app/WindowTexts.h"
#include "app/LibraryMenu.h"
#include "maintenance/LibraryCompactor.h"
#include "store/Database.h"
#include "store/Library.h"
#include "store/OpeningTexts.h"
#include "store/PictureStore.h"
#include "store/Schema.h"
#include "support/DamageCheckWait.h"
#include "support/LibraryDamage.h"
#include "support/OddLibraries.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>

namespace {

// Each test runs the library commands directly on a LibraryMenu that works on the fixture's own
// prompts, session, files and selection. A test therefore queues the answers in prompts before it
// calls a command, and afterwards reads prompts.shown for what the user saw and the session for
// what is open.
class LibraryMenuTest : public MenuFixture
{
protected:
    // The two threads have different starters, so a starter clicked in the tree brings one thread
    // into the list. Later counts rest on this library too: a full backup of it reads 2/6/0.
    void SetUp() override
    {
        library = makeLibrary(QStringLiteral("lib.mdb"),
                              {{QStringLiteral("t1"), QStringLiteral("b")},
                               {QStringLiteral("t2"), QStringLiteral("a")}});
        openInWindow(library);
    }

    QString library;
    // Declared before the menu, which is given its address. Tests set failing or compactHook after
    // the menu is built, and this works because the menu was handed a pointer and not a copy.
    FailingFileOps ops;
    LibraryMenu menu{prompts, session, files, selection, &ops};
};

TEST_F(LibraryMenuTest, NewDatabaseCreatesALibraryButKeepsTheOpenOne)
{
    const QString created = dir.path(QStringLiteral("new.mdb"));
    prompts.files.enqueue(created);
    // The pointer is compared at the end as well as the path: a session that closed and reopened
    // the same file would still have the right path.
    const Library* open = session.library();

    menu.newLibrary();

    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].kind, QStringLiteral("file"));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("新建帖子库"));
    EXPECT_EQ(prompts.shown[0].text, WindowTexts::libraryFilter());
    EXPECT_TRUE(prompts.shown[0].save);
    EXPECT_EQ(counts(created), QStringLiteral("0/0/0"));
    EXPECT_EQ(session.path(), library);
    EXPECT_TRUE(session.isOpen());
    EXPECT_EQ(session.library(), open);
}

// The queued answer hands back the taken name without a question about overwriting, so the refusal
// has to come from the command. The bytes are compared afterwards, because a file opened for
// writing and then rejected could already be truncated.
TEST_F(LibraryMenuTest, NewDatabaseOnAnExistingFileFailsAndLeavesIt)
{
    const QString taken = dir.path(QStringLiteral("taken.mdb"));
    {
        // The block ends the QFile's life, which flushes and closes it, so the text is in the file
        // before the command looks at the name.
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not to be touched");
    }
    prompts.files.enqueue(taken);

    menu.newLibrary();

    ASSERT_EQ(prompts.messages(), QStringList{QStringLiteral("新建天涯帖子库出现错误！")});
    EXPECT_EQ(prompts.shown.last().title, QStringLiteral("Velmora"));
    EXPECT_EQ(bytes(taken), QByteArray("not to be touched"));
}

TEST_F(LibraryMenuTest, NewDatabaseInAMissingFolderAsksForAnotherName)
{
    const QString chosen = dir.path(QStringLiteral("second.mdb"));
    prompts.files.enqueue(dir.path(QStringLiteral("missing/first.mdb")));
    // Answers are taken in the order they are queued: the name in the missing folder goes to the
    // first dialog, this one to the second dialog that the failure brings up.
    prompts.files.enqueue(chosen);

    menu.newLibrary();

    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[1].title, QStringLiteral("请输入新建文件名称..."));
    EXPECT_TRUE(prompts.shown[1].save);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(counts(chosen), QStringLiteral("0/0/0"));
}

TEST_F(LibraryMenuTest, NewDatabaseInAMissingFolderThenCancelledSaysItFailed)
{
    prompts.files.enqueue(dir.path(QStringLiteral("missing/first.mdb")));
    prompts.files.enqueue(QString());

    menu.newLibrary();

    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("新建天涯帖子库出现错误！")});
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(LibraryMenuTest, CancelledDialogsDoNothing)
{
    // Two answers serve three commands: newLibrary() and openLibrary() each ask for a name, while
    // backup() receives its target as an argument and is given the empty name directly.
    for (int i = 0; i < 2; ++i)
        prompts.files.enqueue(QString());
    menu.newLibrary();
    menu.openLibrary();
    menu.backup(QString());

    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(session.path(), library);
    EXPECT_TRUE(session.isOpen());
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("lib.mdb")});
}

TEST_F(LibraryMenuTest, OpenMovesToTheChosenLibraryAndSelectsItsFirstAuthor)
{
    const QString other = makeLibrary(QStringLiteral("other.mdb"),
                                      {{QStringLiteral("x1"), QStringLiteral("zed")}});
    prompts.files.enqueue(other);

    menu.openLibrary();

    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("打开帖子库"));
    EXPECT_FALSE(prompts.shown[0].save);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(session.path(), other);
    EXPECT_TRUE(session.isOpen());
    EXPECT_EQ(session.library()->path(), QFileInfo(other).absoluteFilePath());
    EXPECT_EQ(nodeTexts(), (QStringList{AuthorTreeModel::kRootText, QStringLiteral("zed")}));
    EXPECT_EQ(selectedNode(), tree.starterIndex(0));
    EXPECT_EQ(selection.starter(), QStringLiteral("zed"));
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn), QStringList{QStringLiteral("x1")});
}

TEST_F(LibraryMenuTest, OpeningAnOddLibrarySaysWhatIsWrongWithWhichFileAndKeepsTheOpenLibrary)
{
    clickStarter(0);
    const QStringList nodes = nodeTexts();
    const QList<OddLibrary> odd = makeOddLibraries(dir.path(QStringLiteral("odd")));
    // An assertion that failed inside the helper would end the helper and not this test, so the
    // test stops here itself rather than loop over a half-made set.
    ASSERT_FALSE(HasFailure());
    for (const OddLibrary& c : odd) {
        SCOPED_TRACE(c.name);
        StoreError error;
        // Opened directly first, to get the store's own message for this file. The question must
        // then carry that same message between its fixed first line and the offer of another
        // library.
        ASSERT_FALSE(Library::open(c.path, &error));
        prompts.shown.clear();
        prompts.files.enqueue(c.path);
        prompts.answers.enqueue(false); // no other library

        menu.openLibrary();

        ASSERT_EQ(prompts.shown.size(), 2);
        EXPECT_EQ(prompts.shown[1].kind, QStringLiteral("question"));
        EXPECT_EQ(prompts.shown[1].text, QStringLiteral("打开天涯帖子库出现错误！\r\n") + error.message +
                                             QStringLiteral("\r\n\r\n要另选一个帖子库吗？"));
        EXPECT_TRUE(prompts.shown[1].text.contains(c.path));
        ASSERT_TRUE(session.isOpen());
        EXPECT_EQ(session.path(), library);
        EXPECT_EQ(nodeTexts(), nodes);
    }
}

TEST_F(LibraryMenuTest, OpeningANonLibrarySaysSoAndKeepsTheOpenLibrary)
{
    clickStarter(0);
    ASSERT_EQ(list.rowCount(), 1);
    const QStringList nodes = nodeTexts();
    const QString text = dir.path(QStringLiteral("notes.mdb"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'n'));
    }
    // The first choice fails; the offer of another is taken, and that one
    // is cancelled.
    prompts.files.enqueue(text);
    prompts.answers.enqueue(true);
    prompts.files.enqueue(QString());

    menu.openLibrary();

    // Dialog, question, dialog. The question is not among messages(), which is why that list is
    // empty below although the user was told of the failure.
    ASSERT_EQ(prompts.shown.size(), 3);
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("打开天涯帖子库出现错误！\r\n") +
                                         OpeningTexts::notADatabase(text) +
                                         QStringLiteral("\r\n\r\n要另选一个帖子库吗？"));
    EXPECT_EQ(prompts.shown[1].title, QStringLiteral("Velmora"));
    EXPECT_EQ(prompts.shown[2].kind, QStringLiteral("file"));
    EXPECT_TRUE(prompts.messages().isEmpty());
    // Nothing the user had is taken away by a wrong file choice.
    EXPECT_TRUE(session.isOpen());
    ASSERT_TRUE(session.isOpen());
    EXPECT_EQ(session.library()->path(), library);
    EXPECT_EQ(session.path(), library);
    EXPECT_EQ(nodeTexts(), nodes);
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(bytes(text), QByteArray(4096, 'n'));

    // The commands go on working on the library that stayed open.
    prompts.shown.clear();
    menu.properties();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("帖子库属性"));
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("lib.mdb"), QStringLiteral("notes.mdb")}));
}

// "#,##0" in the user's locale, written out by hand.
QString grouped(qint64 value, QChar separator)
{
    QString digits = QString::number(value);
    // Works from the right end towards the front, so an insertion never moves a position still to
    // come: 1234567 has seven digits, gets a separator at 4 and then at 1, and becomes 1,234,567.
    // With three digits or fewer i starts at 0 or below and nothing is inserted. The value must
    // not be negative, as the sign would be counted as a digit.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, separator);
    return digits;
}

TEST_F(LibraryMenuTest, PropertiesShowVersionGroupedSizeAndUpdatable)
{
    struct Row
    {
        QLocale locale;
        QChar separator;
    };
    // The C locale leaves group separators out of its numbers by default, yet the dialog is
    // expected to group with commas there too.
    const Row rows[] = {{QLocale(QLocale::English, QLocale::UnitedStates), QLatin1Char(',')},
                        {QLocale(QLocale::German, QLocale::Germany), QLatin1Char('.')},
                        {QLocale::c(), QLatin1Char(',')}};
    // Pictures count by their bytes, grouped like the file's size.
    ASSERT_TRUE(PictureStore(*session.library())
                    .store(QStringLiteral("http://img3.laibafile.cn/p/m/1.png"),
                           QStringLiteral("image/png"), QByteArray(1234, 'p'))
                    .ok());
    const qint64 size = QFileInfo(library).size();
    ASSERT_GE(size, 1000);
    const QString version = session.library()->properties().version;
    EXPECT_TRUE(version.contains(QStringLiteral("schema %1").arg(Schema::kVersion)))
        << version.toStdString();
    // A default-constructed QLocale copies the current default. setDefault() acts on the whole
    // process, so the copy is put back after the loop for the tests that follow.
    const QLocale saved;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale.name().toStdString());
        QLocale::setDefault(row.locale);
        prompts.shown.clear();
        menu.properties();
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_EQ(prompts.shown[0].title, QStringLiteral("帖子库属性"));
        EXPECT_EQ(prompts.shown[0].text,
                  QStringLiteral("帖子库版本： ") + version + QStringLiteral("\r\n文件大小： ") +
                      grouped(size, row.separator) + QStringLiteral(" 字节\r\n图片： 1 张，") +
                      grouped(1234, row.separator) + QStringLiteral(" 字节\r\n可更新： 是"));
    }
    QLocale::setDefault(saved);
}

TEST_F(LibraryMenuTest, PropertiesOfAReadOnlyLibrarySayFalse)
{
    // The library is closed before its mode changes and opened again afterwards, because
    // permissions are checked when a file is opened; a handle already open for writing would keep
    // its rights.
    session.close();
    ASSERT_EQ(::chmod(QFile::encodeName(library).constData(), 0444), 0);
    openInWindow(library);

    menu.properties();

    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].endsWith(QStringLiteral("\r\n可更新： 否")))
        << prompts.messages()[0].toStdString();
}

TEST_F(LibraryMenuTest, CompactAndBackupWorkOnTheLibraryJustOpened)
{
    const QString other = makeLibrary(QStringLiteral("other.mdb"),
                                      {{QStringLiteral("x1"), QStringLiteral("zed")}}, 50, 3000);
    {
        // The block closes this second connection before the size is read and the menu opens the
        // file. The deletion leaves five articles, which is where the 5 in the copy's counts comes
        // from.
        auto db = Database::open(other, false);
        db->execute(QStringLiteral("DELETE FROM tblArticles WHERE ID > 5"));
    }
    const QByteArray untouched = bytes(library);
    // Measured after the deletion, so the smaller size later is the work of compact() and not of
    // the DELETE.
    const qint64 otherSize = QFileInfo(other).size();
    prompts.files.enqueue(other);
    menu.openLibrary();

    menu.compact();
    menu.backup(dir.path(QStringLiteral("copy.mdb")));

    const qint64 newSize = QFileInfo(other).size();
    EXPECT_LT(newSize, otherSize);
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("压缩前文件大小：%1 字节\r\n压缩后文件大小：%2 字节")
                                         .arg(otherSize)
                                         .arg(newSize));
    EXPECT_EQ(prompts.shown[1].title, QStringLiteral("压缩完毕"));
    EXPECT_EQ(prompts.shown[1].icon, Prompts::Icon::Information);
    EXPECT_EQ(bytes(library), untouched);
    EXPECT_EQ(counts(dir.path(QStringLiteral("copy.mdb"))), QStringLiteral("1/5/0"));
    // The library stays open through both, with the tree as it was.
    EXPECT_TRUE(session.isOpen());
    EXPECT_EQ(session.path(), other);
    EXPECT_EQ(session.library()->threads().value.size(), 1);
    EXPECT_EQ(nodeTexts().size(), 2);
}

TEST_F(LibraryMenuTest, AFailedCompactionSaysWhyAndThatTheFileIsUnchanged)
{
    // The hook makes the compaction end with an error about disk space. Its message has to turn up
    // in brackets in the text shown, followed by the statement that the file is unchanged, which
    // the byte comparison then confirms.
    ops.compactHook = [](Library&) {
        return StoreError::of(StoreError::Kind::NoSpace, QStringLiteral("Not enough space on disk."));
    };
    const QByteArray before = bytes(library);

    menu.compact();

    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text,
              QStringLiteral("帖子库没有压缩：cannot compact the library (Not "
                             "enough space on disk.)。\r\n帖子库文件没有改动。"));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Velmora"));
    EXPECT_EQ(bytes(library), before);
    EXPECT_TRUE(session.isOpen());
}

TEST_F(LibraryMenuTest, BackupRefusesAnExistingFileUnderItsOwnTitle)
{
    const QString target = dir.path(QStringLiteral("taken.mdb"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone's file");
    }
    const Library* open = session.library();

    menu.backup(target);

    ASSERT_EQ(prompts.messages(),
              QStringList{QStringLiteral("File already exists please choose a different name.")});
    // Unlike the compaction failure, which uses the general caption, a backup message carries the
    // command's own title.
    EXPECT_EQ(prompts.shown.last().title, QStringLiteral("备份帖子库"));
    EXPECT_EQ(session.library(), open);
    EXPECT_EQ(bytes(target), QByteArray("someone's file"));
}

TEST_F(LibraryMenuTest, BackupRefusesTheOpenLibraryUnderAnyName)
{
    const QString link = dir.path(QStringLiteral("link.mdb"));
    ASSERT_TRUE(QFile::link(library, link));
    const QByteArray before = bytes(library);
    const Library* open = session.library();

    // Three names for one file: its own path, a symbolic link and a path with a redundant /./ in
    // it. A plain comparison of names would recognise the first alone. The text must say that the
    // file is the library in use, not merely that it exists.
    for (const QString& target : {library, link, dir.root() + QStringLiteral("/./lib.mdb")}) {
        SCOPED_TRACE(target.toStdString());
        prompts.shown.clear();
        menu.backup(target);

        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("那是正在使用的帖子库文件")))
            << prompts.shown[0].text.toStdString();
        EXPECT_EQ(prompts.shown[0].title, QStringLiteral("备份帖子库"));
    }
    EXPECT_EQ(bytes(library), before);
    EXPECT_EQ(session.library(), open);
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("lib.mdb"), QStringLiteral("link.mdb")}));
}

TEST_F(LibraryMenuTest, AFailedBackupSaysWhy)
{
    // The step that gives the copy its final name fails, so the target must not exist afterwards.
    ops.failing = {QStringLiteral("moveNoReplace")};
    const QString target = dir.path(QStringLiteral("backup.mdb"));

    menu.backup(target);

    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(QStringLiteral("备份没有完成：cannot name the copy '")))
        << prompts.messages()[0].toStdString();
    EXPECT_TRUE(prompts.messages()[0].endsWith(QStringLiteral("。")));
    EXPECT_EQ(prompts.shown.last().title, QStringLiteral("备份帖子库"));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(session.isOpen());
}

TEST_F(LibraryMenuTest, ABackupThatMayNotBeOnDiskSaysSo)
{
    // Here the copy already has its name when the failure comes, so the backup stays and is
    // complete, and the user hears a warning in place of a failure. A failed moveNoReplace, by
    // contrast, leaves no target.
    ops.failing = {QStringLiteral("flushFolder")};

    menu.backup(dir.path(QStringLiteral("backup.mdb")));

    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(QLatin1String("The backup may not be on disk yet (")));
    EXPECT_EQ(prompts.shown.last().title, QStringLiteral("备份帖子库"));
    EXPECT_EQ(counts(dir.path(QStringLiteral("backup.mdb"))), QStringLiteral("2/6/0"));
}

TEST_F(LibraryMenuTest, ADamagedLibraryOpensWithAWarningAndItsBackupSaysWhatWasRescued)
{
    const QString big = makeLibrary(QStringLiteral("big.mdb"),
                                    {{QStringLiteral("t"), QStringLiteral("a")}}, 120, 2000);
    const LibraryDamage damage = LibraryDamage::onLeaves(big, QStringLiteral("tblArticles"), 2);
    ASSERT_EQ(damage.pages.size(), 2);
    const QByteArray damaged = bytes(big);
    prompts.files.enqueue(big);

    // The check runs after the library opens; what it finds is told then.
    menu.openLibrary();

    EXPECT_TRUE(session.isOpen());
    EXPECT_EQ(session.path(), big);
    // openLibrary() does not wait for the check, so the result has to be awaited. By then the
    // library has turned read-only and the warning has been shown; looked at earlier, either could
    // still be missing.
    ASSERT_TRUE(awaitDamageCheck(*session.library()));
    EXPECT_TRUE(session.library()->isReadOnly());
    ASSERT_EQ(prompts.messages(), QStringList{LibraryMenu::damagedMessage()});
    EXPECT_EQ(prompts.shown.last().title, QStringLiteral("Velmora"));
    EXPECT_TRUE(LibraryMenu::damagedMessage().contains(QStringLiteral("备份帖子库")));

    prompts.shown.clear();
    menu.compact();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(QLatin1String("damaged")));

    prompts.shown.clear();
    menu.backup(dir.path(QStringLiteral("rescued.mdb")));
    // The expected report is built from a result of its own, so its wording is not repeated here.
    // Copied rows are the one thread and the 120 articles less those lost: if 8 were lost, 113
    // would be copied and the rescued file would count 1/112/0.
    UpkeepResult rescued;
    rescued.rescued = Rescue::Counts{};
    rescued.rescued->unreadable = damage.rowsLost;
    rescued.rescued->copied = 1 + 120 - damage.rowsLost;
    ASSERT_EQ(prompts.messages(), QStringList{rescued.rescueReport()});
    EXPECT_EQ(prompts.shown.last().title, QStringLiteral("备份帖子库"));
    EXPECT_EQ(counts(dir.path(QStringLiteral("rescued.mdb"))),
              QStringLiteral("1/%1/0").arg(120 - damage.rowsLost));
    EXPECT_EQ(bytes(big), damaged);
}

} // namespace
