// What a user sees of the window's arrangement at its minimum size, at the
// design size and maximised, with the thread list folded and the author pane
// hidden: every control whole, inside the window, and none over another.
#include "app/AddressBar.h"
#include "BuiltInViewer.h"
#include "app/AuthorTreePane.h"
#include "app/InstanceLock.h"
#include "app/MainWindow.h"
#include "app/Settings.h"
#include "app/StatusPane.h"
#include "app/ThreadListPane.h"
#include "app/TitleBar.h"
#include "app/ViewFilterBar.h"
#include "app/WindowActions.h"
#include "support/FakePrompts.h"
#include "support/NewLibrary.h"
#include "support/TempDir.h"
#include "support/WindowHarness.h"
#include "viewer/PostViewer.h"
#include "widgets/ElidedLabel.h"
#include "widgets/FlatPushButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One row of the layout checks. The widget is borrowed from the window, so a row must not be used
// after that window is gone.
struct Control
{
    const char* name;
    QWidget* widget;
    // A text that must show whole: its width at least what the text needs.
    bool wholeText;
};

// The controls a user reads or uses, in the window.
QList<Control> controlsOf(MainWindow& w)
{
    // No entry may contain another, because any two rectangles that intersect fail the check. That
    // is why the author pane appears as its title, tree and category toolbar and not as the pane
    // itself.
    QList<Control> controls = {
        {"menu bar", w.menuBar(), false},
        {"toolbar", static_cast<QWidget*>(&w.mainToolBar()), false},
        {"author title", w.authorPane().titleBar(), false},
        {"author tree", w.authorPane().tree(), false},
        {"category toolbar", w.authorPane().categoryBar(), false},
        {"summary", static_cast<QWidget*>(&w.summary()), false},
        {"delete-thread button", w.addressBar().deleteButton(), false},
        {"address box", w.addressBar().addressEdit(), false},
        {"download button", w.addressBar().downloadButton(), true},
        {"list title", w.threadPane().title(), true},
        {"fold arrow", w.threadPane().foldArrow(), true},
        {"thread list", w.threadPane().list(), false},
        {"show all", w.filterBar().option(ViewFilterBar::ShowAll), true},
        {"starter only", w.filterBar().option(ViewFilterBar::StarterOnly), true},
        {"author box", w.filterBar().authorBox(), true},
        {"F5 hint", w.filterBar().hint(), true},
        {"viewer", static_cast<QWidget*>(&postViewer(w)), false},
        {"status bar", static_cast<QWidget*>(&w.statusPane()), false},
    };
    return controls;
}

// Puts widgets of different parents into one coordinate system, so their rectangles can be
// compared. The window must be an ancestor of the widget, as mapTo requires.
QRect inWindow(QWidget* widget, QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// Every shown control lies inside the window and inside each of its
// containers (nothing cut), texts have the room they need, and no two of them
// overlap.
void expectNothingCutOrCovered(MainWindow& w)
{
    const QRect window = w.rect();
    QList<std::pair<const char*, QRect>> shown;
    for (const Control& control : controlsOf(w)) {
        SCOPED_TRACE(control.name);
        // Asks about visibility relative to the window, so a control in a folded or hidden pane
        // drops out of all the checks, the overlap check included.
        if (!control.widget->isVisibleTo(&w))
            continue;
        const QRect place = inWindow(control.widget, &w);
        EXPECT_FALSE(place.isEmpty());
        EXPECT_TRUE(window.contains(place)) << "at " << place.x() << "," << place.y() << " "
                                            << place.width() << "x" << place.height();
        // A container clips its children, so a control can lie inside the window and still be cut.
        // The walk ends below the window, which was checked just above.
        for (QWidget* parent = control.widget->parentWidget(); parent && parent != &w;
             parent = parent->parentWidget())
            EXPECT_TRUE(inWindow(parent, &w).contains(place))
                << "cut by " << parent->metaObject()->className();
        const QSize need = control.widget->minimumSizeHint();
        EXPECT_GE(control.widget->width(), need.width());
        // The height asked for is capped at 12 pixels: a hint of 20 demands only 12, a hint of 8
        // demands 8. A widget without a hint reports -1 and passes.
        EXPECT_GE(control.widget->height(), qMin(need.height(), 12));
        if (control.wholeText) {
            EXPECT_GE(control.widget->width(), control.widget->sizeHint().width());
        }
        shown.append({control.name, place});
    }
    // Starting j at i + 1 compares each pair once and no control with itself. Neighbours that
    // merely touch pass: a rectangle at x 0 with width 10 ends at 9, and the next may begin at 10.
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                << shown[i].first << " overlaps " << shown[j].first;
    // Room to read: the viewer keeps a usable height, the list shows rows.
    EXPECT_GE(postViewer(w).height(), 100);
    // A folded list has no rows to measure. When unfolded, its viewport must be at least one line
    // of text high.
    if (!w.threadPane().folded()) {
        auto* list = qobject_cast<QTreeView*>(w.threadPane().list());
        // A failed assertion here leaves only this helper; the calling test goes on with its next
        // size.
        ASSERT_NE(list, nullptr);
        EXPECT_GE(list->viewport()->height(), list->fontMetrics().height());
    }
}

// Lets the layout come to rest before anything is measured: the first pass handles pending events,
// the wait gives short timers 50 ms, and the last pass handles what those have posted. Measuring
// straight after a resize could read old geometry.
void settle(MainWindow& w)
{
    QApplication::processEvents();
    QTest::qWait(50);
    QApplication::processEvents();
    Q_UNUSED(w);
}

} // namespace

// Walks one window through five arrangements at three sizes each, fifteen checks in all. The
// window is not rebuilt in between, so faults left over from an earlier arrangement show up too.
TEST(WindowLayoutTest, NothingIsCutOrCoveredAtAnySizeInAnyArrangement)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    MainWindow& w = *h.window;
    // The design size must not be below the minimum.
    const QSize minimum = w.minimumSize();
    // A window without a minimum reports 0x0, which would make the "minimum" case below
    // meaningless.
    ASSERT_FALSE(minimum.isEmpty());
    // Read before the first resize, so it is the size the window chose for itself at the start.
    const QSize design = w.size();
    EXPECT_LE(minimum.width(), design.width());
    EXPECT_LE(minimum.height(), design.height());

    struct Size
    {
        const char* name;
        QSize size;
    };
    const Size sizes[] = {
        {"minimum", QSize(1, 1)}, // the window refuses to be smaller than its minimum
        {"design", design},
        {"maximised", QSize(1920, 1080)},
    };
    struct Arrangement
    {
        const char* name;
        bool folded;
        bool authorsShown;
    };
    // The order counts. The last row has the same flags as the first, but follows a hidden author
    // pane and so checks that the pane comes back properly.
    const Arrangement arrangements[] = {
        {"as at start", false, true},
        {"list folded", true, true},
        {"author pane hidden", false, false},
        {"both", true, false},
        {"author pane shown again", false, true},
    };
    for (const Arrangement& arrangement : arrangements) {
        w.threadPane().setFolded(arrangement.folded);
        w.actions().showAuthorPaneAction->setChecked(arrangement.authorsShown);
        settle(w);
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(arrangement.name) + ", " + size.name);
            w.resize(size.size);
            settle(w);
            // The name is a plain char pointer; wrapping it in QByteArray compares the characters
            // and not the addresses.
            if (QByteArray(size.name) == "minimum") {
                // Reads the minimum afresh, so the check holds even if an arrangement has changed
                // it.
                EXPECT_EQ(w.size(), w.minimumSize());
            }
            expectNothingCutOrCovered(w);
        }
    }
}

TEST(WindowLayoutTest, SplittersMoveThePanesBorders)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    MainWindow& w = *h.window;
    w.resize(w.designSize() + QSize(0, 80));
    settle(w);
    const int treeWidth = w.authorPane().width();
    QList<int> columns = w.columns().sizes();
    // What one pane gains the other loses, so the sum stays the same: 200 and 600 become 260 and
    // 540. QSplitter would redistribute sizes that do not add up to its own, and the exact
    // comparisons below would fail.
    columns[0] += 60;
    columns[1] -= 60;
    w.columns().setSizes(columns);
    QList<int> reading = w.readingSplitter().sizes();
    reading[0] += 40;
    reading[1] -= 40;
    w.readingSplitter().setSizes(reading);
    settle(w);
    EXPECT_EQ(w.authorPane().width(), treeWidth + 60);
    // Equality with the requested sizes shows that no pane's minimum held the border back.
    EXPECT_EQ(w.readingSplitter().sizes(), reading);
    expectNothingCutOrCovered(w);
}

TEST(WindowLayoutTest, SizePlaceAndSplittersAreRememberedForTheNextStart)
{
    WindowHarness h;
    // Declared outside the block because they are compared with the second window, after the first
    // is gone.
    QList<int> columns;
    QList<int> reading;
    {
        ASSERT_TRUE(h.start());
        MainWindow& w = *h.window;
        w.resize(w.designSize() + QSize(140, 160));
        settle(w);
        columns = w.columns().sizes();
        columns[0] += 50;
        columns[1] -= 50;
        w.columns().setSizes(columns);
        reading = w.readingSplitter().sizes();
        reading[0] += 30;
        reading[1] -= 30;
        w.readingSplitter().setSizes(reading);
        settle(w);
        // Read back after settling, since the splitters may have adjusted the requested sizes. The
        // next start must match what was really on screen.
        columns = w.columns().sizes();
        reading = w.readingSplitter().sizes();
        w.actions().exitAction->trigger();
    }
    // Taken before the restart, which replaces the window; from here on the first window's
    // reference must not be used.
    const QSize left = h.window->size();
    h.restart();
    ASSERT_TRUE(h.start());
    MainWindow& again = *h.window;
    settle(again);
    EXPECT_EQ(again.size(), left);
    EXPECT_EQ(again.columns().sizes(), columns);
    EXPECT_EQ(again.readingSplitter().sizes(), reading);
}

TEST(WindowLayoutTest, AFirstStartTakesTheDesignSize)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    MainWindow& w = *h.window;
    // Below the menu bar, the toolbar, the panes and the status bar take the
    // design size.
    EXPECT_EQ(w.size(), w.designSize() + QSize(0, w.menuBar()->height()));
    // A damaged saved place is ignored, not applied half.
    h.store.setValue(QStringLiteral("window/geometry"), QByteArray("not a geometry"));
    // Both values are written before the restart, so the second start is the one that meets them.
    h.store.setValue(QStringLiteral("window/splitter-columns"), QByteArray("\x01"));
    h.restart();
    ASSERT_TRUE(h.start());
    MainWindow& again = *h.window;
    EXPECT_EQ(again.size(), again.designSize() + QSize(0, again.menuBar()->height()));
    // The window's size alone would not reveal a bad splitter state: the outer size could be right
    // with the author column collapsed to nothing.
    EXPECT_GT(again.authorPane().width(), 50);
}
