#pragma once

#include <QObject>
#include <QString>

class QMenu;
class QWidget;
class Settings;
class TrayIcon;

// Minimising the main window to the notification area and bringing it back.
// The window calls minimiseStep() first in every layout pass and whenever its
// window state changes; the icon's events restore the window (left press)
// and open the tray menu (right release).
class TrayBehaviour : public QObject
{
    Q_OBJECT
public:
    // trayAvailable: whether the desktop has a notification area; without
    // one the window always minimises to the task bar.
    TrayBehaviour(QWidget& window, TrayIcon& icon, Settings& settings, QMenu* trayMenu,
                  bool trayAvailable);

    struct MinimiseAction
    {
        bool recordState = false; // remember normal or maximised
        bool hideToTray = false;
    };
    // What the minimise step does for the "Minsize" setting and the window's
    // state.
    static MinimiseAction minimiseAction(const QString& minsize, bool minimised,
                                         bool trayAvailable);

    // With "Minsize" 1: records the state of a window that is not minimised,
    // hides a minimised one and shows the icon.
    void minimiseStep();
    // Takes the icon away and shows the window as it was before it went to
    // the tray, in front.
    void restoreFromTray();
    // Pops up the tray menu at the pointer.
    void openTrayMenu();
    // Puts the window in front wherever it is: back from the tray, out of the
    // task bar, or from behind other windows. A window not shown yet (still
    // starting) stays hidden.
    void bringToFront();

    // 0 normal, 2 maximised: the state recorded before the last minimise.
    qint16 mLastWindowState = 0;

private:
    QWidget& mWindow;
    TrayIcon& mIcon;
    Settings& mSettings;
    QMenu* mTrayMenu;
    bool mTrayAvailable;
};
