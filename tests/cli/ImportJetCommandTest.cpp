// import-jet brings an old program's library into a library of ours; it
// ends with 0 when it did, and with 1 and the reason when it refuses.
#include "support/CliRun.h"
#include "support/NewLibrary.h"
#include "support/TempDir.h"
#include "support/jet/OldLibrary.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The old library that the import and the cut-short case start from: one category, one thread in
// it and two posts. The counts the import reports, 1 thread and 2 replies, and the 2 that ends the
// threads line follow from these rows, so a row added here changes those expectations.
OldLibrary oldLibrary()
{
    OldLibrary old;
    old.categories = {{1, QStringLiteral("文学"), 0}};
    // The listing expected after the import shows "free", a segment of this address, in its third
    // column, and not the category name given above.
    old.threads = {{1, QStringLiteral("【原创】山居杂记"), 1, std::nullopt, QStringLiteral("楼主"),
                    QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/4521.shtml")}};
    old.posts = {{1, QStringLiteral("作者：楼主　回复日期：2010-1-1 10:00:00"), QStringLiteral("山里下了一夜的雨。"), 1,
                  QStringLiteral("4521"), true},
                 {2, QStringLiteral("作者：路人甲　回复日期：2010-1-1 11:00:00"), QStringLiteral("沙发"), 1,
                  QStringLiteral("4521"), false}};
    return old;
}

TEST(ImportJetCommandTest, ImportsIntoANewLibraryAndASecondRunAddsNothing)
{
    TempDir dir;
    const QString old = dir.path(QStringLiteral("天涯帖子库.mdb"));
    const QString library = dir.path(QStringLiteral("新库.mdb"));
    ASSERT_TRUE(oldLibrary().write(old));
    const CliRun first = cli({QStringLiteral("import-jet"), old, QStringLiteral("--library"), library});
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("1 个新帖子、2 条回复"))) << first.out.toStdString();
    const CliRun threads = cli({QStringLiteral("threads"), QStringLiteral("--library"), library});
    EXPECT_EQ(threads.out, QStringLiteral("1\t【原创】山居杂记\tfree\t楼主\t"
                                          "http://www.tianya.cn/publicforum/content/free/1/4521.shtml\t2\n"));
    // The same file goes into the same library again. Both counts must be 0, and the listing must
    // equal the one taken after the first run, which would show a thread or a post stored twice.
    const CliRun second = cli({QStringLiteral("import-jet"), old, QStringLiteral("--library"), library});
    EXPECT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("0 个新帖子、0 条回复"))) << second.out.toStdString();
    EXPECT_EQ(cli({QStringLiteral("threads"), QStringLiteral("--library"), library}).out, threads.out);
}

struct RefusedCase
{
    const char* name;
    // What the old file holds, or the word "ours", which makes the test create one of our own
    // libraries at that path instead.
    QByteArray bytes;
    // Part of the reason expected on stderr, in UTF-8.
    const char* says;
};

class ImportJetRefusalTest : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(ImportJetRefusalTest, EndsWithOneNamingTheFileAndMakesNoLibrary)
{
    TempDir dir;
    const QString old = dir.path(QStringLiteral("旧库.mdb"));
    QByteArray bytes = GetParam().bytes;
    if (bytes == "ours") {
        ASSERT_FALSE(newLibraryFile(old).isEmpty());
    } else {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString library = dir.path(QStringLiteral("新库.mdb"));
    const CliRun run = cli({QStringLiteral("import-jet"), old, QStringLiteral("--library"), library});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("旧库.mdb"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().says))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    // A refusal has to come before the new library is created; an empty library left behind would
    // fail here.
    EXPECT_FALSE(QFile::exists(library));
}

// The cut-short case keeps 3 * 4096 + 100 = 12388 bytes of a good file, so it begins as the old
// program wrote it and ends 100 bytes into the fourth block of 4096.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportJetRefusalTest,
    ::testing::Values(RefusedCase{"NotJet", QByteArray("plain text\n"), "不是 Jet"},
                      RefusedCase{"CutShort", oldLibrary().bytes().left(3 * 4096 + 100), "已损坏或不完整"},
                      RefusedCase{"OurLibrary", QByteArray("ours"), "已经是 Velmora 的帖子库"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
