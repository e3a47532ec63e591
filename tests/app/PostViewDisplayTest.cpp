// The view shown in the viewer: its page, the status bar, the messages when
// it cannot be written, and the read marks from its links.
#include "TwoStartersFixture.h"

#include "app/WindowTexts.h"
#include "reader/PostPageWriter.h"
#include "reader/PostWindow.h"
#include "reader/ReadMarks.h"

#include <gtest/gtest.h>

namespace {

class PostViewDisplayTest : public TwoStartersFixture
{
};

// The left panel names the thread being read, whichever way it was shown,
// and keeps what it said when nothing could be shown.
TEST_F(PostViewDisplayTest, TheStatusLineNamesTheThreadBeingRead)
{
    status.panel1 = QStringLiteral("the last download");
    clickThread(QStringLiteral("Bob"), QStringLiteral("Second"));
    EXPECT_EQ(status.panel1, QStringLiteral("Second"));
    clickThread(QStringLiteral("Amy"), QStringLiteral("Third"));
    EXPECT_EQ(status.panel1, QStringLiteral("Third"));
    selection.showAllPosts();
    EXPECT_EQ(status.panel1, QStringLiteral("Third"));
    selection.showThread(QString::number(t1), true);
    EXPECT_EQ(status.panel1, QStringLiteral("First"));

    // A page built in memory (a download's own display) leaves the panel.
    status.panel1 = QStringLiteral("what the download said");
    display.buildThreadPage(PostView::authorOf(t3, QStringLiteral("Amy")));
    EXPECT_EQ(status.panel1, QStringLiteral("what the download said"));

    // A page that could not be written names nothing.
    display.setPageFilePath(lib.folder() + QStringLiteral("/missing/TEMP.html"));
    selection.showStarterPosts();
    EXPECT_EQ(status.panel1, QStringLiteral("what the download said"));
}

TEST_F(PostViewDisplayTest, CommandLinksAreCaughtAndMarkTheirView)
{
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    const qint64 last =
        lib.db()
            .query(QStringLiteral("SELECT max(ID) FROM tblArticles WHERE TopicID = ?"), {t1})
            .integer(0);
    EXPECT_TRUE(display.handleViewerLink(
        QStringLiteral("zorv://Showstyle|%1|%2|Bob|False|False/").arg(last).arg(t1)));
    QList<qint64> bobs;
    for (Query rows = lib.db().query(
             QStringLiteral("SELECT ID FROM tblArticles WHERE TopicID = ? AND FPostContent LIKE "
                            "'b%' ORDER BY ID"),
             {t1});
         !rows.eof(); rows.next())
        bobs.append(rows.integer(0));
    // The marking redraws what it marked in the shown page.
    const QStringList marking = {QStringLiteral("script:") + ReadMarks::redrawScript(bobs)};
    EXPECT_EQ(viewer.calls, marking);
    QStringList left;
    for (Query unread = lib.db().query(
             QStringLiteral("SELECT FPostContent FROM tblArticles WHERE TopicID = ? AND NOT "
                            "coalesce(FRead,0) ORDER BY ID"),
             {t1});
         !unread.eof(); unread.next())
        left.append(unread.text(0));
    EXPECT_EQ(left, (QStringList{QStringLiteral("c1"), QStringLiteral("x")}));

    EXPECT_TRUE(display.handleViewerLink(QStringLiteral("zorv://Nothing|1|2|3|True|True/")));
    EXPECT_TRUE(display.handleViewerLink(QStringLiteral("zorv://Showstyle|junk/")));
    EXPECT_FALSE(display.handleViewerLink(display.pageFilePath()));
    EXPECT_FALSE(display.handleViewerLink(QStringLiteral("http://www.tianya.cn/")));
    EXPECT_FALSE(display.handleViewerLink(QStringLiteral("mailto:a@b")));
    EXPECT_EQ(viewer.calls, marking);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(PostViewDisplayTest, AViewWithoutPostsShowsTheTitleAndNoError)
{
    const QString page = display.buildThreadPage(PostView::authorOf(t2, QStringLiteral("Bob")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("<body oncontextmenu='return false;'>") +
                              PostPageWriter::titleBlock(QStringLiteral("Second")) +
                              QStringLiteral("</body></html>")))
        << page.toStdString();
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();

    // The file form, as a click on the thread writes it.
    clickThread(QStringLiteral("Bob"), QStringLiteral("Second"));
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
    EXPECT_EQ(viewer.files.size(), 1);
    EXPECT_TRUE(pageFile().contains("<h3>Second</h3>"));
    EXPECT_FALSE(pageFile().contains("已读"));
}

// The page file cannot be made: the user reads why in one message, and the
// viewer keeps what it shows.
TEST_F(PostViewDisplayTest, APageFileThatCannotBeWrittenIsSaidOnceAndNotShown)
{
    display.setPageFilePath(lib.folder() + QStringLiteral("/missing/TEMP.html"));
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown.at(0).text, QStringLiteral("savefile-76-Path not found"));
    EXPECT_EQ(prompts.shown.at(0).title, WindowTexts::kSystemTitle);
    EXPECT_TRUE(viewer.files.isEmpty());
    EXPECT_NE(status.panel2, QStringLiteral("下载完成。"));
}

// A view asked for while no library is open: the user reads why, in the form
// of the page asked for, and the viewer keeps what it shows.
TEST_F(PostViewDisplayTest, WithoutALibraryNoPageIsShownAndTheUserIsTold)
{
    display.writeThreadPage(PostView::allOf(t1));
    ASSERT_TRUE(display.shownView());
    const QStringList files = viewer.files;
    session.close();

    display.writeThreadPage(PostView::allOf(t3));
    EXPECT_EQ(display.buildThreadPage(PostView::allOf(t3)), QString());
    EXPECT_EQ(
        prompts.messages(),
        (QStringList{
            QStringLiteral("savefile-91-Object variable or With block variable not set"),
            QStringLiteral("ArticlesShow-91-Object variable or With block variable not set")}));
    for (const FakePrompts::Shown& shown : prompts.shown)
        EXPECT_EQ(shown.title, WindowTexts::kSystemTitle);
    EXPECT_EQ(viewer.files, files);
    EXPECT_EQ(display.shownView(), std::optional<PostView>(PostView::allOf(t1)));
    EXPECT_EQ(status.panel1, QStringLiteral("First"));
}

// A page built in memory and shown (a finished download's) is what the
// viewer shows, and the shown view follows it: a page that could not be
// built leaves no view for an export to take for the one on screen.
TEST_F(PostViewDisplayTest, ABuiltPageShownIsTheShownViewAndAFailedOneLeavesNone)
{
    display.showBuiltThreadPage(PostView::allOf(t1));
    ASSERT_EQ(viewer.pages.size(), 1);
    EXPECT_FALSE(viewer.pages.at(0).isEmpty());
    EXPECT_EQ(display.shownView(), std::optional<PostView>(PostView::allOf(t1)));

    session.close();
    display.showBuiltThreadPage(PostView::allOf(t3));

    ASSERT_EQ(viewer.pages.size(), 2);
    EXPECT_TRUE(viewer.pages.at(1).isEmpty());
    EXPECT_FALSE(display.shownView());
}

// A long view reaches the viewer as a window of its posts, which the page
// asks for as the reader scrolls; a short one is written whole and leaves
// the viewer no window.
TEST_F(PostViewDisplayTest, ALongViewGivesTheViewerItsWindowOfPosts)
{
    const qint32 topic = lib.addThread(QStringLiteral("长帖"), QStringLiteral("楼主"));
    for (int i = 0; i <= PostWindow::kWholePageLimit; ++i)
        lib.addPost(topic, QStringLiteral("楼主"), QStringLiteral("　　第%1楼").arg(i));

    display.writeThreadPage(PostView::allOf(topic));
    ASSERT_TRUE(viewer.postWindow);
    EXPECT_EQ(viewer.postWindow->size(), PostWindow::kWholePageLimit + 1);
    EXPECT_EQ(viewer.postWindow->view(), PostView::allOf(topic));
    EXPECT_EQ(viewer.postWindow->starter(), QStringLiteral("楼主"));
    EXPECT_TRUE(pageFile().contains("data-total='301'"));
    EXPECT_EQ(status.panel1, QStringLiteral("长帖"));
    EXPECT_EQ(viewer.files, QStringList{display.pageFilePath()});

    display.writeThreadPage(PostView::allOf(t1));
    EXPECT_FALSE(viewer.postWindow);
    EXPECT_FALSE(pageFile().contains("postWindow"));
    EXPECT_EQ(status.panel1, QStringLiteral("First"));
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
}

} // namespace
