#pragma once

#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

class QMenu;
class QWidget;
class Settings;

// Minimising the main window to the notification area and bringing it back.
// The window calls minimiseStep() whenever its window state changes; a click
// or a double click on the icon restores the window, and the icon's own
// context menu is the tray menu.
class TrayBehaviour : public QObject
{
    Q_OBJECT
public:
    // trayAvailable: whether the desktop has a notification area; without
    // one the window always minimises to the task bar.
    TrayBehaviour(QWidget& window, QSystemTrayIcon& icon, Settings& settings, QMenu* trayMenu,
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
    // Puts the window in front wherever it is: back from the tray, out of the
    // task bar, or from behind other windows. A window not shown yet (still
    // starting) stays hidden.
    void bringToFront();

private:
    void iconActivated(QSystemTrayIcon::ActivationReason reason);

    QWidget& mWindow;
    QSystemTrayIcon& mIcon;
    Settings& mSettings;
    bool mTrayAvailable;
    // Normal or maximised, as the window was before the last minimise.
    Qt::WindowStates mStateBeforeMinimise = Qt::WindowNoState;
};
