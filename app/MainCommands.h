#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

class CommandStates;
class LibraryFilePrompt;
class LibrarySession;
class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// The window's commands as data: the three toolbars and the menus.
namespace CommandTable {
struct ToolButton
{
    QString key; // "" for a separator
    QString toolTip;
    int image = 0; // one-based number in the window's image list
};

struct MenuItem
{
    QString name;    // "mnuNew"
    QString caption; // "-" for a separator
    QKeySequence shortcut;
    bool top = false;     // a menu of the menu bar
    bool hidden = false;  // a menu that never shows on the menu bar
    bool checked = false; // a check mark at start
};

const QList<ToolButton>& tBar1();
const QList<ToolButton>& tBar2();
const QList<ToolButton>& tBar3();
// Menu-bar order; the items of a menu follow their top item.
const QList<MenuItem>& menus();
} // namespace CommandTable

// Builds the toolbars and menus from the table and dispatches every button
// and menu item to the signal named after its command, so the window connects
// each command once. Enabled states follow the command states.
class MainCommands : public QObject
{
    Q_OBJECT
public:
    MainCommands(CommandStates& states, LibrarySession& session, LibraryFilePrompt& files,
                 QWidget* window);

    // Menu items by name ("mnuShow"); toolbar buttons by "tBarN.KEY".
    QAction* action(const QString& name) const { return mActions.value(name); }
    // Menus by the name of their top item ("mnuFile", "mnuCat", "mnuTray" …).
    QMenu* menu(const QString& name) const { return mMenus.value(name); }
    QToolBar* tBar1() const { return mToolBars[0]; }
    QToolBar* tBar2() const { return mToolBars[1]; }
    QToolBar* tBar3() const { return mToolBars[2]; }

    // Puts "&File", "&Tools" and "About" on the menu bar; the hidden menus
    // are kept off it. The menus' shortcuts are made to act in the window
    // even while their menu is hidden.
    void fillMenuBar(QMenuBar* bar);

    // Dispatch of the three toolbars by key; other keys do nothing.
    void tBar1ButtonClick(const QString& key);
    void tBar2ButtonClick(const QString& key);
    void tBar3ButtonClick(const QString& key);
    // Asks where to put the backup; raises M_BACKUP unless cancelled.
    void backupPrompt();

signals:
    void mnuNew();
    void mnuOpen();
    void mnuCompact();
    void M_BACKUP(const QString& path);
    void mnuProps();
    void mnuExit();
    void mnuNewCat();
    void mnuEditCat();
    void mnuDelCat();
    void mnuShow();
    void mnuEditCode();
    void MnuDeleteCode();
    void mnuOptions();
    void mnuAbout();
    void mnuRestore();

private:
    QToolBar* makeToolBar(const QString& name, const QList<CommandTable::ToolButton>& buttons,
                          void (MainCommands::*dispatch)(const QString&));
    void buildMenus();
    void runMenuItem(const QString& name);
    void mirror(const QString& name, bool enabled);

    CommandStates& mStates;
    LibrarySession& mSession;
    LibraryFilePrompt& mFiles;
    QWidget* mWindow;
    QHash<QString, QAction*> mActions;
    QHash<QString, QMenu*> mMenus;
    QToolBar* mToolBars[3] = {};
};
