#pragma once

#include "app/CommandStates.h"
#include "app/LayoutApplier.h"
#include "app/LibraryFilePrompt.h"
#include "app/LibrarySession.h"
#include "app/QtPrompts.h"
#include "app/AuthorTreeModel.h"
#include "app/ThreadListModel.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class AddressPane;
class AuthorTreePane;
class CategoryMenu;
class ClientArea;
class DownloadDisplay;
class FilterBar;
class InstanceLock;
class LayoutController;
class LibraryMenu;
class MainCommands;
class PostViewer;
class ReaderController;
class Settings;
class StatusPane;
class ThreadMenu;
class ThreadListPane;
class Tray;
class TrayBehaviour;

// The main window: builds the panes, runs the start-up and wires the panes'
// events to the program's logic.
class frmmain : public QMainWindow
{
    Q_OBJECT
public:
    // prompts: the dialogs to use; the window's own Qt dialogs when null.
    frmmain(Settings& settings, InstanceLock& lock, Prompts* prompts = nullptr,
            QWidget* parent = nullptr);
    ~frmmain() override;

    // The start-up sequence; false when the program must end without showing
    // the window.
    bool Load();
    // A library to open at Load for this run, leaving the saved default.
    void setLibraryForThisRun(const QString& path) { mLibraryForThisRun = path; }
    // Closes the library and ends the program.
    void Exit();

    LibrarySession& session() { return mSession; }
    CommandStates& states() { return mStates; }
    AuthorTreeModel& authorTree() { return mAuthorTree; }
    ThreadListModel& threadList() { return mThreadList; }
    // Runs the command of that name (a menu item's or a toolbar key's);
    // false when no command has that name.
    bool runCommand(const QString& name);
    ReaderController& reader() { return *mReader; }
    PostViewer& viewer() { return *mViewer; }
    MainCommands& commands() { return *mCommands; }
    LayoutController& layoutController() { return *mLayout; }
    AddressPane& address() { return *mAddress; }
    DownloadDisplay& download() { return *mDownload; }
    Tray& tray() { return *mTray; }
    // The control of the arrangement of that name ("LstV", "pBar1" …).
    QWidget* control(const QString& name) const { return mApplier.widget(name); }

    // The options and about dialogs, modal.
    void mnuOptionsClick();
    void mnuAboutClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildPanes();
    void wireReader();
    void wireCommands();
    void buildCommandTable();
    // Pictures, pointers and the tray's tip, once the library was tried.
    void preparePanes();
    // The viewer and the pages it is given follow the pictures setting.
    void applyWebPictures();

    Settings& mSettings;
    InstanceLock& mLock;
    QString mLibraryForThisRun;
    QtPrompts mQtPrompts;
    Prompts& mPrompts;
    LibraryFilePrompt mFiles{mPrompts};
    LibrarySession mSession{mPrompts};
    CommandStates mStates;
    AuthorTreeModel mAuthorTree;
    ThreadListModel mThreadList;
    LayoutApplier mApplier;
    ClientArea* mClient;
    StatusPane* mStatus;
    PostViewer* mViewer;
    ReaderController* mReader = nullptr;
    MainCommands* mCommands = nullptr;
    AuthorTreePane* mTree = nullptr;
    ThreadListPane* mList = nullptr;
    FilterBar* mFilters = nullptr;
    std::unique_ptr<LibraryMenu> mLibraryMenu;
    std::unique_ptr<ThreadMenu> mThreadMenu;
    std::unique_ptr<CategoryMenu> mCategoryMenu;
    QHash<QString, std::function<void()>> mCommandTable;
    AddressPane* mAddress = nullptr;
    DownloadDisplay* mDownload = nullptr;
    Tray* mTray = nullptr;
    TrayBehaviour* mTrayBehaviour = nullptr;
    LayoutController* mLayout = nullptr;
};
