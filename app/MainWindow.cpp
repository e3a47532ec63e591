#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/ActivationServer.h"
#include "app/AddressBar.h"
#include "app/AuthorTreePane.h"
#include "app/AuthorTreeView.h"
#include "app/CategoryMenu.h"
#include "app/DownloadDisplay.h"
#include "app/ExportDisplay.h"
#include "app/JetImportDisplay.h"
#include "app/HelpPage.h"
#include "app/InstanceLock.h"
#include "app/LibraryMenu.h"
#include "app/OptionsDialog.h"
#include "app/PictureCollectorDisplay.h"
#include "app/SavedPagesDisplay.h"
#include "app/Pictures.h"
#include "app/PostViewDisplay.h"
#include "app/ReaderMenus.h"
#include "app/ReaderSelection.h"
#include "app/SearchDialog.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "app/StatusPane.h"
#include "app/ThreadListPane.h"
#include "app/ThreadListView.h"
#include "app/ThreadMenu.h"
#include "app/TitleBar.h"
#include "app/TrayBehaviour.h"
#include "app/UpgradeProgressDialog.h"
#include "app/UpdateAllDisplay.h"
#include "app/ViewFilterBar.h"
#include "app/ViewerSlot.h"
#include "app/ViewerStatusPanel.h"
#include "app/WindowActions.h"
#include "app/WindowTexts.h"
#include "net/PictureBudget.h"
#include "net/PictureFetch.h"
#include "store/Library.h"
#include "store/PictureStore.h"
#include "widgets/ElidedLabel.h"
#include "widgets/EnterPresses.h"
#include "widgets/PlainToolTip.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <iterator>
#include <type_traits>
#include <utility>

namespace {

// The window as designed, in pixels of a 96 dpi screen: a client area of
// 837 × 520, the author pane 173 wide, the list and the viewer 110 and 121
// high under their title bars of 22.
constexpr int kDesignWidth = 837;
constexpr int kDesignHeight = 520;
constexpr int kAuthorPaneWidth = 173;
constexpr int kListPaneHeight = TitleBar::kHeight + 110;
constexpr int kViewerPaneHeight = TitleBar::kHeight + 121;

// The designed pixels at this screen's density, so that the window keeps
// its designed size on dense screens.
int atDensity(int designed, qreal logicalDpi)
{
    return qRound(designed * logicalDpi / 96.0);
}

const QString kColumnsSplitter = QStringLiteral("columns");
const QString kReadingSplitter = QStringLiteral("reading");

// Widgets one under the other, edge to edge; the last one takes the room left.
QWidget* stack(const char* name, std::initializer_list<QWidget*> widgets)
{
    auto* stack = new QWidget;
    stack->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget* widget : widgets)
        column->addWidget(widget, widget == *std::prev(widgets.end()) ? 1 : 0);
    return stack;
}

// Two panes with a border the user drags; the second one grows with the
// window, and neither can be dragged away.
QSplitter* splitter(const char* name, Qt::Orientation orientation, QWidget* first, QWidget* second)
{
    auto* splitter = new QSplitter(orientation);
    splitter->setObjectName(QString::fromLatin1(name));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(first);
    splitter->addWidget(second);
    splitter->setStretchFactor(1, 1);
    return splitter;
}

// The buttons of a toolbar take the focus from Tab, as every other control
// of the window does; Space or Enter then presses them.
void reachByTab(QToolBar& bar)
{
    for (QAction* action : bar.actions())
        if (QWidget* button = bar.widgetForAction(action); button && !action->isSeparator()) {
            button->setFocusPolicy(Qt::TabFocus);
            if (auto* tool = qobject_cast<QToolButton*>(button))
                pressWithEnter(*tool);
        }
}

} // namespace

namespace {

// Calls a handler with the signal's arguments, or without any when it takes
// none (an action's "checked" flag, say).
template <typename Handler, typename... Args> void callWith(Handler& handler, Args&&... args)
{
    if constexpr (std::is_invocable_v<Handler&, Args...>)
        handler(std::forward<Args>(args)...);
    else
        handler();
}

} // namespace

template <typename Handler> auto MainWindow::onLibrary(Handler handler)
{
    return [this, handler](auto&&... args) mutable {
        if (mSession.require())
            callWith(handler, args...);
    };
}

MainWindow::MainWindow(Settings& settings, InstanceLock& lock, Prompts* prompts, QWidget* parent)
    : QMainWindow(parent), mSettings(settings), mLock(lock), mQtPrompts(this),
      mPrompts(prompts ? *prompts : mQtPrompts), mActions(new WindowActions(this)),
      mStatus(new StatusPane(this)), mViewerStatus(std::make_unique<ViewerStatusPanel>(*mStatus)),
      mViewerSlot(new ViewerSlot)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(WindowTexts::kCaption);
    // The program's icon, read once: the window shows the one the program
    // gave itself at start, and makes it only where none was given.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(Pictures::appIcon());
    mViewerSlot->setStatusLine(mViewerStatus.get());
    mViewerSlot->setBaseFolder(HelpPage::programFolder());
    mViewDisplay = std::make_unique<PostViewDisplay>(mPrompts, mSession, *mStatus, *mViewerSlot);
    mSelection =
        new ReaderSelection(mPrompts, mSession, mAuthorTree, mThreadList, *mViewDisplay, this);
    applyWebPictures();
    mDownload = new DownloadDisplay(mPrompts, mSession, *mStatus, *mSelection, *mViewDisplay, this);
    mDownload->options().deadlineMs = mSettings.pageDeadline() * 1000;
    mDownload->options().pagesAtOnce = mSettings.pagesAtOnce();
    mUpdateAll = new UpdateAllDisplay(mPrompts, mSession, *mStatus, mDownload->options(), this);
    mUpgradeProgress = std::make_unique<UpgradeProgressDialog>(this);
    mSession.setUpgradeProgress([this](qint64 done, qint64 total) { mUpgradeProgress->report(done, total); });
    mExport = new ExportDisplay(mPrompts, mSession, *mStatus, *mViewDisplay, [this] { mStatus->repaint(); }, this);
    // A quit agreed on during an export waits until the export has let go
    // of the library.
    connect(mExport, &ExportDisplay::finished, this, [this] {
        if (mQuitAfterExport)
            QTimer::singleShot(0, this, &MainWindow::exit);
    });
    mPictures = new PictureCollectorDisplay(mSession, mDownload->options(), *mStatus, this);
    mSavedPages = new SavedPagesDisplay(mPrompts, mSession, *mStatus, this);
    setAcceptDrops(true);
    // A picture stored while its thread is open takes its placeholder's place.
    connect(mPictures, &PictureCollectorDisplay::pictureStored, mViewerSlot, &ViewerSlot::showStoredPicture);
    // A post's own menu: what the viewer offers for it.
    connect(mViewerSlot, &ViewerSlot::postMenuRequested, this, [this](qint64 postId, const QPoint& at) {
        QMenu menu(this);
        menu.addAction(tr("复制帖子文字(&C)"), this, [this, postId] { mViewerSlot->copyPostText(postId); });
        menu.addAction(tr("标记已读到这里(&R)"), this, [this, postId] { mViewerSlot->markReadUpTo(postId); });
        menu.exec(at);
    });
    // The pictures the collector and the viewer fetch hold one budget
    // together. Made after both, it is deleted after them (children go in
    // the order they came), and so outlives every fetch they hold.
    auto* pictureBudget =
        new PictureBudget(PictureBudget::kDefaultTotal, PictureFetch::kMaximumBytes + 1, this);
    mPictures->sharePictureBudget(*pictureBudget);
    mViewerSlot->sharePictureBudget(*pictureBudget);
    mPictures->setKeeping(mSettings.keepPictures());
    connect(mDownload, &DownloadDisplay::finished, mPictures, &PictureCollectorDisplay::endRun);
    connect(mUpdateAll, &UpdateAllDisplay::finished, mPictures, &PictureCollectorDisplay::endRun);
    mViewerSlot->setPictureSource([this](const QString& address) -> std::optional<StoredPicture> {
        Library* library = mSession.library();
        return library ? PictureStore(*library).picture(address).value : std::nullopt;
    });

    mLibraryMenu = std::make_unique<LibraryMenu>(mPrompts, mSession, mFiles, *mSelection);
    // The library's check for damage waits for the window to be on screen,
    // or a moment when it is not shown (started in the tray), so that the
    // first write does not wait for the whole check.
    connect(mViewerSlot, &ViewerSlot::firstPainted, &mSession, &LibrarySession::startChecks);
    QTimer::singleShot(1500, &mSession, &LibrarySession::startChecks);
    mJetImport = std::make_unique<JetImportDisplay>(mPrompts, mSession, mFiles, this);
    mThreadMenu = std::make_unique<ThreadMenu>(mPrompts, mSession, *mSelection, *mViewDisplay, *mStatus);
    mCategoryMenu = std::make_unique<CategoryMenu>(mPrompts, mSession, *mViewerSlot, *mSelection);

    buildToolBar();
    setCentralWidget(buildPanes());
    setStatusBar(mStatus);
    mStatus->setSizeGripEnabled(false);
    buildMenus();

    mTray = new QSystemTrayIcon(this);
    mTrayBehaviour = new TrayBehaviour(*this, *mTray, mSettings, mTrayMenu,
                                       QSystemTrayIcon::isSystemTrayAvailable());
    // A second start of the program asks this window to the front.
    connect(&mLock.activation(), &ActivationServer::activationRequested, mTrayBehaviour,
            &TrayBehaviour::bringToFront);
    connectActions();
    wireReader();
    updateActionState();
    // An address dragged from a browser onto the window is downloaded.
    setAcceptDrops(true);
    // Every key typed anywhere in the window is seen here first.
    qApp->installEventFilter(this);

    // The design size below the menu bar, centred on the screen, until
    // restoreLayout() finds a place the user left the window in.
    resize(designSize() + QSize(0, menuBar()->sizeHint().height()));
    if (const QScreen* screen = this->screen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    // The viewer goes with the window's children, after the members.
    mViewerSlot->setStatusLine(nullptr);
}

EmbeddedViewer* MainWindow::viewer()
{
    return mViewerSlot->viewer();
}

QSize MainWindow::designSize() const
{
    const qreal dpi = logicalDpiX();
    return QSize(atDensity(kDesignWidth, dpi), atDensity(kDesignHeight, dpi));
}

QWidget* MainWindow::buildPanes()
{
    mTreeView = new AuthorTreeView(mSelection->starterSelection());
    mTreeView->setObjectName(QStringLiteral("authorTree"));
    mAuthorPane =
        new AuthorTreePane(mTreeView, {mActions->newCategoryAction, mActions->renameCategoryAction,
                                       mActions->deleteCategoryAction});
    reachByTab(*mAuthorPane->categoryBar());
    mListView = new ThreadListView(mSelection->threadSelection());
    mListView->setObjectName(QStringLiteral("threadList"));
    mListView->setMinimumHeight(mListView->fontMetrics().height() * 4);
    mThreadPane = new ThreadListPane(mListView);
    connect(mThreadPane, &ThreadListPane::foldedChanged, this, &MainWindow::foldThreadList);

    // The summary of what the tree shows: "Velmora Downloader\楼主3下共 1 篇帖子。"
    auto* summaryBar = new TitleBar;
    summaryBar->setObjectName(QStringLiteral("summaryBar"));
    summaryBar->addPicture(Pictures::codesIcon());
    mSummary = new ElidedLabel(summaryBar);
    mSummary->setObjectName(QStringLiteral("summary"));
    summaryBar->addTitle(mSelection->titleText(), mSummary, 1);

    mAddressBar = new AddressBar(mPrompts, mSession, *mDownload, mActions->deleteThreadAction);
    mFilterBar = new ViewFilterBar;
    mViewerSlot->setMinimumHeight(100);

    QWidget* viewerPane = stack("viewerPane", {mFilterBar, mViewerSlot});
    mReading = splitter("readingSplitter", Qt::Vertical, mThreadPane, viewerPane);
    QWidget* rightColumn = stack("rightColumn", {summaryBar, mAddressBar, mReading});
    mColumns = splitter("columns", Qt::Horizontal, mAuthorPane, rightColumn);

    const qreal dpi = logicalDpiY();
    mColumns->setSizes(
        {atDensity(kAuthorPaneWidth, dpi), atDensity(kDesignWidth - kAuthorPaneWidth, dpi)});
    mReading->setSizes({atDensity(kListPaneHeight, dpi), atDensity(kViewerPaneHeight, dpi)});

    // The client area has the colour of a page (white in a light palette)
    // where no pane covers it.
    mColumns->setAutoFillBackground(true);
    QPalette surface = mColumns->palette();
    surface.setColor(QPalette::Window, surface.color(QPalette::Base));
    mColumns->setPalette(surface);
    return mColumns;
}

void MainWindow::buildToolBar()
{
    mMainToolBar = new QToolBar(this);
    mMainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    mMainToolBar->setMovable(false);
    mMainToolBar->setFloatable(false);
    mMainToolBar->setIconSize(QSize(16, 16));
    mMainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    mMainToolBar->toggleViewAction()->setVisible(false);
    mMainToolBar->addAction(mActions->newLibraryAction);
    mMainToolBar->addSeparator();
    mMainToolBar->addAction(mActions->openLibraryAction);
    mMainToolBar->addAction(mActions->compactAction);
    mMainToolBar->addAction(mActions->backupAction);
    mMainToolBar->addSeparator();
    mMainToolBar->addAction(mActions->aboutAction);
    mMainToolBar->addAction(mActions->exitAction);
    addToolBar(Qt::TopToolBarArea, mMainToolBar);
    reachByTab(*mMainToolBar);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("文件(&F)"));
    file->setObjectName(QStringLiteral("fileMenu"));
    file->addAction(mActions->newLibraryAction);
    file->addAction(mActions->openLibraryAction);
    file->addAction(mActions->importOldLibraryAction);
    file->addAction(mActions->importSavedPagesAction);
    file->addAction(mActions->archiveDownloadAction);
    file->addSeparator();
    file->addAction(mActions->compactAction);
    file->addAction(mActions->backupAction);
    file->addSeparator();
    file->addAction(mActions->exportAction);
    file->addSeparator();
    file->addAction(mActions->propertiesAction);
    file->addSeparator();
    file->addAction(mActions->exitAction);
    QMenu* view = menuBar()->addMenu(tr("查看(&V)"));
    view->setObjectName(QStringLiteral("viewMenu"));
    view->addAction(mActions->showAuthorPaneAction);
    view->addSeparator();
    view->addAction(mActions->zoomInAction);
    view->addAction(mActions->zoomOutAction);
    view->addAction(mActions->zoomResetAction);
    view->addSeparator();
    view->addAction(mActions->goToAddressAction);
    view->addAction(mActions->helpAction);
    QMenu* categories = menuBar()->addMenu(tr("类别(&C)"));
    categories->setObjectName(QStringLiteral("categoryMenu"));
    categories->addAction(mActions->newCategoryAction);
    categories->addAction(mActions->renameCategoryAction);
    categories->addAction(mActions->deleteCategoryAction);
    QMenu* tools = menuBar()->addMenu(tr("工具(&T)"));
    tools->setObjectName(QStringLiteral("toolsMenu"));
    tools->addAction(mActions->searchAction);
    tools->addAction(mActions->updateAllAction);
    tools->addSeparator();
    tools->addAction(mActions->optionsAction);
    // "About" acts on a single click, without a drop-down. The menu bar shows
    // its text where the toolbar shows the command's picture.
    QAction* about = menuBar()->addAction(mActions->aboutAction->text(), mActions->aboutAction,
                                          &QAction::trigger);
    about->setObjectName(QStringLiteral("aboutMenuItem"));

    mTrayMenu = new QMenu(this);
    mTrayMenu->setObjectName(QStringLiteral("trayMenu"));
    mTrayMenu->addAction(mActions->restoreAction);
    mTrayMenu->addAction(mActions->aboutAction);
    mTrayMenu->addSeparator();
    mTrayMenu->addAction(mActions->exitAction);

}

void MainWindow::connectActions()
{
    WindowActions& a = *mActions;
    LibraryMenu* library = mLibraryMenu.get();
    ThreadMenu* thread = mThreadMenu.get();
    CategoryMenu* category = mCategoryMenu.get();
    connect(a.newLibraryAction, &QAction::triggered, this,
            [library] { library->newLibrary(); });
    connect(a.openLibraryAction, &QAction::triggered, this,
            [library] { library->openLibrary(); });
    connect(a.compactAction, &QAction::triggered, this,
            onLibrary([library] { library->compact(); }));
    connect(a.backupAction, &QAction::triggered, this, [this] { backup(); });
    connect(a.exportAction, &QAction::triggered, this, [this] { mExport->exportShownView(); });
    connect(a.importSavedPagesAction, &QAction::triggered, this, [this] { mSavedPages->chooseAndImport(); });
    connect(a.archiveDownloadAction, &QAction::triggered, this, [this] { mAddressBar->start(true); });
    connect(a.importOldLibraryAction, &QAction::triggered, this, [this] { mJetImport->importIntoOpenLibrary(); });
    connect(a.propertiesAction, &QAction::triggered, this,
            onLibrary([library] { library->properties(); }));
    connect(a.exitAction, &QAction::triggered, this, [this] { exit(); });
    mExport->holdInputOf(this, a.exitAction->shortcut());
    connect(a.newCategoryAction, &QAction::triggered, this,
            onLibrary([category] { category->addCategory(); }));
    connect(a.renameCategoryAction, &QAction::triggered, this,
            onLibrary([category] { category->renameCategory(); }));
    connect(a.deleteCategoryAction, &QAction::triggered, this,
            onLibrary([category] { category->deleteCategory(); }));
    connect(a.showAuthorPaneAction, &QAction::toggled, this, &MainWindow::toggleAuthorPane);
    connect(a.showThreadAction, &QAction::triggered, this,
            onLibrary([thread] { thread->showSelected(); }));
    connect(a.deleteThreadAction, &QAction::triggered, this,
            onLibrary([thread] { thread->deleteSelected(); }));
    connect(a.copyAddressAction, &QAction::triggered, this, [this] {
        if (const QString address = chosenAddress(); !address.isEmpty())
            QGuiApplication::clipboard()->setText(address);
    });
    connect(a.openInBrowserAction, &QAction::triggered, this, [this] {
        // Only a page of the web goes to the browser, never a local file a
        // stored address might name.
        const QUrl address(chosenAddress());
        if (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(address);
        else if (!address.isEmpty())
            mPrompts.message(tr("这个帖子的地址不是网页地址，无法在浏览器中打开。"), WindowTexts::kCaption);
    });
    connect(a.searchAction, &QAction::triggered, this, onLibrary([this] { searchDialog().showForSearch(); }));
    connect(a.updateAllAction, &QAction::triggered, this, [this] { mUpdateAll->startOrCancel(); });
    connect(mUpdateAll, &UpdateAllDisplay::runningChanged, this, [this](bool running) {
        mActions->updateAllAction->setText(running ? UpdateAllDisplay::cancelText() : UpdateAllDisplay::commandText());
    });
    connect(a.zoomInAction, &QAction::triggered, mViewerSlot, &ViewerSlot::zoomIn);
    connect(a.zoomOutAction, &QAction::triggered, mViewerSlot, &ViewerSlot::zoomOut);
    connect(a.zoomResetAction, &QAction::triggered, mViewerSlot, &ViewerSlot::resetZoom);
    connect(a.goToAddressAction, &QAction::triggered, this, [this] {
        QLineEdit* box = mAddressBar->addressEdit();
        box->setFocus(Qt::ShortcutFocusReason);
        box->selectAll();
    });
    connect(a.helpAction, &QAction::triggered, this, [this] { mViewDisplay->showHelp(); });
    connect(a.optionsAction, &QAction::triggered, this, [this] { showOptions(); });
    connect(a.aboutAction, &QAction::triggered, this, [this] { showAbout(); });
    connect(a.restoreAction, &QAction::triggered, this,
            [this] { mTrayBehaviour->restoreFromTray(); });
}

QString MainWindow::chosenAddress() const
{
    const int row = mThreadList.rowOf(mSelection->threadId());
    return mSelection->threadSelected() && row >= 0 ? mThreadList.thread(row).address : QString();
}

void MainWindow::fileThreads(const QList<qint32>& threadIds, qint32 categoryId)
{
    if (const QString done = mCategoryMenu->fileThreads(threadIds, categoryId); !done.isEmpty())
        mStatus->setPanelText(2, done);
}

void MainWindow::backup()
{
    // Without a library there is nothing to back up: say so before asking
    // for a file name.
    if (!mSession.require())
        return;
    // Offered beside the library, named for it and for the day.
    const QFileInfo library(mSession.path());
    const QString offered = library.dir().filePath(
        tr("%1-备份-%2.mdb").arg(library.completeBaseName(), QDate::currentDate().toString(Qt::ISODate)));
    const QString path = mFiles.ask(tr("备份帖子库"), true, offered);
    if (path.isEmpty())
        return;
    if (mLibraryMenu->backup(path))
        mStatus->setPanelText(2, tr("帖子库已备份到 %1").arg(QDir::toNativeSeparators(path)));
}

void MainWindow::updateActionState()
{
    const ReaderSelection& reader = *mSelection;
    // Before the first choice in the tree every command is enabled; then the
    // category commands follow a chosen category and the thread commands a
    // chosen thread.
    const bool chosen = reader.nodeChosen();
    const bool thread = !chosen || reader.threadSelected();
    const bool category = !chosen || reader.categoryId() != 0;
    mActions->renameCategoryAction->setEnabled(category);
    mActions->deleteCategoryAction->setEnabled(category);
    mActions->showThreadAction->setEnabled(thread);
    mActions->deleteThreadAction->setEnabled(thread);
    mActions->copyAddressAction->setEnabled(reader.threadSelected());
    mActions->openInBrowserAction->setEnabled(reader.threadSelected());
    mFilterBar->setFiltersEnabled(reader.filtersEnabled());
}

void MainWindow::wireReader()
{
    ReaderSelection* reader = mSelection;
    PostViewDisplay* shown = mViewDisplay.get();
    // The keys and the double click run their commands whatever the
    // actions' enabled states.
    ThreadMenu* thread = mThreadMenu.get();
    CategoryMenu* category = mCategoryMenu.get();

    connect(mTreeView, &AuthorTreeView::rowChosen, this,
            onLibrary([reader](const QModelIndex& node) { reader->nodeChosen(node); }));
    connect(mTreeView, &AuthorTreeView::deleteRequested, this,
            onLibrary([category] { category->deleteCategory(); }));
    connect(mListView, &ThreadListView::rowChosen, this,
            onLibrary([reader](const QModelIndex& index) { reader->threadClicked(index); }));
    connect(mListView, &ThreadListView::sortRequested, this,
            [reader](int column) { reader->sortByColumn(column); });
    connect(mListView, &ThreadListView::openRequested, this, onLibrary([reader, thread] {
                if (reader->threadSelected())
                    thread->showSelected();
            }));
    connect(mListView, &ThreadListView::deleteRequested, this,
            onLibrary([thread] { thread->deleteSelected(); }));
    // Threads dropped on a category, or sent there from the list's menu.
    connect(&mAuthorTree, &AuthorTreeModel::threadsDropped, this, &MainWindow::fileThreads);
    mReaderMenus = new ReaderMenus(*mActions, *mSelection, *mTreeView, *mListView, this);
    connect(mReaderMenus, &ReaderMenus::fileRequested, this, &MainWindow::fileThreads);

    connect(mFilterBar, &ViewFilterBar::optionClicked, this, onLibrary([reader](int option) {
                if (option == ViewFilterBar::StarterOnly)
                    reader->showStarterPosts();
                else
                    reader->showAllPosts();
            }));
    connect(mFilterBar, &ViewFilterBar::authorTextEdited, reader, &ReaderSelection::setAuthorText);
    connect(mFilterBar, &ViewFilterBar::authorChosen, this,
            onLibrary([reader](const QString& text) {
                reader->setAuthorText(text);
                reader->showAuthorPosts();
            }));
    connect(mFilterBar, &ViewFilterBar::addStarterRequested, this,
            onLibrary([reader] { reader->addStarterPosts(); }));
    connect(reader, &ReaderSelection::viewOptionChanged, mFilterBar,
            [this](ReaderSelection::ViewOption option) { mFilterBar->setOption(int(option)); });
    connect(reader, &ReaderSelection::authorsChanged, mFilterBar, &ViewFilterBar::setAuthors);
    connect(reader, &ReaderSelection::authorTextChanged, mFilterBar,
            &ViewFilterBar::setAuthorText);
    connect(reader, &ReaderSelection::titleTextChanged, mSummary, [this](const QString& text) {
        mSummary->setText(text);
        mSummary->setToolTip(plainToolTip(text));
    });
    connect(reader, &ReaderSelection::threadAddressChosen, mAddressBar, &AddressBar::setText);
    // A read mark changes the list's count of unread posts.
    connect(mViewerSlot, &ViewerSlot::commandLinkRequested, this,
            onLibrary([this, shown](const QString& address) {
                if (shown->handleViewerLink(address))
                    mThreadList.refreshCounts();
            }));
    connect(reader, &ReaderSelection::stateChanged, this, &MainWindow::updateActionState);
    connect(reader, &ReaderSelection::stateChanged, this, [this] {
        if (mSearch)
            tellSearchTheChosenThread();
    });
}

SearchDialog& MainWindow::searchDialog()
{
    if (!mSearch) {
        mSearch = new SearchDialog(mSession, this);
        connect(mSearch, &SearchDialog::postChosen, this,
                onLibrary([this](qint32 threadId, qint64 postId) { mSelection->showPost(threadId, postId); }));
        tellSearchTheChosenThread();
    }
    return *mSearch;
}

void MainWindow::tellSearchTheChosenThread()
{
    const int row = mThreadList.rowOf(mSelection->threadId());
    if (mSelection->threadSelected() && row >= 0)
        mSearch->setChosenThread(mSelection->threadId(), mThreadList.thread(row).title);
    else
        mSearch->setChosenThread(0, QString());
}

void MainWindow::toggleAuthorPane(bool shown)
{
    mAuthorPane->setPaneVisible(shown);
    mListView->autoSizeColumns();
}

void MainWindow::foldThreadList(bool folded)
{
    // Folded, the list's title bar sits on the viewer, which takes the rest;
    // unfolded, the list comes back at the height it had.
    if (folded) {
        mListSizesBeforeFold = mReading->sizes();
        const int total = mListSizesBeforeFold.value(0) + mListSizesBeforeFold.value(1);
        const int bar = mThreadPane->maximumHeight();
        mReading->setSizes({bar, total - bar});
    } else if (!mListSizesBeforeFold.isEmpty()) {
        mReading->setSizes(mListSizesBeforeFold);
    }
    // The border between them only moves while the list shows.
    mReading->handle(1)->setEnabled(!folded);
}

void MainWindow::showOptions()
{
    if (OptionsDialog(mSettings, mPrompts, mFiles, this).exec() == QDialog::Accepted) {
        mDownload->options().deadlineMs = mSettings.pageDeadline() * 1000;
        // The pictures choice holds from the next page on.
        applyWebPictures();
        mPictures->setKeeping(mSettings.keepPictures());
    }
}

void MainWindow::applyWebPictures()
{
    const bool allowed = mSettings.webPictures();
    mViewerSlot->setWebPictures(allowed);
}

void MainWindow::showAbout()
{
    AboutDialog(windowIcon(), this).exec();
}

bool MainWindow::start()
{
    restoreLayout();
    Startup startup(mPrompts, mSession, mFiles, *mViewDisplay, mSettings, mLock,
                    HelpPage::programFolder());
    startup.setLibraryForThisRun(mLibraryForThisRun);
    if (!startup.openLibrary())
        return false;
    mTray->setToolTip(WindowTexts::kCaption);
    mTray->setIcon(windowIcon());
    startup.reportLibrary();
    return true;
}

void MainWindow::showLibraryAfterFirstPaint()
{
    mSelection->holdFirstFill();
    const auto show = [this] {
        if (!mSelection->releaseFirstFill())
            return;
        // On screen now: the viewer's engine, made next, takes a while.
        if (isVisible())
            repaint();
        emit libraryShown();
    };
    connect(mViewerSlot, &ViewerSlot::firstPainted, this, show);
    QTimer::singleShot(1500, this, show);
}

void MainWindow::restoreLayout()
{
    if (mLayoutRestored)
        return;
    mLayoutRestored = true;
    const QByteArray geometry = mSettings.windowGeometry();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const QByteArray columns = mSettings.splitterState(kColumnsSplitter);
    if (!columns.isEmpty())
        mColumns->restoreState(columns);
    const QByteArray reading = mSettings.splitterState(kReadingSplitter);
    if (!reading.isEmpty())
        mReading->restoreState(reading);
}

void MainWindow::saveLayout()
{
    // A window in the tray or on the task bar keeps the place it had before.
    if (!mLayoutRestored || isMinimized())
        return;
    mSettings.setWindowGeometry(saveGeometry());
    // The splitters are kept as the user left them with both panes showing.
    if (mAuthorPane->isVisibleTo(this) || !isVisible())
        mSettings.setSplitterState(kColumnsSplitter, mColumns->saveState());
    if (!mThreadPane->folded())
        mSettings.setSplitterState(kReadingSplitter, mReading->saveState());
}

bool MainWindow::mayQuit()
{
    if (mQuitAgreed)
        return true;
    if (mExport->isRunning()) {
        if (!mPrompts.askYesNo(tr("正在导出帖子。现在退出会停止导出，不会留下导出了一半的文件。\r\n"
                                  "确定要退出吗？"),
                               WindowTexts::kCaption))
            return false;
        mExport->stop();
        mQuitAfterExport = true;
        return false;
    }
    QString work;
    if (const ThreadDownload* run = mDownload->current(); run && run->isRunning())
        work = tr("正在下载帖子");
    else if (mUpdateAll->isRunning())
        work = tr("正在全部更新");
    if (work.isEmpty())
        return true;
    const QString question =
        tr("%1。现在退出会停止它，已经下载完的页面都会保留。\r\n确定要退出吗？").arg(work);
    if (!mPrompts.askYesNo(question, WindowTexts::kCaption))
        return false;
    // Every page is stored in one transaction, so what is stored is whole.
    if (ThreadDownload* run = mDownload->current())
        run->cancel();
    if (mUpdateAll->isRunning())
        mUpdateAll->startOrCancel();
    mQuitAgreed = true;
    return true;
}

void MainWindow::exit()
{
    if (!mayQuit())
        return;
    saveLayout();
    mSession.close();
    mTray->setVisible(false);
    close();
    qApp->quit();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!mayQuit()) {
        event->ignore();
        return;
    }
    saveLayout();
    QMainWindow::closeEvent(event);
}

namespace {

// The addresses a drop carries: its links, or a text that is one.
QList<QUrl> droppedAddresses(const QMimeData& data)
{
    if (data.hasUrls())
        return data.urls();
    const QUrl typed(data.text().trimmed(), QUrl::StrictMode);
    return typed.isValid() && !typed.scheme().isEmpty() ? QList<QUrl>{typed} : QList<QUrl>();
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && !droppedAddresses(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (event->mimeData() && dropped(droppedAddresses(*event->mimeData())))
        event->acceptProposedAction();
}

bool MainWindow::dropped(const QList<QUrl>& urls)
{
    // Files and folders of this computer are saved pages to import.
    QStringList files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    if (!files.isEmpty()) {
        mSavedPages->import(files);
        return true;
    }
    for (const QUrl& url : urls) {
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
            mAddressBar->setText(url.toString());
            mAddressBar->start();
            return true;
        }
    }
    return false;
}

bool MainWindow::event(QEvent* event)
{
    // The first activation selects the first starter; later ones nothing.
    if (event->type() == QEvent::WindowActivate)
        mSelection->activate();
    return QMainWindow::event(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        mTrayBehaviour->minimiseStep();
    QMainWindow::changeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Escape clears the box being typed in; menus, dialogs and pop-ups close
    // on it by themselves. It never ends the program.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && box->window() == this && !box->isReadOnly() && !box->text().isEmpty()) {
            box->clear();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
