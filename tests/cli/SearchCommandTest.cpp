/*
 * Runs the search command on a small library and checks its three results: the tab-separated lines
 * on stdout, the notes and refusals on stderr, and the exit status. The fixture stores two threads
 * with one post each, and the tests rely on the numbers 1 and 2 that these receive in a new
 * library. Two tests first change the library through the sqlite3 shell, to cover posts stored by
 * another program and a library with the first schema. For these the command has to bring its
 * search index up to date before it answers.
 */
#include "support/CliRun.h"
#include "store/Library.h"
#include "support/FirstSchemaLibrary.h"
#include "support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A library with two threads; the first one's title carries what the forum
// may send: a tab and a terminal's escape sequence.
class SearchCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.path(QStringLiteral("lib.mdb"));
        ASSERT_TRUE(Library::create(path).ok());
        std::unique_ptr<Library> library = Library::open(path);
        ASSERT_TRUE(library);
        // The tab and the escape character each come out as one space in the expected line, which
        // is why it has two spaces before "[31m". A tab printed as it is would shift the columns
        // after the title.
        const auto first =
            library->addThread(QStringLiteral("游记\t\x1b[31m红"), QStringLiteral("驴友"),
                               QStringLiteral("http://www.tianya.cn/t/1.shtml"));
        const auto second = library->addThread(QStringLiteral("闲聊"), QStringLiteral("路人"),
                                               QStringLiteral("http://www.tianya.cn/t/2.shtml"));
        ASSERT_TRUE(first.ok() && second.ok());
        // The markup here and the entity in the next post show up in the results as plain text:
        // the bold tags vanish, the line break becomes a space and "&amp;" becomes "&".
        ASSERT_TRUE(
            library
                ->replacePagePosts(first.value.id, QStringLiteral("3061"),
                                   {{QStringLiteral("作者：驴友　回复日期：2011-3-1 10:00:00"),
                                     QStringLiteral("我们去了<b>西湖</b>，<br>风景很好")}})
                .ok());
        ASSERT_TRUE(
            library
                ->replacePagePosts(second.value.id, QStringLiteral("3062"),
                                   {{QStringLiteral("作者：路人　回复日期：2011-3-2 10:00:00"),
                                     QStringLiteral("西湖醋鱼&amp;龙井虾仁")}})
                .ok());
    }

    // Puts the case's arguments between the command's name and the library option, so a case may
    // also leave out the search text.
    QStringList search(const QStringList& more)
    {
        return QStringList{QStringLiteral("search")} + more +
               QStringList{QStringLiteral("--library"), path};
    }

    TempDir dir;
    QString path;
};

TEST_F(SearchCommandTest, PrintsOneLineAMatchingPostAndNothingElseOnStdout)
{
    const CliRun run = cli(search({QStringLiteral("西湖")}));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The columns are thread number, title, author, page, post number and the text with the match
    // in 【】. The count goes to stderr, so stdout can be read line by line by another program.
    EXPECT_EQ(run.out,
              QStringLiteral("1\t游记  [31m红\t驴友\t3061\t1\t我们去了【西湖】， 风景很好\n"
                             "2\t闲聊\t路人\t3062\t2\t【西湖】醋鱼&龙井虾仁\n"));
    EXPECT_TRUE(run.err.contains(QStringLiteral("2 posts found"))) << run.err.toStdString();
}

TEST_F(SearchCommandTest, OptionsNarrowTheSearch)
{
    const struct
    {
        const char* name;
        QStringList args;
        // Numbers of the posts expected on stdout, in the order printed.
        QStringList postIds;
        const char* errPart;
    } cases[] = {
        {"one thread",
         {QStringLiteral("西湖"), QStringLiteral("--thread"), QStringLiteral("2")},
         {QStringLiteral("2")},
         "1 post found"},
        {"one author",
         {QStringLiteral("西湖"), QStringLiteral("--author"), QStringLiteral("驴友")},
         {QStringLiteral("1")},
         "1 post found"},
        {"a limit",
         {QStringLiteral("西湖"), QStringLiteral("--limit"), QStringLiteral("1")},
         {QStringLiteral("1")},
         "more match"},
        {"nothing found", {QStringLiteral("断桥残雪")}, {}, "0 posts found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = cli(search(c.args));
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        QStringList postIds;
        // The post number is the fifth column, index 4 counted from 0. Empty parts are skipped
        // because the output ends in a newline, and a search without matches must give an empty
        // list.
        for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            postIds.append(line.section(QLatin1Char('\t'), 4, 4));
        EXPECT_EQ(postIds, c.postIds);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.errPart))) << run.err.toStdString();
    }
}

// Status 2 stands for arguments that make no valid search, such as a one-character text or a limit
// of 0. Status 1 stands for a valid request that cannot be met, such as thread 99 in a library
// with two threads. Stdout stays empty in both cases.
TEST_F(SearchCommandTest, RefusalsGoToStderrWithTheStatusOfOtherCommands)
{
    const struct
    {
        const char* name;
        QStringList args;
        int status;
        const char* errPart;
    } cases[] = {
        {"one character", {QStringLiteral("湖")}, 2, "at least 2 characters"},
        {"no text", {}, 2, "usage: velmora-cli search TEXT"},
        {"two texts", {QStringLiteral("西湖"), QStringLiteral("断桥")}, 2, "usage"},
        {"a limit of none",
         {QStringLiteral("西湖"), QStringLiteral("--limit"), QStringLiteral("0")},
         2,
         "--limit"},
        {"a thread that is no number",
         {QStringLiteral("西湖"), QStringLiteral("--thread"), QStringLiteral("x")},
         2,
         "--thread"},
        {"a thread the library lacks",
         {QStringLiteral("西湖"), QStringLiteral("--thread"), QStringLiteral("99")},
         1,
         "no thread 99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = cli(search(c.args));
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.errPart))) << run.err.toStdString();
    }
    const CliRun noLibrary = cli({QStringLiteral("search"), QStringLiteral("西湖")});
    EXPECT_EQ(noLibrary.status, 1);
    EXPECT_TRUE(noLibrary.out.isEmpty());
}

// Runs SQL on the library through the sqlite3 shell, as another program.
void shell(const QString& path, const QString& sql)
{
    // The sqlite3 program must be found on the PATH, as waiting also fails when it could not be
    // started. A failed ASSERT here leaves only this function; the calling test goes on with the
    // failure recorded.
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {path, sql});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Files a post under thread 2, where it becomes post 3. The tag splits the phrase 断桥残雪, so a
// search of the raw content would not find it.
const QString kAnotherProgramsPost =
    QStringLiteral("INSERT INTO tblArticles (TopicID, FPostTitle, FPostContent, FPosturl) VALUES "
                   "(2, '作者：路人　回复日期：2011-3-3', '断桥<i>残雪</i>', '3062');");

TEST_F(SearchCommandTest, FindsWhatAnotherProgramStored)
{
    shell(path, kAnotherProgramsPost);
    const CliRun run = cli(search({QStringLiteral("断桥残雪")}));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The mark encloses the whole phrase although a tag divided it in the stored content.
    EXPECT_EQ(run.out, QStringLiteral("2\t闲聊\t路人\t3062\t3\t【断桥残雪】\n"));
}

TEST_F(SearchCommandTest, TheUpgradeOfAnOldLibraryIsReportedOnStderr)
{
    // The schema statements run first, then the post is added to the result. The library then
    // holds three posts, which gives "3 of 3" in the report, and two of them contain 西湖, which
    // gives two lines.
    shell(path, firstSchemaSql() + kAnotherProgramsPost);
    const CliRun run = cli(search({QStringLiteral("西湖")}));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count(QLatin1Char('\n')), 2) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("indexing posts for search: 100% (3 of 3)")))
        << run.err.toStdString();
}

} // namespace
