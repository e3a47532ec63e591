#pragma once

#include "app/MainLayout.h"

#include <QObject>

class LayoutApplier;
class TrayBehaviour;
class QWidget;

// Runs the main window's arrangement on real widgets: the layout pass on
// every resize of the client area (after the minimise-to-tray step), the fold
// arrow on a left press, and the author-pane toggle.
class LayoutController : public QObject
{
    Q_OBJECT
public:
    // client: the widget whose inner size is the window's (all controls'
    // container). tray may be null.
    LayoutController(QWidget& client, LayoutApplier& applier, TrayBehaviour* tray = nullptr);

    MainLayout& layout() { return mLayout; }
    const MainLayout& layout() const { return mLayout; }

    // The layout pass for the client's current size.
    void Resize();
    // The fold arrow pressed with a button (1 left).
    void ImgUpdownMouseDown(int button);
    // The author-pane toggle; returns the new checked state of "&Show".
    bool mnuShowClick();

signals:
    // The author pane was hidden or shown: the thread list's columns want
    // fitting to their content again.
    void autoSizeColumns();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchFoldArrow();

    QWidget& mClient;
    LayoutApplier& mApplier;
    TrayBehaviour* mTray;
    MainLayout mLayout;
    QWidget* mFoldArrow = nullptr;
};
