// File → 导出…: the view on screen written as a book or a text file.
#include "support/WindowHarness.h"

#include "app/ExportDisplay.h"
#include "app/PostViewDisplay.h"
#include "app/ReaderSelection.h"
#include "app/StatusPane.h"
#include "export/ThreadExport.h"
#include "store/Database.h"
#include "store/Library.h"
#include "support/Eventually.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares unequal to any
// real content.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A window on a library of one thread: the starter's two posts and a
// reply, one of them hostile.
struct ExportHarness : WindowHarness
{
    // Fills the library file before the window is started on it. The handle used here is local, so
    // it is released when the constructor ends.
    ExportHarness()
    {
        const std::unique_ptr<Library> filling = Library::open(library);
        Database& db = filling->database();
        // The title holds a slash and angle brackets on purpose: the first test expects each of
        // them as an underscore in the offered file name, while the full-width colon stays.
        db.execute(QStringLiteral("INSERT INTO tblTopics (FTitle, CatID, FAuthor, Furl) VALUES ('旧帖/新说：<一>', 0, "
                                  "'楼主', 'http://www.tianya.cn/publicforum/content/free/1/1.shtml')"));
        // Read at once, because the inserts of posts below would change the last id.
        thread = qint32(db.lastInsertId());
        // The first and third posts are by the thread's starter and the second by someone else, so
        // a view of the starter's posts has two and a view of all has three.
        const char* posts[][2] = {
            {"作者：楼主　回复日期：2010-1-1 10:00:00 回复", "第一段<br>　　第二段"},
            {"作者：路人　回复日期：2010-1-1 11:00:00 回复", "<script>alert(1)</script>路过"},
            {"作者：楼主　回复日期：2010-1-2 09:00:00 回复", "接着写&nbsp;下去"},
        };
        for (const auto& post : posts)
            db.execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, FPosturl, FRead) "
                                      "VALUES (?, ?, ?, '1', 0)"),
                       {QString::fromUtf8(post[0]), QString::fromUtf8(post[1]), thread});
    }

    // What the companion's export writes for the view.
    QByteArray expected(const PostView& view, ExportFormat format)
    {
        // Calls the exporter directly with the format given, so the name needs no suffix. The
        // window must already be started, since its open library is used.
        const QString path = dir.path(QStringLiteral("expected"));
        // Removes the result of an earlier call, so a failed write cannot return old bytes.
        QFile::remove(path);
        EXPECT_TRUE(ThreadExport::write(*window->session().library(), view, path, format).ok());
        return contentsOf(path);
    }

    // The thread's row id, known once the constructor has inserted it.
    qint32 thread = 0;
};

} // namespace

TEST(ExportCommand, WritesTheViewOnScreenInTheChosenForm)
{
    struct Case
    {
        const char* name;
        // Chooses between all posts and those of the starter alone.
        bool showAll;
        const char* chosenName; // as typed in the file dialog
        // The kind selected in the file dialog, 1 for the book and 2 for text. It decides the
        // suffix only when the typed name has none.
        int filterIndex;
        const char* fileName;   // as written
        ExportFormat format;
    };
    // In the second row the name ends in .txt while the filter says book, and text is written: a
    // typed suffix wins over the filter. In the first row "view" has none, so filter 2 makes it
    // view.txt.
    const Case cases[] = {
        {"starter's posts as text, suffix from the filter", false, "view", 2, "view.txt", ExportFormat::Text},
        {"every post as text", true, "all.txt", 1, "all.txt", ExportFormat::Text},
        {"starter's posts as a book", false, "book", 1, "book.epub", ExportFormat::Epub},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportHarness h;
        ASSERT_TRUE(h.start());
        h.window->selection().showThread(QString::number(h.thread), c.showAll);
        const PostView view = c.showAll ? PostView::allOf(h.thread) : PostView::authorOf(h.thread, QStringLiteral("楼主"));
        // The export takes what is on screen, so the view is confirmed first; otherwise a wrong
        // selection would look like a wrong export.
        ASSERT_EQ(h.window->viewDisplay().shownView(), std::optional<PostView>(view));
        // Drops prompts recorded so far, so that the indexes below count from this export.
        h.prompts.shown.clear();
        h.prompts.files.enqueue(h.dir.path(QString::fromLatin1(c.chosenName)));
        h.prompts.fileFilterIndex = c.filterIndex;

        // The export has ended when this returns, so its results can be checked straight away.
        h.actions().exportAction->trigger();

        ASSERT_FALSE(h.prompts.shown.isEmpty());
        EXPECT_EQ(h.prompts.shown.at(0).kind, QStringLiteral("file"));
        EXPECT_TRUE(h.prompts.shown.at(0).save);
        // The dialog offers the thread's title, made a file name.
        EXPECT_EQ(h.prompts.shown.at(0).defaultText, QStringLiteral("旧帖_新说：_一_.epub"));
        // Only the file dialog appeared: no question about replacing, and no error. Any messages
        // are printed if this fails.
        EXPECT_EQ(h.prompts.shown.size(), 1) << h.prompts.messages().join(u'\n').toStdString();
        const QString written = h.dir.path(QString::fromLatin1(c.fileName));
        ASSERT_TRUE(QFileInfo::exists(written));
        if (c.format == ExportFormat::Text) {
            // Byte for byte what the exporter writes on its own, so the window adds nothing and
            // passes on the right view and format.
            EXPECT_EQ(contentsOf(written), h.expected(view, c.format));
            const QString text = QString::fromUtf8(contentsOf(written));
            // These words occur only in the other user's post, so they tell the two views apart.
            EXPECT_EQ(text.contains(QStringLiteral("路过")), c.showAll);
            EXPECT_FALSE(text.contains(QStringLiteral("alert")));
        } else {
            // The signature that opens a ZIP archive, which is the container of an EPUB book.
            EXPECT_TRUE(contentsOf(written).startsWith("PK\x03\x04"));
            // EPUB wants its first entry, named mimetype, stored uncompressed, so the name and its
            // content stand side by side in the raw bytes.
            EXPECT_TRUE(contentsOf(written).contains("mimetypeapplication/epub+zip"));
        }
        EXPECT_FALSE(h.window->statusPane().progressVisible());
    }
}

TEST(ExportCommand, AsksBeforeReplacingAFileAndNeedsAThreadOnScreen)
{
    ExportHarness h;
    ASSERT_TRUE(h.start());
    // The help page is on screen: nothing to export, and no file asked for.
    h.prompts.shown.clear();
    h.actions().exportAction->trigger();
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).text, ExportDisplay::nothingShown());

    h.window->selection().showThread(QString::number(h.thread), false);
    const QString path = h.dir.path(QStringLiteral("kept.txt"));
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("mine");
    }
    h.prompts.shown.clear();
    h.prompts.files.enqueue(path);
    // Answers the question about replacing the file with No.
    h.prompts.answers.enqueue(false);
    h.actions().exportAction->trigger();
    EXPECT_EQ(contentsOf(path), QByteArray("mine"));
    // First the file dialog, then the question; after No nothing further is shown.
    ASSERT_EQ(h.prompts.shown.size(), 2);
    EXPECT_EQ(h.prompts.shown.at(1).kind, QStringLiteral("question"));
    EXPECT_TRUE(h.prompts.shown.at(1).text.contains(path));

    // The same file again, this time with Yes, so both answers are tried on one existing file.
    h.prompts.files.enqueue(path);
    h.prompts.answers.enqueue(true);
    h.actions().exportAction->trigger();
    // The old content must be gone entirely, not merely written over at the start.
    EXPECT_EQ(contentsOf(path), h.expected(PostView::authorOf(h.thread, QStringLiteral("楼主")), ExportFormat::Text));
}

TEST(ExportCommand, RefusesTheOpenLibraryBeforeAskingToReplaceIt)
{
    ExportHarness h;
    ASSERT_TRUE(h.start());
    h.window->selection().showThread(QString::number(h.thread), true);
    // Names a save dialog may come back with that reach the library: the
    // window adds no suffix to those that have one of its kinds.
    ASSERT_TRUE(QFile::link(h.library, h.dir.path(QStringLiteral("书.epub"))));
    // A hard link is a second name for the same file and has no target path to resolve, so
    // comparing paths alone would not recognise the library. encodeName gives the bytes that the
    // system call expects.
    ASSERT_EQ(::link(QFile::encodeName(h.library).constData(),
                     QFile::encodeName(h.dir.path(QStringLiteral("hard.txt"))).constData()),
              0);
    // Kept so that each refused export can be shown to have left the library's bytes alone.
    const QByteArray before = contentsOf(h.library);
    const struct
    {
        const char* name;
        const char* chosen;
        // Matters only for the last row, where "./hard" becomes hard.txt and reaches the library
        // only after the suffix is added.
        int filterIndex;
    } cases[] = {
        {"a symbolic link", "书.epub", 1},
        {"a hard link", "hard.txt", 1},
        {"a hard link, its suffix from the filter", "./hard", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.prompts.shown.clear();
        h.prompts.files.enqueue(h.dir.path(QString::fromUtf8(c.chosen)));
        h.prompts.fileFilterIndex = c.filterIndex;

        h.actions().exportAction->trigger();

        // The file dialog and then the refusal. A question about replacing would make it three,
        // although the chosen file exists.
        ASSERT_EQ(h.prompts.shown.size(), 2) << h.prompts.messages().join(u'\n').toStdString();
        EXPECT_EQ(h.prompts.shown.at(1).kind, QStringLiteral("message"));
        EXPECT_EQ(h.prompts.shown.at(1).icon, Prompts::Icon::Exclamation);
        EXPECT_TRUE(h.prompts.shown.at(1).text.contains(QStringLiteral("那是正在使用的帖子库文件")))
            << h.prompts.shown.at(1).text.toStdString();
        EXPECT_EQ(contentsOf(h.library), before);
    }
    EXPECT_FALSE(h.window->statusPane().progressVisible());
    // The library is still the window's, and whole.
    const auto threads = h.window->session().library()->threads();
    ASSERT_TRUE(threads.ok());
    ASSERT_EQ(threads.value.size(), 1);
    // The three posts from the harness are still readable through the window's own connection.
    EXPECT_EQ(threads.value.at(0).posts, 3);
}

TEST(ExportCommand, QuittingDuringAnExportAsksAndYesStopsItLeavingNoFile)
{
    const struct
    {
        const char* name;
        bool byKeys; // Ctrl+Q, else closing the window
        bool yes;
    } cases[] = {
        {"Ctrl+Q, Yes", true, true},
        {"closing the window, Yes", false, true},
        {"closing the window, No", false, false},
        {"Ctrl+Q, No", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportHarness h;
        ASSERT_TRUE(h.start());
        // The window has to be visible for closing it to mean anything, and its visibility is
        // checked at the end.
        h.window->show();
        h.window->selection().showThread(QString::number(h.thread), true);
        const QString path = h.dir.path(QStringLiteral("quit.epub"));
        // Listed before the export, so that any leftover file shows up by comparison whatever its
        // name.
        const QStringList before = QDir(h.dir.path(QString())).entryList(QDir::Files);
        h.prompts.shown.clear();
        h.prompts.files.enqueue(path);
        // Answers the question raised when quitting, not one about replacing, since the chosen
        // file does not exist yet.
        h.prompts.answers.enqueue(c.yes);
        // Comes while the first post is being written.
        bool asked = false;
        // A zero timer fires the next time events are processed. That happens inside the trigger
        // call below, because the export lets events through while it runs, so the locals captured
        // by reference are still alive.
        QTimer::singleShot(0, h.window.get(), [&] {
            // Records that the export was really under way when the request to quit came;
            // otherwise the question would not be the one under test.
            asked = h.window->findChild<ExportDisplay*>()->isRunning();
            if (c.byKeys)
                QTest::keyClick(h.window.get(), Qt::Key_Q, Qt::ControlModifier);
            else
                h.window->close();
        });

        h.actions().exportAction->trigger();

        EXPECT_TRUE(asked);
        // The file dialog and one question, in either way of quitting.
        ASSERT_EQ(h.prompts.shown.size(), 2) << h.prompts.messages().join(u'\n').toStdString();
        EXPECT_EQ(h.prompts.shown.at(1).kind, QStringLiteral("question"));
        EXPECT_TRUE(h.prompts.shown.at(1).text.contains(QStringLiteral("正在导出帖子")));
        EXPECT_FALSE(h.window->statusPane().progressVisible());
        if (c.yes) {
            // Nothing of the export is left: neither the book nor its temporary file.
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_EQ(QDir(h.dir.path(QString())).entryList(QDir::Files), before);
            // The window may close only after the stopped export has unwound, so this waits for it
            // instead of checking once.
            EXPECT_EVENTUALLY(!h.window->isVisible(), 10000);
        } else {
            // After No the export goes on to its end, so the finished book is there and the window
            // stays open.
            ASSERT_TRUE(QFileInfo::exists(path));
            EXPECT_TRUE(contentsOf(path).contains("mimetypeapplication/epub+zip"));
            EXPECT_TRUE(h.window->isVisible());
            // The panel names the count and the path; all three posts are counted because the view
            // shows the whole thread.
            EXPECT_EQ(h.window->statusPane().panelText(2),
                      ExportDisplay::tr("已导出 %1 个帖子到 %2").arg(3).arg(path));
        }
    }
}
