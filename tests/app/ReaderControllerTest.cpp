/*
 * Drives the reader from the choice of a starter in the tree, through a click in the thread list,
 * to the page, the status line and the read marks. Two fixtures each open the session on their own
 * library: one comes with three threads, the other starts empty for tests that check how the tree
 * and list are filled. The tree holds what the last fill read, so a test that changes the
 * library's topics fills it again before choosing a node. Results are read back from the page file
 * and from what the viewer, prompts and status line recorded. A last test feeds progress and
 * status changes straight to a status line, with no library.
 */
#include "ReaderLibrary.h"
#include "support/WindowParts.h"

#include "viewer/ViewerStatus.h"
#include "app/WindowTexts.h"
#include "reader/PostPageWriter.h"
#include "reader/ReadMarks.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The window's state over a library with two starters, the reader wired in.
class ReaderControllerTest : public ::testing::Test, public WindowParts
{
protected:
    // GoogleTest builds a new fixture for each test and runs this before SetUp, so the session is
    // already open and the page path set when the threads are added and the tree is filled.
    ReaderControllerTest()
    {
        const StoreError error = session.open(lib.path());
        // An EXPECT is used because the ASSERT macros return from the function, which a
        // constructor does not allow; a failed open is reported and the test still runs.
        EXPECT_TRUE(error.ok()) << error.message.toStdString();
        reader.setPageFilePath(lib.folder() + QStringLiteral("/TEMP.html"));
        reader.setHelpHtml(QStringLiteral("<p>help</p>"));
    }

    // The seed gives Bob two threads and Amy one. First has four posts, Second has none, and Third
    // has one, so views with mixed authors, without posts and of another starter can all be
    // tested.
    void SetUp() override
    {
        t1 = lib.addThread(
            QStringLiteral("First"), QStringLiteral("Bob"),
            QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/11.shtml"));
        t2 = lib.addThread(QStringLiteral("Second"), QStringLiteral("Bob"));
        t3 = lib.addThread(QStringLiteral("Third"), QStringLiteral("Amy"));
        lib.addPost(t1, QStringLiteral("Bob"), QStringLiteral("b1"));
        lib.addPost(t1, QStringLiteral("Carl"), QStringLiteral("c1"));
        // This header has no date label, and no name is taken from it: the author list expected
        // for First is Bob and Carl only, and the post stays unread when Bob's view is marked.
        lib.addRaw(t1, QStringLiteral("作者：nobody without date"), QStringLiteral("x"));
        // The lower-case name checks that authors are matched without regard to ASCII case: b2
        // must appear in Bob's view, and bob must not become a second entry among the authors.
        lib.addPost(t1, QStringLiteral("bob"), QStringLiteral("b2"));
        lib.addPost(t3, QStringLiteral("Amy"), QStringLiteral("a1"));
        // Must come after the threads are added, since the tree shows only what the library held
        // when it was filled.
        fillTree();
    }

    void fillTree() { reader.fillAuthorTree(); }

    // A file that cannot be opened reads as empty, so a check that some text is absent also passes
    // when no page was written. Pair such a check with one for text that must be present.
    QByteArray pageFile()
    {
        QFile file(reader.pageFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Chooses the starter's node and clicks the thread of the given title.
    int clickThread(const QString& starter, const QString& title)
    {
        // The starter comes first because choosing it loads its threads into the list, where the
        // title is then looked up.
        reader.selectStarter(starterRow(starter));
        const int row = rowOfTitle(title);
        if (row < 0) {
            // Records the failure without ending the test, and returns before an index is made
            // from a negative row.
            ADD_FAILURE() << "no thread " << title.toStdString();
            return -1;
        }
        reader.threadClicked(list.index(row, 0));
        return row;
    }

    int starterRow(const QString& starter) const { return tree.starterIndex(starter).row(); }

    ReaderLibrary lib;
    qint32 t1 = 0, t2 = 0, t3 = 0;
};

// The title is rebuilt when a node is chosen. The count of one has its own wording without the
// spaces around the number, while zero and two share the spaced form, so all three counts are
// checked.
TEST_F(ReaderControllerTest, TitleTextCountsStartersAndThreads)
{
    QSignalSpy titles(&reader, &ReaderController::titleTextChanged);
    reader.selectRoot();
    EXPECT_EQ(reader.titleText(), QStringLiteral("Velmora Downloader共 2 位作者。 "));
    reader.selectStarter(starterRow(QStringLiteral("Bob")));
    EXPECT_EQ(reader.titleText(), QStringLiteral("Velmora Downloader\\Bob下共 2 篇帖子。 "));
    EXPECT_EQ(reader.starter(), QStringLiteral("Bob"));
    // Two choices give two signals. The ASSERT also guards the call to last() below, which needs a
    // list that is not empty.
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles.last().at(0).toString(), reader.titleText());

    // Removing Amy's only thread removes her as a starter, which leaves Bob alone and brings up
    // the form for one.
    lib.db().execute(QStringLiteral("DELETE FROM tblTopics WHERE FAuthor = 'Amy'"));
    fillTree();
    reader.selectRoot();
    EXPECT_EQ(reader.titleText(), QStringLiteral("Velmora Downloader共1位作者。 "));

    lib.db().execute(QStringLiteral("DELETE FROM tblTopics"));
    fillTree();
    reader.selectRoot();
    EXPECT_EQ(reader.titleText(), QStringLiteral("Velmora Downloader共 0 位作者。 "));
}

// Each node choice shows the help page and emits stateChanged once. Choosing the root empties the
// list and clears both selections, but the authors gathered from the last thread stay.
TEST_F(ReaderControllerTest, ChoosingANodeSetsTheStateAndShowsTheHelpPage)
{
    QSignalSpy changed(&reader, &ReaderController::stateChanged);
    EXPECT_FALSE(reader.nodeChosen());
    reader.selectStarter(0);
    EXPECT_EQ(viewer.pages, QStringList{reader.helpHtml()});
    EXPECT_EQ(list.rowCount(), 1); // Amy sorts first
    EXPECT_TRUE(reader.nodeChosen());
    EXPECT_TRUE(reader.starterSelected());
    EXPECT_FALSE(reader.threadSelected());
    EXPECT_EQ(reader.categoryId(), 0); // "C0"
    EXPECT_EQ(reader.chosenNode(), tree.starterIndex(0));
    EXPECT_EQ(selectedNode(), tree.starterIndex(0));
    EXPECT_EQ(changed.size(), 1);

    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    ASSERT_TRUE(reader.threadSelected());
    const QStringList authorsBefore = reader.authors();
    // Drops the signals from the starter choice and the thread click, so the count below belongs
    // to selectRoot alone.
    changed.clear();
    reader.selectRoot();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(reader.starterSelected());
    EXPECT_FALSE(reader.threadSelected());
    EXPECT_EQ(changed.size(), 1);
    // Three help pages: for Amy's node, for Bob's node inside clickThread, and for the root. The
    // thread click adds none, because its page goes to the viewer as a file and is recorded in
    // viewer.files.
    EXPECT_EQ(viewer.pages.size(), 3);
    EXPECT_EQ(viewer.pages.last(), reader.helpHtml());
    EXPECT_EQ(reader.authors(), authorsBefore);
}

// With two starters the valid rows are 0 and 1, so 99 falls back to the root instead of failing.
TEST_F(ReaderControllerTest, SelectingAStarterBeyondTheLastSelectsTheRoot)
{
    // Starts from the second starter, whose key is C1, so that the category of 0 expected below is
    // not simply left over from C0.
    reader.selectStarter(1);
    reader.selectStarter(99);
    EXPECT_EQ(selectedNode(), tree.rootIndex());
    EXPECT_EQ(reader.categoryId(), 0);
    EXPECT_FALSE(reader.starterSelected());
}

// Only the first activation chooses a starter. The second finds the root chosen by the user and
// must leave it so.
TEST_F(ReaderControllerTest, FirstActivationOnlySelectsTheFirstStarter)
{
    reader.activate();
    EXPECT_EQ(selectedNode(), tree.starterIndex(0));
    reader.selectRoot();
    reader.activate();
    EXPECT_EQ(selectedNode(), tree.rootIndex());
}

// A click on a thread opens it in the view of its starter's posts, fills the author list, enables
// the filters and announces the thread's address once.
TEST_F(ReaderControllerTest, ThreadClickShowsTheStartersPostsAndPreparesTheFilters)
{
    QSignalSpy address(&reader, &ReaderController::threadAddressChosen);
    QSignalSpy options(&reader, &ReaderController::viewOptionChanged);
    // The state before the click is checked first, so that the enabled filters and the chosen
    // option below are known to come from the click.
    EXPECT_FALSE(reader.filtersEnabled());
    EXPECT_EQ(reader.viewOption(), ReaderController::ViewOption::None);
    const int row = clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    EXPECT_TRUE(prompts.shown.isEmpty())
        << prompts.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(reader.threadId(), t1);
    EXPECT_TRUE(reader.threadSelected());
    EXPECT_EQ(selectedThreadRow(), row);
    EXPECT_EQ(reader.viewOption(), ReaderController::ViewOption::StarterPosts);
    ASSERT_FALSE(options.isEmpty());
    EXPECT_EQ(options.last().at(0).value<ReaderController::ViewOption>(),
              ReaderController::ViewOption::StarterPosts);
    // Four posts give two names: bob counts as Bob, and the header without a date gives none.
    EXPECT_EQ(reader.authors(), (QStringList{QStringLiteral("Bob"), QStringLiteral("Carl")}));
    EXPECT_TRUE(reader.filtersEnabled());
    EXPECT_TRUE(reader.starterSelected());
    ASSERT_EQ(address.size(), 1);
    EXPECT_EQ(address.at(0).at(0).toString(),
              QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/11.shtml"));

    EXPECT_EQ(viewer.files, QStringList{reader.pageFilePath()});
    const QByteArray page = pageFile();
    EXPECT_TRUE(page.contains(">b1<"));
    EXPECT_TRUE(page.contains(">b2<")); // "bob" is Bob by the engine's text equality
    EXPECT_FALSE(page.contains(">c1<"));
    // The page's command link carries the view it was made for: the author, then two flags. Both
    // are False for one author's posts, the first is True for all posts, and the second is True
    // when the starter's posts are added to another author's.
    EXPECT_TRUE(page.contains("|Bob|False|False/"));
    EXPECT_EQ(status.panel1, QStringLiteral("First"));
    EXPECT_EQ(status.panel2, QStringLiteral("下载完成。"));
    EXPECT_FALSE(status.progressShown);
}

// The left panel names the thread being read, whichever way it was shown,
// and keeps what it said when nothing could be shown.
TEST_F(ReaderControllerTest, TheStatusLineNamesTheThreadBeingRead)
{
    // The panel starts with other text so that a change can be seen. Second has no posts, yet its
    // page is written and its title is named.
    status.panel1 = QStringLiteral("the last download");
    clickThread(QStringLiteral("Bob"), QStringLiteral("Second"));
    EXPECT_EQ(status.panel1, QStringLiteral("Second"));
    clickThread(QStringLiteral("Amy"), QStringLiteral("Third"));
    EXPECT_EQ(status.panel1, QStringLiteral("Third"));
    reader.showAllPosts();
    EXPECT_EQ(status.panel1, QStringLiteral("Third"));
    // The thread is given by its ID as text. It belongs to Bob while Amy's node is chosen, so the
    // panel has to follow the thread shown and not the chosen node.
    reader.showThread(QString::number(t1), true);
    EXPECT_EQ(status.panel1, QStringLiteral("First"));

    // A page built in memory (a download's own display) leaves the panel.
    status.panel1 = QStringLiteral("what the download said");
    reader.buildThreadPage(PostView::authorOf(t3, QStringLiteral("Amy")));
    EXPECT_EQ(status.panel1, QStringLiteral("what the download said"));

    // A page that could not be written names nothing.
    reader.setPageFilePath(lib.folder() + QStringLiteral("/missing/TEMP.html"));
    // The folder in the new path does not exist, so the write fails and the text set above must
    // survive.
    reader.showStarterPosts();
    EXPECT_EQ(status.panel1, QStringLiteral("what the download said"));
}

// Each filter rewrites the same page file, so every check reads the file again. The posts b1 and
// c1 stand for the starter and for another author: all posts hold both, the starter's view only
// b1, Carl's view only c1, and Carl's view with the starter added both again.
TEST_F(ReaderControllerTest, FiltersRenderTheirViews)
{
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    reader.showAllPosts();
    EXPECT_EQ(reader.viewOption(), ReaderController::ViewOption::AllPosts);
    EXPECT_TRUE(pageFile().contains(">c1<"));
    EXPECT_TRUE(pageFile().contains("|True|False/"));

    reader.showStarterPosts();
    EXPECT_EQ(reader.viewOption(), ReaderController::ViewOption::StarterPosts);
    EXPECT_FALSE(pageFile().contains(">c1<"));
    EXPECT_TRUE(pageFile().contains(">b1<"));

    reader.setAuthorText(QStringLiteral("Carl"));
    reader.showAuthorPosts();
    EXPECT_TRUE(pageFile().contains(">c1<"));
    EXPECT_FALSE(pageFile().contains(">b1<"));

    reader.addStarterPosts();
    EXPECT_TRUE(pageFile().contains(">c1<"));
    EXPECT_TRUE(pageFile().contains(">b1<"));
    EXPECT_TRUE(pageFile().contains("|Carl|False|True/"));

    // An author text of blanks counts as none: no page is written and no message appears, so the
    // number of files handed to the viewer stays the same.
    const int rendered = int(viewer.files.size());
    reader.setAuthorText(QStringLiteral("   "));
    reader.addStarterPosts();
    EXPECT_EQ(viewer.files.size(), rendered);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// The filters stay enabled after the root is chosen, so they can be used with no thread selected.
// Each of the four calls must then give one message and write no page.
TEST_F(ReaderControllerTest, FiltersWithoutASelectedThreadOnlyTellTheUser)
{
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    reader.selectRoot(); // empties the list; the filters stay enabled
    EXPECT_TRUE(reader.filtersEnabled());
    const int rendered = int(viewer.files.size());
    reader.showAllPosts();
    reader.showStarterPosts();
    reader.showAuthorPosts();
    // The name is needed here: with a blank author text addStarterPosts returns silently, and the
    // fourth message would not come.
    reader.setAuthorText(QStringLiteral("Carl"));
    reader.addStarterPosts();
    EXPECT_EQ(viewer.files.size(), rendered);
    ASSERT_EQ(prompts.shown.size(), 4);
    for (const FakePrompts::Shown& shown : prompts.shown) {
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("91--")));
        EXPECT_EQ(shown.title, WindowTexts::kCaption);
    }
}

// The direction flips on each call, whichever column is named. Title, ID and address in turn
// therefore give descending, ascending and descending, and a new column does not start again at
// ascending.
TEST_F(ReaderControllerTest, OneSortFlagServesEveryColumn)
{
    reader.selectStarter(starterRow(QStringLiteral("Bob")));
    reader.sortByColumn(ThreadListModel::TitleColumn);
    EXPECT_EQ(list.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(list.sortColumn(), int(ThreadListModel::TitleColumn));
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn),
              (QStringList{QStringLiteral("Second"), QStringLiteral("First")}));
    // The order holds for the threads shown next.
    reader.selectStarter(starterRow(QStringLiteral("Amy")));
    // Going to Amy and back reloads Bob's threads, which shows that the order is applied to rows
    // loaded later and not just to those present when the column was sorted.
    reader.selectStarter(starterRow(QStringLiteral("Bob")));
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn),
              (QStringList{QStringLiteral("Second"), QStringLiteral("First")}));

    reader.sortByColumn(ThreadListModel::IdColumn);
    EXPECT_EQ(list.sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(list.sortColumn(), int(ThreadListModel::IdColumn));
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn),
              (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    reader.sortByColumn(ThreadListModel::AddressColumn);
    EXPECT_EQ(list.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(list.sortColumn(), int(ThreadListModel::AddressColumn));
    // The flag started out unset, and three flips leave it set.
    EXPECT_TRUE(reader.sortToggle());
}

// Selecting by row has the effect of a click: the row is marked, becomes the current index and
// gives the reader its thread ID. Bob has two threads, so row 9 is out of range and throws a
// Fault.
TEST_F(ReaderControllerTest, SelectThreadClicksTheRow)
{
    reader.selectStarter(starterRow(QStringLiteral("Bob")));
    reader.selectThread(1);
    EXPECT_EQ(selectedThreadRow(), 1);
    EXPECT_EQ(reader.threadSelection().currentIndex().row(), 1);
    EXPECT_EQ(reader.threadId(), list.index(1, 0).data(ThreadListModel::ThreadIdRole).toInt());
    EXPECT_TRUE(reader.threadSelected());
    EXPECT_THROW(reader.selectThread(9), Fault);
}

// A command link is caught, which true reports, so that the viewer does not follow it. Showstyle
// marks the posts of the view named in the link as read, here Bob's posts in First, and leaves the
// others unread.
TEST_F(ReaderControllerTest, CommandLinksAreCaughtAndMarkTheirView)
{
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    // The highest post ID in the thread goes into the link, and here it is that of b2, the last
    // post added to First.
    const qint64 last =
        lib.db()
            .query(QStringLiteral("SELECT max(ID) FROM tblArticles WHERE TopicID = ?"), {t1})
            .integer(0);
    EXPECT_TRUE(reader.handleViewerLink(
        QStringLiteral("zorv://Showstyle|%1|%2|Bob|False|False/").arg(last).arg(t1)));
    QList<qint64> bobs;
    // The posts are found by their text, b1 and b2, and not by author, so the expected IDs do not
    // depend on the name matching being tested.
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
    // A post never marked may hold null in FRead, and coalesce makes that count as unread.
    for (Query unread = lib.db().query(
             QStringLiteral("SELECT FPostContent FROM tblArticles WHERE TopicID = ? AND NOT "
                            "coalesce(FRead,0) ORDER BY ID"),
             {t1});
         !unread.eof(); unread.next())
        left.append(unread.text(0));
    EXPECT_EQ(left, (QStringList{QStringLiteral("c1"), QStringLiteral("x")}));

    // An unknown command and a Showstyle link with unusable fields are still caught, but do
    // nothing. Only the scheme decides what is caught: the page file's own path, web addresses and
    // mail links return false.
    EXPECT_TRUE(reader.handleViewerLink(QStringLiteral("zorv://Nothing|1|2|3|True|True/")));
    EXPECT_TRUE(reader.handleViewerLink(QStringLiteral("zorv://Showstyle|junk/")));
    EXPECT_FALSE(reader.handleViewerLink(reader.pageFilePath()));
    EXPECT_FALSE(reader.handleViewerLink(QStringLiteral("http://www.tianya.cn/")));
    EXPECT_FALSE(reader.handleViewerLink(QStringLiteral("mailto:a@b")));
    EXPECT_EQ(viewer.calls, marking);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(ReaderControllerTest, AViewWithoutPostsShowsTheTitleAndNoError)
{
    // Second has no posts, so the body must hold the title block and nothing else. Comparing the
    // end of the page up to the closing tags shows that nothing follows the title.
    const QString page = reader.buildThreadPage(PostView::authorOf(t2, QStringLiteral("Bob")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("<body oncontextmenu='return false;'>") +
                              PostPageWriter::titleBlock(QStringLiteral("Second")) +
                              QStringLiteral("</body></html>")))
        << page.toStdString();
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();

    // The file form, as a click on the thread writes it.
    clickThread(QStringLiteral("Bob"), QStringLiteral("Second"));
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
    // One file, from the click alone: the page built in memory above is returned as text and not
    // handed to the viewer.
    EXPECT_EQ(viewer.files.size(), 1);
    EXPECT_TRUE(pageFile().contains("<h3>Second</h3>"));
    EXPECT_FALSE(pageFile().contains("已读"));
}

// The page file cannot be made: the user reads why in one message, and the
// viewer keeps what it shows.
TEST_F(ReaderControllerTest, APageFileThatCannotBeWrittenIsSaidOnceAndNotShown)
{
    // The folder named missing is never created, so the page file cannot be opened for writing.
    reader.setPageFilePath(lib.folder() + QStringLiteral("/missing/TEMP.html"));
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown.at(0).text, QStringLiteral("savefile-76-Path not found"));
    EXPECT_EQ(prompts.shown.at(0).title, WindowTexts::kSystemTitle);
    EXPECT_TRUE(viewer.files.isEmpty());
    // The text that tells of completion must not appear after a failed write.
    EXPECT_NE(status.panel2, QStringLiteral("下载完成。"));
}

// Headers as the forum writes them: an ideographic space (or a no-break
// space, or a line break of the markup) between the name and the date label.
// The starter was stored trimmed, as every build stored it.
TEST_F(ReaderControllerTest, RealForumHeadersGiveTheStartersViewAndOneNameEach)
{
    const qint32 topic = lib.addThread(QStringLiteral("真实的帖子"), QStringLiteral("楼主甲"));
    const QString date = QStringLiteral("2011-02-02 01:07:%1");
    // The opening post has a label for the posting date, followed by visit and reply counts. The
    // replies below use a different date label, and the name must be cut correctly before either.
    lib.addRaw(topic, QStringLiteral("作者：楼主甲\u3000发表日期：2011-02-01 10:00:00\u3000访问：120\u3000回复：3"),
               QStringLiteral("s1"));
    lib.addRaw(topic, QStringLiteral("作者：网友乙\u3000回复日期：") + date.arg(1), QStringLiteral("r1"));
    lib.addRaw(topic, QStringLiteral("作者：楼主甲\u3000回复日期：") + date.arg(2), QStringLiteral("s2"));
    lib.addRaw(topic, QStringLiteral("作者：网友乙 回复日期：") + date.arg(3), QStringLiteral("r2"));
    // Here a no-break space and a line break both stand before the label. Unless both are trimmed,
    // the name would differ from the stored starter and s3 would be missing from the starter's
    // view.
    lib.addRaw(topic, QStringLiteral("作者：楼主甲\u00A0\r\n回复日期：") + date.arg(4), QStringLiteral("s3"));
    // SetUp filled the tree before this thread was added, so its starter has no node until the
    // tree is filled again.
    fillTree();

    clickThread(QStringLiteral("楼主甲"), QStringLiteral("真实的帖子"));
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
    EXPECT_EQ(reader.authors(), (QStringList{QStringLiteral("楼主甲"), QStringLiteral("网友乙")}));
    QByteArray page = pageFile();
    for (const char* body : {">s1<", ">s2<", ">s3<"})
        EXPECT_TRUE(page.contains(body)) << body;
    EXPECT_FALSE(page.contains(">r1<"));

    reader.setAuthorText(QStringLiteral("网友乙"));
    reader.showAuthorPosts();
    page = pageFile();
    EXPECT_TRUE(page.contains(">r1<") && page.contains(">r2<"));
    EXPECT_FALSE(page.contains(">s2<"));

    // The two authors wrote all five posts between them, so the joined view must hold every body.
    reader.addStarterPosts();
    page = pageFile();
    for (const char* body : {">s1<", ">r1<", ">s2<", ">r2<", ">s3<"})
        EXPECT_TRUE(page.contains(body)) << body;
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
}

// The tree and the list as the reader fills them from the library.
class ReaderFillTest : public ::testing::Test, public WindowParts
{
protected:
    // Only opens the library. No threads are added and the tree is not filled, so each test adds
    // its own rows and fills the tree itself where it needs to.
    ReaderFillTest() { EXPECT_TRUE(session.open(lib.path()).ok()); }

    // Every node: its row, key, text, image and its parent's key.
    QStringList nodeLines() const
    {
        QStringList lines;
        // A node becomes one line that can be compared whole: "1 C1 a 2 under M_TOP" is row 1, key
        // C1, text a, image 2, below the root. A node without a parent ends in a dash.
        const auto line = [&](const QModelIndex& node) {
            lines.append(QStringLiteral("%1 %2 %3 %4 under %5")
                             .arg(node.row())
                             .arg(node.data(AuthorTreeModel::KeyRole).toString(),
                                  node.data(Qt::DisplayRole).toString())
                             .arg(node.data(AuthorTreeModel::ImageRole).toInt())
                             .arg(node.parent().isValid() ? tree.key(node.parent())
                                                          : QStringLiteral("-")));
        };
        // Walks the top nodes and their children only, as the tree has just the root and the
        // starters below it. A deeper level would not be listed.
        for (int row = 0; row < tree.rowCount(); ++row) {
            const QModelIndex top = tree.index(row, 0);
            line(top);
            for (int child = 0; child < tree.rowCount(top); ++child)
                line(tree.index(child, 0, top));
        }
        return lines;
    }

    ReaderLibrary lib;
};

// The root is there even without starters, and looking up an unknown name gives an invalid index.
TEST_F(ReaderFillTest, AnEmptyLibraryGivesTheRootAlone)
{
    EXPECT_EQ(nodeLines(), QStringList{QStringLiteral("0 M_TOP Velmora Downloader 6 under -")});
    EXPECT_FALSE(tree.starterIndex(QStringLiteral("anyone")).isValid());
}

// The starters are the distinct names in the topics, sorted, with keys numbered from C0 in row
// order. Starter a has two threads but one node, and a thread whose starter is null gives a node
// with an empty name, which sorts first.
TEST_F(ReaderFillTest, StartersAreListedOnceInOrderAndIndexedFromTwo)
{
    lib.addThread(QStringLiteral("t1"), QStringLiteral("b"));
    lib.addThread(QStringLiteral("t2"), QStringLiteral("a"));
    lib.addThread(QStringLiteral("t3"), QStringLiteral("c"));
    lib.addThread(QStringLiteral("t4"), QStringLiteral("a"));
    // A thread stored without a starter.
    lib.db().execute(QStringLiteral("INSERT INTO tblTopics (FTitle, CatID, FAuthor, Furl) "
                                    "VALUES ('t5', 0, ?, 'http://www.tianya.cn/x/5.shtml')"),
                     {QVariant()});

    // A node put in by hand before the fill must be gone afterwards, which shows that filling
    // replaces the nodes and does not add to them.
    tree.appendStarter(QStringLiteral("stale"), QStringLiteral("old"));
    reader.fillAuthorTree();
    EXPECT_EQ(nodeLines(), (QStringList{
                               QStringLiteral("0 M_TOP Velmora Downloader 6 under -"),
                               QStringLiteral("0 C0  2 under M_TOP"),
                               QStringLiteral("1 C1 a 2 under M_TOP"),
                               QStringLiteral("2 C2 b 2 under M_TOP"),
                               QStringLiteral("3 C3 c 2 under M_TOP"),
                           }));
    // A starter can be looked up by name or by row, and both must lead to the same node. The
    // nameless starter takes row 0, so a is at 1 and c at 3.
    EXPECT_EQ(tree.starterIndex(QStringLiteral("c")), tree.starterIndex(3));
    EXPECT_EQ(tree.starterIndex(QStringLiteral("a")), tree.starterIndex(1));
    // Names are the library's: case-blind for ASCII letters only.
    EXPECT_EQ(tree.starterIndex(QStringLiteral("C")), tree.starterIndex(3));
    EXPECT_EQ(tree.fullPath(tree.starterIndex(3)), QStringLiteral("Velmora Downloader\\c"));
    EXPECT_EQ(tree.fullPath(tree.rootIndex()), QStringLiteral("Velmora Downloader"));
}

// The apostrophe in the name and title checks that such text passes through the queries unharmed.
// Both spellings of the name share one node, and choosing it lists the threads of both.
TEST_F(ReaderFillTest, TheThreadListShowsTheStartersThreadsWithKeysAndColumns)
{
    const qint32 id = lib.addThread(QStringLiteral("O'Brien's thread"), QStringLiteral("O'Brien"),
                                    QStringLiteral("http://www.tianya.cn/x/1.shtml"));
    lib.addThread(QStringLiteral("other"), QStringLiteral("someone"));
    // The engine's text equality takes o'brien for O'Brien.
    lib.db().execute(QStringLiteral("INSERT INTO tblTopics (FTitle, CatID, FAuthor) "
                                    "VALUES ('second', 0, 'o''brien')"));
    // Read straight after the insert, because a later insert would change the value.
    const qint32 noUrl = qint32(lib.db().lastInsertId());
    reader.fillAuthorTree();

    // Fills the list with another starter's thread first, so the two rows below prove that
    // choosing a node replaces the old content.
    list.showStarter(session.library(), QStringLiteral("someone"));
    ASSERT_EQ(list.rowCount(), 1);
    reader.selectStarter(0); // "O'Brien" sorts first
    ASSERT_EQ(tree.key(tree.starterIndex(0)), QStringLiteral("C0"));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.columnCount(), 4);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(list.headerData(c, Qt::Horizontal).toString(), ThreadListModel::kColumns.at(c));
    EXPECT_EQ(ThreadListModel::kColumns,
              (QStringList{QStringLiteral("ID"), QStringLiteral("帖子标题"), QStringLiteral("作者"),
                           QStringLiteral("帖子链接")}));
    QStringList first;
    for (int c = 0; c < 4; ++c)
        first.append(list.index(0, c).data().toString());
    EXPECT_EQ(first, (QStringList{QString::number(id), QStringLiteral("O'Brien's thread"),
                                  QStringLiteral("O'Brien"),
                                  QStringLiteral("http://www.tianya.cn/x/1.shtml")}));
    // The thread ID is available from every column, so a click on any cell can find its thread.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(list.index(0, c).data(ThreadListModel::ThreadIdRole).toInt(), id) << c;
    // This thread was stored without an address, and the null shows as empty text.
    EXPECT_EQ(list.index(1, ThreadListModel::AddressColumn).data().toString(), QString());
    EXPECT_EQ(list.index(1, 0).data(ThreadListModel::ThreadIdRole).toInt(), noUrl);
}

TEST_F(ReaderFillTest, WithoutALibraryTheTreeHoldsItsRootAndTheListNothing)
{
    lib.addThread(QStringLiteral("t1"), QStringLiteral("a"));
    reader.fillAuthorTree();
    // Puts one thread in the list while the library is open, so that the empty list at the end is
    // a real change.
    reader.selectStarter(0);
    ASSERT_EQ(list.rowCount(), 1);

    session.close();
    reader.fillAuthorTree();
    EXPECT_EQ(nodeLines(), QStringList{QStringLiteral("0 M_TOP Velmora Downloader 6 under -")});
    // The fill without a library leaves no starter to choose, so one is added by hand. Choosing it
    // still sets the starter's name, while the list is emptied and no message appears.
    tree.appendStarter(QStringLiteral("a"));
    reader.selectStarter(0);
    EXPECT_EQ(reader.starter(), QStringLiteral("a"));
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
}

// A maximum of 0 shows the progress but keeps the old maximum, and a value below zero or above the
// maximum keeps the old value. A status text is put in the second panel, and the finishing text
// hides the progress again.
TEST(ViewerStatusTest, ProgressAndStatusTexts)
{
    MemoryStatusLine status;
    // Values that no call below passes in, so that an untouched field can be told from one that
    // was written.
    status.progressMaximum = 7;
    status.progressValue = 3;
    ViewerStatus::ProgressChange(status, 50, 0);
    EXPECT_TRUE(status.progressShown);
    EXPECT_EQ(status.progressMaximum, 7);
    ViewerStatus::ProgressChange(status, -1, 100);
    EXPECT_EQ(status.progressMaximum, 100);
    EXPECT_EQ(status.progressValue, 3);
    // 150 lies beyond the maximum of 100 and is dropped, not cut down to 100: the value stays 3
    // until the 60 below, which is in range.
    ViewerStatus::ProgressChange(status, 150, 100);
    EXPECT_EQ(status.progressValue, 3);
    ViewerStatus::ProgressChange(status, 60, 100);
    EXPECT_EQ(status.progressValue, 60);
    ViewerStatus::StatusTextChange(status, QStringLiteral("loading"));
    EXPECT_TRUE(status.progressShown);
    EXPECT_EQ(status.panel2, QStringLiteral("loading"));
    ViewerStatus::StatusTextChange(status, QStringLiteral("完毕"));
    EXPECT_FALSE(status.progressShown);
}

} // namespace
