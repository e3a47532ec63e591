/*
 * Holds the place of each main-window control as a box in twips, seeded from a constant design
 * table, and refits those boxes to a given inner size. Resize is the central pass: its later steps
 * read boxes that earlier ones have just written, so their order matters. The fold arrow and the
 * author-pane toggle first change visibility, tops and lefts in the same boxes, then run Resize to
 * derive the sizes that depend on them. A negative size raises a Fault before anything is written,
 * so the box keeps its last value.
 */
#include "app/MainLayout.h"

#include "store/Fault.h"
#include "app/StepRunner.h"

#include <cmath>

namespace Twips {
int toPixels(int twips, qreal logicalDpi)
{
    // Rounds to the nearest pixel, halves away from zero: 12555 twips at 96 dpi give 837, while 5
    // twips give 0.
    return int(std::lround(twips * logicalDpi / 1440.0));
}

int fromPixels(int pixels, qreal logicalDpi)
{
    return int(std::lround(pixels * 1440.0 / logicalDpi));
}
} // namespace Twips

namespace {
const QString kWindow;

// One line of the design table. Its field order differs from ControlBox, which has the container
// last, so the constructor copies field by field.
struct Row
{
    const char* name;
    const char* container;
    int left, top, width, height;
    bool visible;
    // Rows with this set carry 0 for width and height.
    bool autoSize;
};

// The window's controls at their design places, front to back.
constexpr Row kDesign[] = {
    {"txtFind", "", 3000, 765, 5415, 330, true, false},
    {"tBar2", "", 2640, 765, 420, 330, true, false},
    {"cmdFind", "", 8400, 750, 1095, 360, true, false},
    {"PrcBar", "", 30, 7560, 5400, 225, true, false},
    {"CodeView", "", 2640, 3555, 3375, 1815, true, false},
    {"pBar4", "", 2640, 1215, 6135, 330, true, false},
    {"imgInfo", "pBar4", 45, 45, 240, 240, true, false},
    {"ImgUpdown", "pBar4", 5835, 60, 210, 180, true, false},
    {"Label2", "pBar4", 315, 60, 0, 0, true, true},
    {"pBar1", "", 2640, 420, 2595, 330, true, false},
    {"ImgCodes", "pBar1", 45, 45, 225, 225, true, false},
    {"lblCodes", "pBar1", 345, 60, 0, 0, true, true},
    {"tBar3", "", 0, 765, 2595, 330, false, false},
    {"pBar3", "", 0, 420, 2595, 330, true, false},
    {"lblCat", "pBar3", 90, 60, 0, 0, true, true},
    {"tv1", "", 0, 765, 2595, 1110, true, false},
    {"tBar1", "", 0, 0, 12555, 360, true, false},
    {"sBar1", "", 0, 7500, 12555, 300, true, false},
    {"pBar2", "", 2640, 3225, 9735, 330, true, false},
    {"Combo1", "pBar2", 4440, 5, 2295, 300, true, false},
    {"Ob(1)", "pBar2", 3000, 60, 1335, 250, true, false},
    {"Ob(0)", "pBar2", 1680, 60, 1335, 250, true, false},
    {"Label1", "pBar2", 6840, 60, 1815, 195, true, false},
    {"imgCode", "pBar2", 45, 45, 240, 240, true, false},
    {"lblTitle2", "pBar2", 315, 60, 0, 0, true, true},
    {"LstV", "", 2640, 1545, 6315, 1650, true, false},
    {"WebBrowser1", "", 120, 0, 30, 30, true, false},
    {"ImgTitle", "", 795, 2190, 330, 330, false, false},
    {"Img1(1)", "", 165, 2295, 195, 195, false, false},
    {"Img1(0)", "", 165, 2295, 195, 195, false, false},
    // The two-line separator under the toolbar: from x 0 to x 450, one pixel high.
    {"ln3d(1)", "", 0, 375, 450, 15, true, false},
    {"ln3d(0)", "", 0, 360, 450, 15, true, false},
};

Fault invalidValue()
{
    return Fault(FaultCode::InvalidArgument, QStringLiteral("Invalid property value"));
}
} // namespace

const QStringList& MainLayout::controlNames()
{
    // Built once, on the first call. The names come from the table because the hash of boxes keeps
    // no order, and the stacking depends on it.
    static const QStringList names = [] {
        QStringList list;
        for (const Row& row : kDesign)
            list.append(QString::fromLatin1(row.name));
        return list;
    }();
    return names;
}

MainLayout::MainLayout()
{
    for (const Row& row : kDesign) {
        mBoxes.insert(QString::fromLatin1(row.name),
                      ControlBox{row.left, row.top, row.width, row.height, row.visible,
                                 row.autoSize, QString::fromLatin1(row.container)});
    }
    // Read from the boxes before any pass can move them; unfolding and showing the author pane
    // return to these values.
    mViewBarTop = mBoxes.value(QStringLiteral("pBar2")).top;
    mViewTop = mBoxes.value(QStringLiteral("CodeView")).top;
    mRightPaneLeft = mBoxes.value(QStringLiteral("pBar1")).left;
}

const ControlBox& MainLayout::box(const QString& name) const
{
    const auto it = mBoxes.constFind(name);
    if (it == mBoxes.constEnd())
        throw Fault(FaultCode::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return *it;
}

// Looks up with find rather than operator[], so a mistyped name faults instead of quietly adding
// an empty box.
ControlBox& MainLayout::edit(const QString& name)
{
    const auto it = mBoxes.find(name);
    if (it == mBoxes.end())
        throw Fault(FaultCode::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return *it;
}

void MainLayout::setWidth(const QString& name, int width)
{
    // Checked before the box is touched, so a refused width leaves the old one in place. Zero is
    // accepted.
    if (width < 0)
        throw invalidValue();
    edit(name).width = width;
}

void MainLayout::setHeight(const QString& name, int height)
{
    if (height < 0)
        throw invalidValue();
    edit(name).height = height;
}

// The fold arrow stays at the right end of the thread-list title bar.
void MainLayout::placeFoldArrow()
{
    ControlBox& arrow = edit(QStringLiteral("ImgUpdown"));
    // 60 twips stay free at the right: a bar 9915 wide puts the 210 wide arrow at 9645.
    arrow.left = box(QStringLiteral("pBar4")).width - arrow.width - 60;
}

MainLayout::MinimiseAction MainLayout::minimiseStep(const QString& minsize, bool minimised,
                                                    bool trayAvailable)
{
    MinimiseAction action;
    bool ok = false;
    // The text is compared as a number, so " 1 " and "1.0" count as 1; empty or non-numeric text
    // asks for nothing.
    if (minsize.trimmed().toDouble(&ok) != 1.0 || !ok)
        return action;
    if (!minimised)
        action.recordState = true;
    else
        action.hideToTray = trayAvailable;
    return action;
}

QStringList MainLayout::Resize(int sw, int sh)
{
    mWidth = sw;
    mHeight = sh;
    const QString cmdFind = QStringLiteral("cmdFind");
    const QString pBar1 = QStringLiteral("pBar1");
    const QString pBar2 = QStringLiteral("pBar2");
    const QString pBar4 = QStringLiteral("pBar4");
    const QString lstV = QStringLiteral("LstV");
    const QString codeView = QStringLiteral("CodeView");
    const QString sBar1 = QStringLiteral("sBar1");

    // Docked bars follow the window by themselves.
    edit(QStringLiteral("tBar1")).width = qMax(sw, 0);
    // The docked bars are set outside the steps: the width is clamped at 0 and a top may be
    // negative, so neither line raises the size fault.
    edit(sBar1).top = sh - box(sBar1).height;

    StepRunner run(StepRunner::continueAlways);
    run.step([&] { edit(cmdFind).left = sw - box(cmdFind).width - 30; });
    run.step([&] {
        const ControlBox& find = box(QStringLiteral("txtFind"));
        setWidth(QStringLiteral("txtFind"), sw - box(cmdFind).width - find.left);
    });
    // The right-hand column's width comes from its left edge: 12555 - 2640 = 9915. The viewer's
    // bar and the list's bar copy it next, so this step must precede theirs.
    run.step([&] { setWidth(pBar1, sw - box(pBar1).left); });
    run.step([&] { setWidth(pBar2, box(pBar1).width); });
    run.step([&] {
        const int before = box(pBar4).width;
        setWidth(pBar4, box(pBar1).width);
        // The arrow moves only when the bar's width really changed; until then it keeps its design
        // place.
        if (box(pBar4).width != before)
            placeFoldArrow();
    });
    run.step([&] { setWidth(lstV, sw - box(lstV).left); });
    // Needs the list width set just above. The fourth column gets what the first three and 80
    // twips leave over; if that is negative, it keeps its former width.
    run.step([&] {
        const int rest = box(lstV).width - listColumns[0] - listColumns[1] - listColumns[2] - 80;
        if (rest < 0)
            throw invalidValue();
        listColumns[3] = rest;
    });
    run.step([&] {
        setWidth(QStringLiteral("ln3d(0)"), sw);
        setWidth(QStringLiteral("ln3d(1)"), sw);
    });
    run.step([&] {
        setHeight(QStringLiteral("tv1"), sh - box(sBar1).height - box(QStringLiteral("tv1")).top);
    });
    run.step([&] { setWidth(codeView, box(pBar2).width); });
    // The viewer fills the room from its top down to the status bar: 7800 - 300 - 3555 = 3945, or
    // 5955 when folding has raised its top to 1545.
    run.step([&] { setHeight(codeView, sh - box(sBar1).height - box(codeView).top); });
    run.step([&] {
        ControlBox& bar = edit(QStringLiteral("PrcBar"));
        bar.top = sh - bar.height - 10;
    });
    run.step([&] { setWidth(sBar1, sw); });
    // The viewer's bar keeps its flat grey, the grey of its option buttons.
    return {pBar1, QStringLiteral("pBar3"), pBar4};
}

void MainLayout::ImgUpdownMouseDown(int button, int sw, int sh)
{
    if (button != 1)
        return;
    // The three references stay valid to the end, since nothing here inserts into the hash.
    ControlBox& list = edit(QStringLiteral("LstV"));
    ControlBox& viewBar = edit(QStringLiteral("pBar2"));
    ControlBox& view = edit(QStringLiteral("CodeView"));
    if (!mListFolded) {
        list.visible = false;
        // The viewer's bar goes to the same top as the list's bar, which is earlier in the
        // stacking order and so covers it.
        viewBar.top = box(QStringLiteral("pBar4")).top;
        view.top = list.top;
        label2Caption = QStringLiteral("文章浏览");
        updownPicture = 1;
        updownToolTip = QStringLiteral("Show");
    } else {
        list.visible = true;
        viewBar.top = mViewBarTop;
        view.top = mViewTop;
        label2Caption = QStringLiteral("文章列表");
        updownPicture = 0;
        updownToolTip = QStringLiteral("Hide");
    }
    mListFolded = !mListFolded;
    // The tops alone have changed so far; the pass recomputes the viewer's height from its new
    // top.
    Resize(sw, sh);
}

void MainLayout::mnuShowClick(int sw, int sh)
{
    mnuShowChecked = !mnuShowChecked;
    for (const char* pane : {"pBar3", "tBar3", "tv1"})
        edit(QString::fromLatin1(pane)).visible = mnuShowChecked;
    // With the author pane hidden the column starts at 0, and the pass then widens it from 9915 to
    // 12555 at the design width. The lefts must therefore be set before Resize.
    const int left = mnuShowChecked ? mRightPaneLeft : 0;
    for (const char* column : {"pBar1", "pBar2", "pBar4", "CodeView", "LstV"})
        edit(QString::fromLatin1(column)).left = left;
    Resize(sw, sh);
}
