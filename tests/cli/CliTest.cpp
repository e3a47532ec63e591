/*
 * Runs the command line inside the test process and checks its exit status, output and error text
 * separately. Each test prepares files in its own temporary folder, through the store, raw bytes
 * or SQL, and then hands their paths to the commands. Results belong on the output and problems on
 * the error stream; one test covers a run that succeeds and still leaves a note there. Where an
 * error text comes from the store, the test asks the store for it first and expects the command to
 * repeat it.
 */
#include "support/CliRun.h"
#include "store/Library.h"
#include "support/FirstSchemaLibrary.h"
#include "support/OddLibraries.h"
#include "support/PageLimit.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(CliTest, CreateThenListThreads)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("new.mdb"));
    CliRun created = cli({QStringLiteral("create"), path});
    // The rest of the test needs the file, so a failed create ends it here and shows the command's
    // own error.
    ASSERT_EQ(created.status, 0) << created.err.toStdString();

    EXPECT_EQ(created.out, path + QLatin1Char('\n'));
    {
        // The library closes at the end of this block, so the command below opens the file by
        // itself and reads only what was stored.
        std::unique_ptr<Library> library = Library::open(path);
        ASSERT_TRUE(library);
        // No ThreadKey is given, and the listing accordingly shows an empty board column although
        // the address is known.
        const auto one = library->addThread(QStringLiteral("标题 one"), QStringLiteral("楼主"),
                                            QStringLiteral("http://www.tianya.cn/a/1.shtml"));
        ASSERT_TRUE(one.ok());
        // Null starter and address must come out as empty columns, not as missing ones: the row
        // keeps its four tabs between "bare" and the post count.
        ASSERT_TRUE(library->addThread(QStringLiteral("bare"), QString(), QString()).ok());
        // Two threads of one title, in two boards.
        const struct
        {
            const char* board;
            const char* starter;
        } sameTitle[] = {{"free", "甲"}, {"no05", "乙"}};
        // Title and thread number 100 are the same in both; only the board in the key differs.
        // They must be stored as two threads, which the listing shows as ids 3 and 4.
        for (const auto& t : sameTitle) {
            const QString board = QString::fromUtf8(t.board);
            ASSERT_TRUE(library
                            ->addThread(QStringLiteral("求助"), QString::fromUtf8(t.starter),
                                        QStringLiteral("http://bbs.tianya.cn/post-%1-100-1.shtml").arg(board),
                                        ThreadKey{board, QStringLiteral("100")})
                            .ok());
        }
        // Stores two posts as page 1 of the first thread. The returned count of 2 is also the last
        // column of that thread's row below.
        ASSERT_EQ(library->replacePagePosts(one.value.id, QStringLiteral("1"),
                                            {{QStringLiteral("h1"), QString()},
                                             {QStringLiteral("h2"), QString()}})
                      .value,
                  2);
    }

    CliRun listed = cli({QStringLiteral("threads"), QStringLiteral("--library"), path});
    EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
    // id, title, board, starter, address, posts.
    EXPECT_EQ(listed.out, QStringLiteral("1\t标题 one\t\t楼主\thttp://www.tianya.cn/a/1.shtml\t2\n"
                                         "2\tbare\t\t\t\t0\n"
                                         "3\t求助\tfree\t甲\thttp://bbs.tianya.cn/post-free-100-1.shtml\t0\n"
                                         "4\t求助\tno05\t乙\thttp://bbs.tianya.cn/post-no05-100-1.shtml\t0\n"));
}

TEST(CliTest, FailuresGoToStderrWithANonZeroStatus)
{
    TempDir dir;
    const QString existing = dir.path(QStringLiteral("existing.mdb"));
    // One file serves two cases: create must refuse to overwrite it, and threads must refuse to
    // read it.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    // Closing writes the bytes out before the commands look at the file; the same object is opened
    // again for reading at the end.
    file.close();

    const struct
    {
        const char* name;
        QStringList args;
        // Only a part of the message is compared, so the wording around it may change without
        // breaking the test.
        const char* errorPart;
    } cases[] = {
        {"no command", {}, "usage"},
        {"unknown command", {QStringLiteral("frobnicate")}, "unknown command"},
        {"create over an existing file", {QStringLiteral("create"), existing}, "already exists"},
        {"create in a missing folder", {QStringLiteral("create"), dir.path(QStringLiteral("no/x.mdb"))}, "error creating"},
        {"threads without --library", {QStringLiteral("threads")}, "--library"},
        {"threads of a file that is no library",
         {QStringLiteral("threads"), QStringLiteral("--library"), existing},
         "不是天涯帖子库"},
        {"option without its value", {QStringLiteral("threads"), QStringLiteral("--library")}, "needs a value"},
    };
    for (const auto& c : cases) {
        CliRun run = cli(c.args);
        EXPECT_NE(run.status, 0) << c.name;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.errorPart))) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
    }
    // Checked after all the commands have run: neither the refused create nor the failed threads
    // may have altered the file.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a library"));
}

TEST(CliTest, AnOddLibraryEndsWithTheStoresMessageNamingTheFile)
{
    TempDir dir;
    const QList<OddLibrary> odd = makeOddLibraries(dir.root());
    // An assertion that fails inside a helper does not stop its caller, so the test has to ask
    // before it relies on the files.
    ASSERT_FALSE(::testing::Test::HasFailure());
    for (const OddLibrary& c : odd) {
        SCOPED_TRACE(c.name);
        StoreError error;
        // The direct call must fail as well. It supplies the message expected from the commands,
        // so the wording is not repeated here.
        ASSERT_FALSE(Library::open(c.path, &error));
        // One command that lists and one that updates: both must stop at opening the library, with
        // the same status and message.
        for (const QString& command : {QStringLiteral("threads"), QStringLiteral("update-all")}) {
            const CliRun run = cli({command, QStringLiteral("--library"), c.path});
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            // Compared as a whole: the program's prefix, the store's message and one line end,
            // with nothing before or after.
            EXPECT_EQ(run.err, QStringLiteral("velmora-cli: ") + error.message + u'\n');
            EXPECT_TRUE(run.err.contains(c.path));
        }
    }
}

TEST(CliTest, AnOldLibraryWhoseUpgradeFindsNoRoomIsReadAsItIsAndSaysSo)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("old.mdb"));
    ASSERT_TRUE(Library::create(path).ok());
    // The recursive query counts i from 1 to 300 and stores one post for each, all in topic 1. The
    // last one holds "第300楼：西湖" inside a paragraph tag, which the search further down looks for.
    runSql(path, firstSchemaSql() +
                     QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl) VALUES ('旧帖', '楼主', "
                                    "'http://www.tianya.cn/a/1.shtml');"
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                    "WHERE i < 300) INSERT INTO tblArticles (TopicID, FPostTitle, "
                                    "FPostContent, FPosturl) SELECT 1, '作者：楼主　回复日期：' || i, "
                                    "'<p>第' || i || '楼：西湖</p>', '1' FROM n;"));
    ASSERT_FALSE(::testing::Test::HasFailure());
    // Stays in scope to the end of the test, so it is there for the direct open and for both
    // commands.
    const PageLimit limit(path, 2);
    StoreError error;
    // The open must succeed although the upgrade does not; the reason is then kept on the library
    // object and not in the error argument.
    const std::unique_ptr<Library> opened = Library::open(path, &error);
    ASSERT_TRUE(opened) << error.message.toStdString();
    const QString note = opened->upgradeFailure().message;
    ASSERT_TRUE(note.contains(QStringLiteral("磁盘空间不足"))) << note.toStdString();

    const CliRun threads = cli({QStringLiteral("threads"), QStringLiteral("--library"), path});
    // The failed upgrade is only a note on the error stream. The status stays 0 and all 300 posts
    // are counted.
    EXPECT_EQ(threads.status, 0) << threads.err.toStdString();
    EXPECT_EQ(threads.out, QStringLiteral("1\t旧帖\t\t楼主\thttp://www.tianya.cn/a/1.shtml\t300\n"));
    EXPECT_TRUE(threads.err.contains(QStringLiteral("velmora-cli: ") + note + u'\n'))
        << threads.err.toStdString();

    // Among the numbers 1 to 300 only the last post contains this text, so exactly one row is
    // expected. The hit is marked with 【】 and the paragraph tags are gone.
    const CliRun search = cli({QStringLiteral("search"), QStringLiteral("第300楼"),
                               QStringLiteral("--library"), path});
    EXPECT_EQ(search.status, 0) << search.err.toStdString();
    EXPECT_EQ(search.out, QStringLiteral("1\t旧帖\t楼主\t1\t300\t【第300楼】：西湖\n"));

}

// A page that cannot be written names the place and why, in words, and
// writes nothing.
TEST(CliTest, ARenderThatCannotBeWrittenSaysWhereAndWhy)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("threads.mdb"));
    ASSERT_TRUE(Library::create(path).ok());
    {
        // Scoped so that the library is closed before render opens it. Its single thread gets id
        // 1, the number passed to render below.
        std::unique_ptr<Library> library = Library::open(path);
        ASSERT_TRUE(library);
        ASSERT_TRUE(library->addThread(QStringLiteral("标题"), QStringLiteral("楼主"),
                                       QStringLiteral("http://www.tianya.cn/a/1.shtml"))
                        .ok());
    }
    struct Case
    {
        const char* name;
        QString out;
        QString why;
    };
    // Two different reasons for failing, each with its own words: the parent folder does not
    // exist, or the target is itself a folder.
    const QList<Case> cases = {
        {"a missing folder", dir.path(QStringLiteral("missing/page.html")),
         QStringLiteral("Path not found")},
        {"a folder in the page's place", dir.root(), QStringLiteral("Path/File access error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = cli({QStringLiteral("render"), QStringLiteral("1"),
                                QStringLiteral("--library"), path, QStringLiteral("--out"), c.out});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_EQ(run.err, QStringLiteral("velmora-cli: cannot write ") + c.out +
                               QStringLiteral(": ") + c.why + u'\n');
    }
    // Render must not create the missing folder on its way to failing.
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("missing"))));
}

} // namespace
