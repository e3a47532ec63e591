#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

// Conversion between the window's unit, the twip (1/1440 inch), and pixels:
// 15 twips a pixel at 96 dots per inch, scaled by the screen's logical dpi.
namespace Twips {
int toPixels(int twips, qreal logicalDpi = 96.0);
int fromPixels(int pixels, qreal logicalDpi = 96.0);
} // namespace Twips

// Place of one control of the main window, in twips, relative to its
// container (the window or one of the title bars).
struct ControlBox
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    bool autoSize = false; // a label sized to its text: only left and top count
    QString container;     // "" for the window itself, else the bar's name
};

// The arrangement of the main window as data: every control's place, the
// fold and author-pane toggles, and the layout pass that fits the arrangement
// to the window's inner size. Needs no window, so every rule can be checked
// on its own; the window copies the result onto its widgets.
class MainLayout
{
public:
    static constexpr int kDesignWidth = 12555;
    static constexpr int kDesignHeight = 7800;

    // The design arrangement.
    MainLayout();

    // Controls in stacking order: of two overlapping controls of one
    // container, the earlier lies in front.
    static const QStringList& controlNames();
    bool contains(const QString& name) const { return mBoxes.contains(name); }
    // Fault SubscriptOutOfRange for a name that is not a control.
    const ControlBox& box(const QString& name) const;

    // The layout pass for the inner size sw x sh (twips). Every step is tried
    // on its own: a step that would give a control a negative width or height
    // is skipped and the control keeps its place. Returns the title bars to
    // paint, in order.
    QStringList Resize(int sw, int sh);
    int lastWidth() const { return mWidth; }
    int lastHeight() const { return mHeight; }

    // The fold arrow pressed with the given button (1 left): folds the thread
    // list away or brings it back, then runs the pass for the given size.
    void ImgUpdownMouseDown(int button, int sw, int sh);
    // The author-pane toggle ("&Show", Ctrl+S), then the pass.
    void mnuShowClick(int sw, int sh);

    bool mListFolded = false;
    bool mnuShowChecked = true;
    // Design places read once at start: the top of the viewer's title bar and
    // of the viewer, and the left of the right-hand column.
    int mViewBarTop;
    int mViewTop;
    int mRightPaneLeft;

    // Thread-list title, the fold arrow's tip and picture (0 list shown, 1 folded).
    QString label2Caption = QStringLiteral("帖子列表");
    QString updownToolTip = QStringLiteral("Hide");
    int updownPicture = 0;

    // Column widths of the thread list in twips; the pass fits the fourth.
    std::array<int, 4> listColumns{{0, 0, 0, 0}};

    // What the window does with a minimise; see minimiseStep.
    struct MinimiseAction
    {
        bool recordState = false; // keep windowState as mLastWindowState
        bool hideToTray = false;  // hide the window and show the tray icon
    };
    // First step of the pass. minsize is the "Minsize" setting. Without a
    // notification area the window is never hidden: it would not come back.
    static MinimiseAction minimiseStep(const QString& minsize, bool minimised, bool trayAvailable);

private:
    ControlBox& edit(const QString& name);
    void setWidth(const QString& name, int width);
    void setHeight(const QString& name, int height);
    void placeFoldArrow();

    QHash<QString, ControlBox> mBoxes;
    int mWidth = kDesignWidth;
    int mHeight = kDesignHeight;
};
