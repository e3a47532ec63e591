// The window's command line: velmora [LIBRARY] [--thread ID [--all]].
#include "app/CommandLine.h"
#include "BuiltInViewer.h"
#include "app/InstanceLock.h"
#include "app/ReaderSelection.h"
#include "app/Settings.h"
#include "app/MainWindow.h"
#include "viewer/PostViewer.h"
#include "store/Database.h"
#include "store/OpeningTexts.h"
#include "support/NewLibrary.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CommandLine, ReadsTheLibraryTheThreadAndTheFilter)
{
    struct Case
    {
        const char* name;
        QStringList arguments;
        QString library;
        QString thread;
        bool all;
    };
    // A relative library path is expected back as an absolute one, made from the directory the
    // test runs in.
    const QString here = QDir::currentPath() + QLatin1Char('/');
    // Options may stand before or after the library, and the ID may follow --thread after a space
    // or an equals sign. What is not given stays empty or false.
    const QList<Case> cases = {
        {"nothing", {}, QString(), QString(), false},
        {"a library",
         {QStringLiteral("/data/帖子.mdb")},
         QStringLiteral("/data/帖子.mdb"),
         QString(),
         false},
        {"a relative library",
         {QStringLiteral("lib.mdb")},
         here + QStringLiteral("lib.mdb"),
         QString(),
         false},
        {"a thread",
         {QStringLiteral("/l.mdb"), QStringLiteral("--thread"), QStringLiteral("12")},
         QStringLiteral("/l.mdb"),
         QStringLiteral("12"),
         false},
        {"a thread with all posts",
         {QStringLiteral("--thread=7"), QStringLiteral("--all"), QStringLiteral("/l.mdb")},
         QStringLiteral("/l.mdb"),
         QStringLiteral("7"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLine line;
        QString error;
        // The program's name goes first, as in a real argument list; the case without arguments
        // shows that it is not taken for the library.
        ASSERT_TRUE(line.parse(QStringList{QStringLiteral("velmora")} + c.arguments, &error))
            << error.toStdString();
        EXPECT_EQ(line.library, c.library);
        // The ID stays text at this stage. Whether the library has such a thread is found out
        // later, by showThread().
        EXPECT_EQ(line.thread, c.thread);
        EXPECT_EQ(line.all, c.all);
    }
}

TEST(CommandLine, RefusesWhatDoesNotFitTheForm)
{
    // Each row breaks the form in its own way: a second library, --thread without its ID, --all
    // without a thread to apply it to, and an unknown option.
    const QList<QStringList> wrong = {
        {QStringLiteral("a.mdb"), QStringLiteral("b.mdb")},
        {QStringLiteral("--thread")},
        {QStringLiteral("--all")},
        {QStringLiteral("--colour")},
    };
    for (const QStringList& arguments : wrong) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        CommandLine line;
        QString error;
        EXPECT_FALSE(line.parse(QStringList{QStringLiteral("velmora")} + arguments, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// A library other than the saved default, with two starters' threads.
struct CommandLineWindow
{
    // The order of the members matters: dir comes first because the settings file and the lock lie
    // in it, and window comes last so that it is destroyed before the prompts, the lock and the
    // settings it was given.
    CommandLineWindow()
        : store(dir.path(QStringLiteral("s.ini")), QSettings::IniFormat), settings(store),
          lock(dir.path(QStringLiteral("run")))
    {
        library = dir.path(QStringLiteral("other.mdb"));
        // The saved default names a different file, which is not created here. The tests check
        // that this setting survives a run with another library.
        settings.setDbPath(dir.path(QStringLiteral("default.mdb")));
        // This connection stays open until the constructor ends, so it is closed before start()
        // opens a library.
        const std::unique_ptr<Library> filling = newLibrary(library);
        if (!filling)
            return;
        Database& db = filling->database();
        for (const QString& starter : {QStringLiteral("甲"), QStringLiteral("乙")}) {
            // The starter's first character goes into the address, so the two threads get
            // different ones.
            db.execute(
                QStringLiteral("INSERT INTO tblTopics (FTitle, CatID, FAuthor, Furl) VALUES "
                               "(?, 0, ?, ?)"),
                {starter + QStringLiteral("的帖子"), starter,
                 QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/%1.shtml")
                     .arg(starter.at(0).unicode())});
            const qint64 topic = db.lastInsertId();
            topics.append(qint32(topic));
            // Each thread gets two posts, one by its starter and one by somebody else. The author
            // is named in the post's title text and nowhere else in the row, so the starter's view
            // of 1 post depends on that wording.
            for (const QString& author : {starter, QStringLiteral("路人")})
                db.execute(
                    QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                   "FPosturl) VALUES (?, 'x', ?, 'u')"),
                    {QStringLiteral("作者：%1　回复日期：2010-1-%2 回复").arg(author).arg(topic),
                     topic});
        }
        // With this set before the window is built, the page for the viewer lands in the test's
        // own directory, where it is read back as TEMP.html.
        qputenv("TEMP", QFile::encodeName(dir.root()));
        window = std::make_unique<MainWindow>(settings, lock, &prompts);
    }
    // The variable belongs to the whole process, so it is taken away again for the tests that
    // follow.
    ~CommandLineWindow() { qunsetenv("TEMP"); }

    bool start(const QString& libraryPath)
    {
        // The library has to be named before start(), which opens it.
        window->setLibraryForThisRun(libraryPath);
        if (!window->start())
            return false;
        window->show();
        return true;
    }

    TempDir dir;
    QSettings store;
    Settings settings;
    InstanceLock lock;
    FakePrompts prompts;
    QString library;
    QList<qint32> topics;
    std::unique_ptr<MainWindow> window;
};

TEST(CommandLine, OpensTheLibraryForThisRunAndShowsTheThread)
{
    CommandLineWindow w;
    ASSERT_TRUE(w.start(w.library)) << w.prompts.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(w.window->session().path(), w.library);
    EXPECT_TRUE(w.window->session().isOpen());
    // The library named for this run is open, yet the saved default still holds its old path.
    EXPECT_EQ(w.settings.dbPath(QString()), w.dir.path(QStringLiteral("default.mdb")));

    struct Case
    {
        const char* name;
        bool all;
        ReaderSelection::ViewOption option;
        int posts;
    };
    for (const Case& c :
         {Case{"the starter's posts", false, ReaderSelection::ViewOption::StarterPosts, 1},
          Case{"all posts", true, ReaderSelection::ViewOption::AllPosts, 2}}) {
        SCOPED_TRACE(c.name);
        // The thread is the second starter's. Its two posts tell the views apart: 1 without the
        // full view, 2 with it.
        w.window->selection().showThread(QString::number(w.topics.at(1)), c.all);
        const QModelIndexList selected = w.window->selection().threadSelection().selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first().data(ThreadListModel::ThreadIdRole).toInt(), w.topics.at(1));
        EXPECT_EQ(w.window->selection().starter(), QStringLiteral("乙"));
        EXPECT_EQ(w.window->selection().viewOption(), c.option);
        // Loading goes on after showThread() returns, so the URL and the file are looked at once
        // the viewer has finished.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !postViewer(*w.window).isLoading(); }, 60000));
        EXPECT_EQ(postViewer(*w.window).page()->url(),
                  QUrl::fromLocalFile(w.dir.path(QStringLiteral("TEMP.html"))));
        QFile page(w.dir.path(QStringLiteral("TEMP.html")));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        // Each post shown carries one such link, so counting the links counts the posts.
        EXPECT_EQ(QString::fromUtf8(page.readAll()).count(QStringLiteral(">已读</a>")), c.posts);
    }
    EXPECT_TRUE(w.prompts.messages().isEmpty());
}

TEST(CommandLine, AThreadTheLibraryLacksIsToldAndNothingIsShown)
{
    CommandLineWindow w;
    ASSERT_TRUE(w.start(w.library));
    // No thread has the number 999, and abc is no number at all; both end in the same message,
    // with the ID as it was given.
    for (const QString& id : {QStringLiteral("999"), QStringLiteral("abc")}) {
        w.prompts.shown.clear();
        w.window->selection().showThread(id, false);
        EXPECT_EQ(w.prompts.messages(), QStringList{QStringLiteral("帖子库中没有这个帖子：") + id});
        EXPECT_FALSE(w.window->selection().threadSelected());
    }
}

TEST(CommandLine, AMissingLibraryIsAskedForAndTheDefaultStays)
{
    CommandLineWindow w;
    w.prompts.answers.enqueue(false);
    // After No there is no library to go on with, so start() returns false and the window is not
    // shown.
    EXPECT_FALSE(w.start(w.dir.path(QStringLiteral("missing.mdb"))));
    EXPECT_EQ(w.prompts.shown.size(), 1);
    EXPECT_EQ(w.prompts.shown.at(0).kind, QStringLiteral("question"));
    EXPECT_EQ(w.settings.dbPath(QString()), w.dir.path(QStringLiteral("default.mdb")));
}

TEST(CommandLine, ALibraryThatCannotBeOpenedGivesTheUsualMessage)
{
    CommandLineWindow w;
    const QString broken = w.dir.path(QStringLiteral("broken.mdb"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists but holds no SQLite database, so the opening itself is what fails.
    file.write("not a library");
    file.close();
    w.prompts.answers.enqueue(false);
    // Unlike with a missing library, start() succeeds here after No, and the window comes up
    // although the library could not be opened.
    ASSERT_TRUE(w.start(broken));
    ASSERT_EQ(w.prompts.shown.size(), 1);
    EXPECT_EQ(w.prompts.shown[0].text, QStringLiteral("打开天涯帖子库出现错误！\r\n") +
                                           OpeningTexts::notADatabase(broken) + QStringLiteral("\r\n\r\n要另选一个帖子库吗？"));
    w.window->selection().showThread(QString::number(w.topics.at(0)), false);
    // Questions are left out of messages(), so the one above does not count. Zero means that
    // showThread() adds no message of its own after the failed opening.
    EXPECT_EQ(w.prompts.messages().size(), 0);
    EXPECT_EQ(w.settings.dbPath(QString()), w.dir.path(QStringLiteral("default.mdb")));
}

} // namespace
