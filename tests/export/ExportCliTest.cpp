/*
 * Runs the command-line export as a user would, against a library that holds a single stored
 * thread, and checks the exit status and a part of the text on each stream. The rows of one table
 * go through the same loop and share two destinations, so a later row may write over what an
 * earlier one left. After the loop the book is opened as an archive, and the help text is checked
 * for the command's syntax.
 */
#include "EpubArchive.h"
#include "ExportLibrary.h"

#include "support/CliRun.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(ExportCliTest, ExportsTheChosenViewInTheChosenForm)
{
    ExportLibrary store;
    // One page of six posts. The counts in the table rest on this: --all gives 6, the starter has
    // 2, 网友B has 1, and the two together give 2 + 1 = 3.
    const FixtureThread thread =
        FixtureThread::make(QStringLiteral("命令行导出"), {QStringLiteral("71001")}, 6, 4);
    const qint32 threadId = store.storeThread(thread);
    const QString library = store.path(QStringLiteral("library.mdb"));
    const QString id = QString::number(threadId);
    const QString book = store.path(QStringLiteral("book.epub"));
    const QString text = store.path(QStringLiteral("book.txt"));

    // Status 2 goes with the usage text, when no form or two forms are given. Status 1 goes with a
    // message about the request itself, such as a thread number the library lacks.
    const struct
    {
        const char* name;
        QStringList args;
        int status;
        const char* outPart;
        const char* errPart;
    } cases[] = {
        {"the starter's posts as a book",
         {id, QStringLiteral("--epub"), book},
         0,
         "2 posts written",
         ""},
        {"every post as text",
         {id, QStringLiteral("--txt"), text, QStringLiteral("--all")},
         0,
         "6 posts written",
         ""},
        {"an author's posts",
         {id, QStringLiteral("--txt"), text, QStringLiteral("--author"), QStringLiteral("网友B")},
         0,
         "1 posts written",
         ""},
        {"with the starter's",
         {id, QStringLiteral("--txt"), text, QStringLiteral("--author"), QStringLiteral("网友B"),
          QStringLiteral("--with-starter")},
         0,
         "3 posts written",
         ""},
        {"no form", {id}, 2, "", "usage: velmora-cli export THREAD_ID"},
        {"two forms",
         {id, QStringLiteral("--epub"), book, QStringLiteral("--txt"), text},
         2,
         "",
         "usage"},
        {"both views",
         {id, QStringLiteral("--txt"), text, QStringLiteral("--all"), QStringLiteral("--author"),
          QStringLiteral("x")},
         1,
         "",
         "use --all, or --author"},
        {"an unknown thread",
         {QStringLiteral("999"), QStringLiteral("--txt"), text},
         1,
         "",
         "no thread 999"},
        {"an empty view",
         {id, QStringLiteral("--txt"), text, QStringLiteral("--author"), QStringLiteral("无名氏")},
         1,
         "",
         "没有可导出的内容"},
        {"a missing folder",
         {id, QStringLiteral("--epub"), store.path(QStringLiteral("no/b.epub"))},
         1,
         "",
         "不存在"},
    };
    for (const auto& c : cases) {
        // The library option is added here for each row, so a row lists just what sets it apart.
        const CliRun run = cli(QStringList{QStringLiteral("export")} + c.args +
                               QStringList{QStringLiteral("--library"), library});
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err.toStdString();
        // The expected parts are narrow literals with Chinese text in some of them, so they are
        // decoded as UTF-8 before the search.
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.outPart)))
            << c.name << ": " << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.errPart)))
            << c.name << ": " << run.err.toStdString();
    }
    // The first row wrote this book, and the row with two forms named it again later. It must
    // still open after all the rows have run.
    EXPECT_TRUE(EpubArchive(book).isOpen());
    const CliRun help = cli({QStringLiteral("help")});
    EXPECT_TRUE(help.out.contains(
        QStringLiteral("export THREAD_ID --library FILE (--epub BOOK.epub | --txt TEXT.txt) [--all "
                       "| --author NAME [--with-starter]]")))
        << help.out.toStdString();
}

} // namespace
