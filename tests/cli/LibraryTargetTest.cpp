// Every command that writes a file the user names refuses the library it
// works on, under any name that reaches it, and writes nothing.
#include "support/CliRun.h"
#include "support/NewLibrary.h"
#include "support/TempDir.h"

#include "store/Library.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A file that cannot be opened gives a marker instead of an empty array, so a library that
// vanished differs from the saved bytes and the failure message shows why.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Every name under the folder, links and hidden files too.
QStringList everythingIn(const QString& folder)
{
    QStringList names;
    // Links are listed but not followed, as the flag for that is not given. Names are made
    // relative to the folder and then sorted, since the iterator promises no order and two
    // listings are compared as a whole.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    names.sort();
    return names;
}

// Builds a filled library, puts other names for it in the same folder, and records its bytes and
// the folder's listing last. The tests run commands against this state and compare with both
// records.
class LibraryTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library = dir.path(QStringLiteral("帖子库.mdb"));
        {
            // The inner block closes this connection before the links are made and commands open
            // the library themselves.
            const std::unique_ptr<Library> filling = newLibrary(library);
            ASSERT_TRUE(filling);
            const auto thread = filling->addThread(
                QStringLiteral("【原创】山居杂记"), QStringLiteral("楼主"),
                QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/4521.shtml"));
            ASSERT_TRUE(thread.ok());
            threadId = QString::number(thread.value.id);
            // The value returned is the number of posts stored, here both posts of the page.
            ASSERT_EQ(
                filling
                    ->replacePagePosts(
                        thread.value.id, QStringLiteral("4521"),
                        {{QStringLiteral("作者：楼主　回复日期：2010-1-1 10:00:00 回复"),
                          QStringLiteral("　　山里下了一夜的雨。<br>　　早上起来，路都不见了。")},
                         {QStringLiteral("作者：路人甲　回复日期：2010-1-1 11:00:00 回复"),
                          QStringLiteral("<img src=\"http://img3.laibafile.cn/p/m/1.jpg\">沙发")}})
                    .value,
                2);
        }
        ASSERT_TRUE(QDir(dir.root()).mkdir(QStringLiteral("sub")));
        // A hard link is a second name for the same file, with no target to resolve, so comparing
        // cleaned-up paths cannot reveal it. Its .epub ending makes it a plausible target for a
        // book export.
        ASSERT_EQ(::link(QFile::encodeName(library).constData(),
                         QFile::encodeName(dir.path(QStringLiteral("hard.epub"))).constData()),
                  0);
        ASSERT_TRUE(QFile::link(library, dir.path(QStringLiteral("soft.txt"))));
        // The library as the companion leaves it after opening it.
        ASSERT_EQ(cli({QStringLiteral("threads"), QStringLiteral("--library"), library}).status, 0);
        // Both records are taken after the run above, so anything that a first opening changes is
        // not blamed on the commands under test.
        before = bytesOf(library);
        entries = everythingIn(dir.root());
    }

    TempDir dir;
    QString library;
    QString threadId;
    QByteArray before;
    QStringList entries;
};

// Nine ways to name the target, each tried with five commands, make 45 runs on one library. The
// records from SetUp hold for all of them because no run may change anything.
TEST_F(LibraryTargetTest, NoCommandWritesOverTheLibraryItWorksOn)
{
    const struct
    {
        const char* name;
        const char* cwd;     // where the command runs, within the folder
        const char* library; // --library as given
        const char* target;  // the file to write as given; "@" stands for the folder
    } aliases[] = {
        {"the library's own name", "", "@/帖子库.mdb", "@/帖子库.mdb"},
        {"a hard link", "", "@/帖子库.mdb", "@/hard.epub"},
        {"a symbolic link", "", "@/帖子库.mdb", "@/soft.txt"},
        {"a ./ form", "", "@/帖子库.mdb", "@/./帖子库.mdb"},
        {"a ../ form", "", "@/帖子库.mdb", "@/sub/../帖子库.mdb"},
        {"a relative path from another folder", "sub", "@/帖子库.mdb", "../帖子库.mdb"},
        {"the library named relatively", "", "帖子库.mdb", "@/帖子库.mdb"},
        {"both relative, from two forms", "sub", "../帖子库.mdb", "./../hard.epub"},
        {"the engine's journal beside it", "", "@/帖子库.mdb", "@/帖子库.mdb-journal"},
    };
    const QString current = QDir::currentPath();
    // A failed ASSERT leaves the test at once, possibly while the process is in another folder.
    // The guard puts the old folder back on that path too, so later tests are not affected.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(current); });
    for (const auto& alias : aliases) {
        // Only "@" is replaced, and the rest stays as written: "@/sub/../帖子库.mdb" becomes the
        // folder's path followed by "/sub/../帖子库.mdb", so the command receives the unresolved
        // form. Texts without "@" stay relative.
        const auto expand = [&](const char* text) {
            return QString::fromUtf8(text).replace(QStringLiteral("@"), dir.root());
        };
        const QString target = expand(alias.target);
        const QString libraryArg = expand(alias.library);
        const struct
        {
            const char* name;
            QStringList args;
        } commands[] = {
            {"export as a book",
             {QStringLiteral("export"), threadId, QStringLiteral("--epub"), target,
              QStringLiteral("--all")}},
            {"export as text",
             {QStringLiteral("export"), threadId, QStringLiteral("--txt"), target,
              QStringLiteral("--all")}},
            {"render a page",
             {QStringLiteral("render"), threadId, QStringLiteral("--all"), QStringLiteral("--out"),
              target}},
            {"render text",
             {QStringLiteral("render"), threadId, QStringLiteral("--text"), QStringLiteral("--out"),
              target}},
            {"backup", {QStringLiteral("backup"), target}},
        };
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(alias.name) + ", " + command.name);
            // Relative arguments are resolved against the current folder, so it is set just before
            // the run and put back just after. An empty cwd means the temporary folder itself.
            ASSERT_TRUE(QDir::setCurrent(dir.root() + u'/' + QString::fromUtf8(alias.cwd)));
            const CliRun run =
                cli(command.args + QStringList{QStringLiteral("--library"), libraryArg});
            ASSERT_TRUE(QDir::setCurrent(current));

            EXPECT_EQ(run.status, 1) << run.out.toStdString();
            // The message must name the target as the user gave it, not the library path it
            // resolves to.
            EXPECT_TRUE(run.err.contains(QStringLiteral("那是正在使用的帖子库文件")) &&
                        run.err.contains(QDir::toNativeSeparators(target)))
                << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            EXPECT_EQ(bytesOf(library), before);
            // An unchanged listing also rules out a temporary file, a journal or a new export left
            // in the folder.
            EXPECT_EQ(everythingIn(dir.root()), entries);
        }
    }
    const std::unique_ptr<Library> reopened = Library::open(library);
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->isDamaged());
    const auto threads = reopened->threads();
    ASSERT_TRUE(threads.ok());
    ASSERT_EQ(threads.value.size(), 1);
    EXPECT_EQ(threads.value.at(0).posts, 2);
}

TEST_F(LibraryTargetTest, AFileBesideTheLibraryIsStillWritten)
{
    // The check is of the file, not of the folder or of a look-alike name.
    const QString copy = dir.path(QStringLiteral("帖子库.mdb.txt"));
    const CliRun run = cli({QStringLiteral("export"), threadId, QStringLiteral("--txt"), copy,
                            QStringLiteral("--all"), QStringLiteral("--library"), library});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(bytesOf(copy)).contains(QStringLiteral("山里下了一夜的雨")));
    EXPECT_EQ(bytesOf(library), before);
}

} // namespace
