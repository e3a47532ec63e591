#include "app/TrayBehaviour.h"

#include "app/MainLayout.h"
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

void TrayBehaviour::minimiseStep()
{
    const bool minimised = mWindow.isMinimized();
    const auto action = MainLayout::minimiseStep(mSettings.minsize(), minimised, mTrayAvailable);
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
