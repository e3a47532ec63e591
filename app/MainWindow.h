#pragma once

#include "app/AuthorTreeModel.h"
#include "app/LibraryFilePrompt.h"
#include "app/LibrarySession.h"
#include "app/QtPrompts.h"
#include "app/ThreadListModel.h"

#include <QList>
#include <QMainWindow>
#include <QUrl>

#include <memory>

class AddressBar;
class AuthorTreePane;
class AuthorTreeView;
class CategoryMenu;
class DownloadDisplay;
class SearchDialog;
class UpgradeProgressDialog;
class ExportDisplay;
class JetImportDisplay;
class PictureCollectorDisplay;
class UpdateAllDisplay;
class ElidedLabel;
class InstanceLock;
class LibraryMenu;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QToolBar;
class PostViewDisplay;
class ReaderMenus;
class ReaderSelection;
class Settings;
class StatusPane;
class ThreadListPane;
class ThreadListView;
class ThreadMenu;
class TrayBehaviour;
class ViewFilterBar;
class EmbeddedViewer;
class ViewerSlot;
class ViewerStatusPanel;
class WindowActions;

// The main window: the author pane on the left; on the right the selection
// summary, the address bar, the thread list and the post viewer under its
// filters, with splitters between them; the status bar below. It runs the
// start-up and carries out the commands of its actions.
class SavedPagesDisplay;
class QDragEnterEvent;
class QDropEvent;

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // prompts: the dialogs to use; the window's own Qt dialogs when null.
    MainWindow(Settings& settings, InstanceLock& lock, Prompts* prompts = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence; false when the program must end without showing
    // the window.
    bool start();
    // Has the window show the library's starters (and the first starter's
    // threads) just after its first paint rather than before it, so that it
    // is on screen at once however large the library; called before start().
    // They are shown before the viewer's engine loads, and libraryShown()
    // tells when. A window not painted shows them after a moment.
    void showLibraryAfterFirstPaint();
    // A library to open at start for this run, leaving the saved default.
    void setLibraryForThisRun(const QString& path) { mLibraryForThisRun = path; }
    // Keeps where the window was left, closes the library and ends the
    // program; while a download or an update runs, only when the user agrees.
    void exit();

    // The enabled state of every action and filter, from the open library,
    // the selection and the download under way.
    void updateActionState();

    // The options and about dialogs, modal.
    void showOptions();
    void showAbout();

    // What was dropped on the window: files and folders of this computer
    // are imported as saved pages; else the first address of a web page is
    // downloaded as the address box would. Returns whether one was taken.
    bool dropped(const QList<QUrl>& urls);

    // The design size of the window's client area at this screen's density.
    QSize designSize() const;

    LibrarySession& session() { return mSession; }
    AuthorTreeModel& authorTree() { return mAuthorTree; }
    ThreadListModel& threadList() { return mThreadList; }
    ReaderSelection& selection() { return *mSelection; }
    PostViewDisplay& viewDisplay() { return *mViewDisplay; }
    // The post viewer, made now if the window has not made it yet (it does
    // so just after its first paint); null when its plugin could not be
    // loaded (the viewer's place says so).
    EmbeddedViewer* viewer();
    ViewerSlot& viewerSlot() { return *mViewerSlot; }
    DownloadDisplay& download() { return *mDownload; }
    PictureCollectorDisplay& pictures() { return *mPictures; }
    WindowActions& actions() { return *mActions; }
    AddressBar& addressBar() { return *mAddressBar; }
    ViewFilterBar& filterBar() { return *mFilterBar; }
    AuthorTreePane& authorPane() { return *mAuthorPane; }
    ThreadListPane& threadPane() { return *mThreadPane; }
    StatusPane& statusPane() { return *mStatus; }
    ElidedLabel& summary() { return *mSummary; }
    QSplitter& columns() { return *mColumns; }
    QSplitter& readingSplitter() { return *mReading; }
    QToolBar& mainToolBar() { return *mMainToolBar; }
    QMenu& trayMenu() { return *mTrayMenu; }
    ReaderMenus& readerMenus() { return *mReaderMenus; }
    QSystemTrayIcon& tray() { return *mTray; }

signals:
    // The library's starters were shown after the first paint (see
    // showLibraryAfterFirstPaint()).
    void libraryShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* buildPanes();
    void buildMenus();
    void buildToolBar();
    void connectActions();
    void wireReader();
    void restoreLayout();
    void saveLayout();
    // A handler for a signal that needs an open library: it tells the user
    // when none is.
    template <typename Handler> auto onLibrary(Handler handler);
    // The search window, made when first asked for: its clear button's
    // icon reads the desktop's icon theme, which the first paint need not
    // wait for.
    SearchDialog& searchDialog();
    // Tells the search window which thread is chosen, for its "this thread
    // only" choice.
    void tellSearchTheChosenThread();
    void toggleAuthorPane(bool shown);
    void foldThreadList(bool folded);
    void backup();
    // The address of the thread chosen in the list; "" when none is.
    QString chosenAddress() const;
    void fileThreads(const QList<qint32>& threadIds, qint32 categoryId);
    // Whether the program may end now: asks first while a download or an
    // update runs, and stops it when the user agrees.
    bool mayQuit();
    // The viewer and the pages it is given follow the pictures setting.
    void applyWebPictures();

    Settings& mSettings;
    InstanceLock& mLock;
    QString mLibraryForThisRun;
    QtPrompts mQtPrompts;
    Prompts& mPrompts;
    LibraryFilePrompt mFiles{mPrompts};
    LibrarySession mSession{mPrompts};
    AuthorTreeModel mAuthorTree;
    ThreadListModel mThreadList;
    WindowActions* mActions;
    StatusPane* mStatus;
    std::unique_ptr<ViewerStatusPanel> mViewerStatus; // the viewer's reports into mStatus
    ViewerSlot* mViewerSlot;
    std::unique_ptr<PostViewDisplay> mViewDisplay;
    ReaderSelection* mSelection = nullptr;
    DownloadDisplay* mDownload = nullptr;
    UpdateAllDisplay* mUpdateAll = nullptr;
    ExportDisplay* mExport = nullptr;
    std::unique_ptr<JetImportDisplay> mJetImport;
    SearchDialog* mSearch = nullptr;
    std::unique_ptr<UpgradeProgressDialog> mUpgradeProgress;
    PictureCollectorDisplay* mPictures = nullptr;
    SavedPagesDisplay* mSavedPages = nullptr;
    AuthorTreeView* mTreeView = nullptr;
    ThreadListView* mListView = nullptr;
    AuthorTreePane* mAuthorPane = nullptr;
    ThreadListPane* mThreadPane = nullptr;
    AddressBar* mAddressBar = nullptr;
    ViewFilterBar* mFilterBar = nullptr;
    ElidedLabel* mSummary = nullptr;
    QSplitter* mColumns = nullptr;
    QSplitter* mReading = nullptr;
    QToolBar* mMainToolBar = nullptr;
    QMenu* mTrayMenu = nullptr;
    QList<int> mListSizesBeforeFold;
    std::unique_ptr<LibraryMenu> mLibraryMenu;
    std::unique_ptr<ThreadMenu> mThreadMenu;
    std::unique_ptr<CategoryMenu> mCategoryMenu;
    ReaderMenus* mReaderMenus = nullptr;
    QSystemTrayIcon* mTray = nullptr;
    TrayBehaviour* mTrayBehaviour = nullptr;
    bool mLayoutRestored = false;
    bool mQuitAgreed = false;
    bool mQuitAfterExport = false;
};
