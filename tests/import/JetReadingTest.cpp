/*
 * Checks the old file format from two sides. OldLibrary writes a file, and JetFile has to give
 * back each field of its posts as written. The same writer's output then goes to mdb-export, a
 * separate program, because a mistake shared by the writer and the reader would pass the first
 * test. The second test needs mdb-export on the search path.
 */
#include "import/JetFile.h"
#include "jet/OldLibrary.h"

#include "TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using Column = JetTable::Column;
using Type = JetTable::Type;

// The order here sets the numbers by which the test asks for fields: 0 is ID, 2 the body, 5 the
// read mark. A column put in the middle shifts all those after it.
const QList<Column> kPostColumns = {
    {QStringLiteral("ID"), Type::Integer},        {QStringLiteral("FPostTitle"), Type::Text},
    {QStringLiteral("FPostContent"), Type::Text}, {QStringLiteral("TopicID"), Type::Integer},
    {QStringLiteral("FPosturl"), Type::Text},     {QStringLiteral("FRead"), Type::YesNo},
};

// Gives exactly the asked number of UTF-16 units, which must be at least one, since back() needs a
// character to look at. The running line number makes the repeats differ, so a piece that is lost
// or out of place in a long body shows up in the comparison.
QString longBody(int characters)
{
    QString body;
    body.reserve(characters);
    const QString pattern = QStringLiteral("楼主说：西湖的水，我的泪。<br>Line %1 😀　");
    for (int i = 0; body.size() < characters; ++i)
        body += pattern.arg(i);
    body.truncate(characters);
    // The cut can fall between the two halves of 😀. The half left over is not valid text, so it is
    // replaced by one plain letter and the length stays the same.
    if (body.back().isHighSurrogate())
        body.back() = QLatin1Char('x');
    return body;
}

// Posts whose every field the reader must give back as written.
OldLibrary postsLibrary()
{
    OldLibrary old;
    old.categories = {{1, QStringLiteral("文学"), 0}};
    old.threads = {{1, QStringLiteral("西湖　游记"), std::nullopt, std::nullopt, QStringLiteral("楼主甲"),
                    QStringLiteral("http://bbs.tianya.cn/post-free-1-1.shtml")}};
    // The bodies run from no value and empty text through a few words to 200000 units, and mix
    // Latin, Chinese and characters beyond the basic plane, so that short and long storage are
    // both read.
    old.posts = {
        {1, OldLibrary::header(QStringLiteral("楼主甲"), 1, 1), QStringLiteral("<p>第一帖　开头</p>"), 1,
         QStringLiteral("1"), true},
        {2, OldLibrary::header(QStringLiteral("网友😀乙"), 1, 2), QStringLiteral("生僻字𠀀和表情😀"), 1,
         QStringLiteral("1"), false},
        {3, OldLibrary::header(QStringLiteral("网友丙"), 1, 3), std::nullopt, 1, std::nullopt, std::nullopt},
        {4, OldLibrary::header(QStringLiteral("ascii"), 1, 4), QString(), 1, QString(), true},
        {5, QStringLiteral("plain latin header"), longBody(1500), 1, QStringLiteral("2"), false},
        {6, OldLibrary::header(QStringLiteral("楼主甲"), 2, 5), longBody(200000), 1, QStringLiteral("2"), true},
        {7, OldLibrary::header(QStringLiteral("Latin"), 2, 6), QStringLiteral("short latin body"), 1,
         QStringLiteral("3"), false},
    };
    return old;
}

TEST(JetReadingTest, EveryFieldOfAPostComesBackAsWritten)
{
    TempDir dir;
    const OldLibrary old = postsLibrary();
    ASSERT_TRUE(old.write(dir.path(QStringLiteral("old.mdb"))));
    JetRefusal refusal;
    const auto file = JetFile::open(dir.path(QStringLiteral("old.mdb")), &refusal);
    ASSERT_TRUE(file) << refusal.message.toStdString();
    // The table is asked for in capitals, though its name is tblArticles, so names have to match
    // without regard to case.
    const auto posts = file->table(QStringLiteral("TBLARTICLES"), kPostColumns, &refusal);
    ASSERT_TRUE(posts) << refusal.message.toStdString();
    EXPECT_EQ(posts->rowCount(), old.posts.size());
    for (const OldLibrary::Post& expected : old.posts) {
        SCOPED_TRACE(expected.id);
        ASSERT_TRUE(posts->next()) << posts->failure().message.toStdString();
        EXPECT_EQ(posts->integer(0), expected.id);
        EXPECT_EQ(posts->text(1), expected.header);
        EXPECT_EQ(posts->text(2), expected.body);
        // No value and empty text must stay apart: post 3 has no body and reads as null, post 4
        // has an empty one and does not.
        EXPECT_EQ(posts->isNull(2), !expected.body.has_value());
        EXPECT_EQ(posts->integer(3), expected.thread);
        EXPECT_EQ(posts->text(4), expected.pageId);
        EXPECT_EQ(posts->yes(5), expected.read.value_or(false));
    }
    // next() also gives false when reading fails, so the failure is checked afterwards to tell a
    // clean end from a broken one.
    EXPECT_FALSE(posts->next());
    EXPECT_TRUE(posts->failure().ok()) << posts->failure().message.toStdString();
}

TEST(JetReadingTest, MdbToolsReadsTheWrittenFile)
{
    TempDir dir;
    OldLibrary old;
    old.categories = {{1, QStringLiteral("文学"), 0}, {2, QStringLiteral("游记"), 1}};
    old.threads = {{7, QStringLiteral("Thread one"), 2, QStringLiteral("a comment"), QStringLiteral("楼主甲"),
                    QStringLiteral("http://bbs.tianya.cn/post-free-7-1.shtml")}};
    // Plain letters, digits and punctuation without a quotation mark, so the body stands in the
    // export exactly as it was written and can be searched for whole.
    QString latin;
    for (int i = 0; latin.size() < 9000; ++i)
        latin += QStringLiteral("line %1 of a long body; ").arg(i);
    old.posts = {{1, QStringLiteral("header one"), latin, 7, QStringLiteral("1"), true},
                 {2, QStringLiteral("header two"), std::nullopt, 7, QStringLiteral("1"), false}};
    ASSERT_TRUE(old.write(dir.path(QStringLiteral("old.mdb"))));

    auto exported = [&](const QString& table) {
        QProcess process;
        process.start(QStringLiteral("mdb-export"), {dir.path(QStringLiteral("old.mdb")), table});
        // False also when the program could not be started, so a machine without mdb-export fails
        // here. The limit is 60000 ms.
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    // Text comes out in quotes and numbers without them, which shows that mdb-export sees the
    // column types as intended.
    EXPECT_EQ(exported(QStringLiteral("Category")),
              QStringLiteral("ID,CatName,Parent\n1,\"文学\",0\n2,\"游记\",1\n"));
    EXPECT_EQ(exported(QStringLiteral("tblTopics")),
              QStringLiteral("ID,FTitle,CatID,FComment,FAuthor,Furl\n7,\"Thread one\",2,\"a comment\",\"楼主甲\","
                             "\"http://bbs.tianya.cn/post-free-7-1.shtml\"\n"));
    const QString posts = exported(QStringLiteral("tblArticles"));
    EXPECT_TRUE(posts.startsWith(QStringLiteral("ID,FPostTitle,FPostContent,TopicID,FPosturl,FRead\n1,\"header one\",\"")))
        << posts.left(200).toStdString();
    EXPECT_TRUE(posts.contains(QLatin1Char('"') + latin + QLatin1Char('"')))
        << "the long memo, over several long-value pages";
    // The two commas in a row are the second post's body without a value; an empty text would show
    // as a pair of quotes. The read marks come out as 1 and 0.
    EXPECT_TRUE(posts.endsWith(QStringLiteral(",7,\"1\",1\n2,\"header two\",,7,\"1\",0\n"))) << posts.right(200).toStdString();
}

} // namespace
