// A long view in the real viewer, through the reader's own path: the page
// holds a window of posts and asks for the others as the reader scrolls.
// Every post stays reachable, read marks work on posts brought in, and the
// posts brought in are made safe like the whole page's.
#include "LongViewTest.h"

#include "WebTest.h"

#include "ReaderLibrary.h"

#include "app/AuthorTreeModel.h"
#include "app/LibrarySession.h"
#include "app/PostViewDisplay.h"
#include "app/ReaderSelection.h"
#include "viewer/StatusLine.h"
#include "app/ThreadListModel.h"
#include "reader/PostWindow.h"
#include "support/FakePrompts.h"
#include "viewer/PostViewer.h"

#include <QTest>

using WebTest::evaluate;
using WebTest::kPatience;

namespace {

const QString kStarter = QStringLiteral("楼主");

// Hostile bodies, brought in by requests when scrolled to.
const QStringList kHostile = {
    QStringLiteral("<script>window.__hostileRan=1</script>"),
    QStringLiteral("<img src=x onerror=\"window.__hostileRan=1\">"),
    QStringLiteral("<iframe src='file:///etc/passwd' onload='window.__hostileRan=1'></iframe>"),
    QStringLiteral("<a class='own-mark' href='zorv://Showstyle|2147483647|1||True|False/'>点</a>"),
    QStringLiteral("<div id='postWindow' data-source='velmora-posts:x/'>假</div>"),
};

// The reader over a library, showing in a real viewer.
struct Reader
{
    explicit Reader(ReaderLibrary& lib) : session(prompts)
    {
        viewer.resize(800, 600);
        viewer.show();
        QVERIFY(session.open(lib.path()).ok());
        display.setPageFilePath(lib.folder() + QStringLiteral("/TEMP.html"));
        selection.fillAuthorTree();
        selection.selectStarter(0);
        // As the window wires them: a read-mark link clicked reaches the display.
        QObject::connect(&viewer, &PostViewer::commandLinkRequested, &selection,
                         [this](const QString& address) { display.handleViewerLink(address); });
    }
    // Every post of the thread, as "显示全部" shows them.
    void showAll(qint32 topic)
    {
        selection.threadSelection().setCurrentIndex(list.index(list.rowOf(topic), 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
        selection.showAllPosts();
    }

    FakePrompts prompts;
    LibrarySession session;
    AuthorTreeModel tree;
    ThreadListModel list;
    MemoryStatusLine status;
    PostViewer viewer;
    PostViewDisplay display{prompts, session, status, viewer};
    ReaderSelection selection{prompts, session, tree, list, display};
};

// A thread of `posts` posts; the first `read` are read.
QList<qint64> fill(ReaderLibrary& lib, qint32 topic, int posts, int read)
{
    QList<qint64> ids;
    for (int i = 0; i < posts; ++i) {
        const QString body = i % 50 == 25 ? kHostile.at((i / 50) % kHostile.size())
                                          : QStringLiteral("　　第%1楼的正文<br>　　又一行").arg(i);
        ids.append(lib.addPost(topic, i % 2 ? QStringLiteral("网友") : kStarter, body, i < read));
    }
    return ids;
}

// Whether the element with the id is on screen.
QString onScreen(qint64 id)
{
    return QStringLiteral(
               "(function(){var e=document.getElementById('%1');if(!e)return false;"
               "var r=e.getBoundingClientRect();return r.bottom>0&&r.top<innerHeight;})()")
        .arg(id);
}

} // namespace

void LongViewTest::opensAtTheFirstUnreadPost_data()
{
    QTest::addColumn<int>("posts");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("start");
    QTest::newRow("whole page, half read") << 40 << 20 << 20;
    QTest::newRow("whole page, all read") << 40 << 40 << 39;
    QTest::newRow("window, half read") << 800 << 400 << 400;
    QTest::newRow("window, all read") << 800 << 800 << 799;
}

void LongViewTest::opensAtTheFirstUnreadPost()
{
    QFETCH(int, posts);
    QFETCH(int, read);
    QFETCH(int, start);
    ReaderLibrary lib;
    const qint32 topic = lib.addThread(QStringLiteral("长帖"), kStarter);
    const QList<qint64> ids = fill(lib, topic, posts, read);
    Reader reader(lib);
    reader.showAll(topic);
    QVERIFY(WebTest::loaded(reader.viewer));
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(reader.viewer, onScreen(ids.at(start))).toBool(), kPatience);
    // Not at the top: the title is out of sight.
    QVERIFY(evaluate(reader.viewer, QStringLiteral("scrollY > 0")).toBool());
    if (read == posts)
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(reader.viewer, QStringLiteral("innerHeight + scrollY >= "
                                                   "document.documentElement.scrollHeight - 2"))
                .toBool(),
            kPatience);
}

void LongViewTest::everyPostIsReachableAndMarksAsInTheWholePage()
{
    ReaderLibrary lib;
    const qint32 topic = lib.addThread(QStringLiteral("长帖"), kStarter);
    const QList<qint64> ids = fill(lib, topic, 1200, 0);
    Reader reader(lib);
    reader.showAll(topic);
    QVERIFY(WebTest::loaded(reader.viewer));
    // The page holds a window, not the whole view.
    QVERIFY(
        evaluate(reader.viewer, QStringLiteral("document.querySelectorAll('div[id^=s]').length"))
            .toInt() <= PostWindow::kOpeningPosts);

    // Dragged to the end: the last post comes in and is shown.
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(reader.viewer,
                 QStringLiteral("scrollTo(0, document.documentElement.scrollHeight); %1")
                     .arg(onScreen(ids.last())))
            .toBool(),
        kPatience);
    // Scrolled to the middle: posts there come in.
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(reader.viewer,
                 QStringLiteral("scrollTo(0, document.documentElement.scrollHeight / 2); "
                                "!!document.getElementById('%1')")
                     .arg(ids.at(600)))
            .toBool(),
        kPatience);
    // Not every post is held: posts far off screen went.
    QVERIFY(
        evaluate(reader.viewer, QStringLiteral("!document.getElementById('s%1')").arg(ids.last()))
            .toBool());

    // A read mark on a post brought in marks it and every earlier post.
    const qint64 clicked = ids.at(600);
    // The post brought on screen first: the page brings in its neighbours
    // then, and the click lands where the user sees the link.
    evaluate(reader.viewer,
             QStringLiteral("document.getElementById('s%1').scrollIntoView({block:'center'}); 1")
                 .arg(clicked));
    WebTest::settle();
    QVERIFY(WebTest::userClick(reader.viewer, QStringLiteral("#s%1 a").arg(clicked)));
    QTRY_COMPARE_WITH_TIMEOUT(lib.readState(clicked), std::optional<bool>(true), kPatience);
    QCOMPARE(lib.readState(ids.at(0)), std::optional<bool>(true));
    QCOMPARE(lib.readState(ids.at(601)), std::optional<bool>(false));
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(reader.viewer,
                 QStringLiteral("getComputedStyle(document.getElementById('%1')).backgroundColor")
                     .arg(clicked))
            .toString(),
        QStringLiteral("rgba(0, 0, 0, 0)"), kPatience);

    // The hostile posts brought in on the way did nothing.
    WebTest::userClick(reader.viewer, QStringLiteral(".own-mark"));
    WebTest::settle();
    QCOMPARE(evaluate(reader.viewer, QStringLiteral("typeof window.__hostileRan")).toString(),
             QStringLiteral("undefined"));
    QCOMPARE(lib.readState(ids.at(601)), std::optional<bool>(false));
    QCOMPARE(lib.readState(ids.last()), std::optional<bool>(false));
}
