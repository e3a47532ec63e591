#include "CliRun.h"
#include "store/Library.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(CliTest, CreateThenListThreads)
{
    TempDir dir;
    const QString path = dir.path(QStringLiteral("new.mdb"));
    CliRun created = cli({QStringLiteral("create"), path});
    ASSERT_EQ(created.status, 0) << created.err.toStdString();

    EXPECT_EQ(created.out, path + QLatin1Char('\n'));
    {
        std::unique_ptr<Library> library = Library::open(path);
        ASSERT_TRUE(library);
        const auto one = library->addThread(QStringLiteral("标题 one"), QStringLiteral("楼主"),
                                            QStringLiteral("http://www.tianya.cn/a/1.shtml"));
        ASSERT_TRUE(one.ok());
        ASSERT_TRUE(library->addThread(QStringLiteral("bare"), QString(), QString()).ok());
        ASSERT_EQ(library->replacePagePosts(one.value.id, QStringLiteral("1"),
                                            {{QStringLiteral("h1"), QString()},
                                             {QStringLiteral("h2"), QString()}})
                      .value,
                  2);
    }

    CliRun listed = cli({QStringLiteral("threads"), QStringLiteral("--library"), path});
    EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out, QStringLiteral("1\t标题 one\t楼主\thttp://www.tianya.cn/a/1.shtml\t2\n"
                                         "2\tbare\t\t\t0\n"));
}

TEST(CliTest, FailuresGoToStderrWithANonZeroStatus)
{
    TempDir dir;
    const QString existing = dir.path(QStringLiteral("existing.mdb"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    file.close();

    const struct
    {
        const char* name;
        QStringList args;
        const char* errorPart;
    } cases[] = {
        {"no command", {}, "usage"},
        {"unknown command", {QStringLiteral("frobnicate")}, "unknown command"},
        {"create over an existing file", {QStringLiteral("create"), existing}, "already exists"},
        {"create in a missing folder", {QStringLiteral("create"), dir.path(QStringLiteral("no/x.mdb"))}, "error creating"},
        {"threads without --library", {QStringLiteral("threads")}, "--library"},
        {"threads of a file that is no library",
         {QStringLiteral("threads"), QStringLiteral("--library"), existing},
         "not a library"},
        {"option without its value", {QStringLiteral("threads"), QStringLiteral("--library")}, "needs a value"},
    };
    for (const auto& c : cases) {
        CliRun run = cli(c.args);
        EXPECT_NE(run.status, 0) << c.name;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.errorPart))) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a library"));
}

} // namespace
