// What the reader chooses in the panes: the tree's node, the list's thread
// and the view of it, and what each choice shows.
#include "TwoStartersFixture.h"

#include "app/WindowTexts.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Drives a ReaderSelection as the panes would and checks what each choice leaves in the tree, the
// list, the viewer, the prompts and the status panels. A chosen node fills the thread list and
// shows the help page; a clicked thread writes the page file and readies the filters, which then
// write that same file again for another view. The tree is a copy of the library, so a test that
// changes tblTopics refills it before choosing again. The first group of tests starts from a
// library that already has Amy and Bob as starters, the second from an empty one that each test
// fills.
class ReaderSelectionTest : public TwoStartersFixture
{
};

TEST_F(ReaderSelectionTest, TitleTextCountsStartersAndThreads)
{
    // Attached before the first choice, because the test expects exactly one signal for each of
    // the two choices that follow.
    QSignalSpy titles(&selection, &ReaderSelection::titleTextChanged);
    selection.selectRoot();
    EXPECT_EQ(selection.titleText(), QStringLiteral("Velmora Downloader共 2 位作者。 "));
    // The row is looked up by name, since a starter's place depends on how the names sort.
    selection.selectStarter(starterRow(QStringLiteral("Bob")));
    EXPECT_EQ(selection.titleText(), QStringLiteral("Velmora Downloader\\Bob下共 2 篇帖子。 "));
    EXPECT_EQ(selection.starter(), QStringLiteral("Bob"));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles.last().at(0).toString(), selection.titleText());

    // SQL run directly on the library does not reach the tree, so it is refilled before the root
    // is chosen. The count drops from 2 to 1, and the wording for one starter has no spaces around
    // the number, unlike the wording for 2 and for 0.
    lib.db().execute(QStringLiteral("DELETE FROM tblTopics WHERE FAuthor = 'Amy'"));
    fillTree();
    selection.selectRoot();
    EXPECT_EQ(selection.titleText(), QStringLiteral("Velmora Downloader共1位作者。 "));

    // With no starters left the root can still be chosen, and its text goes back to the spaced
    // form with 0.
    lib.db().execute(QStringLiteral("DELETE FROM tblTopics"));
    fillTree();
    selection.selectRoot();
    EXPECT_EQ(selection.titleText(), QStringLiteral("Velmora Downloader共 0 位作者。 "));
}

TEST_F(ReaderSelectionTest, ChoosingANodeSetsTheStateAndShowsTheHelpPage)
{
    QSignalSpy changed(&selection, &ReaderSelection::stateChanged);
    EXPECT_FALSE(selection.nodeChosen());
    selection.selectStarter(0);
    // Comparing the whole list also proves that the help page was shown once, not merely that it
    // was shown.
    EXPECT_EQ(viewer.pages, QStringList{display.helpHtml()});
    EXPECT_EQ(list.rowCount(), 1); // Amy sorts first
    EXPECT_TRUE(selection.nodeChosen());
    EXPECT_TRUE(selection.starterSelected());
    EXPECT_FALSE(selection.threadSelected());
    EXPECT_EQ(selection.categoryId(), 0); // "C0"
    EXPECT_EQ(selection.chosenNode(), tree.starterIndex(0));
    EXPECT_EQ(selectedNode(), tree.starterIndex(0));
    EXPECT_EQ(changed.size(), 1);

    // Gives the root choice below something to undo: a chosen thread and a filled author list.
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    ASSERT_TRUE(selection.threadSelected());
    const QStringList authorsBefore = selection.authors();
    // Drops the signals of the thread click, so that the count below belongs to selectRoot alone.
    changed.clear();
    selection.selectRoot();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(selection.starterSelected());
    EXPECT_FALSE(selection.threadSelected());
    EXPECT_EQ(changed.size(), 1);
    // Three nodes were chosen: Amy, then Bob within clickThread, then the root. Each added one
    // help page; the thread's own page is recorded in viewer.files instead.
    EXPECT_EQ(viewer.pages.size(), 3);
    EXPECT_EQ(viewer.pages.last(), display.helpHtml());
    // Choosing a node clears the thread but leaves the author names of the last thread in place.
    EXPECT_EQ(selection.authors(), authorsBefore);
}

TEST_F(ReaderSelectionTest, SelectingAStarterBeyondTheLastSelectsTheRoot)
{
    // Row 1 is Bob, the last starter. Starting there means that a call with row 99 that changed
    // nothing would fail the check of the selected node.
    selection.selectStarter(1);
    selection.selectStarter(99);
    EXPECT_EQ(selectedNode(), tree.rootIndex());
    // The first starter also has category 0, so this value alone cannot tell the root from Amy;
    // starterSelected does.
    EXPECT_EQ(selection.categoryId(), 0);
    EXPECT_FALSE(selection.starterSelected());
}

TEST_F(ReaderSelectionTest, FirstActivationOnlySelectsTheFirstStarter)
{
    // With no node chosen yet, activation picks row 0. The second activation finds the root chosen
    // by the reader and must not move the selection back to a starter.
    selection.activate();
    EXPECT_EQ(selectedNode(), tree.starterIndex(0));
    selection.selectRoot();
    selection.activate();
    EXPECT_EQ(selectedNode(), tree.rootIndex());
}

TEST_F(ReaderSelectionTest, ThreadClickShowsTheStartersPostsAndPreparesTheFilters)
{
    QSignalSpy address(&selection, &ReaderSelection::threadAddressChosen);
    QSignalSpy options(&selection, &ReaderSelection::viewOptionChanged);
    // Before any thread is clicked there is no view to filter, so the option starts as None and
    // the filters are off.
    EXPECT_FALSE(selection.filtersEnabled());
    EXPECT_EQ(selection.viewOption(), ReaderSelection::ViewOption::None);
    const int row = clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    EXPECT_TRUE(prompts.shown.isEmpty())
        << prompts.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(selection.threadId(), t1);
    EXPECT_TRUE(selection.threadSelected());
    EXPECT_EQ(selectedThreadRow(), row);
    EXPECT_EQ(selection.viewOption(), ReaderSelection::ViewOption::StarterPosts);
    // Only the last signal is checked below, so the option may change more than once on the way.
    // The assertion stops the test before last() is called on an empty spy.
    ASSERT_FALSE(options.isEmpty());
    EXPECT_EQ(options.last().at(0).value<ReaderSelection::ViewOption>(),
              ReaderSelection::ViewOption::StarterPosts);
    // The posts name Bob, bob and Carl, yet the list has two entries: names that differ only in
    // ASCII case count as one, and the first spelling stands for both.
    EXPECT_EQ(selection.authors(), (QStringList{QStringLiteral("Bob"), QStringLiteral("Carl")}));
    EXPECT_TRUE(selection.filtersEnabled());
    EXPECT_TRUE(selection.starterSelected());
    ASSERT_EQ(address.size(), 1);
    EXPECT_EQ(address.at(0).at(0).toString(),
              QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/11.shtml"));

    // The viewer is handed a path and not the markup, so the tests read the file at that path to
    // see what was rendered.
    EXPECT_EQ(viewer.files, QStringList{display.pageFilePath()});
    const QByteArray page = pageFile();
    EXPECT_TRUE(page.contains(">b1<"));
    EXPECT_TRUE(page.contains(">b2<")); // "bob" is Bob by the engine's text equality
    EXPECT_FALSE(page.contains(">c1<"));
    // The page records the view it was made from as a name and two flags. The starter's view has
    // False and False, all posts has True and False, and an author together with the starter has
    // False and True.
    EXPECT_TRUE(page.contains("|Bob|False|False/"));
    EXPECT_EQ(status.panel1, QStringLiteral("First"));
    EXPECT_EQ(status.panel2, QStringLiteral("下载完成。"));
    // The progress display must be gone once the page is ready, while the two panels keep the
    // thread's title and the closing message.
    EXPECT_FALSE(status.progressShown);
}

TEST_F(ReaderSelectionTest, FiltersRenderTheirViews)
{
    // The filters work on the selected thread, so one has to be clicked first. It opens in the
    // starter's view, which is why all posts is tried before the starter's view is asked for
    // again.
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    selection.showAllPosts();
    EXPECT_EQ(selection.viewOption(), ReaderSelection::ViewOption::AllPosts);
    EXPECT_TRUE(pageFile().contains(">c1<"));
    EXPECT_TRUE(pageFile().contains("|True|False/"));

    selection.showStarterPosts();
    EXPECT_EQ(selection.viewOption(), ReaderSelection::ViewOption::StarterPosts);
    EXPECT_FALSE(pageFile().contains(">c1<"));
    EXPECT_TRUE(pageFile().contains(">b1<"));

    // The name typed here is used by both calls that follow: showAuthorPosts renders Carl's posts
    // alone, then addStarterPosts renders Carl's together with Bob's.
    selection.setAuthorText(QStringLiteral("Carl"));
    selection.showAuthorPosts();
    EXPECT_TRUE(pageFile().contains(">c1<"));
    EXPECT_FALSE(pageFile().contains(">b1<"));

    selection.addStarterPosts();
    EXPECT_TRUE(pageFile().contains(">c1<"));
    EXPECT_TRUE(pageFile().contains(">b1<"));
    EXPECT_TRUE(pageFile().contains("|Carl|False|True/"));

    const int rendered = int(viewer.files.size());
    // Three spaces count as no name. The call then does nothing at all: no page is written and no
    // prompt appears, although a thread is selected.
    selection.setAuthorText(QStringLiteral("   "));
    selection.addStarterPosts();
    EXPECT_EQ(viewer.files.size(), rendered);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(ReaderSelectionTest, FiltersWithoutASelectedThreadOnlyTellTheUser)
{
    clickThread(QStringLiteral("Bob"), QStringLiteral("First"));
    selection.selectRoot(); // empties the list; the filters stay enabled
    EXPECT_TRUE(selection.filtersEnabled());
    const int rendered = int(viewer.files.size());
    selection.showAllPosts();
    selection.showStarterPosts();
    selection.showAuthorPosts();
    // A name is set so that the call below has an author to add. With a blank one it could stay
    // silent for that reason and not tell about the missing thread.
    selection.setAuthorText(QStringLiteral("Carl"));
    selection.addStarterPosts();
    EXPECT_EQ(viewer.files.size(), rendered);
    // One prompt for each of the four filter calls; together with the unchanged file count this
    // shows that none of them rendered the page of the earlier thread.
    ASSERT_EQ(prompts.shown.size(), 4);
    for (const FakePrompts::Shown& shown : prompts.shown) {
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("91--")));
        EXPECT_EQ(shown.title, WindowTexts::kCaption);
    }
}

TEST_F(ReaderSelectionTest, OneSortFlagServesEveryColumn)
{
    selection.selectStarter(starterRow(QStringLiteral("Bob")));
    // The first sort already gives descending order, because the flag is flipped before it is
    // used.
    selection.sortByColumn(ThreadListModel::TitleColumn);
    EXPECT_EQ(list.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(list.sortColumn(), int(ThreadListModel::TitleColumn));
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn),
              (QStringList{QStringLiteral("Second"), QStringLiteral("First")}));
    // The order holds for the threads shown next.
    selection.selectStarter(starterRow(QStringLiteral("Amy")));
    selection.selectStarter(starterRow(QStringLiteral("Bob")));
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn),
              (QStringList{QStringLiteral("Second"), QStringLiteral("First")}));

    // The flag flips on each call whatever the column: title gave descending, ID now gives
    // ascending, and the address gives descending again. A flag kept for each column would start
    // ID at descending and fail here.
    selection.sortByColumn(ThreadListModel::IdColumn);
    EXPECT_EQ(list.sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(list.sortColumn(), int(ThreadListModel::IdColumn));
    EXPECT_EQ(columnTexts(ThreadListModel::TitleColumn),
              (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    selection.sortByColumn(ThreadListModel::AddressColumn);
    EXPECT_EQ(list.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(list.sortColumn(), int(ThreadListModel::AddressColumn));
    EXPECT_TRUE(selection.sortDescending());
}

// A row the list does not have chooses nothing: the thread chosen before
// stays, and nothing is shown or said.
TEST_F(ReaderSelectionTest, SelectThreadClicksTheRowAndRefusesARowThatIsNotThere)
{
    selection.selectStarter(starterRow(QStringLiteral("Bob")));
    // Bob has two threads, so row 1 is the last row that can be chosen.
    EXPECT_TRUE(selection.selectThread(1));
    EXPECT_EQ(selectedThreadRow(), 1);
    EXPECT_EQ(selection.threadSelection().currentIndex().row(), 1);
    // The ID is read from the row itself, so the test does not depend on which of the two threads
    // is listed second.
    const qint32 chosen = list.index(1, 0).data(ThreadListModel::ThreadIdRole).toInt();
    EXPECT_EQ(selection.threadId(), chosen);
    EXPECT_TRUE(selection.threadSelected());

    const qsizetype shown = viewer.files.size();
    // Created after the valid choice, so that a signal recorded here can only come from a refused
    // row.
    QSignalSpy changed(&selection, &ReaderSelection::stateChanged);
    // With two rows, 9 lies far outside, 2 is the first row past the end and -1 is what an invalid
    // index reports as its row.
    for (const int row : {9, 2, -1}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(selection.selectThread(row));
    }
    EXPECT_EQ(selectedThreadRow(), 1);
    EXPECT_EQ(selection.threadId(), chosen);
    EXPECT_TRUE(selection.threadSelected());
    EXPECT_EQ(viewer.files.size(), shown);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
}

// A thread chosen after the library was closed: the page cannot be written
// and the author box cannot be filled, and the user reads both, in the
// words the reader has always used.
TEST_F(ReaderSelectionTest, AThreadChosenWithoutALibraryIsToldAndShowsNothing)
{
    selection.selectStarter(starterRow(QStringLiteral("Bob")));
    // The rows must be in the list before the session closes. They stay there afterwards, which is
    // how a thread can still be clicked without a library.
    ASSERT_EQ(list.rowCount(), 2);
    session.close();
    selection.threadClicked(list.index(0, 0));
    // Two steps fail one after the other, and the first failure does not stop the second: writing
    // the page speaks first, filling the author box second, each under its own title.
    ASSERT_EQ(prompts.shown.size(), 2) << prompts.messages().join(u'|').toStdString();
    EXPECT_EQ(prompts.shown.at(0).text,
              QStringLiteral("savefile-91-Object variable or With block variable not set"));
    EXPECT_EQ(prompts.shown.at(0).title, WindowTexts::kSystemTitle);
    EXPECT_EQ(prompts.shown.at(1).text,
              QStringLiteral("Object variable or With block variable not set"));
    EXPECT_EQ(prompts.shown.at(1).title, WindowTexts::kCaption);
    EXPECT_TRUE(viewer.files.isEmpty());
    EXPECT_TRUE(selection.authors().isEmpty());
    // The thread counts as selected even though nothing could be loaded for it.
    EXPECT_TRUE(selection.threadSelected());
}

// Headers as the forum writes them: an ideographic space (or a no-break
// space, or a line break of the markup) between the name and the date label.
// The starter was stored trimmed, as every build stored it.
TEST_F(ReaderSelectionTest, RealForumHeadersGiveTheStartersViewAndOneNameEach)
{
    const qint32 topic = lib.addThread(QStringLiteral("真实的帖子"), QStringLiteral("楼主甲"));
    // The placeholder takes the last digit of the seconds, so the four replies follow one another:
    // 01:07:1 up to 01:07:4.
    const QString date = QStringLiteral("2011-02-02 01:07:%1");
    // The opening post has another date label than the replies, and counts after the date. The
    // name must end before either label.
    lib.addRaw(topic, QStringLiteral("作者：楼主甲\u3000发表日期：2011-02-01 10:00:00\u3000访问：120\u3000回复：3"),
               QStringLiteral("s1"));
    lib.addRaw(topic, QStringLiteral("作者：网友乙\u3000回复日期：") + date.arg(1), QStringLiteral("r1"));
    lib.addRaw(topic, QStringLiteral("作者：楼主甲\u3000回复日期：") + date.arg(2), QStringLiteral("s2"));
    lib.addRaw(topic, QStringLiteral("作者：网友乙 回复日期：") + date.arg(3), QStringLiteral("r2"));
    // Two separators in a row, a no-break space and then a line break. If either stayed on the
    // name, this post would drop out of the starter's view and the name would be listed twice.
    lib.addRaw(topic, QStringLiteral("作者：楼主甲\u00A0\r\n回复日期：") + date.arg(4), QStringLiteral("s3"));
    fillTree();

    clickThread(QStringLiteral("楼主甲"), QStringLiteral("真实的帖子"));
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
    // Five posts by two people give two names, in the order in which they first appear.
    EXPECT_EQ(selection.authors(), (QStringList{QStringLiteral("楼主甲"), QStringLiteral("网友乙")}));
    QByteArray page = pageFile();
    for (const char* body : {">s1<", ">s2<", ">s3<"})
        EXPECT_TRUE(page.contains(body)) << body;
    EXPECT_FALSE(page.contains(">r1<"));

    selection.setAuthorText(QStringLiteral("网友乙"));
    selection.showAuthorPosts();
    page = pageFile();
    EXPECT_TRUE(page.contains(">r1<") && page.contains(">r2<"));
    EXPECT_FALSE(page.contains(">s2<"));

    // The author's and the starter's posts together make up the whole thread here, so all five
    // bodies must be present.
    selection.addStarterPosts();
    page = pageFile();
    for (const char* body : {">s1<", ">r1<", ">s2<", ">r2<", ">s3<"})
        EXPECT_TRUE(page.contains(body)) << body;
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
}

// The tree and the list as the reader fills them from the library.
class ReaderFillTest : public ::testing::Test, public WindowParts
{
protected:
    // Runs after lib has been constructed, so its path can be opened. The check does not stop the
    // test, because googletest's fatal assertions cannot be used in a constructor.
    ReaderFillTest() { EXPECT_TRUE(session.open(lib.path()).ok()); }

    // Every node: its row, key, text, image and its parent's key.
    QStringList nodeLines() const
    {
        // One line per node, parents before children. A starter a in row 1 reads "1 C1 a 2 under
        // M_TOP": row, key, text, image number, then the parent's key, or a dash for a top node.
        QStringList lines;
        const auto line = [&](const QModelIndex& node) {
            lines.append(QStringLiteral("%1 %2 %3 %4 under %5")
                             .arg(node.row())
                             .arg(node.data(AuthorTreeModel::KeyRole).toString(),
                                  node.data(Qt::DisplayRole).toString())
                             .arg(node.data(AuthorTreeModel::ImageRole).toInt())
                             .arg(node.parent().isValid() ? tree.key(node.parent())
                                                          : QStringLiteral("-")));
        };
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

TEST_F(ReaderFillTest, AnEmptyLibraryGivesTheRootAlone)
{
    EXPECT_EQ(nodeLines(), QStringList{QStringLiteral("0 M_TOP Velmora Downloader 6 under -")});
    EXPECT_FALSE(tree.starterIndex(QStringLiteral("anyone")).isValid());
}

TEST_F(ReaderFillTest, StartersAreListedOnceInOrderAndIndexedFromTwo)
{
    // Stored out of order and with a twice, so the tree has to sort the names and merge the
    // repeated one.
    lib.addThread(QStringLiteral("t1"), QStringLiteral("b"));
    lib.addThread(QStringLiteral("t2"), QStringLiteral("a"));
    lib.addThread(QStringLiteral("t3"), QStringLiteral("c"));
    lib.addThread(QStringLiteral("t4"), QStringLiteral("a"));
    // A thread stored without a starter.
    lib.db().execute(QStringLiteral("INSERT INTO tblTopics (FTitle, CatID, FAuthor, Furl) "
                                    "VALUES ('t5', 0, ?, 'http://www.tianya.cn/x/5.shtml')"),
                     {QVariant()});

    // A node that is not in the library; the fill must remove it, not add to it.
    tree.appendStarter(QStringLiteral("stale"), QStringLiteral("old"));
    selection.fillAuthorTree();
    // Five threads give four starters. The thread without one appears under an empty name, which
    // sorts first and takes C0; each key is C followed by the row.
    EXPECT_EQ(nodeLines(), (QStringList{
                               QStringLiteral("0 M_TOP Velmora Downloader 6 under -"),
                               QStringLiteral("0 C0  2 under M_TOP"),
                               QStringLiteral("1 C1 a 2 under M_TOP"),
                               QStringLiteral("2 C2 b 2 under M_TOP"),
                               QStringLiteral("3 C3 c 2 under M_TOP"),
                           }));
    EXPECT_EQ(tree.starterIndex(QStringLiteral("c")), tree.starterIndex(3));
    EXPECT_EQ(tree.starterIndex(QStringLiteral("a")), tree.starterIndex(1));
    // Names are the library's: case-blind for ASCII letters only.
    EXPECT_EQ(tree.starterIndex(QStringLiteral("C")), tree.starterIndex(3));
    EXPECT_EQ(tree.fullPath(tree.starterIndex(3)), QStringLiteral("Velmora Downloader\\c"));
    EXPECT_EQ(tree.fullPath(tree.rootIndex()), QStringLiteral("Velmora Downloader"));
}

TEST_F(ReaderFillTest, TheThreadListShowsTheStartersThreadsWithKeysAndColumns)
{
    // The apostrophe would end an SQL string literal early if the name were pasted into the query
    // text, so this name shows that the lookup passes it on whole.
    const qint32 id = lib.addThread(QStringLiteral("O'Brien's thread"), QStringLiteral("O'Brien"),
                                    QStringLiteral("http://www.tianya.cn/x/1.shtml"));
    lib.addThread(QStringLiteral("other"), QStringLiteral("someone"));
    // The engine's text equality takes o'brien for O'Brien.
    lib.db().execute(QStringLiteral("INSERT INTO tblTopics (FTitle, CatID, FAuthor) "
                                    "VALUES ('second', 0, 'o''brien')"));
    // Read at once, since the next insert would change it.
    const qint32 noUrl = qint32(lib.db().lastInsertId());
    selection.fillAuthorTree();

    // Puts a row of another starter in the list first, so the next choice has to replace the rows
    // and not append to them.
    list.showStarter(session.library(), QStringLiteral("someone"));
    ASSERT_EQ(list.rowCount(), 1);
    selection.selectStarter(0); // "O'Brien" sorts first
    ASSERT_EQ(tree.key(tree.starterIndex(0)), QStringLiteral("C0"));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.columnCount(), 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(list.headerData(c, Qt::Horizontal).toString(), ThreadListModel::kColumns.at(c));
    EXPECT_EQ(ThreadListModel::kColumns,
              (QStringList{QStringLiteral("ID"), QStringLiteral("帖子标题"), QStringLiteral("作者"),
                           QStringLiteral("帖数"), QStringLiteral("未读"), QStringLiteral("帖子链接")}));
    QStringList first;
    for (int c = 0; c < 6; ++c)
        first.append(list.index(0, c).data().toString());
    // No posts stored yet: both counts are 0.
    EXPECT_EQ(first, (QStringList{QString::number(id), QStringLiteral("O'Brien's thread"),
                                  QStringLiteral("O'Brien"), QStringLiteral("0"), QStringLiteral("0"),
                                  QStringLiteral("http://www.tianya.cn/x/1.shtml")}));
    // The thread's ID can be read from any cell of the row, so a click in any column finds the
    // thread.
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(list.index(0, c).data(ThreadListModel::ThreadIdRole).toInt(), id) << c;
    // The insert above left Furl out; a missing address is shown as empty text.
    EXPECT_EQ(list.index(1, ThreadListModel::AddressColumn).data().toString(), QString());
    EXPECT_EQ(list.index(1, 0).data(ThreadListModel::ThreadIdRole).toInt(), noUrl);
}

TEST_F(ReaderFillTest, WithoutALibraryTheTreeHoldsItsRootAndTheListNothing)
{
    lib.addThread(QStringLiteral("t1"), QStringLiteral("a"));
    selection.fillAuthorTree();
    // Leaves one row in the list, so that the empty list expected after closing is a real change.
    selection.selectStarter(0);
    ASSERT_EQ(list.rowCount(), 1);

    session.close();
    selection.fillAuthorTree();
    EXPECT_EQ(nodeLines(), QStringList{QStringLiteral("0 M_TOP Velmora Downloader 6 under -")});
    // Without a library the fill leaves no starters, so one is added by hand. Choosing it must
    // clear the old row, and unlike a clicked thread it raises no prompt.
    tree.appendStarter(QStringLiteral("a"));
    selection.selectStarter(0);
    EXPECT_EQ(selection.starter(), QStringLiteral("a"));
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.messages().join(u'|').toStdString();
}


} // namespace
