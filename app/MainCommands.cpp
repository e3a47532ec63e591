/*
 * Builds the toolbars and menus from fixed tables and turns clicks into signals. Each toolbar
 * action carries a key to its bar's handler, while menu items go by name through runMenuItem; both
 * ways end in the same signals, so a button and a menu item can share a command. The actions are
 * kept by name in mActions, through which CommandStates enables and disables them. The constructor
 * builds everything, and fillMenuBar later places the finished menus on a bar.
 */
#include "app/MainCommands.h"

#include "app/CommandStates.h"
#include "app/LibraryFilePrompt.h"
#include "app/LibrarySession.h"
#include "app/Pictures.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace CommandTable {
namespace {
// The empty key is what makes makeToolBar add a separator in place of a button.
ToolButton separator()
{
    return {};
}
} // namespace

// The number is the index passed to Pictures::imageList. A key added here also needs a branch in
// tBar1ButtonClick, or its button does nothing.
const QList<ToolButton>& tBar1()
{
    static const QList<ToolButton> buttons = {
        {QStringLiteral("M_NEW"), QStringLiteral("New Database"), 16},
        separator(),
        {QStringLiteral("M_OPEN"), QStringLiteral("Open Database"), 1},
        {QStringLiteral("M_COMP"), QStringLiteral("Compact Database"), 3},
        {QStringLiteral("M_BACKUP"), QStringLiteral("Backup"), 13},
        separator(),
        {QStringLiteral("M_ABOUT"), QStringLiteral("About"), 14},
        {QStringLiteral("M_EXIT"), QStringLiteral("Exit"), 15},
    };
    return buttons;
}

const QList<ToolButton>& tBar2()
{
    static const QList<ToolButton> buttons = {
        {QStringLiteral("M_DEL"), QStringLiteral("Delete Code"), 8},
    };
    return buttons;
}

// The closing separator is drawn after the last button.
const QList<ToolButton>& tBar3()
{
    static const QList<ToolButton> buttons = {
        {QStringLiteral("M_ADD"), QStringLiteral("New"), 2},
        {QStringLiteral("M_EDIT"), QStringLiteral("Edit"), 7},
        {QStringLiteral("M_DEL"), QStringLiteral("Delete"), 8},
        separator(),
    };
    return buttons;
}

// A flat list in which order carries the structure: an item belongs to the nearest top entry above
// it. Names are matched exactly, case included, so "MnuDeleteCode" must be spelt the same way in
// runMenuItem.
const QList<MenuItem>& menus()
{
    const auto top = [](const char* name, const char* caption, bool hidden = false) {
        return MenuItem{
            QString::fromLatin1(name), QString::fromLatin1(caption), {}, true, hidden, false};
    };
    const auto item = [](const char* name, const char* caption,
                         QKeySequence shortcut = QKeySequence(), bool checked = false) {
        return MenuItem{QString::fromLatin1(name),
                        QString::fromLatin1(caption),
                        shortcut,
                        false,
                        false,
                        checked};
    };
    static const QList<MenuItem> items = {
        top("mnuFile", "&File"),
        item("mnuNew", "New Database", QKeySequence(Qt::CTRL | Qt::Key_N)),
        item("mnuOpen", "&Open..."),
        item("mnuBlank3", "-"),
        item("mnuCompact", "Compact Database"),
        item("mnuBlank2", "-"),
        item("mnuProps", "Properti&es..."),
        item("mnublank1", "-"),
        item("mnuExit", "E&xit"),
        top("mnuCat", "&Category", true),
        item("mnuNewCat", "&New"),
        item("mnuEditCat", "&Edit"),
        item("mnuDelCat", "&Delete"),
        item("mnublank5", "-"),
        item("mnuShow", "&Show", QKeySequence(Qt::CTRL | Qt::Key_S), true),
        item("mnuBlank6", "-"),
        top("mnuCode", "C&ode", true),
        item("mnuEditCode", "Edit"),
        item("MnuDeleteCode", "&Delete"),
        top("mnuTools", "&Tools"),
        item("mnuOptions", "&Options..."),
        top("mnuAbout", "About"),
        top("mnuTray", "Tray", true),
        item("mnuRestore", "&Restore"),
        item("mnuAbout1", "&About"),
        item("mnuBlank4", "-"),
        item("mnuExit1", "E&xit"),
    };
    return items;
}
} // namespace CommandTable

// Order matters: the initial states are set by walking mActions, so the bars and menus must be
// built first. Later changes arrive through the connection to mirror.
MainCommands::MainCommands(CommandStates& states, LibrarySession& session,
                           LibraryFilePrompt& files, QWidget* window)
    : QObject(window), mStates(states), mSession(session), mFiles(files), mWindow(window)
{
    mToolBars[0] = makeToolBar(QStringLiteral("tBar1"), CommandTable::tBar1(),
                               &MainCommands::tBar1ButtonClick);
    mToolBars[1] = makeToolBar(QStringLiteral("tBar2"), CommandTable::tBar2(),
                               &MainCommands::tBar2ButtonClick);
    mToolBars[2] = makeToolBar(QStringLiteral("tBar3"), CommandTable::tBar3(),
                               &MainCommands::tBar3ButtonClick);
    buildMenus();

    for (auto it = mActions.cbegin(); it != mActions.cend(); ++it)
        it.value()->setEnabled(mStates.isEnabled(it.key()));
    connect(&mStates, &CommandStates::enabledChanged, this, &MainCommands::mirror);
}

// Object names join bar and key, as in "tBar1.M_NEW". M_DEL stands on both tBar2 and tBar3, and
// the prefix keeps "tBar2.M_DEL" and "tBar3.M_DEL" apart in mActions. The handler gets the bare
// key, which is enough because each bar has its own.
QToolBar* MainCommands::makeToolBar(const QString& name,
                                    const QList<CommandTable::ToolButton>& buttons,
                                    void (MainCommands::*dispatch)(const QString&))
{
    auto* bar = new QToolBar(mWindow);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const CommandTable::ToolButton& button : buttons) {
        if (button.key.isEmpty()) {
            bar->addSeparator();
            continue;
        }
        QAction* action = bar->addAction(Pictures::imageList(button.image), QString());
        action->setObjectName(name + QLatin1Char('.') + button.key);
        action->setToolTip(button.toolTip);
        action->setProperty("key", button.key);
        action->setProperty("image", button.image);
        // The lambda outlives the loop, so it captures a copy of the key by value.
        const QString key = button.key;
        connect(action, &QAction::triggered, this,
                [this, dispatch, key] { (this->*dispatch)(key); });
        mActions.insert(action->objectName(), action);
    }
    return bar;
}

void MainCommands::buildMenus()
{
    // The menu that receives the following items; null until a top entry creates one.
    QMenu* current = nullptr;
    for (const CommandTable::MenuItem& item : CommandTable::menus()) {
        if (item.top) {
            if (item.name == QLatin1String("mnuAbout")) {
                // A menu-bar item without items: acts on a single click.
                auto* action = new QAction(item.caption, this);
                action->setObjectName(item.name);
                connect(action, &QAction::triggered, this, &MainCommands::mnuAbout);
                mActions.insert(item.name, action);
                // This entry has no menu, so an item placed straight after it in the table would
                // be skipped.
                current = nullptr;
                continue;
            }
            current = new QMenu(item.caption, mWindow);
            current->setObjectName(item.name);
            current->menuAction()->setObjectName(item.name);
            // A hidden menu is still built in full, so its actions exist, follow the command
            // states and can be triggered by shortcut.
            current->menuAction()->setVisible(!item.hidden);
            mMenus.insert(item.name, current);
            continue;
        }
        if (!current)
            continue;
        // Separators get a name but stay out of mActions, so command states do not reach them.
        if (item.caption == QLatin1String("-")) {
            current->addSeparator()->setObjectName(item.name);
            continue;
        }
        QAction* action = current->addAction(item.caption);
        action->setObjectName(item.name);
        action->setShortcut(item.shortcut);
        // Applies to mnuShow alone, which starts checked; each click then flips the mark before
        // triggered is sent.
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        const QString name = item.name;
        connect(action, &QAction::triggered, this, [this, name] { runMenuItem(name); });
        mActions.insert(item.name, action);
    }
}

// Walks the table again because it gives the order on the bar. Each top entry is found either as a
// menu or, for mnuAbout, as a plain action. The second loop matters for mnuShow: its Ctrl+S sits
// in the hidden mnuCat menu and works only because the window holds the action too.
void MainCommands::fillMenuBar(QMenuBar* bar)
{
    for (const CommandTable::MenuItem& item : CommandTable::menus()) {
        if (!item.top)
            continue;
        if (QMenu* menu = mMenus.value(item.name))
            bar->addMenu(menu); // a hidden menu keeps its top item invisible
        else if (QAction* action = mActions.value(item.name))
            bar->addAction(action);
    }
    // A hidden menu's items are not reachable on screen; their shortcuts are
    // kept acting by giving the window the same actions.
    for (const CommandTable::MenuItem& item : CommandTable::menus())
        if (!item.shortcut.isEmpty())
            mWindow->addAction(mActions.value(item.name));
}

void MainCommands::runMenuItem(const QString& name)
{
    // The values are pointers to signals, so calling one emits it. The table is built once, on the
    // first call.
    static const QHash<QString, void (MainCommands::*)()> commands = {
        {QStringLiteral("mnuNew"), &MainCommands::mnuNew},
        {QStringLiteral("mnuOpen"), &MainCommands::mnuOpen},
        {QStringLiteral("mnuCompact"), &MainCommands::mnuCompact},
        {QStringLiteral("mnuProps"), &MainCommands::mnuProps},
        {QStringLiteral("mnuExit"), &MainCommands::mnuExit},
        {QStringLiteral("mnuNewCat"), &MainCommands::mnuNewCat},
        {QStringLiteral("mnuEditCat"), &MainCommands::mnuEditCat},
        {QStringLiteral("mnuDelCat"), &MainCommands::mnuDelCat},
        {QStringLiteral("mnuShow"), &MainCommands::mnuShow},
        {QStringLiteral("mnuEditCode"), &MainCommands::mnuEditCode},
        {QStringLiteral("MnuDeleteCode"), &MainCommands::MnuDeleteCode},
        {QStringLiteral("mnuOptions"), &MainCommands::mnuOptions},
        {QStringLiteral("mnuRestore"), &MainCommands::mnuRestore},
        // The tray menu's items run the commands of the main menu's.
        {QStringLiteral("mnuAbout1"), &MainCommands::mnuAbout},
        {QStringLiteral("mnuExit1"), &MainCommands::mnuExit},
    };
    // A name without an entry yields a null pointer and nothing is sent, so a new menu item needs
    // a line in the table above.
    if (const auto command = commands.value(name))
        emit(this->*command)();
}

// The keys emit the menu commands' signals directly, except M_BACKUP, which must first obtain a
// path.
void MainCommands::tBar1ButtonClick(const QString& key)
{
    if (key == QLatin1String("M_NEW"))
        emit mnuNew();
    else if (key == QLatin1String("M_OPEN"))
        emit mnuOpen();
    else if (key == QLatin1String("M_COMP"))
        emit mnuCompact();
    else if (key == QLatin1String("M_BACKUP"))
        backupPrompt();
    else if (key == QLatin1String("M_ABOUT"))
        emit mnuAbout();
    else if (key == QLatin1String("M_EXIT"))
        emit mnuExit();
}

// The same key means something else on each bar: M_DEL sends MnuDeleteCode here but mnuDelCat on
// tBar3.
void MainCommands::tBar2ButtonClick(const QString& key)
{
    if (key == QLatin1String("M_DEL"))
        emit MnuDeleteCode();
}

void MainCommands::tBar3ButtonClick(const QString& key)
{
    if (key == QLatin1String("M_ADD"))
        emit mnuNewCat();
    else if (key == QLatin1String("M_EDIT"))
        emit mnuEditCat();
    else if (key == QLatin1String("M_DEL"))
        emit mnuDelCat();
}

void MainCommands::backupPrompt()
{
    // Without a library there is nothing to back up: say so before asking
    // for a file name.
    if (!mSession.require())
        return;
    // Asked as a file to make, so a name typed without an extension comes back with ".mdb".
    const QString path = mFiles.ask(QStringLiteral("Backup"), true);
    if (path.isEmpty())
        return;
    // Listeners get a non-empty path, and a library was open when the prompt began.
    emit M_BACKUP(path);
}

// Names are the actions' object names, so a command offered on a bar and in a menu has two:
// "tBar1.M_NEW" and "mnuNew" are switched separately. A name without an action is ignored.
void MainCommands::mirror(const QString& name, bool enabled)
{
    if (QAction* action = mActions.value(name))
        action->setEnabled(enabled);
}
