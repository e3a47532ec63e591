/*
 * Turns window events into layout passes. An event filter on the client, its window and the fold
 * arrow leads to Resize, which measures in twips, lets the layout compute and has the applier
 * place the widgets. The arrow and the toggle first change the layout's state, then run the same
 * pass to show it.
 */
#include "app/LayoutController.h"

#include "app/LayoutApplier.h"
#include "app/TitleBar.h"
#include "app/TrayBehaviour.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

LayoutController::LayoutController(QWidget& client, LayoutApplier& applier, TrayBehaviour* tray)
    : QObject(&client), mClient(client), mApplier(applier), mTray(tray)
{
    mClient.installEventFilter(this);
    // Minimising changes no size; the window's state changes do run the pass.
    if (mClient.window() != &mClient)
        mClient.window()->installEventFilter(this);
    watchFoldArrow();
}

// The arrow may be registered after construction or replaced, so each pass looks it up again and
// moves the filter over.
void LayoutController::watchFoldArrow()
{
    QWidget* arrow = mApplier.widget(QStringLiteral("ImgUpdown"));
    if (arrow == mFoldArrow)
        return;
    if (mFoldArrow)
        mFoldArrow->removeEventFilter(this);
    mFoldArrow = arrow;
    if (mFoldArrow)
        mFoldArrow->installEventFilter(this);
}

void LayoutController::Resize()
{
    watchFoldArrow();
    if (mTray)
        mTray->minimiseStep();
    // The layout needs the current column widths before it computes the fourth.
    mApplier.readColumns(mLayout);
    const QStringList bars =
        mLayout.Resize(mApplier.scaleWidth(mClient), mApplier.scaleHeight(mClient));
    // Bars are marked painted before apply asks them to repaint.
    for (const QString& name : bars)
        if (auto* bar = qobject_cast<TitleBar*>(mApplier.widget(name)))
            bar->setPainted(true);
    mApplier.apply(mLayout, bars);
}

void LayoutController::ImgUpdownMouseDown(int button)
{
    if (button != 1)
        return;
    mLayout.ImgUpdownMouseDown(button, mApplier.scaleWidth(mClient), mApplier.scaleHeight(mClient));
    Resize();
}

bool LayoutController::mnuShowClick()
{
    mApplier.readColumns(mLayout);
    mLayout.mnuShowClick(mApplier.scaleWidth(mClient), mApplier.scaleHeight(mClient));
    Resize();
    // Sent after the pass, so that listeners fit columns to the list's new size.
    emit autoSizeColumns();
    return mLayout.mnuShowChecked;
}

bool LayoutController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &mClient && event->type() == QEvent::Resize) {
        Resize();
    } else if (watched == mClient.window() && event->type() == QEvent::WindowStateChange) {
        Resize();
    } else if (watched == mFoldArrow && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            ImgUpdownMouseDown(1);
            // The press is consumed here; resizes and state changes still reach their widgets.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
