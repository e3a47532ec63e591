/*
 * Tests the window's layout as plain arithmetic, with no widgets: MainLayout keeps a box in twips
 * for each named control, and the tests read those boxes after each step. Resize recomputes the
 * places from the window size, while ImgUpdownMouseDown and mnuShowClick fold the list or hide the
 * author pane and take the current size as well. State carries over from call to call, so a
 * control whose new size would be negative keeps its last one. The last tests cover the minimise
 * decision and the conversion between twips and pixels.
 */
#include "app/MainLayout.h"
#include "store/Fault.h"

#include <gtest/gtest.h>

namespace {
// UTF-8, because it serves the Chinese captions as well as the control names.
const QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The lookup throws a Fault for an unknown name, so a misspelt control fails the test instead of
// reading as zero.
int left(const MainLayout& layout, const char* name)
{
    return layout.box(s(name)).left;
}
int top(const MainLayout& layout, const char* name)
{
    return layout.box(s(name)).top;
}
int width(const MainLayout& layout, const char* name)
{
    return layout.box(s(name)).width;
}
int height(const MainLayout& layout, const char* name)
{
    return layout.box(s(name)).height;
}
bool visible(const MainLayout& layout, const char* name)
{
    return layout.box(s(name)).visible;
}

constexpr int W = MainLayout::kDesignWidth;
constexpr int H = MainLayout::kDesignHeight;
} // namespace

TEST(MainLayout, DesignPlacesBeforeAnyPass)
{
    MainLayout layout;
    EXPECT_EQ(layout.mViewBarTop, 3225);
    // 3225 + 330, the bar's height, gives 3555: the viewer starts right below its bar.
    EXPECT_EQ(layout.mViewTop, 3555);
    EXPECT_EQ(layout.mRightPaneLeft, 2640);
    EXPECT_FALSE(visible(layout, "tBar3"));
    EXPECT_EQ(layout.box(s("ImgUpdown")).container, s("pBar4"));
    EXPECT_EQ(layout.label2Caption, s("帖子列表"));
    EXPECT_EQ(layout.updownToolTip, s("Hide"));
    EXPECT_THROW(layout.box(s("nothing")), Fault);
    // Front to back: the address box lies before the download button.
    const QStringList& names = MainLayout::controlNames();
    // The two boxes overlap by 30 twips, so this order decides which of them covers the shared
    // strip.
    EXPECT_LT(names.indexOf(s("txtFind")), names.indexOf(s("cmdFind")));
}

TEST(MainLayout, PassAtTheDesignSize)
{
    MainLayout layout;
    // The first three widths are the user's; the pass fills in the last one.
    layout.listColumns = {600, 4000, 1000, 0};
    const QStringList painted = layout.Resize(W, H);

    EXPECT_EQ(left(layout, "cmdFind"), W - 1095 - 30);
    // At the design width of 12555 this gives 8460. Starting at 3000, the box ends at 11460, and
    // the button starts at 11430.
    EXPECT_EQ(width(layout, "txtFind"), W - 1095 - 3000);
    // The address box ends 30 twips right of the button's left edge.
    EXPECT_EQ(left(layout, "txtFind") + width(layout, "txtFind"), left(layout, "cmdFind") + 30);
    for (const char* bar : {"pBar1", "pBar2", "pBar4", "LstV", "CodeView"}) {
        SCOPED_TRACE(bar);
        EXPECT_EQ(width(layout, bar), W - 2640);
    }
    EXPECT_EQ(left(layout, "ImgUpdown"), W - 2640 - 210 - 60);
    // 9915 - 5600 - 80 = 4235: what is left of the list's width after the other columns and a
    // margin of 80.
    EXPECT_EQ(layout.listColumns[3], (W - 2640) - 600 - 4000 - 1000 - 80);
    EXPECT_EQ(width(layout, "ln3d(0)"), W);
    EXPECT_EQ(width(layout, "ln3d(1)"), W);
    EXPECT_EQ(height(layout, "tv1"), H - 300 - 765);
    EXPECT_EQ(height(layout, "CodeView"), H - 300 - 3555);
    EXPECT_EQ(top(layout, "PrcBar"), H - 225 - 10);
    EXPECT_EQ(width(layout, "sBar1"), W);
    EXPECT_EQ(top(layout, "sBar1"), H - 300);
    // The pass returns the names of the bars to paint, and pBar2 is not among them.
    EXPECT_EQ(painted, (QStringList{s("pBar1"), s("pBar3"), s("pBar4")}));

    // Nothing else moves.
    EXPECT_EQ(height(layout, "LstV"), 1650);
    EXPECT_EQ(width(layout, "tv1"), 2595);
    EXPECT_EQ(height(layout, "pBar2"), 330);
    EXPECT_EQ(left(layout, "Ob(1)"), 3000);
    EXPECT_EQ(top(layout, "pBar2"), 3225);
}

// Each step is tried on its own: a width that would be negative leaves that
// control where it was, and the later steps still run.
TEST(MainLayout, NarrowWindowsKeepLastWidths)
{
    // The two flags say which widths should follow the new window width sw; the others should keep
    // their values from the earlier pass.
    struct Case
    {
        const char* name;
        int sw;
        bool columnFollows;
        bool addressFollows;
    };
    // The limits are 2640 for the right column and 4095 for the address box. Exactly at a limit
    // the width becomes 0, which is accepted; at 4094 the address box would get -1 and so keeps
    // its 8460.
    const Case cases[] = {
        {"between 4095 and design", 5000, true, true},
        {"just under 4095", 4094, true, false},
        {"at 4095", 4095, true, true},
        {"under 2640", 2000, false, false},
        {"at 2640", 2640, true, false},
        {"minimised", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainLayout layout;
        // A pass at the design size first, so there are known widths to fall back on.
        layout.Resize(W, H);
        const int columnBefore = width(layout, "pBar1");
        const int addressBefore = width(layout, "txtFind");
        layout.Resize(c.sw, H);
        EXPECT_EQ(left(layout, "cmdFind"), c.sw - 1125); // follows even when negative
        EXPECT_EQ(width(layout, "txtFind"), c.addressFollows ? c.sw - 4095 : addressBefore);
        for (const char* bar : {"pBar1", "pBar2", "pBar4", "LstV", "CodeView"}) {
            SCOPED_TRACE(bar);
            EXPECT_EQ(width(layout, bar), c.columnFollows ? c.sw - 2640 : columnBefore);
        }
        EXPECT_EQ(width(layout, "sBar1"), c.sw);
    }
}

TEST(MainLayout, ShortWindowKeepsHeightsButMovesProgressBar)
{
    MainLayout layout;
    layout.Resize(W, H);
    layout.Resize(W, 2000); // the viewer would need a negative height
    // 2000 - 300 - 3555 = -1855, so the viewer keeps its height, while the tree still gets 2000 -
    // 300 - 765 = 935.
    EXPECT_EQ(height(layout, "CodeView"), H - 300 - 3555);
    EXPECT_EQ(height(layout, "tv1"), 2000 - 300 - 765);
    EXPECT_EQ(top(layout, "PrcBar"), 2000 - 235);
}

TEST(MainLayout, FourthColumnTakesTheRest)
{
    MainLayout layout;
    layout.Resize(W, H);
    layout.listColumns = {500, 3000, 800, 123};
    layout.Resize(8000, H);
    // 5360 - 4300 - 80 = 980, replacing the 123 set above. At 6000 the rest would be -1020, so the
    // 980 stays.
    EXPECT_EQ(layout.listColumns[3], (8000 - 2640) - 4300 - 80);
    // Too narrow for the rest: the column keeps its width.
    layout.Resize(6000, H);
    EXPECT_EQ(layout.listColumns[3], (8000 - 2640) - 4300 - 80);
}

TEST(MainLayout, FoldThenEnlargeThenUnfold)
{
    MainLayout layout;
    layout.Resize(W, H);
    layout.ImgUpdownMouseDown(2, W, H); // only the left button folds
    EXPECT_FALSE(layout.mListFolded);

    layout.ImgUpdownMouseDown(1, W, H);
    EXPECT_TRUE(layout.mListFolded);
    EXPECT_FALSE(visible(layout, "LstV"));
    EXPECT_EQ(top(layout, "pBar2"), top(layout, "pBar4"));
    EXPECT_EQ(left(layout, "pBar2"), left(layout, "pBar4"));
    EXPECT_EQ(width(layout, "pBar2"), width(layout, "pBar4"));
    // 1545 is where the list starts when it is open; the folded viewer takes over its place.
    EXPECT_EQ(top(layout, "CodeView"), 1545);
    EXPECT_EQ(layout.label2Caption, s("文章浏览"));
    EXPECT_EQ(layout.updownToolTip, s("Show"));
    EXPECT_EQ(layout.updownPicture, 1);

    layout.Resize(15000, 9000);
    EXPECT_EQ(top(layout, "CodeView"), 1545);
    // While folded, the height counts from the folded top: 9000 - 300 - 1545 = 7155.
    EXPECT_EQ(height(layout, "CodeView"), 9000 - 300 - 1545);
    EXPECT_EQ(width(layout, "CodeView"), 15000 - 2640);

    // Unfolding is given the present size, so the viewer's height becomes 9000 - 300 - 3555 = 5145
    // and not the one it had before folding.
    layout.ImgUpdownMouseDown(1, 15000, 9000);
    EXPECT_FALSE(layout.mListFolded);
    EXPECT_TRUE(visible(layout, "LstV"));
    EXPECT_EQ(top(layout, "LstV"), 1545);
    EXPECT_EQ(top(layout, "pBar2"), 3225);
    EXPECT_EQ(top(layout, "CodeView"), 3555);
    EXPECT_EQ(height(layout, "CodeView"), 9000 - 300 - 3555);
    // Not the caption the layout starts with: that one is replaced at the first fold and does not
    // come back.
    EXPECT_EQ(layout.label2Caption, s("文章列表"));
    EXPECT_EQ(layout.updownToolTip, s("Hide"));
    EXPECT_EQ(layout.updownPicture, 0);
}

TEST(MainLayout, HideAuthorPaneThenFoldThenShowAgain)
{
    MainLayout layout;
    layout.Resize(W, H);
    layout.mnuShowClick(W, H);
    EXPECT_FALSE(layout.mnuShowChecked);
    for (const char* pane : {"pBar3", "tBar3", "tv1"})
        EXPECT_FALSE(visible(layout, pane)) << pane;
    const char* column[] = {"pBar1", "pBar2", "pBar4", "CodeView", "LstV"};
    for (const char* bar : column) {
        SCOPED_TRACE(bar);
        EXPECT_EQ(left(layout, bar), 0);
        EXPECT_EQ(width(layout, bar), W);
    }

    layout.ImgUpdownMouseDown(1, W, H);
    // Folds and unfolds with the pane hidden; neither step may push the column back to 2640.
    layout.ImgUpdownMouseDown(1, W, H);
    for (const char* bar : column)
        EXPECT_EQ(left(layout, bar), 0) << bar;

    layout.mnuShowClick(W, H);
    EXPECT_TRUE(layout.mnuShowChecked);
    for (const char* bar : column) {
        SCOPED_TRACE(bar);
        EXPECT_EQ(left(layout, bar), 2640);
        // The width shrinks again by the pane's 2640 twips, from 12555 to 9915.
        EXPECT_EQ(width(layout, bar), W - 2640);
    }
    // The category toolbar, hidden at start, now shows over the tree's top.
    EXPECT_TRUE(visible(layout, "tBar3"));
    EXPECT_EQ(top(layout, "tBar3"), top(layout, "tv1"));
    // The address row keeps its place in both states.
    EXPECT_EQ(left(layout, "txtFind"), 3000);
    EXPECT_EQ(left(layout, "tBar2"), 2640);
}

TEST(MainLayout, MinimiseStep)
{
    // Inputs are the stored option, whether the window is minimised and whether a notification
    // area exists; record and hide are the expected answers.
    struct Case
    {
        const char* name;
        const char* minsize;
        bool minimised;
        bool tray;
        bool record;
        bool hide;
    };
    // Only the number 1 turns the option on: spaces around it are ignored, and "yes" counts as
    // off. When on, a normal window has its state recorded, and a minimised one is hidden only if
    // there is a notification area to bring it back from.
    const Case cases[] = {
        {"on, normal window records state", "1", false, true, true, false},
        {"on, minimised goes to tray", "1", true, true, false, true},
        {"on, no notification area: task bar", "1", true, false, false, false},
        {"off", "0", true, true, false, false},
        {"off, normal", "0", false, true, false, false},
        {"not a number", "yes", true, true, false, false},
        {"spaces around", " 1 ", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto action = MainLayout::minimiseStep(s(c.minsize), c.minimised, c.tray);
        EXPECT_EQ(action.recordState, c.record);
        EXPECT_EQ(action.hideToTray, c.hide);
    }
}

TEST(Twips, ConvertAtLogicalDpi)
{
    // There are 1440 twips to the inch, so 15 to a pixel at the default 96 dpi: 330 / 15 = 22. At
    // 192 dpi a pixel is 7.5 twips and the same 330 give 44.
    EXPECT_EQ(Twips::toPixels(330), 22);
    EXPECT_EQ(Twips::toPixels(12555), 837);
    EXPECT_EQ(Twips::toPixels(7800), 520);
    EXPECT_EQ(Twips::toPixels(330, 192), 44);
    EXPECT_EQ(Twips::toPixels(15, 144), 2); // 1.5 px rounds up
    EXPECT_EQ(Twips::fromPixels(22), 330);
    // The way back has to use the same dpi: 44 x 7.5 = 330.
    EXPECT_EQ(Twips::fromPixels(44, 192), 330);
}
