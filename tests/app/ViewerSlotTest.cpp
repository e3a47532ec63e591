/*
 * Checks that the web viewer is made late and that what is asked of its slot before then still
 * takes effect. The first test watches a whole window through an event filter, which notes the
 * state at the first paint, and then waits for the viewer. The second drives a slot alone: it
 * makes calls while the slot is hidden, shows it, waits for viewerMade and reads the resulting
 * page. In both, the signal spy must exist before the slot is shown.
 */
#include "app/ViewerSlot.h"
#include "app/MainWindow.h"
#include "viewer/PostViewer.h"

#include "support/Eventually.h"
#include "support/ShownText.h"
#include "support/TempDir.h"
#include "support/WindowHarness.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

// What the window looked like when it was first painted.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(MainWindow& window) : mWindow(window) { window.installEventFilter(this); }

    bool seen = false;
    bool viewerExisted = false;
    // Stays -1 when the tree is missing or hidden at the first paint, which tells that from an
    // empty tree's 0.
    int treeRows = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter sees the event before the window handles it, so these values hold as the first
        // paint begins; later paints are ignored.
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            viewerExisted = mWindow.findChild<PostViewer*>() != nullptr;
            const auto* tree = mWindow.findChild<QTreeView*>(QStringLiteral("authorTree"));
            treeRows = tree && tree->isVisible() ? tree->model()->rowCount() : -1;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    MainWindow& mWindow;
};

TEST(ViewerSlotTest, TheWindowIsPaintedBeforeTheViewerIsMadeWhichFollowsUnasked)
{
    WindowHarness h;
    FirstPaint firstPaint(*h.window);
    QSignalSpy made(&h.window->viewerSlot(), &ViewerSlot::viewerMade);
    ASSERT_TRUE(h.window->start());
    h.window->show();
    // Nothing more is called on the window: running the event loop is enough to have the viewer
    // made.
    ASSERT_TRUE(made.wait(60000));

    ASSERT_TRUE(firstPaint.seen);
    EXPECT_FALSE(firstPaint.viewerExisted);
    // The tree was filled and on screen in that first paint.
    EXPECT_EQ(firstPaint.treeRows, 1);

    PostViewer* viewer = h.window->findChild<PostViewer*>(QStringLiteral("postViewer"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer, h.window->viewerSlot().madeViewer());
    EXPECT_EQ(viewer->parentWidget(), &h.window->viewerSlot());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EVENTUALLY_EQ(viewer->geometry(), h.window->viewerSlot().rect(), 5000);
}

// Writes a small page with the post in the element the scripts look up; the path is empty if the
// file can't be opened. Both texts go to one arg() call, so a percent sign in them isn't taken for
// a marker.
QString pageFile(const TempDir& dir, const char* name, const QString& post)
{
    const QString path = dir.path(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QStringLiteral("<html><head><meta charset='utf-8'><title>%1</title></head>"
                              "<body><div id='post1'>%2</div></body></html>")
                   .arg(QString::fromLatin1(name), post)
                   .toUtf8());
    return path;
}

TEST(ViewerSlotTest, WhatIsAskedBeforeTheViewerExistsIsDoneWhenItDoes)
{
    TempDir dir;
    const QString first = pageFile(dir, "first.html", QStringLiteral("作者：楼主甲　第一帖"));
    const QString second = pageFile(dir, "second.html", QStringLiteral("作者：楼主乙　第二帖"));
    const QString help = QStringLiteral("<p>基本流程简要介绍</p>");
    // The scripts append to the text, so the result shows both their order and how often each ran.
    const QString markRead =
        QStringLiteral("document.getElementById('post1').textContent += '已读';");
    const QString markAgain =
        QStringLiteral("document.getElementById('post1').textContent += '（二）';");

    enum Kind { Html, File, Script };
    struct Call
    {
        Kind kind;
        QString argument;
    };
    struct Case
    {
        const char* name;
        QList<Call> calls;
        QString file; // the page file loaded at the end; none for a written page
        QString shown;
        QString absent;
    };
    // The last page asked for wins, and a script belongs to the page asked for before it: in the
    // last case the mark for the first file must not turn up on the second.
    const Case cases[] = {
        {"the help page, then a thread",
         {{Html, help}, {File, first}},
         first,
         QStringLiteral("第一帖"),
         QStringLiteral("基本流程")},
        {"two threads",
         {{File, first}, {File, second}},
         second,
         QStringLiteral("第二帖"),
         QStringLiteral("第一帖")},
        {"a thread, then the help page",
         {{File, first}, {Html, help}},
         QString(),
         QStringLiteral("基本流程简要介绍"),
         QStringLiteral("第一帖")},
        {"read marks after the page, in order",
         {{File, first}, {Script, markRead}, {Script, markAgain}},
         first,
         QStringLiteral("第一帖已读（二）"),
         QString()},
        {"a read mark before a later page",
         {{File, first}, {Script, markRead}, {File, second}},
         second,
         QStringLiteral("第二帖"),
         QStringLiteral("已读")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerSlot slot;
        slot.setBaseFolder(dir.root());
        for (const Call& call : c.calls) {
            if (call.kind == Html)
                slot.showHtml(call.argument);
            else if (call.kind == File)
                slot.navigateToFile(call.argument);
            else
                slot.runScript(call.argument);
        }
        // The calls alone make no viewer; showing the slot does.
        ASSERT_EQ(slot.madeViewer(), nullptr);
        QSignalSpy made(&slot, &ViewerSlot::viewerMade);
        slot.resize(400, 300);
        slot.show();
        ASSERT_TRUE(made.wait(60000));
        PostViewer& viewer = *dynamic_cast<PostViewer*>(slot.madeViewer());
        // The page's address is compared only once the last load has ended.
        EXPECT_EVENTUALLY(!viewer.isLoading(), 60000);
        if (!c.file.isEmpty()) {
            EXPECT_EQ(viewer.page()->url(), QUrl::fromLocalFile(c.file));
        }
        EXPECT_EVENTUALLY(shownText(viewer).contains(c.shown), 30000);
        // Looked at after the expected text has appeared, since a blank page would pass. An empty
        // value is skipped because every string contains it.
        if (!c.absent.isEmpty()) {
            EXPECT_FALSE(shownText(viewer).contains(c.absent)) << shownText(viewer).toStdString();
        }
    }
}

} // namespace
