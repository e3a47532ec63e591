#pragma once

#include "app/QtPrompts.h"

#include <QHash>
#include <QMainWindow>

#include <functional>

#include <memory>

class AddressPane;
class AuthorTreePane;
class CategoryCommands;
class LibraryCommands;
class ThreadCommands;
class CodeView;
class FilterBar;
class DownloadRun;
class InstanceLock;
class QLabel;
class ReaderController;
class Settings;
class Shell;
class StatusPane;
class ThreadListPane;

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
    // Closes the library and ends the program.
    void Exit();

    Shell& shell() { return *mShell; }
    // Runs the command of that name (a menu item's or a toolbar key's);
    // false when no command has that name.
    bool runCommand(const QString& name);
    ReaderController& reader() { return *mReader; }
    CodeView& viewer() { return *mViewer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* buildPanes();
    void wireReader();
    void buildCommandTable();

    Settings& mSettings;
    InstanceLock& mLock;
    QtPrompts mQtPrompts;
    Prompts& mPrompts;
    StatusPane* mStatus;
    CodeView* mViewer;
    std::unique_ptr<Shell> mShell;
    ReaderController* mReader = nullptr;
    AuthorTreePane* mTree = nullptr;
    ThreadListPane* mList = nullptr;
    FilterBar* mFilters = nullptr;
    QLabel* mCodes = nullptr;
    std::unique_ptr<LibraryCommands> mLibraryCommands;
    std::unique_ptr<ThreadCommands> mThreadCommands;
    std::unique_ptr<CategoryCommands> mCategoryCommands;
    QHash<QString, std::function<void()>> mCommands;
    AddressPane* mAddress = nullptr;
    DownloadRun* mDownload = nullptr;
};
