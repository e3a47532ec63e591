/*
 * Runs the program's start-up against a scripted user and checks what was asked, which library
 * ended up open and what was remembered. A test prepares a library file or the cfg/dbPath setting,
 * queues the user's answers, and calls start(), which builds a Startup over the fixture's window
 * parts, settings and lock. Answers have to be queued before that call, because the prompts
 * consume them while it runs. Afterwards the test reads the prompts shown, the session, the tree
 * and the settings store. The final test drives a real MainWindow instead, with the same settings
 * and lock.
 */
#include "app/WindowTexts.h"
#include "app/ActivationServer.h"
#include "app/InstanceLock.h"
#include "app/LibraryMenu.h"
#include "app/MainWindow.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "store/Database.h"
#include "store/Library.h"
#include "support/FirstSchemaLibrary.h"
#include "support/DamageCheckWait.h"
#include "support/FakePrompts.h"
#include "support/LibraryDamage.h"
#include "support/OddLibraries.h"
#include "support/PageLimit.h"
#include "support/TempDir.h"
#include "support/WindowParts.h"
#include "support/jet/OldLibrary.h"

#include <QFile>
#include <QHostInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A start of the program against a scripted user, its own settings file, its
// own data folder (HOME) and its own lock folder.
class StartupTest : public ::testing::Test
{
protected:
    // HOME is redirected before the settings are built, so the default library path lies inside
    // the test's own folder. The store has to exist before Settings, which is constructed on it.
    void SetUp() override
    {
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.root().toUtf8());
        store = std::make_unique<QSettings>(home.path(QStringLiteral("settings.ini")), QSettings::IniFormat);
        settings = std::make_unique<Settings>(*store);
        lock = std::make_unique<InstanceLock>(home.path(QStringLiteral("run")));
        window = std::make_unique<WindowParts>();
    }
    // The environment belongs to the whole process, so a HOME left pointing at this test's folder
    // would carry over into later tests.
    void TearDown() override { qputenv("HOME", oldHome); }

    // False means the program should end, as when creation is refused or another copy holds the
    // lock. True means only that the window stays: the session may still be closed, so tests check
    // isOpen() separately.
    bool start(const QString& forThisRun = QString())
    {
        Startup startup(window->prompts, window->session, window->files, window->display, *settings,
                        *lock, QStringLiteral("/opt/velmora"));
        // An empty path stands for a start without a library on the command line. The override has
        // to be set before openLibrary(), which decides what to open.
        if (!forThisRun.isEmpty())
            startup.setLibraryForThisRun(forThisRun);
        if (!startup.openLibrary())
            return false;
        // Reached only if the program goes on, so a start that ends here reports nothing further.
        startup.reportLibrary();
        return true;
    }

    // Declared first and therefore destroyed last: the settings file, the lock and the libraries
    // opened through the window have paths in this folder.
    TempDir home;
    QByteArray oldHome;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<InstanceLock> lock;
    // The window's state, made anew for each start.
    std::unique_ptr<WindowParts> window;
};

TEST_F(StartupTest, FirstStartOffersToCreateTheDefaultLibraryAndTheNextOpensIt)
{
    // One answer is enough for two prompts: it goes to the question, and the second prompt merely
    // tells where the new library was saved.
    window->prompts.answers.enqueue(true);
    ASSERT_TRUE(start());

    const QString expected = Settings::defaultLibraryPath();
    // Guards the redirection of HOME; without it the test would create a library in the real home
    // folder.
    EXPECT_TRUE(expected.startsWith(home.root()));
    ASSERT_EQ(window->prompts.shown.size(), 2);
    EXPECT_EQ(window->prompts.shown[0].kind, QStringLiteral("question"));
    EXPECT_EQ(window->prompts.shown[0].text, QStringLiteral("天涯帖子库没有找到，\r\n需要立即新建一个吗？"));
    EXPECT_EQ(window->prompts.shown[0].title, QStringLiteral("Velmora"));
    EXPECT_EQ(window->prompts.shown[1].text, QStringLiteral("新建的天涯帖子库保存在:\r\n\r\n") + expected);
    EXPECT_EQ(store->value(QStringLiteral("cfg/dbPath")).toString(), expected);
    EXPECT_TRUE(window->session.isOpen());
    EXPECT_EQ(window->session.path(), expected);
    EXPECT_EQ(window->nodeTexts(), QStringList{AuthorTreeModel::kRootText});
    EXPECT_TRUE(window->display.helpHtml().contains(QStringLiteral("<img src='/opt/velmora/help/1.png' alt='新建帖子库'>")));

    // A later start (after the first ended) opens it without asking.
    lock = std::make_unique<InstanceLock>(home.path(QStringLiteral("run2")));
    // Fresh window parts start with an empty prompt list and no queued answers, while the settings
    // store is kept. The path remembered by the first start is therefore what leads the second one
    // to the library.
    window = std::make_unique<WindowParts>();
    ASSERT_TRUE(start());
    EXPECT_TRUE(window->prompts.shown.isEmpty());
    EXPECT_TRUE(window->session.isOpen());
}

TEST_F(StartupTest, AnOldProgramsLibraryOnTheCommandLineIsImportedBesideAndOpened)
{
    OldLibrary old;
    // One thread with one post is enough to tell an imported library from an empty one when the
    // threads are counted below.
    old.threads = {{1, QStringLiteral("旧帖子"), std::nullopt, std::nullopt, QStringLiteral("楼主"),
                    QStringLiteral("http://bbs.tianya.cn/post-free-8-1.shtml")}};
    old.posts = {{1, OldLibrary::header(QStringLiteral("楼主"), 1, 1), QStringLiteral("正文"), 1, QStringLiteral("1"), false}};
    const QString oldPath = home.path(QStringLiteral("旧库.mdb"));
    ASSERT_TRUE(old.write(oldPath));
    // Yes to the question that precedes the import.
    window->prompts.answers.enqueue(true);
    ASSERT_TRUE(start(oldPath));

    // The imported copy gets its name from the old file: 旧库.mdb becomes 旧库 (Velmora).mdb in the
    // same folder.
    const QString beside = home.path(QStringLiteral("旧库 (Velmora).mdb"));
    ASSERT_TRUE(window->session.isOpen());
    EXPECT_EQ(window->session.path(), beside);
    EXPECT_EQ(window->session.library()->threads().value.size(), 1);
    EXPECT_FALSE(store->contains(QStringLiteral("cfg/dbPath"))) << "the default library stays as it is";
    EXPECT_EQ(window->prompts.shown.first().kind, QStringLiteral("question"));
}

TEST_F(StartupTest, RefusingToCreateEndsTheProgram)
{
    // With No, nothing may be left behind: neither a file at the default path nor a remembered
    // path, so the next start would ask again.
    window->prompts.answers.enqueue(false);
    EXPECT_FALSE(start());
    EXPECT_FALSE(QFile::exists(Settings::defaultLibraryPath()));
    EXPECT_FALSE(store->contains(QStringLiteral("cfg/dbPath")));
}

TEST_F(StartupTest, FailedCreationSaysSoAndEnds)
{
    // The folder "gone" is never made, so no library can be created at the remembered path. Yes to
    // creating one then leads to a dialog for a new name.
    store->setValue(QStringLiteral("cfg/dbPath"), home.path(QStringLiteral("gone/lib.mdb")));
    window->prompts.answers.enqueue(true);
    window->prompts.files.enqueue(QString()); // the user cancels the new name
    EXPECT_FALSE(start());
    // The order is the question, the file dialog and then the error message. Cancelling the dialog
    // counts as a failed creation and ends the program.
    ASSERT_EQ(window->prompts.shown.size(), 3);
    EXPECT_EQ(window->prompts.shown[1].kind, QStringLiteral("file"));
    EXPECT_EQ(window->prompts.shown[1].title, QStringLiteral("请输入新建文件名称..."));
    EXPECT_EQ(window->prompts.shown[1].text, WindowTexts::libraryFilter());
    // A save dialog, since the file is to be made; choosing an existing library uses an open
    // dialog instead.
    EXPECT_TRUE(window->prompts.shown[1].save);
    EXPECT_EQ(window->prompts.shown[2].text, QStringLiteral("新建天涯帖子库出现错误！"));
}

TEST_F(StartupTest, InvalidRememberedPathCreatesUnderTheNameTheUserChooses)
{
    store->setValue(QStringLiteral("cfg/dbPath"), home.path(QStringLiteral("gone/lib.mdb")));
    const QString chosen = home.path(QStringLiteral("chosen.mdb"));
    window->prompts.answers.enqueue(true);
    window->prompts.files.enqueue(chosen);
    ASSERT_TRUE(start());
    EXPECT_EQ(window->session.path(), chosen);
    // A library created in place of the missing one becomes the remembered one, unlike an existing
    // library picked after a failed opening, which serves for one run.
    EXPECT_EQ(store->value(QStringLiteral("cfg/dbPath")).toString(), chosen);
    EXPECT_EQ(window->files.filterIndex(), 1);
    EXPECT_TRUE(window->session.isOpen());
}

TEST_F(StartupTest, AnotherLibraryMayBeChosenWhenTheRememberedOneCannotBeOpened)
{
    // The file exists but lacks the SQLite header, so start-up has to report a failed opening
    // instead of offering to create a library.
    const QString notALibrary = home.path(QStringLiteral("notes.mdb"));
    QFile file(notALibrary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.close();
    const QString good = home.path(QStringLiteral("good.mdb"));
    ASSERT_TRUE(Library::create(good).ok());
    store->setValue(QStringLiteral("cfg/dbPath"), notALibrary);
    // Yes to another, a second wrong file, Yes again, then the good one.
    window->prompts.answers.enqueue(true);
    // Picking the same wrong file again shows that the offer is repeated after a second failure
    // and not made just once.
    window->prompts.files.enqueue(notALibrary);
    window->prompts.answers.enqueue(true);
    window->prompts.files.enqueue(good);

    ASSERT_TRUE(start());
    EXPECT_TRUE(window->session.isOpen());
    EXPECT_EQ(window->session.path(), good);
    // Two rounds of question and file dialog: prompts 0 and 1 end with the wrong file, 2 and 3
    // with the good one.
    ASSERT_EQ(window->prompts.shown.size(), 4);
    EXPECT_EQ(window->prompts.shown[1].kind, QStringLiteral("file"));
    EXPECT_FALSE(window->prompts.shown[1].save);
    EXPECT_EQ(window->prompts.shown[2].kind, QStringLiteral("question"));
    // The failure is told inside the question, so no separate message box precedes it.
    EXPECT_TRUE(window->prompts.messages().isEmpty());
    // The remembered library stays what it was: the choice is for this run.
    EXPECT_EQ(store->value(QStringLiteral("cfg/dbPath")).toString(), notALibrary);
}

TEST_F(StartupTest, SecondInstanceBringsTheFirstForwardAndEndsWithoutAWord)
{
    // The same folder as the fixture's lock, so start() competes with this instance for one lock.
    InstanceLock first(home.path(QStringLiteral("run")));
    ASSERT_TRUE(first.acquire());
    // The spy is attached before the start so that the request can't be missed. The wait
    // afterwards runs the event loop, through which the request reaches this copy.
    QSignalSpy broughtForward(&first.activation(), &ActivationServer::activationRequested);
    EXPECT_FALSE(start());
    // The running copy was asked to show its window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return broughtForward.count() == 1; }, 30000));
    // The window in front says it all: no box is left behind.
    EXPECT_TRUE(window->prompts.shown.isEmpty());
    // The first copy must still hold its lock after the second has given up.
    EXPECT_TRUE(first.acquire());
}

TEST_F(StartupTest, LockLeftByACrashedInstanceDoesNotKeepTheProgramOut)
{
    // A lock file whose process no longer exists, on this host.
    QDir().mkpath(home.path(QStringLiteral("run")));
    // The name and folder have to be those the fixture's lock uses, or the start would never meet
    // this file.
    QFile stale(home.path(QStringLiteral("run/velmora.lock")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The lines hold a process ID, the program's name and the host. The ID lies far above the
    // largest one Linux hands out (4194304), so no running process can have it. The host has to be
    // this one, because a process on another machine could not be looked up.
    stale.write("2147483000\nvelmora\n" + QHostInfo::localHostName().toUtf8() + "\n");
    stale.close();

    // Getting as far as the offer to create the default library already means the lock was
    // obtained.
    window->prompts.answers.enqueue(true);
    EXPECT_TRUE(start());
}

TEST_F(StartupTest, AnOddLibraryIsNamedWithWhatIsWrongAndTheWindowOpensWithoutIt)
{
    const QList<OddLibrary> odd = makeOddLibraries(home.root());
    // A failed assertion inside a helper only leaves that helper, so the test has to stop here
    // itself.
    ASSERT_FALSE(HasFailure());
    int starts = 0;
    for (const OddLibrary& c : odd) {
        // An empty file is a library whose making was cut short: start-up
        // offers to make it anew instead.
        if (c.kind == StoreError::Kind::NotFound)
            continue;
        SCOPED_TRACE(c.name);
        // The library is opened directly first to obtain its error message, from which the text
        // expected from start-up is built below.
        StoreError error;
        ASSERT_FALSE(Library::open(c.path, &error));
        store->setValue(QStringLiteral("cfg/dbPath"), c.path);
        // Every round gets its own lock folder (run-1, run-2 and so on) and new window parts, so
        // neither a held lock nor earlier prompts reach the next case.
        lock = std::make_unique<InstanceLock>(home.path(QStringLiteral("run-%1").arg(++starts)));
        window = std::make_unique<WindowParts>();
        window->prompts.answers.enqueue(false); // no other library

        ASSERT_TRUE(start());
        EXPECT_FALSE(window->session.isOpen());
        ASSERT_EQ(window->prompts.shown.size(), 1);
        EXPECT_EQ(window->prompts.shown[0].text,
                  QStringLiteral("打开天涯帖子库出现错误！\r\n") + error.message + QStringLiteral("\r\n\r\n要另选一个帖子库吗？"));
        EXPECT_TRUE(window->prompts.shown[0].text.contains(c.path));
        // Without a library the tree lacks even its root node.
        EXPECT_EQ(window->nodeTexts(), QStringList());
    }
}

TEST_F(StartupTest, AnOldLibraryWhoseUpgradeFindsNoRoomOpensReadOnlyAndSaysSo)
{
    const QString old = home.path(QStringLiteral("old.mdb"));
    ASSERT_TRUE(Library::create(old).ok());
    // The new library is put back to the first schema and then filled. The recursive query counts
    // from 1 to 300, giving thread 1 that many posts, so that the upgrade has real data to carry
    // over.
    runSql(old, firstSchemaSql() +
                    QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor) VALUES ('旧帖', '楼主');"
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < 300) INSERT INTO tblArticles (TopicID, FPostTitle, "
                                   "FPostContent, FPosturl) SELECT 1, '作者：楼主　回复日期：' || i, "
                                   "'<p>第' || i || '楼</p>', '1' FROM n;"));
    ASSERT_FALSE(HasFailure());
    store->setValue(QStringLiteral("cfg/dbPath"), old);
    // Has to live until the end of the test, since the upgrade it hinders takes place inside
    // start().
    const PageLimit limit(old, 2);

    ASSERT_TRUE(start());
    ASSERT_TRUE(window->session.isOpen());
    EXPECT_TRUE(window->session.library()->isReadOnly());
    // A failed upgrade does not fail the opening: the library keeps the reason as a note, and
    // start-up shows exactly that note as its one message.
    const StoreError& note = window->session.library()->upgradeFailure();
    EXPECT_EQ(note.kind, StoreError::Kind::NoSpace);
    EXPECT_EQ(window->prompts.messages(), QStringList{note.message});
    EXPECT_TRUE(note.message.contains(old)) << note.message.toStdString();
    EXPECT_TRUE(note.message.contains(QStringLiteral("磁盘空间不足"))) << note.message.toStdString();
    // The old data stays readable: the starter of the one thread appears under the root.
    EXPECT_EQ(window->nodeTexts(), (QStringList{AuthorTreeModel::kRootText, QStringLiteral("楼主")}));
}

TEST_F(StartupTest, UnopenableLibraryKeepsTheWindowWithAnEmptyTree)
{
    const QString notALibrary = home.path(QStringLiteral("notes.mdb"));
    QFile file(notALibrary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.close();
    store->setValue(QStringLiteral("cfg/dbPath"), notALibrary);
    // No to another library. The program still goes on, with a window that has nothing open.
    window->prompts.answers.enqueue(false);

    ASSERT_TRUE(start());
    EXPECT_FALSE(window->session.isOpen());
    // The heading, then what is wrong with which file, and the offer of
    // another.
    ASSERT_EQ(window->prompts.shown.size(), 1);
    EXPECT_EQ(window->prompts.shown[0].text,
              QStringLiteral("打开天涯帖子库出现错误！\r\n文件 ") + notALibrary +
                  QStringLiteral(" 不是天涯帖子库：它不是 SQLite 数据库文件，或者已损坏得无法读出。") + QStringLiteral("\r\n\r\n要另选一个帖子库吗？"));
    EXPECT_EQ(window->nodeTexts(), QStringList());
    // The file must keep its 2048 bytes unchanged; a failed opening may not turn it into a new
    // library.
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), QByteArray(2048, 'x'));
}

TEST_F(StartupTest, ADamagedLibraryOpensReadOnlyAndSaysSo)
{
    const QString path = home.path(QStringLiteral("damaged.mdb"));
    ASSERT_TRUE(Library::create(path).ok());
    {
        // The block closes the library before its file is damaged and read below.
        const std::unique_ptr<Library> filling = Library::open(path);
        ASSERT_TRUE(filling);
        Database& db = filling->database();
        // One transaction covers the 840 inserts, which would otherwise each be committed
        // separately.
        Transaction transaction(db);
        for (int thread = 1; thread <= 40; ++thread) {
            db.execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor) VALUES (?, ?)"),
                       {QStringLiteral("帖子%1").arg(thread), QStringLiteral("楼主%1").arg(thread)});
            // 40 threads of 20 posts make 800 rows of 300 characters, enough to spread the table
            // over many pages, so two damaged ones leave plenty to read. The loop number serves as
            // TopicID because a new library numbers its threads from 1.
            for (int post = 1; post <= 20; ++post)
                db.execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID) "
                                          "VALUES (?, ?, ?)"),
                           {QStringLiteral("作者：网友%1\u3000回复日期：%2").arg(post).arg(thread),
                            QString(300, u'文'), thread});
        }
        transaction.commit();
    }
    // Checks that two leaf pages were really hit; otherwise the test could pass or fail for the
    // wrong reason.
    ASSERT_EQ(LibraryDamage::onLeaves(path, QStringLiteral("tblArticles"), 2).pages.size(), 2);
    store->setValue(QStringLiteral("cfg/dbPath"), path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes after the damage, compared at the end to prove that opening, checking and the
    // refused write left the file alone.
    const QByteArray damaged = file.readAll();
    file.close();

    // The window shows the library without waiting for the check, which
    // reads the whole file; what it finds is told as before, once known.
    ASSERT_TRUE(start());
    EXPECT_TRUE(window->session.isOpen());
    ASSERT_TRUE(window->session.library());
    EXPECT_GT(window->nodeTexts().size(), 1);
    // A write asked for meanwhile waits for the verdict and is refused.
    EXPECT_EQ(window->session.library()->addCategory(QStringLiteral("新类别"), 0).kind,
              StoreError::Kind::ReadOnly);
    ASSERT_TRUE(awaitDamageCheck(*window->session.library()));
    // Comparing the whole list also proves that the damage is told once and nothing else is
    // reported.
    EXPECT_EQ(window->prompts.messages(), QStringList{LibraryMenu::damagedMessage()});
    EXPECT_TRUE(window->session.library()->isReadOnly());
    EXPECT_GT(window->nodeTexts().size(), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

TEST_F(StartupTest, ADamagedLibraryFoundAfterTheWindowShowsIsToldOnce)
{
    const QString path = home.path(QStringLiteral("damaged.mdb"));
    ASSERT_TRUE(Library::create(path).ok());
    {
        const std::unique_ptr<Library> filling = Library::open(path);
        ASSERT_TRUE(filling);
        Database& db = filling->database();
        Transaction transaction(db);
        // The only thread of a new library has ID 1, which the posts below name as their TopicID.
        db.execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor) VALUES ('帖子', '楼主')"));
        for (int post = 1; post <= 600; ++post)
            db.execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID) "
                                      "VALUES (?, ?, 1)"),
                       {QStringLiteral("作者：网友\u3000回复日期：%1").arg(post), QString(300, u'文')});
        transaction.commit();
    }
    ASSERT_EQ(LibraryDamage::onLeaves(path, QStringLiteral("tblArticles"), 2).pages.size(), 2);
    store->setValue(QStringLiteral("cfg/dbPath"), path);

    qputenv("TEMP", QFile::encodeName(home.root()));
    // Outlives the window, which is given its address.
    FakePrompts prompts;
    {
        // This window has its own session and reports to the prompts above, so the fixture's
        // window parts play no role here.
        MainWindow shown(*settings, *lock, &prompts);
        ASSERT_TRUE(shown.start());
        shown.show();
        // Owned by the window's session, so the pointer is good only within this block.
        Library* library = shown.session().library();
        ASSERT_TRUE(library);
        // The window starts the check once it is on screen.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !library->isDamageCheckPending(); }, 60000));
        EXPECT_EQ(prompts.messages(), QStringList{LibraryMenu::damagedMessage()});
        EXPECT_EQ(prompts.shown.last().title, QStringLiteral("Velmora"));
        EXPECT_TRUE(library->isDamaged());
        EXPECT_TRUE(library->isReadOnly());
        // The tree still shows what can be read.
        EXPECT_GT(shown.authorTree().starterCount(), 0);
    }
    qunsetenv("TEMP");
}

} // namespace
