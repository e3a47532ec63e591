#include "app/frmmain.h"

#include "app/AddressPane.h"
#include "app/AuthorTreePane.h"
#include "commands/CategoryCommands.h"
#include "commands/LibraryCommands.h"
#include "commands/ThreadCommands.h"
#include "app/FilterBar.h"
#include "app/HelpPage.h"
#include "app/InstanceLock.h"
#include "app/Settings.h"
#include "app/Shell.h"
#include "app/Startup.h"
#include "app/StatusPane.h"
#include "app/ThreadListPane.h"
#include "download/DownloadRun.h"
#include "reader/ReaderController.h"
#include "reader/web/CodeView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

frmmain::frmmain(Settings& settings, InstanceLock& lock, Prompts* prompts, QWidget* parent)
    : QMainWindow(parent), mSettings(settings), mLock(lock), mQtPrompts(this),
      mPrompts(prompts ? *prompts : mQtPrompts), mStatus(new StatusPane(this)),
      mViewer(new CodeView(this))
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(QStringLiteral("Velmora"));
    setStatusBar(mStatus);
    mViewer->setStatusLine(mStatus);
    mViewer->setBaseFolder(HelpPage::programFolder());
    mShell = std::make_unique<Shell>(mPrompts, *mStatus, *mViewer);
    mReader = new ReaderController(*mShell, this);
    mShell->setReader(mReader);
    setCentralWidget(buildPanes());
    // The address row and the hidden page loader behind it.
    mAddress = new AddressPane(this);
    addToolBar(QStringLiteral("address"))->addWidget(mAddress);
    mDownload = new DownloadRun(*mShell, *mAddress, this);
    mAddress->setRun(mDownload);
    wireReader();
    buildCommandTable();
    // Every key typed anywhere in the window is seen here first.
    qApp->installEventFilter(this);
}

frmmain::~frmmain()
{
    qApp->removeEventFilter(this);
}

void frmmain::buildCommandTable()
{
    mLibraryCommands = std::make_unique<LibraryCommands>(*mShell);
    mThreadCommands = std::make_unique<ThreadCommands>(*mShell);
    mCategoryCommands = std::make_unique<CategoryCommands>(*mShell);
    LibraryCommands* library = mLibraryCommands.get();
    ThreadCommands* thread = mThreadCommands.get();
    CategoryCommands* category = mCategoryCommands.get();
    // Menu items and toolbar keys that run the same command share an entry.
    const std::pair<QStringList, std::function<void()>> table[] = {
        {{QStringLiteral("mnuNew"), QStringLiteral("M_NEW")}, [library] { library->mnuNew_Click(); }},
        {{QStringLiteral("mnuOpen"), QStringLiteral("M_OPEN")}, [library] { library->mnuOpen_Click(); }},
        {{QStringLiteral("mnuCompact"), QStringLiteral("M_COMP")},
         [library] { library->mnuCompact_Click(); }},
        {{QStringLiteral("M_BACKUP")}, [library] { library->Backup_Click(); }},
        {{QStringLiteral("mnuProps")}, [library] { library->mnuProps_Click(); }},
        {{QStringLiteral("mnuEditCode")}, [thread] { thread->mnuEditCode_Click(); }},
        {{QStringLiteral("MnuDeleteCode"), QStringLiteral("tBar2.M_DEL")},
         [thread] { thread->MnuDeleteCode_Click(); }},
        {{QStringLiteral("mnuNewCat"), QStringLiteral("tBar3.M_ADD")},
         [category] { category->mnuNewCat_Click(); }},
        {{QStringLiteral("mnuEditCat"), QStringLiteral("tBar3.M_EDIT")},
         [category] { category->mnuEditCat_Click(); }},
        {{QStringLiteral("mnuDelCat"), QStringLiteral("tBar3.M_DEL")},
         [category] { category->mnuDelCat_Click(); }},
        {{QStringLiteral("mnuExit"), QStringLiteral("mnuExit1"), QStringLiteral("M_EXIT")},
         [this] { Exit(); }},
    };
    for (const auto& [names, run] : table) {
        for (const QString& name : names)
            mCommands.insert(name, run);
    }
    connect(mReader, &ReaderController::commandRequested, this,
            [this](const QString& name) { runCommand(name); });
}

bool frmmain::runCommand(const QString& name)
{
    const auto command = mCommands.constFind(name);
    if (command == mCommands.constEnd())
        return false;
    mReader->guarded(*command);
    return true;
}

QWidget* frmmain::buildPanes()
{
    mTree = new AuthorTreePane(mShell->tree());
    mList = new ThreadListPane(mShell->list());
    mFilters = new FilterBar;
    mCodes = new QLabel(QStringLiteral("#0"));
    mCodes->setObjectName(QStringLiteral("lblCodes"));

    auto* right = new QWidget;
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(mCodes);
    auto* listAndViewer = new QSplitter(Qt::Vertical);
    listAndViewer->addWidget(mList);
    auto* viewerPane = new QWidget;
    auto* viewerColumn = new QVBoxLayout(viewerPane);
    viewerColumn->setContentsMargins(0, 0, 0, 0);
    viewerColumn->addWidget(mFilters);
    viewerColumn->addWidget(mViewer, 1);
    listAndViewer->addWidget(viewerPane);
    listAndViewer->setStretchFactor(1, 3);
    column->addWidget(listAndViewer, 1);

    auto* columns = new QSplitter(Qt::Horizontal);
    columns->addWidget(mTree);
    columns->addWidget(right);
    columns->setStretchFactor(1, 3);
    return columns;
}

void frmmain::wireReader()
{
    ReaderController* reader = mReader;
    auto guarded = [reader](auto handler) {
        return [reader, handler](auto... args) { reader->guarded([&] { handler(args...); }); };
    };

    connect(mTree, &AuthorTreePane::nodeClicked, this,
            guarded([reader](int) { reader->TreeClick(); }));
    connect(mTree, &AuthorTreePane::keyUp, this,
            guarded([reader](int key) { reader->TreeKeyUp(key); }));
    connect(mTree, &AuthorTreePane::mouseDown, this,
            guarded([reader](int button) { reader->TreeMouseDown(button); }));
    connect(mList, &ThreadListPane::itemClicked, this,
            guarded([reader](int index) { reader->ListItemClick(index); }));
    connect(mList, &ThreadListPane::columnClicked, this,
            guarded([reader](int column) { reader->ListColumnClick(column); }));
    connect(mList, &ThreadListPane::doubleClicked, this,
            guarded([reader] { reader->ListDblClick(); }));
    connect(mList, &ThreadListPane::keyUp, this,
            guarded([reader](int key) { reader->ListKeyUp(key); }));
    connect(mList, &ThreadListPane::mouseDown, this,
            guarded([reader](int button) { reader->ListMouseDown(button); }));

    connect(mFilters, &FilterBar::optionClicked, this,
            guarded([reader](int index) { reader->ObClick(index); }));
    connect(mFilters, &FilterBar::authorTextEdited, reader, &ReaderController::setAuthorText);
    connect(mFilters, &FilterBar::authorChosen, this, guarded([reader](const QString& text) {
                reader->setAuthorText(text);
                reader->Combo1Click();
            }));
    connect(mFilters, &FilterBar::authorKeyDown, this,
            guarded([reader](int key) { reader->Combo1KeyDown(key); }));
    connect(reader, &ReaderController::optionChanged, mFilters, &FilterBar::setOption);
    connect(reader, &ReaderController::authorsChanged, mFilters, &FilterBar::setAuthors);
    connect(reader, &ReaderController::authorTextChanged, mFilters, &FilterBar::setAuthorText);
    connect(reader, &ReaderController::codesTextChanged, mCodes, &QLabel::setText);
    connect(reader, &ReaderController::threadAddressChosen, mAddress, &AddressPane::setText);

    connect(mViewer, &CodeView::commandLinkRequested, this,
            guarded([reader](const QString& address) { reader->BeforeNavigate(address); }));

    // Controls named like their command mirror its enabled state.
    auto mirror = [this](const QString& name, bool enabled) {
        if (auto* widget = findChild<QWidget*>(name))
            widget->setEnabled(enabled);
    };
    connect(mShell.get(), &Shell::enabledChanged, this, mirror);
    for (const QString& name :
         {QStringLiteral("Ob0"), QStringLiteral("Ob1"), QStringLiteral("Combo1")})
        mirror(name, mShell->isEnabled(name));
}

bool frmmain::event(QEvent* event)
{
    // The first activation selects the first starter; later ones nothing.
    if (event->type() == QEvent::WindowActivate)
        mReader->guarded([this] { mReader->Activate(); });
    return QMainWindow::event(event);
}

bool frmmain::Load()
{
    Startup startup(*mShell, mSettings, mLock, HelpPage::programFolder());
    if (!startup.openLibrary())
        return false;
    startup.fillTree();
    return true;
}

void frmmain::Exit()
{
    if (mShell->mDbOpen)
        mShell->store().CloseLibrary();
    mShell->mDbOpen = false;
    close();
    qApp->quit();
}

bool frmmain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget && widget->window() == this && key->key() == Qt::Key_Escape) {
            Exit();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
