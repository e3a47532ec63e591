/*
 * Builds the main window and connects its parts. Menu and toolbar commands mostly arrive as
 * signals that are turned into names, looked up in mCommandTable and run inside the reader's
 * guarded(). Events of the panes go through small wrappers to ReaderController, whose own signals
 * carry results back to the filter bar, the codes label and the address box. The parts share the
 * session, the command states and the two models held by the window. The constructor's order
 * matters, as later parts take earlier ones; Load() comes after it, opens the library and then
 * prepares the panes.
 */
#include "app/frmmain.h"

#include "app/AddressPane.h"
#include "app/AuthorTreePane.h"
#include "app/CategoryMenu.h"
#include "app/ClientArea.h"
#include "app/DownloadDisplay.h"
#include "app/FilterBar.h"
#include "app/HelpPage.h"
#include "app/InstanceLock.h"
#include "app/LayoutController.h"
#include "app/LibraryMenu.h"
#include "app/MainCommands.h"
#include "app/MainLayout.h"
#include "app/Pictures.h"
#include "app/ReaderController.h"
#include "app/Settings.h"
#include "app/WindowTexts.h"
#include "app/Startup.h"
#include "app/StatusPane.h"
#include "app/ThreadListPane.h"
#include "app/ThreadMenu.h"
#include "app/TrayBehaviour.h"
#include "app/frmOptions.h"
#include "app/frmabout.h"
#include "viewer/PostViewer.h"
#include "widgets/Tray.h"
#include "widgets/dFlatButton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QToolBar>

// Members are initialised in the order the header declares them, whatever the order here:
// mQtPrompts before mPrompts, which may refer to it, then mFiles and mSession, which use mPrompts,
// and mApplier before mClient, the parent of the status pane and the viewer. Keep that order when
// moving fields. Prompts passed in are held by reference and must outlive the window.
frmmain::frmmain(Settings& settings, InstanceLock& lock, Prompts* prompts, QWidget* parent)
    : QMainWindow(parent), mSettings(settings), mLock(lock), mQtPrompts(this),
      mPrompts(prompts ? *prompts : mQtPrompts), mClient(new ClientArea(mApplier, this)),
      mStatus(new StatusPane(mClient)), mViewer(new PostViewer(mClient))
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(WindowTexts::kCaption);
    setWindowIcon(Pictures::appIcon());
    // Every control lies on the client area itself, the toolbar and the
    // status line included, so the designed places hold as they are.
    setCentralWidget(mClient);
    // Must come before the design size is worked out further down, which reads the value back
    // through mApplier.dpi().
    mApplier.setDpi(mClient->logicalDpiX());
    mStatus->setSizeGripEnabled(false);
    mViewer->setStatusLine(mStatus);
    mViewer->setBaseFolder(HelpPage::programFolder());
    mReader = new ReaderController(mPrompts, mSession, mAuthorTree, mThreadList, *mStatus, *mViewer,
                                   mStates, this);
    // Needs mReader, which was made just above, as well as the viewer.
    applyWebPictures();
    mCommands = new MainCommands(mStates, mSession, mFiles, this);
    mCommands->fillMenuBar(menuBar());
    // The address row and the downloads it starts.
    mDownload =
        new DownloadDisplay(mPrompts, mSession, mAuthorTree, *mStatus, *mViewer, *mReader, this);
    // The setting is in seconds and the option in milliseconds, so 30 becomes 30000.
    // mnuOptionsClick() repeats this conversion when the setting changes.
    mDownload->options().deadlineMs = mSettings.pageDeadline() * 1000;
    mAddress = new AddressPane(mPrompts, mSession, *mDownload, mClient);
    buildPanes();

    mTray = new Tray(this);
    // Takes the mnuTray menu from mCommands, so the commands must exist by now; the layout
    // controller below in turn takes the tray behaviour.
    mTrayBehaviour = new TrayBehaviour(
        *this, *mTray, mSettings, mCommands->menu(QStringLiteral("mnuTray")), Tray::available());
    mLayout = new LayoutController(*mClient, mApplier, mTrayBehaviour);
    connect(mLayout, &LayoutController::autoSizeColumns, this,
            [this] { mReader->guarded([this] { mReader->AutoSizeColumns(); }); });

    // wireReader() connects panes made by buildPanes(), and wireCommands() picks up the library
    // menu that buildCommandTable() makes, so these calls cannot trade places freely.
    wireReader();
    buildCommandTable();
    wireCommands();
    // Every key typed anywhere in the window is seen here first.
    qApp->installEventFilter(this);

    // The design size, centred on the screen.
    const QSize design(Twips::toPixels(MainLayout::kDesignWidth, mApplier.dpi()),
                       Twips::toPixels(MainLayout::kDesignHeight, mApplier.dpi()));
    // The design height covers the client area alone; the menu bar takes its room from the window,
    // so its height is added.
    resize(design.width(), design.height() + menuBar()->sizeHint().height());
    // Without a screen the window stays where the system puts it. The available geometry leaves
    // out areas such as the taskbar.
    if (const QScreen* screen = this->screen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

frmmain::~frmmain()
{
    // Done at the start of the teardown, while the session and tray that eventFilter() reaches
    // through Exit() still exist.
    qApp->removeEventFilter(this);
}

// Front to back as the arrangement lists them; the pass restacks them.
void frmmain::buildPanes()
{
    mTree = new AuthorTreePane(mAuthorTree);
    mList = new ThreadListPane(mThreadList);
    mFilters = new FilterBar(mClient);
    mFilters->hide(); // its controls sit on the viewer's bar

    mClient->place(QStringLiteral("txtFind"), mAddress->txtFind());
    mClient->place(QStringLiteral("tBar2"), mCommands->tBar2());
    mClient->place(QStringLiteral("cmdFind"), mAddress->cmdFind());
    QProgressBar* progress = mStatus->progressBar();
    // removeWidget() takes the bar out of the status line without deleting it, so it can be placed
    // on the client area as a control of its own.
    mStatus->removeWidget(progress);
    mClient->place(QStringLiteral("PrcBar"), progress);
    progress->hide();
    // The bar starts hidden, and its visibility is left to the progress reports instead of the
    // arrangement.
    mApplier.keepOwnVisibility(QStringLiteral("PrcBar"));
    mClient->place(QStringLiteral("CodeView"), mViewer);
    mClient->place(QStringLiteral("tBar3"), mCommands->tBar3());
    mClient->place(QStringLiteral("tv1"), mTree);
    mClient->place(QStringLiteral("tBar1"), mCommands->tBar1());
    mClient->place(QStringLiteral("sBar1"), mStatus);
    mClient->place(QStringLiteral("Combo1"), mFilters->authorBox());
    mClient->place(QStringLiteral("Ob(1)"), mFilters->option(1));
    mClient->place(QStringLiteral("Ob(0)"), mFilters->option(0));
    mClient->place(QStringLiteral("Label1"), mFilters->hint());
    // The casts bring the options and the hint to one pointer type, which the braced list of a
    // range-for needs.
    for (QWidget* onBar :
         {static_cast<QWidget*>(mFilters->option(0)), static_cast<QWidget*>(mFilters->option(1)),
          static_cast<QWidget*>(mFilters->hint())})
        ClientArea::useBarColours(onBar);
    mClient->place(QStringLiteral("LstV"), mList);
}

// Fills the table that runCommand() searches. It makes the three menu objects first, because the
// entries capture plain pointers to them; those pointers hold as long as the unique_ptr members
// are not replaced.
void frmmain::buildCommandTable()
{
    mLibraryMenu = std::make_unique<LibraryMenu>(mPrompts, mSession, mFiles, *mReader);
    mThreadMenu = std::make_unique<ThreadMenu>(mPrompts, mSession, mThreadList, *mReader);
    mCategoryMenu = std::make_unique<CategoryMenu>(mPrompts, mSession, mAuthorTree, mThreadList,
                                                   *mViewer, *mReader);
    LibraryMenu* library = mLibraryMenu.get();
    ThreadMenu* thread = mThreadMenu.get();
    CategoryMenu* category = mCategoryMenu.get();
    MainCommands* commands = mCommands;
    // Menu items and toolbar keys that run the same command share an entry;
    // the commands on the library's contents need an open library.
    const auto onLibrary = [this](std::function<void()> command) {
        // The library is checked when the command runs, not when the table is built, so opening or
        // closing one later needs no change here. If require() says no, the command is skipped.
        return [this, command] {
            if (mSession.require())
                command();
        };
    };
    // A toolbar prefix separates keys that share a name: tBar2.M_DEL deletes the selected thread,
    // while tBar3.M_DEL deletes a category.
    const std::pair<QStringList, std::function<void()>> table[] = {
        {{QStringLiteral("mnuNew"), QStringLiteral("M_NEW")},
         [library] { library->newLibrary(); }},
        {{QStringLiteral("mnuOpen"), QStringLiteral("M_OPEN")},
         [library] { library->openLibrary(); }},
        {{QStringLiteral("mnuCompact"), QStringLiteral("M_COMP")},
         onLibrary([library] { library->compact(); })},
        // The toolbar's prompt asks for the path once, then raises M_BACKUP.
        {{QStringLiteral("M_BACKUP")}, [commands] { commands->backupPrompt(); }},
        {{QStringLiteral("mnuProps")}, onLibrary([library] { library->properties(); })},
        {{QStringLiteral("mnuEditCode")}, onLibrary([thread] { thread->showSelected(); })},
        {{QStringLiteral("MnuDeleteCode"), QStringLiteral("tBar2.M_DEL")},
         onLibrary([thread] { thread->deleteSelected(); })},
        {{QStringLiteral("mnuNewCat"), QStringLiteral("tBar3.M_ADD")},
         onLibrary([category] { category->addCategory(); })},
        {{QStringLiteral("mnuEditCat"), QStringLiteral("tBar3.M_EDIT")},
         onLibrary([category] { category->renameCategory(); })},
        {{QStringLiteral("mnuDelCat"), QStringLiteral("tBar3.M_DEL")},
         onLibrary([category] { category->deleteCategory(); })},
        {{QStringLiteral("mnuExit"), QStringLiteral("mnuExit1"), QStringLiteral("M_EXIT")},
         [this] { Exit(); }},
        {{QStringLiteral("mnuOptions")}, [this] { mnuOptionsClick(); }},
        {{QStringLiteral("mnuAbout"), QStringLiteral("mnuAbout1"), QStringLiteral("M_ABOUT")},
         [this] { mnuAboutClick(); }},
    };
    for (const auto& [names, run] : table) {
        // Each name gets its own copy of the function. insert() replaces an existing entry, so a
        // name listed twice would run the later command.
        for (const QString& name : names)
            mCommandTable.insert(name, run);
    }
    // The reader asks for commands by name too. The result is dropped, so a name missing from the
    // table does nothing.
    connect(mReader, &ReaderController::commandRequested, this,
            [this](const QString& name) { runCommand(name); });
}

void frmmain::wireCommands()
{
    MainCommands* commands = mCommands;
    LibraryMenu* library = mLibraryMenu.get();
    // Keeps just the pointer to the name, so it must be given string literals, which last as long
    // as the program.
    const auto run = [this](const char* name) {
        return [this, name] { runCommand(QString::fromLatin1(name)); };
    };
    connect(commands, &MainCommands::mnuNew, this, run("mnuNew"));
    connect(commands, &MainCommands::mnuOpen, this, run("mnuOpen"));
    connect(commands, &MainCommands::mnuCompact, this, run("mnuCompact"));
    // Backup does not go through the table, whose functions take no arguments, because it needs
    // the path. The table's M_BACKUP entry opens the prompt, and this signal then brings the
    // chosen path; guarded() is therefore called here directly.
    connect(commands, &MainCommands::M_BACKUP, this, [this, library](const QString& path) {
        mReader->guarded([library, path] { library->backup(path); });
    });
    connect(commands, &MainCommands::mnuProps, this, run("mnuProps"));
    connect(commands, &MainCommands::mnuExit, this, run("mnuExit"));
    connect(commands, &MainCommands::mnuNewCat, this, run("mnuNewCat"));
    connect(commands, &MainCommands::mnuEditCat, this, run("mnuEditCat"));
    connect(commands, &MainCommands::mnuDelCat, this, run("mnuDelCat"));
    connect(commands, &MainCommands::mnuEditCode, this, run("mnuEditCode"));
    connect(commands, &MainCommands::MnuDeleteCode, this, run("MnuDeleteCode"));
    connect(commands, &MainCommands::mnuOptions, this, run("mnuOptions"));
    connect(commands, &MainCommands::mnuAbout, this, run("mnuAbout"));
    // The check mark follows the state mnuShowClick() returns, so it shows what the layout did and
    // not what the click assumed.
    connect(commands, &MainCommands::mnuShow, this, [this, commands] {
        const bool shown = mLayout->mnuShowClick();
        if (QAction* show = commands->action(QStringLiteral("mnuShow")))
            show->setChecked(shown);
    });
    connect(commands, &MainCommands::mnuRestore, this,
            [this] { mTrayBehaviour->Tray1MouseDown(1); });
}

bool frmmain::runCommand(const QString& name)
{
    // constFind() leaves the table alone when the name is unknown, where operator[] on it would
    // add an empty function.
    const auto command = mCommandTable.constFind(name);
    if (command == mCommandTable.constEnd())
        return false;
    mReader->guarded(*command);
    // True means the name was known, not that the command did its work: a library command skipped
    // for want of an open library gives true as well.
    return true;
}

void frmmain::mnuOptionsClick()
{
    // exec() waits until the dialog closes. Cancel writes no settings, so there is nothing to read
    // again.
    if (frmOptions(mSettings, mPrompts, mFiles, this).exec() == QDialog::Accepted) {
        mDownload->options().deadlineMs = mSettings.pageDeadline() * 1000;
        // The pictures choice holds from the next page on.
        applyWebPictures();
    }
}

void frmmain::applyWebPictures()
{
    // Read once and given to both, so that the reader and the viewer work from the same choice.
    const bool allowed = mSettings.webPictures();
    mReader->setWebPictures(allowed);
    mViewer->setWebPictures(allowed);
}

void frmmain::mnuAboutClick()
{
    frmabout(windowIcon(), this).exec();
}

void frmmain::wireReader()
{
    ReaderController* reader = mReader;
    // Wraps a handler of any signature. The inner lambda refers to the arguments of the outer
    // call, so guarded() has to run it before it returns.
    auto guarded = [reader](auto handler) {
        return [reader, handler](auto... args) { reader->guarded([&] { handler(args...); }); };
    };
    // Handlers that read or write the library's posts.
    LibrarySession* session = &mSession;
    auto onLibrary = [reader, session](auto handler) {
        return [reader, session, handler](auto... args) {
            // The check comes before guarded(); without a library the event is dropped and the
            // handler does not run.
            if (session->require())
                reader->guarded([&] { handler(args...); });
        };
    };

    // The node number is ignored; TreeClick() is called without it.
    connect(mTree, &AuthorTreePane::nodeClicked, this,
            onLibrary([reader](int) { reader->TreeClick(); }));
    connect(mTree, &AuthorTreePane::keyUp, this,
            guarded([reader](int key) { reader->TreeKeyUp(key); }));
    connect(mTree, &AuthorTreePane::mouseDown, this,
            guarded([reader](int button) { reader->TreeMouseDown(button); }));
    connect(mList, &ThreadListPane::itemClicked, this,
            onLibrary([reader](int index) { reader->ListItemClick(index); }));
    connect(mList, &ThreadListPane::columnClicked, this,
            guarded([reader](int column) { reader->ListColumnClick(column); }));
    connect(mList, &ThreadListPane::doubleClicked, this,
            onLibrary([reader] { reader->ListDblClick(); }));
    connect(mList, &ThreadListPane::keyUp, this,
            guarded([reader](int key) { reader->ListKeyUp(key); }));
    connect(mList, &ThreadListPane::mouseDown, this,
            guarded([reader](int button) { reader->ListMouseDown(button); }));

    connect(mFilters, &FilterBar::optionClicked, this,
            onLibrary([reader](int index) { reader->ObClick(index); }));
    connect(mFilters, &FilterBar::authorTextEdited, reader, &ReaderController::setAuthorText);
    // The text is set first, so the reader already holds the chosen name when Combo1Click() runs.
    connect(mFilters, &FilterBar::authorChosen, this, onLibrary([reader](const QString& text) {
                reader->setAuthorText(text);
                reader->Combo1Click();
            }));
    // Of the author box's keys only F5 reads the library; the others edit it.
    connect(mFilters, &FilterBar::authorKeyDown, this,
            [showWithStarter = onLibrary([reader](int key) { reader->Combo1KeyDown(key); })](
                int key) {
                // Tested outside the wrapper, since require() would otherwise run for each key
                // typed into the box.
                if (key == ReaderController::kF5Key)
                    showWithStarter(key);
            });
    connect(reader, &ReaderController::optionChanged, mFilters, &FilterBar::setOption);
    connect(reader, &ReaderController::authorsChanged, mFilters, &FilterBar::setAuthors);
    connect(reader, &ReaderController::authorTextChanged, mFilters, &FilterBar::setAuthorText);
    QLabel* codes = mClient->lblCodes();
    // From here on the reader reports back to the window. The label is resized with its text
    // because setText() alone does not change the size of a widget placed by hand.
    connect(reader, &ReaderController::codesTextChanged, codes, [codes](const QString& text) {
        codes->setText(text);
        codes->adjustSize();
    });
    connect(reader, &ReaderController::threadAddressChosen, mAddress, &AddressPane::setText);

    connect(mViewer, &PostViewer::commandLinkRequested, this,
            onLibrary([reader](const QString& address) { reader->BeforeNavigate(address); }));

    // The filters are named like their command states; the menus and
    // toolbar buttons follow theirs in MainCommands.
    auto mirror = [this](const QString& name, bool enabled) {
        // Looks the widget up by its object name, which must equal the state's name; states
        // without such a widget are passed over.
        if (auto* widget = findChild<QWidget*>(name))
            widget->setEnabled(enabled);
    };
    connect(&mStates, &CommandStates::enabledChanged, this, mirror);
    // The signal tells of changes only, so the states as they stand now are copied once by hand.
    // Note the spelling: Ob0 is the state's name, Ob(0) the arrangement's.
    for (const QString& name :
         {QStringLiteral("Ob0"), QStringLiteral("Ob1"), QStringLiteral("Combo1")})
        mirror(name, mStates.isEnabled(name));
}

bool frmmain::event(QEvent* event)
{
    // The first activation selects the first starter; later ones nothing.
    if (event->type() == QEvent::WindowActivate)
        mReader->guarded([this] { mReader->Activate(); });
    // The event is passed on after an activation too, as QMainWindow does its own work for it.
    return QMainWindow::event(event);
}

bool frmmain::Load()
{
    // Lives for this call only. The path for this run is handed over here, so
    // setLibraryForThisRun() has an effect only before Load().
    Startup startup(mPrompts, mSession, mFiles, *mReader, mSettings, mLock,
                    HelpPage::programFolder());
    startup.setLibraryForThisRun(mLibraryForThisRun);
    // On failure the panes are left unprepared, which does no harm as the window is not to be
    // shown.
    if (!startup.openLibrary())
        return false;
    preparePanes();
    // Comes after the panes are prepared and laid out, so the report meets a finished window.
    startup.reportLibrary();
    return true;
}

void frmmain::preparePanes()
{
    mClient->foldArrow()->setPixmap(Pictures::foldArrow(0));
    // The fold arrow's and the download button's pointer is the hand.
    mClient->foldArrow()->setCursor(Pictures::handCursor());
    // Copies the arrow's pointer, so the arrow must have been given its own first.
    mAddress->cmdFind()->setMouseIcon(mClient->foldArrow()->cursor());
    mTray->setToolTip(WindowTexts::kCaption);
    mTray->setIcon(windowIcon());
    mLayout->Resize();
}

void frmmain::Exit()
{
    // The library is closed before the window goes. quit() is called as well, because closing a
    // window does not by itself end the program in every case, for instance when Qt is told not to
    // quit with the last window.
    mSession.close();
    mTray->setVisible(false);
    close();
    qApp->quit();
}

bool frmmain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // The filter sits on the application and sees keys meant for other windows too. The
        // window() test leaves Escape to dialogs and popups, and objects that are not widgets fail
        // the cast and are passed over.
        if (widget && widget->window() == this && key->key() == Qt::Key_Escape) {
            Exit();
            // Swallows the key, so no control handles Escape after Exit() has closed the library.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
