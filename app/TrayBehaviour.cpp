#include "app/TrayBehaviour.h"

#include "app/Settings.h"
#include "widgets/TrayIcon.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>

TrayBehaviour::TrayBehaviour(QWidget& window, TrayIcon& icon, Settings& settings, QMenu* trayMenu,
                             bool trayAvailable)
    : QObject(&window), mWindow(window), mIcon(icon), mSettings(settings), mTrayMenu(trayMenu),
      mTrayAvailable(trayAvailable)
{
    connect(&mIcon, &TrayIcon::MouseDown, this, [this](qint16& button) {
        if (button == 1)
            restoreFromTray();
    });
    connect(&mIcon, &TrayIcon::MouseUp, this, [this](qint16& button) {
        if (button == 2)
            openTrayMenu();
    });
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
        mLastWindowState = mWindow.isMaximized() ? 2 : 0;
    if (action.hideToTray) {
        mWindow.hide();
        mIcon.setVisible(true);
    }
}

void TrayBehaviour::restoreFromTray()
{
    mIcon.setVisible(false);
    mWindow.setWindowState(mLastWindowState == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    mWindow.show();
    mWindow.raise();
    mWindow.activateWindow();
}

void TrayBehaviour::openTrayMenu()
{
    if (mTrayMenu)
        mTrayMenu->popup(QCursor::pos());
}

void TrayBehaviour::bringToFront()
{
    if (mIcon.Visible() || mWindow.isMinimized()) {
        restoreFromTray();
        return;
    }
    if (!mWindow.isVisible())
        return;
    mWindow.raise();
    mWindow.activateWindow();
}
