#include "app/TrayBehaviour.h"

#include "app/Settings.h"

#include <QMenu>
#include <QWidget>

TrayBehaviour::TrayBehaviour(QWidget& window, QSystemTrayIcon& icon, Settings& settings,
                             QMenu* trayMenu, bool trayAvailable)
    : QObject(&window), mWindow(window), mIcon(icon), mSettings(settings),
      mTrayAvailable(trayAvailable)
{
    // The desktop opens the menu itself, where and when its users expect it.
    mIcon.setContextMenu(trayMenu);
    connect(&mIcon, &QSystemTrayIcon::activated, this, &TrayBehaviour::iconActivated);
}

TrayBehaviour::MinimiseAction TrayBehaviour::minimiseAction(const QString& minsize, bool minimised,
                                                            bool trayAvailable)
{
    // Only the setting 1 (as a number, blanks allowed) minimises to the tray.
    MinimiseAction action;
    bool number = false;
    if (minsize.trimmed().toDouble(&number) != 1.0 || !number)
        return action;
    if (!minimised)
        action.recordState = true;
    else
        action.hideToTray = trayAvailable;
    return action;
}

void TrayBehaviour::minimiseStep()
{
    const MinimiseAction action =
        minimiseAction(mSettings.minsize(), mWindow.isMinimized(), mTrayAvailable);
    if (action.recordState)
        mStateBeforeMinimise = mWindow.windowState() & Qt::WindowMaximized;
    if (action.hideToTray) {
        mWindow.hide();
        mIcon.show();
    }
}

void TrayBehaviour::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A click restores the window. A double click begins with a click on
    // some desktops and not on others: it restores as well, and a window
    // already back (the icon gone) stays as it is. The context menu is the
    // desktop's.
    const bool click = reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick;
    if (click && mIcon.isVisible())
        restoreFromTray();
}

void TrayBehaviour::restoreFromTray()
{
    mIcon.hide();
    mWindow.setWindowState(mStateBeforeMinimise);
    mWindow.show();
    mWindow.raise();
    mWindow.activateWindow();
}

void TrayBehaviour::bringToFront()
{
    if (mIcon.isVisible() || mWindow.isMinimized()) {
        restoreFromTray();
        return;
    }
    if (!mWindow.isVisible())
        return;
    mWindow.raise();
    mWindow.activateWindow();
}
