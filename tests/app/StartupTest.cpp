#include "app/InstanceLock.h"
#include "app/Settings.h"
#include "app/Shell.h"
#include "app/Startup.h"
#include "app/StatusLine.h"
#include "app/LibraryMenu.h"
#include "store/DbHelper.h"
#include "support/FakePrompts.h"
#include "support/FakeViewer.h"
#include "support/LibraryDamage.h"
#include "support/TempDir.h"

#include <QFile>
#include <QHostInfo>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// A start of the program against a scripted user, its own settings file, its
// own data folder (HOME) and its own lock folder.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.root().toUtf8());
        store = std::make_unique<QSettings>(home.path(QStringLiteral("settings.ini")), QSettings::IniFormat);
        settings = std::make_unique<Settings>(*store);
        lock = std::make_unique<InstanceLock>(home.path(QStringLiteral("run")));
        shell = std::make_unique<Shell>(prompts, status, viewer);
    }
    void TearDown() override { qputenv("HOME", oldHome); }

    bool start()
    {
        Startup startup(*shell, *settings, *lock, QStringLiteral("/opt/velmora"));
        if (!startup.openLibrary())
            return false;
        startup.fillTree();
        return true;
    }

    TempDir home;
    QByteArray oldHome;
    FakePrompts prompts;
    MemoryStatusLine status;
    FakeViewer viewer;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<InstanceLock> lock;
    std::unique_ptr<Shell> shell;
};

TEST_F(StartupTest, FirstStartOffersToCreateTheDefaultLibraryAndTheNextOpensIt)
{
    prompts.answers.enqueue(true);
    ASSERT_TRUE(start());

    const QString expected = Settings::defaultLibraryPath();
    EXPECT_TRUE(expected.startsWith(home.root()));
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[0].kind, QStringLiteral("question"));
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("天涯帖子库没有找到，\r\n需要立即新建一个吗？"));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Velmora"));
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("新建的天涯帖子库保存在:\r\n\r\n") + expected);
    EXPECT_EQ(store->value(QStringLiteral("cfg/dbPath")).toString(), expected);
    EXPECT_TRUE(shell->mDbOpen);
    EXPECT_EQ(shell->mDbPath, expected);
    EXPECT_EQ(shell->tree().nodeCount(), 1);
    EXPECT_EQ(shell->mThreadAddress, QStringLiteral("default.html"));
    EXPECT_TRUE(shell->mHelpHtml.contains(QStringLiteral("<img src='/opt/velmora/help/1.png' alt='新建帖子库'>")));

    // A later start (after the first ended) opens it without asking.
    lock = std::make_unique<InstanceLock>(home.path(QStringLiteral("run2")));
    shell = std::make_unique<Shell>(prompts, status, viewer);
    prompts.shown.clear();
    ASSERT_TRUE(start());
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(shell->mDbOpen);
}

TEST_F(StartupTest, RefusingToCreateEndsTheProgram)
{
    prompts.answers.enqueue(false);
    EXPECT_FALSE(start());
    EXPECT_FALSE(QFile::exists(Settings::defaultLibraryPath()));
    EXPECT_FALSE(store->contains(QStringLiteral("cfg/dbPath")));
}

TEST_F(StartupTest, FailedCreationSaysSoAndEnds)
{
    store->setValue(QStringLiteral("cfg/dbPath"), home.path(QStringLiteral("gone/lib.mdb")));
    prompts.answers.enqueue(true);
    prompts.files.enqueue(QString()); // the user cancels the new name
    EXPECT_FALSE(start());
    ASSERT_EQ(prompts.shown.size(), 3);
    EXPECT_EQ(prompts.shown[1].kind, QStringLiteral("file"));
    EXPECT_EQ(prompts.shown[1].title, QStringLiteral("请输入新建文件名称..."));
    EXPECT_EQ(prompts.shown[1].text, QStringLiteral("MDB Files(*.mdb)|*.mdb|"));
    EXPECT_TRUE(prompts.shown[1].save);
    EXPECT_EQ(prompts.shown[2].text, QStringLiteral("新建天涯帖子库出现错误！"));
}

TEST_F(StartupTest, InvalidRememberedPathCreatesUnderTheNameTheUserChooses)
{
    store->setValue(QStringLiteral("cfg/dbPath"), home.path(QStringLiteral("gone/lib.mdb")));
    const QString chosen = home.path(QStringLiteral("chosen.mdb"));
    prompts.answers.enqueue(true);
    prompts.files.enqueue(chosen);
    ASSERT_TRUE(start());
    EXPECT_EQ(shell->mDbPath, chosen);
    EXPECT_EQ(store->value(QStringLiteral("cfg/dbPath")).toString(), chosen);
    EXPECT_EQ(shell->mFilterIdx, 1);
    EXPECT_TRUE(shell->mDbOpen);
}

TEST_F(StartupTest, SecondInstanceIsToldAndEndsWhileTheFirstKeepsItsLock)
{
    InstanceLock first(home.path(QStringLiteral("run")));
    ASSERT_TRUE(first.acquire());
    EXPECT_FALSE(start());
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Velmora is already running."));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Velmora"));
    EXPECT_TRUE(first.acquire());
}

TEST_F(StartupTest, LockLeftByACrashedInstanceDoesNotKeepTheProgramOut)
{
    // A lock file whose process no longer exists, on this host.
    QDir().mkpath(home.path(QStringLiteral("run")));
    QFile stale(home.path(QStringLiteral("run/velmora.lock")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("2147483000\nvelmora\n" + QHostInfo::localHostName().toUtf8() + "\n");
    stale.close();

    prompts.answers.enqueue(true);
    EXPECT_TRUE(start());
}

TEST_F(StartupTest, UnopenableLibraryKeepsTheWindowWithAnEmptyTree)
{
    const QString notALibrary = home.path(QStringLiteral("notes.mdb"));
    QFile file(notALibrary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.close();
    store->setValue(QStringLiteral("cfg/dbPath"), notALibrary);

    ASSERT_TRUE(start());
    EXPECT_FALSE(shell->mDbOpen);
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("打开天涯帖子库出现错误！")});
    EXPECT_EQ(shell->tree().nodeCount(), 0);
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), QByteArray(2048, 'x'));
}

TEST_F(StartupTest, ADamagedLibraryOpensReadOnlyAndSaysSo)
{
    const QString path = home.path(QStringLiteral("damaged.mdb"));
    ASSERT_FALSE(DbHelper::CreateLibrary(path, {}).isEmpty());
    {
        DbHelper filling;
        ASSERT_TRUE(filling.OpenLibrary(path));
        Database& db = filling.library();
        Transaction transaction(db);
        for (int thread = 1; thread <= 40; ++thread) {
            db.execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor) VALUES (?, ?)"),
                       {QStringLiteral("帖子%1").arg(thread), QStringLiteral("楼主%1").arg(thread)});
            for (int post = 1; post <= 20; ++post)
                db.execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID) "
                                          "VALUES (?, ?, ?)"),
                           {QStringLiteral("作者：网友%1\u3000回复日期：%2").arg(post).arg(thread),
                            QString(300, u'文'), thread});
        }
        transaction.commit();
    }
    ASSERT_EQ(LibraryDamage::onLeaves(path, QStringLiteral("tblArticles"), 2).pages.size(), 2);
    store->setValue(QStringLiteral("cfg/dbPath"), path);

    ASSERT_TRUE(start());
    EXPECT_TRUE(shell->mDbOpen);
    EXPECT_EQ(prompts.messages(), QStringList{LibraryMenu::kDamagedMessage});
    ASSERT_TRUE(shell->store().hasLibrary());
    EXPECT_TRUE(shell->store().library().isReadOnly());
    EXPECT_GT(shell->tree().nodeCount(), 1);
}

} // namespace
