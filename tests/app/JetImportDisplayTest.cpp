// The window's import of a library of the old program: File → 导入旧版帖子库…
// into the open library, and Open of an old file, which offers to import it
// into a new library beside it and opens that.
#include "MenuFixture.h"

#include "app/JetImportDisplay.h"
#include "app/LibraryMenu.h"
#include "store/Library.h"
#include "support/jet/OldLibrary.h"

#include <QFile>

namespace {

// One thread with one post, so the tests can expect exact totals. The title holds an ideographic
// space and the post an emoji, which takes two UTF-16 units in a QString.
OldLibrary oldLibrary()
{
    OldLibrary old;
    old.threads = {{1, QStringLiteral("旧帖子　一"), std::nullopt, std::nullopt, QStringLiteral("楼主"),
                    QStringLiteral("http://bbs.tianya.cn/post-free-77-1.shtml")}};
    old.posts = {{1, OldLibrary::header(QStringLiteral("楼主"), 1, 1), QStringLiteral("第一帖😀"), 1,
                  QStringLiteral("1"), true}};
    return old;
}

class JetImportDisplayTest : public MenuFixture
{
protected:
    // The open library starts with one thread, t1, and counts of 1/3/0. A failed ASSERT here keeps
    // the test's body from running.
    void SetUp() override
    {
        library = makeLibrary(QStringLiteral("lib.mdb"), {{QStringLiteral("t1"), QStringLiteral("b")}});
        openInWindow(library);
        old = dir.path(QStringLiteral("天涯帖子库.mdb"));
        ASSERT_TRUE(oldLibrary().write(old));
    }

    QString library;
    QString old;
    LibraryMenu menu{prompts, session, files, selection};
    JetImportDisplay display{prompts, session, files, nullptr};
};

TEST_F(JetImportDisplayTest, TheMenuImportsIntoTheOpenLibraryAndTellsWhatCameOver)
{
    prompts.files.enqueue(old);
    // Kept to compare afterwards: the import must fill the Library object already open, not
    // replace it with a reopened one.
    const Library* open = session.library();
    int added = 0;
    // Connected before the import, since a signal sent earlier would not be counted.
    QObject::connect(session.library(), &Library::threadAdded, [&](const ThreadRecord&) { ++added; });

    display.importIntoOpenLibrary();

    EXPECT_EQ(prompts.shown.first().title, JetImportDisplay::menuText());
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(QStringLiteral("1 个新帖子、1 条回复"))) << prompts.messages()[0].toStdString();
    EXPECT_EQ(session.library(), open);
    EXPECT_EQ(added, 1) << "the panes hear of the new thread";
    // From 1/3/0, the imported thread and its one post raise the first two counts to 2 and 4.
    EXPECT_EQ(counts(library), QStringLiteral("2/4/0"));
}

TEST_F(JetImportDisplayTest, AFileThatIsNoOldLibraryIsRefusedByName)
{
    // The inner block closes the file at its end, so "hello" is on disk before the import reads
    // it.
    const QString text = dir.path(QStringLiteral("说明.txt"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("hello");
    }
    prompts.files.enqueue(text);

    display.importIntoOpenLibrary();

    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(JetImportDisplay::failedMessage()));
    EXPECT_TRUE(prompts.messages()[0].contains(QStringLiteral("说明.txt")));
    // The same counts as before the attempt: a refused file adds nothing.
    EXPECT_EQ(counts(library), QStringLiteral("1/3/0"));
}

TEST_F(JetImportDisplayTest, OpeningAnOldLibraryImportsItBesideAndOpensTheNewOne)
{
    // Taken before the import and compared at the end, to show that the old file is only read.
    const QByteArray before = bytes(old);
    prompts.files.enqueue(old);
    prompts.answers.enqueue(true);

    menu.openLibrary();

    // The new library lies in the old one's folder, with a suffix between base name and extension,
    // so the two paths never collide.
    const QString beside = dir.path(QStringLiteral("天涯帖子库 (Velmora).mdb"));
    // The question is the second thing shown, so the list needs two entries before shown[1] may be
    // read.
    ASSERT_GE(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[1].kind, QStringLiteral("question"));
    EXPECT_TRUE(prompts.shown[1].text.contains(beside)) << prompts.shown[1].text.toStdString();
    EXPECT_EQ(session.path(), beside);
    ASSERT_TRUE(session.isOpen());
    // Just the imported thread: t1 belongs to the library that was open before and must not come
    // along.
    EXPECT_EQ(session.library()->threads().value.size(), 1);
    EXPECT_EQ(bytes(old), before);
}

TEST_F(JetImportDisplayTest, DecliningTheImportKeepsTheOpenLibrary)
{
    prompts.files.enqueue(old);
    prompts.answers.enqueue(false);
    const Library* open = session.library();

    menu.openLibrary();

    EXPECT_EQ(session.library(), open);
    EXPECT_EQ(session.path(), library);
    // Declining must leave no half-made library beside the old file, and it is no failure, so no
    // message follows.
    EXPECT_FALSE(QFile::exists(dir.path(QStringLiteral("天涯帖子库 (Velmora).mdb"))));
    EXPECT_TRUE(prompts.messages().isEmpty());
}

} // namespace
