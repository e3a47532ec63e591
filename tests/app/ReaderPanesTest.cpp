// The reader's views show its models under its selections and pass the
// user's events on.
#include "ReaderLibrary.h"

#include "app/AuthorTreeModel.h"
#include "app/AuthorTreeView.h"
#include "app/ViewFilterBar.h"
#include "app/ThreadListModel.h"
#include "app/ThreadListView.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Only the selection model is handed to the view, which takes its model from it; a choice made on
// either side is therefore seen by the other.
TEST(ReaderPanesTest, AuthorTreeShowsAddsRenamesRemovalsAndTheSharedSelection)
{
    // Declared in order of dependence, so that the view is destroyed before the selection and the
    // selection before the model.
    AuthorTreeModel model;
    QItemSelectionModel selection(&model, nullptr);
    AuthorTreeView view(selection);
    EXPECT_EQ(view.model(), &model);
    EXPECT_EQ(view.selectionModel(), &selection);
    EXPECT_TRUE(view.isHeaderHidden());
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);

    model.appendStarter(QStringLiteral("甲"));
    model.appendStarter(QStringLiteral("乙"));
    const QModelIndex root = model.rootIndex();
    // The top level holds just the root; the starters are its children and are counted under it.
    ASSERT_EQ(view.model()->rowCount(), 1);
    EXPECT_EQ(root.data().toString(), QStringLiteral("Velmora Downloader"));
    ASSERT_EQ(model.rowCount(root), 2);
    EXPECT_TRUE(view.isExpanded(root));
    EXPECT_EQ(model.index(1, 0, root).data().toString(), QStringLiteral("乙"));

    selection.setCurrentIndex(model.starterIndex(1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(view.currentIndex(), model.starterIndex(1));
    model.setStarterText(0, QStringLiteral("丙"));
    EXPECT_EQ(model.starterIndex(0).data().toString(), QStringLiteral("丙"));
    // Removing row 0 moves 乙 from row 1 to row 0, yet it keeps the key C1 it got when appended: a
    // key does not follow the row. The current index moves along with its node.
    model.removeStarter(0);
    ASSERT_EQ(model.rowCount(root), 1);
    EXPECT_EQ(model.key(model.starterIndex(0)), QStringLiteral("C1"));
    EXPECT_EQ(view.currentIndex(), model.starterIndex(0));

    // A fill keeps the root unfolded.
    model.showLibrary(nullptr);
    model.appendStarter(QStringLiteral("丁"));
    EXPECT_TRUE(view.isExpanded(model.rootIndex()));
    // Filling the tree anew starts the keys again, so the first starter appended gets C0.
    EXPECT_EQ(model.key(model.starterIndex(0)), QStringLiteral("C0"));
}

// Three releases are sent and one counts: Insert is another key, and the last is an auto-repeat,
// as a held key produces.
TEST(ReaderPanesTest, AuthorTreeReportsTheDeleteKey)
{
    AuthorTreeModel model;
    QItemSelectionModel selection(&model, nullptr);
    AuthorTreeView view(selection);
    QSignalSpy deletes(&view, &AuthorTreeView::deleteRequested);
    QTest::keyRelease(&view, Qt::Key_Delete);
    QTest::keyRelease(&view, Qt::Key_Insert);
    // The final `true` marks the event as auto-repeat, which the keyRelease helper does not offer,
    // hence the event built by hand.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&view, &repeated);
    EXPECT_EQ(deletes.size(), 1);
}

// A list of three threads of one starter in its view, shown on the screen.
class ThreadListViewTest : public ::testing::Test
{
protected:
    // The list is filled last, when the view is already on screen, so the fill reaches a view that
    // is laid out.
    ThreadListViewTest()
    {
        lib.addThread(QStringLiteral("标题一"), QStringLiteral("Bob"),
                      QStringLiteral("http://a/1.shtml"));
        lib.addThread(QStringLiteral("a much longer second title than the header"),
                      QStringLiteral("Bob"), QStringLiteral("http://a/2.shtml"));
        lib.addThread(QStringLiteral("标题三"), QStringLiteral("Bob"),
                      QStringLiteral("http://a/3.shtml"));
        view.resize(600, 300);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        model.showStarter(&lib.library(), QStringLiteral("Bob"));
    }

    // In viewport coordinates, so clicks that use it must go to view.viewport() and not to the
    // view.
    QPoint centre(int row) const { return view.visualRect(model.index(row, 1)).center(); }

    // The order matters: the model shows threads from `lib`, the selection points to the model and
    // the view to the selection, and destruction runs the other way round.
    ReaderLibrary lib;
    ThreadListModel model;
    QItemSelectionModel selection{&model, nullptr};
    ThreadListView view{selection};
};

TEST_F(ThreadListViewTest, ShowsTheColumnsAsAReport)
{
    EXPECT_EQ(view.selectionModel(), &selection);
    EXPECT_FALSE(view.rootIsDecorated());
    EXPECT_TRUE(view.uniformRowHeights());
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    // With Qt's own sorting off, the clickable header can ask for a sort without the view
    // reordering anything.
    EXPECT_FALSE(view.isSortingEnabled());
    EXPECT_TRUE(view.header()->sectionsClickable());
    EXPECT_FALSE(view.header()->isSortIndicatorShown());
    EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("帖子标题"));
    ASSERT_EQ(view.model()->rowCount(), 3);
    EXPECT_EQ(view.model()->index(1, ThreadListModel::AddressColumn).data().toString(),
              QStringLiteral("http://a/2.shtml"));
}

// Measures each cell's text with the view's font and takes the wider of that and the header's hint
// as the least width a column may have.
TEST_F(ThreadListViewTest, ColumnsFitTheWiderOfTheirTextsAndHeadersWhenFilled)
{
    // One column is made far too narrow and another far too wide, so the refill has to both grow
    // and shrink sections.
    view.header()->resizeSection(1, 5);
    view.header()->resizeSection(3, 2000);
    model.showStarter(&lib.library(), QStringLiteral("Bob"));
    const QFontMetrics metrics = view.fontMetrics();
    for (int c = 0; c < model.columnCount(); ++c) {
        SCOPED_TRACE(c);
        int widest = view.header()->sectionSizeHint(c);
        for (int row = 0; row < model.rowCount(); ++row)
            widest = qMax(widest, metrics.horizontalAdvance(model.index(row, c).data().toString()));
        EXPECT_GE(view.columnWidth(c), widest);
        // No more than a cell's margins beyond it; the last column takes
        // what room is left.
        if (c + 1 < model.columnCount()) {
            EXPECT_LE(view.columnWidth(c), widest + 30);
        }
    }
    // The long second title makes column 1 wider than its header, proving that the rows were
    // measured too.
    EXPECT_GT(view.columnWidth(1), view.header()->sectionSizeHint(1));

    // An emptied list keeps its widths.
    const int title = view.columnWidth(1);
    // Fitting again on an empty list would leave just the headers to measure and would narrow the
    // title column.
    model.clear();
    EXPECT_EQ(view.columnWidth(1), title);
}

// A header click ends in a signal carrying the column number; whoever receives it does the
// sorting.
TEST_F(ThreadListViewTest, HeaderClicksAskForTheirColumnsSort)
{
    QSignalSpy sorts(&view, &ThreadListView::sortRequested);
    const QHeaderView* header = view.header();
    // The point lies five pixels inside the left edge of section 2, at half the header's height.
    QTest::mouseClick(view.header()->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    ASSERT_EQ(sorts.size(), 1);
    EXPECT_EQ(sorts.at(0).at(0).toInt(), 2);
    // The view itself keeps the model's order.
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("标题一"));
}

// The signal is counted right after the click with no event loop run in between, so a choice
// delayed as for the keys would fail here.
TEST_F(ThreadListViewTest, AClickChoosesItsRowAtOnce)
{
    QSignalSpy chosen(&view, &ThreadListView::rowChosen);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(2));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(selection.selectedRows().value(0).row(), 2);
    // Other buttons choose nothing.
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, centre(0));
    EXPECT_EQ(chosen.size(), 1);
}

// Of the three key releases only the plain Delete counts, and of the three double clicks only the
// left one on a row.
TEST_F(ThreadListViewTest, DeleteKeyAndLeftDoubleClicksOnARowAreReported)
{
    QSignalSpy deletes(&view, &ThreadListView::deleteRequested);
    QSignalSpy opens(&view, &ThreadListView::openRequested);
    QTest::keyRelease(&view, Qt::Key_Delete);
    QTest::keyRelease(&view, Qt::Key_Insert);
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&view, &repeated);
    EXPECT_EQ(deletes.size(), 1);

    QTest::mouseDClick(view.viewport(), Qt::RightButton, {}, centre(1));
    EXPECT_EQ(opens.size(), 0);
    // Three rows do not fill a view 300 pixels high, so a point just above the viewport's bottom
    // edge hits no row.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {},
                       QPoint(5, view.viewport()->height() - 3));
    EXPECT_EQ(opens.size(), 0); // below the rows
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre(1));
    EXPECT_EQ(opens.size(), 1);
}

// The spies separate changes made by the program, which stay silent, from those made by the user,
// which are reported.
TEST(ReaderPanesTest, ViewFilterBarKeepsTheTypedTextAndReportsF5)
{
    ViewFilterBar bar;
    QSignalSpy keys(&bar, &ViewFilterBar::addStarterRequested);
    QSignalSpy texts(&bar, &ViewFilterBar::authorTextEdited);
    QSignalSpy options(&bar, &ViewFilterBar::optionClicked);
    bar.setAuthorText(QStringLiteral("typed"));
    // Filling a combo box can replace its edit text with an item, so the typed text is set first
    // and must survive the two names.
    bar.setAuthors({QStringLiteral("Bob"), QStringLiteral("Carl")});
    EXPECT_EQ(bar.authorBox()->count(), 2);
    EXPECT_EQ(bar.authorBox()->currentText(), QStringLiteral("typed"));
    EXPECT_TRUE(texts.isEmpty()); // the program's own changes raise nothing

    // F5 raises the request and also reports the text, although no character was edited, so the
    // receiver has the current name.
    QTest::keyClick(bar.authorBox()->lineEdit(), Qt::Key_F5);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(texts.last().at(0).toString(), QStringLiteral("typed"));

    // Setting an option from code checks its button and unchecks the other without a signal; the
    // click below is what raises optionClicked, with the option's number as its argument.
    bar.setOption(ViewFilterBar::StarterOnly);
    EXPECT_TRUE(bar.option(ViewFilterBar::StarterOnly)->isChecked());
    EXPECT_FALSE(bar.option(ViewFilterBar::ShowAll)->isChecked());
    EXPECT_TRUE(options.isEmpty());
    bar.option(ViewFilterBar::ShowAll)->click();
    ASSERT_EQ(options.size(), 1);
    EXPECT_EQ(options.at(0).at(0).toInt(), int(ViewFilterBar::ShowAll));
    EXPECT_EQ(bar.option(ViewFilterBar::ShowAll)->text(), QStringLiteral("显示全部"));
}

} // namespace
