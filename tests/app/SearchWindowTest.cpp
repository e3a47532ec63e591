// The window's search of every stored post: Ctrl+F, the list of posts found,
// and a chosen post shown in its thread.
#include "support/Eventually.h"
#include "BuiltInViewer.h"
#include "support/FirstSchemaLibrary.h"
#include "support/ShownText.h"
#include "support/WindowHarness.h"

#include "app/AddressBar.h"
#include "app/PostViewDisplay.h"
#include "app/ReaderSelection.h"
#include "app/SearchDialog.h"
#include "store/Database.h"
#include "store/Library.h"

#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

// A library of two threads; the second holds a post far down its page that
// names 西湖 only in its text, and another that names it only in markup.
struct SearchHarness : WindowHarness
{
    // The base class is constructed first, so the library path is ready here. The library is
    // filled and closed again before the constructor returns, and the window opens it later in
    // start().
    SearchHarness()
    {
        const std::unique_ptr<Library> filling = Library::open(library);
        Database& db = filling->database();
        auto thread = [&](const char* title, const char* starter) {
            db.execute(QStringLiteral("INSERT INTO tblTopics (FTitle, CatID, FAuthor, Furl) VALUES (?, 0, ?, "
                                      "'http://www.tianya.cn/publicforum/content/free/1/1.shtml')"),
                       {QString::fromUtf8(title), QString::fromUtf8(starter)});
            return qint32(db.lastInsertId());
        };
        // Stores one post and returns its ID. The number becomes the minute, padded to two digits:
        // 5 gives 10:05:00, so a higher number means a later post.
        auto post = [&](qint32 topic, const QString& author, int n, const QString& body) {
            db.execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, FPosturl, FRead) "
                                      "VALUES (?, ?, ?, '1', 0)"),
                       {QStringLiteral("作者：%1　回复日期：2010-1-1 10:%2:00 回复").arg(author).arg(n, 2, 10, QLatin1Char('0')),
                        body, topic});
            return db.lastInsertId();
        };
        first = thread("游记", "甲");
        // 西湖 stands only in the link's address here, so a search for it must pass this post over.
        post(first, QStringLiteral("甲"), 0, QStringLiteral("在<a href='http://xihu.cn/西湖'>这里</a>"));
        second = thread("杭州　旧事", "乙");
        // Forty posts of several lines each, at minutes 1 to 40, push the post at minute 50 well
        // below the first screen.
        for (int n = 0; n < 40; ++n)
            post(second, QStringLiteral("乙"), n + 1, QStringLiteral("第%1段<br>　　闲话<br><br><br>").arg(n));
        // The bold tags split 西湖 in the stored markup, so the word is found only if the search
        // works on the text as read. Its author 丙 is not the starter 乙.
        found = post(second, QStringLiteral("丙"), 50, QStringLiteral("那年<b>西</b>湖边的雨"));
    }

    // The dialog is looked up by object name at each call and must already exist, so the tests
    // open the search before they use it.
    SearchDialog& dialog() { return *window->findChild<SearchDialog*>(QStringLiteral("searchDialog")); }

    // Types the text into the search box and presses Enter.
    void search(const QString& text)
    {
        dialog().textEdit()->setText(text);
        QTest::keyClick(dialog().textEdit(), Qt::Key_Return);
    }

    qint32 first = 0;
    qint32 second = 0;
    qint64 found = 0;
};

// The page answers a script later through a callback, so this runs the event loop until the answer
// arrives. After ten seconds without one the result is an invalid QVariant, which reads as false.
QVariant evaluate(PostViewer& viewer, const QString& script)
{
    QVariant result;
    bool done = false;
    viewer.page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done; }, 10000);
    return result;
}

} // namespace

TEST(SearchWindow, ListsThePostsWhoseTextHoldsTheWords)
{
    SearchHarness h;
    ASSERT_TRUE(h.start());
    // The key goes to the address box, which shows that the shortcut works while the reader is in
    // a text field.
    QTest::keyClick(h.window->addressBar().addressEdit(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(h.dialog().isVisible());

    struct Case
    {
        const char* text;
        int rows;
        // Only the start of the summary is compared; what follows it is left open.
        const char* summaryStart;
    };
    const Case cases[] = {
        {"西湖", 1, "找到 1 个帖子"},       // split by markup in the post, found as read
        {"湖边的雨", 1, "找到 1 个帖子"},
        {"xihu", 0, "没有找到含"},          // only in an address
        {"闲话", 40, "找到 40 个帖子"},
        {"西", 0, "请至少输入两个字"},
        {"\"*\" OR 西湖", 0, "没有找到含"}, // taken literally
        {"西\x1b湖", 0, "搜索的文字里不能有控制字符"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        h.search(QString::fromUtf8(c.text));
        // The cases run in one dialog, so a case with 0 rows also checks that earlier results are
        // cleared: 西 comes right after the search that listed 40.
        EXPECT_EQ(h.dialog().resultList()->topLevelItemCount(), c.rows);
        EXPECT_TRUE(h.dialog().summaryLabel()->text().startsWith(QString::fromUtf8(c.summaryStart)))
            << h.dialog().summaryLabel()->text().toStdString();
    }
    // The last case left the list empty, so the word is searched again to look at its row.
    h.search(QStringLiteral("西湖"));
    QTreeWidgetItem* row = h.dialog().resultList()->topLevelItem(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(0), QStringLiteral("杭州　旧事"));
    // The name comes from the found post's own header, not from the thread's starter, who is 乙.
    EXPECT_EQ(row->text(1), QStringLiteral("丙"));
    EXPECT_TRUE(row->text(2).contains(QStringLiteral("那年【西湖】边的雨"))) << row->text(2).toStdString();
}

TEST(SearchWindow, AChosenPostIsShownInItsThreadScrolledToIt)
{
    SearchHarness h;
    ASSERT_TRUE(h.start());
    h.actions().searchAction->trigger();
    h.search(QStringLiteral("湖边"));
    ASSERT_EQ(h.dialog().resultList()->topLevelItemCount(), 1);
    QSignalSpy chosen(&h.dialog(), &SearchDialog::postChosen);

    // No row is picked by hand: Enter acts on the row that the search itself left current.
    QTest::keyClick(h.dialog().resultList(), Qt::Key_Return);

    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), h.second);
    EXPECT_EQ(chosen.at(0).at(1).toLongLong(), h.found);
    // The whole thread has to be shown. The post is by 丙, so a view of the starter's posts would
    // leave it out.
    EXPECT_EQ(h.window->viewDisplay().shownView(), std::optional<PostView>(PostView::allOf(h.second)));
    PostViewer& viewer = postViewer(*h.window);
    EXPECT_EVENTUALLY(shownText(viewer).contains(QStringLiteral("那年西湖边的雨")), 30000);
    // The post's block is on screen: its top is inside the viewport, though
    // forty posts stand before it.
    const QString visible = QStringLiteral(
        "(function(){var r=document.getElementById('%1').getBoundingClientRect();"
        "return window.scrollY>0&&r.top>=-1&&r.top<window.innerHeight;})()")
                                .arg(h.found);
    // Asked repeatedly, because the text can be present before the page has scrolled. A position
    // above zero rules out a page that never moved, and the limit of -1 allows for rounding at the
    // top edge.
    EXPECT_EVENTUALLY(evaluate(viewer, visible).toBool(), 30000);
}

TEST(SearchWindow, AnOlderLibraryIsIndexedAtOpeningWithAProgressBar)
{
    // The plain harness is used because the library must be created by the older schema, not by
    // Library::open. The sqlite3 command-line program has to be installed; the recursive query
    // makes it write 5000 posts.
    WindowHarness h;
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"),
                {h.library, firstSchemaSql() +
                                QStringLiteral("INSERT INTO tblTopics (ID, FTitle, FAuthor) VALUES (1, '老帖子', '楼主');"
                                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                               "WHERE i < 5000) INSERT INTO tblArticles (TopicID, FPostTitle, "
                                               "FPostContent, FPosturl) SELECT 1, '作者：楼主　回复日期：' || i, "
                                               "'<p>第' || i || '楼：<b>天</b>涯</p>', '1' FROM n;")});
    ASSERT_TRUE(shell.waitForFinished(60000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();

    // Every value the progress bar showed while the library opened.
    struct ProgressWatch : QObject
    {
        bool eventFilter(QObject* object, QEvent* event) override
        {
            // Paint events are counted, not value changes, so a value is recorded only when the
            // bar was really drawn.
            if (auto* dialog = qobject_cast<QProgressDialog*>(object);
                dialog && event->type() == QEvent::Paint && dialog->objectName() == QLatin1String("upgradeProgress"))
                values.append(dialog->value());
            // The event is passed on, so the window behaves as it would without the filter.
            return false;
        }
        QList<int> values;
    } watch;
    // Installed on the application, it sees the events of every object, including a dialog that
    // does not exist yet. It has to be in place before start(), where the library is opened.
    qApp->installEventFilter(&watch);
    const bool started = h.start();
    qApp->removeEventFilter(&watch);
    ASSERT_TRUE(started);

    ASSERT_FALSE(watch.values.isEmpty());
    EXPECT_LT(watch.values.constFirst(), 1000);
    EXPECT_EQ(h.window->findChild<QProgressDialog*>(QStringLiteral("upgradeProgress")), nullptr);
    SearchRequest request{QStringLiteral("天涯")};
    // Raised above the 5000 stored posts so that the limit cannot cut the count short.
    request.limit = 10000;
    const StoreResult<SearchResults> found = h.window->session().library()->search(request);
    ASSERT_TRUE(found.ok());
    // Every post holds 天涯 split by a bold tag, so the full count shows that each old post was
    // indexed by its readable text.
    EXPECT_EQ(found.value.hits.size(), 5000);
}
