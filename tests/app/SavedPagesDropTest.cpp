// Saved pages and addresses dropped onto the window.
#include "app/MainWindow.h"
#include "fixture/SavedPagesFixture.h"
#include "store/Database.h"
#include "store/Library.h"
#include "support/Eventually.h"
#include "support/WindowHarness.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

qint64 postCount(const QString& library)
{
    StoreError error;
    const std::unique_ptr<Library> opened = Library::open(library, &error);
    if (!opened)
        return -1;
    Query q = opened->database().query(QStringLiteral("SELECT count(*) FROM tblArticles"));
    return q.eof() ? -1 : q.integer(0);
}

TEST(SavedPagesDrop, AFolderOfSavedPagesDroppedOntoTheWindowIsImported)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    const LaterThread thread = LaterThread::make(QStringLiteral("拖进来的帖子"), 2, 4, 71);
    const QString folder = h.dir.path(QStringLiteral("saved"));
    for (int page : {1, 2})
        SavedPagesFixture::savePage(folder, thread, page, SavedPagesFixture::Browser::Firefox, 1);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder)});
    // As a file manager drops it: the drag enters, then it is let go.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.window.get(), &drop);

    // The import ends with a summary naming the thread.
    EXPECT_EVENTUALLY(!h.prompts.shown.isEmpty(), 60000);
    ASSERT_FALSE(h.prompts.shown.isEmpty());
    EXPECT_TRUE(h.prompts.shown.constLast().text.contains(thread.title)) << h.prompts.shown.constLast().text.toStdString();
    h.window.reset(); // the library is closed with the window
    EXPECT_EQ(postCount(h.library), 8);
}

} // namespace
