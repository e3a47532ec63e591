#pragma once

#include <QObject>

class QAction;

// Every command of the main window as one action, shared by the menus, the
// toolbars, the tray menu and the keys. The window connects each action once
// and sets every enabled state in one place.
class WindowActions : public QObject
{
    Q_OBJECT
public:
    explicit WindowActions(QObject* parent = nullptr);

    // The library file.
    QAction* newLibraryAction;
    QAction* openLibraryAction;
    QAction* importOldLibraryAction; // a library of the old program, into the open one
    QAction* compactAction;
    QAction* backupAction;
    QAction* exportAction; // the view on screen, as a book or a text
    QAction* importSavedPagesAction; // pages saved with a browser
    QAction* archiveDownloadAction;  // the address in the box, from the Web Archive
    QAction* propertiesAction;
    QAction* exitAction;
    // The categories of the author tree and the author pane.
    QAction* newCategoryAction;
    QAction* renameCategoryAction;
    QAction* deleteCategoryAction;
    QAction* showAuthorPaneAction; // checked while the author pane shows (F9)
    // The selected thread.
    QAction* showThreadAction;
    QAction* deleteThreadAction;
    QAction* copyAddressAction;   // the thread's address to the clipboard
    QAction* openInBrowserAction; // the thread's address in the desktop's browser
    // The search of every stored post (Ctrl+F).
    QAction* searchAction;
    // Every stored thread; reads "停止全部更新" while a run is under way.
    QAction* updateAllAction;
    // The viewer and the address box.
    QAction* zoomInAction;   // Ctrl+plus
    QAction* zoomOutAction;  // Ctrl+minus
    QAction* zoomResetAction; // Ctrl+0
    QAction* goToAddressAction; // Ctrl+L: the address box, its text selected
    QAction* helpAction;     // F1: the help page in the viewer
    // The program.
    QAction* optionsAction;
    QAction* aboutAction;
    QAction* restoreAction; // brings the window back from the tray
};
