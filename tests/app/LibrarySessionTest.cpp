// The library the window works with: opening another, failing to, and what
// a command hears when none is open.
#include "app/WindowTexts.h"
#include "store/Library.h"
#include "support/NewLibrary.h"
#include "support/TempDir.h"
#include "support/WindowParts.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// WindowParts supplies the session, the tree and the prompts with no library open yet, so each
// test decides when the first one opens.
class LibrarySessionTest : public ::testing::Test, public WindowParts
{
protected:
    // A library file with one thread by the starter.
    QString libraryOf(const QString& name, const QString& starter)
    {
        const QString path = dir.path(name);
        // The library is released on return, which closes the file before the session opens it.
        const std::unique_ptr<Library> filling = newLibrary(path);
        if (filling) {
            EXPECT_TRUE(filling->addThread(QStringLiteral("题目"), starter,
                                           QStringLiteral("http://www.tianya.cn/1.shtml"))
                            .ok());
        }
        return path;
    }

    TempDir dir;
};

TEST_F(LibrarySessionTest, OpeningFillsTheTreeAndAFailureKeepsTheLibraryAndItsTree)
{
    const QString first = libraryOf(QStringLiteral("first.mdb"), QStringLiteral("甲"));
    // Attached before the first opening. The count must stay at one through both failures below,
    // as nothing new was opened.
    QSignalSpy opened(&session, &LibrarySession::opened);
    ASSERT_TRUE(session.open(first).ok());
    EXPECT_EQ(opened.size(), 1);
    const Library* open = session.library();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(session.path(), first);
    EXPECT_EQ(nodeTexts(), (QStringList{AuthorTreeModel::kRootText, QStringLiteral("甲")}));

    const QString notALibrary = dir.path(QStringLiteral("notes.mdb"));
    QFile notes(notALibrary);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray(2048, 'x'));
    // This QFile lives until the end of the test, so it is closed by hand; otherwise its bytes
    // could still sit in the buffer when the session reads the file.
    notes.close();
    // One file that exists but holds no library, and one that does not exist.
    for (const QString& path : {notALibrary, dir.path(QStringLiteral("missing.mdb"))}) {
        SCOPED_TRACE(path.toStdString());
        const StoreError error = session.open(path);
        EXPECT_FALSE(error.ok());
        EXPECT_FALSE(error.message.isEmpty());
        // The same object, not merely the same path: a failed opening must not close the old
        // library and open it again.
        EXPECT_EQ(session.library(), open);
        EXPECT_EQ(session.path(), first);
        EXPECT_EQ(opened.size(), 1);
        EXPECT_EQ(nodeTexts(), (QStringList{AuthorTreeModel::kRootText, QStringLiteral("甲")}));
    }
    // The session itself shows nothing; the commands say what failed.
    EXPECT_TRUE(prompts.shown.isEmpty());

    const QString second = libraryOf(QStringLiteral("second.mdb"), QStringLiteral("乙"));
    ASSERT_TRUE(session.open(second).ok());
    EXPECT_EQ(session.path(), second);
    EXPECT_EQ(nodeTexts(), (QStringList{AuthorTreeModel::kRootText, QStringLiteral("乙")}));
}

TEST_F(LibrarySessionTest, RequireTellsTheUserWhenNoLibraryIsOpen)
{
    EXPECT_FALSE(session.isOpen());
    // require() both answers and reports: false with one message when nothing is open, true and
    // silent otherwise, so a caller can simply return on false.
    EXPECT_FALSE(session.require());
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].kind, QStringLiteral("message"));
    // It names the commands as the File menu shows them.
    EXPECT_EQ(prompts.shown[0].text, WindowTexts::noLibraryMessage());
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("“文件”菜单的“打开帖子库”")));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Velmora"));

    prompts.shown.clear();
    ASSERT_TRUE(session.open(libraryOf(QStringLiteral("l.mdb"), QStringLiteral("甲"))).ok());
    EXPECT_TRUE(session.require());
    EXPECT_TRUE(prompts.shown.isEmpty());

    session.close();
    EXPECT_FALSE(session.isOpen());
    EXPECT_EQ(session.library(), nullptr);
    EXPECT_FALSE(session.require());
    // The successful require() showed nothing, so this single message comes from the call after
    // close().
    EXPECT_EQ(prompts.messages(), QStringList{WindowTexts::noLibraryMessage()});
}

} // namespace
