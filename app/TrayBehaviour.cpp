#include "app/TrayBehaviour.h"

#include "app/Settings.h"
#include "widgets/Tray.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>

TrayBehaviour::TrayBehaviour(QWidget& window, Tray& tray, Settings& settings, QMenu* trayMenu,
                             bool trayAvailable)
    : QObject(&window), mWindow(window), mTray(tray), mSettings(settings), mTrayMenu(trayMenu),
      mTrayAvailable(trayAvailable)
{
    connect(&mTray, &Tray::MouseDown, this, [this](qint16& button) { Tray1MouseDown(button); });
    connect(&mTray, &Tray::MouseUp, this, [this](qint16& button) { Tray1MouseUp(button); });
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
        mTray.setVisible(true);
    }
}

void TrayBehaviour::Tray1MouseDown(qint16 button)
{
    if (button != 1)
        return;
    mTray.setVisible(false);
    mWindow.setWindowState(mLastWindowState == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    mWindow.show();
    mWindow.raise();
    mWindow.activateWindow();
}

void TrayBehaviour::Tray1MouseUp(qint16 button)
{
    if (button != 2 || !mTrayMenu)
        return;
    mTrayMenu->popup(QCursor::pos());
}
