#include "app/TrayBehaviour.h"

#include "app/MainLayout.h"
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

void TrayBehaviour::minimiseStep()
{
    const bool minimised = mWindow.isMinimized();
    const auto action = MainLayout::minimiseStep(mSettings.minsize(), minimised, mTrayAvailable);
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
