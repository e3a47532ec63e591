/*
 * Checks how toolbar buttons, menu items, shortcuts and direct key dispatch end up as signals of
 * MainCommands. The fixture builds the commands on fake prompts and a real main window, and its
 * raised() helper runs an action while spying on the signals the class declares, so a test sees
 * unwanted signals as well as the expected one. Enabled states flow the other way, from
 * CommandStates into the actions, both at construction and on later changes. A backup also depends
 * on the session having an open library and on the file prompt giving a path.
 */
#include "app/CommandStates.h"
#include "app/LibraryFilePrompt.h"
#include "app/LibrarySession.h"
#include "app/MainCommands.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/NewLibrary.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Reads the items as Latin-1, which suits the ASCII keys, captions and signal names compared here.
QStringList L(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromLatin1(item);
    return list;
}

// Everything MainCommands needs, with the menu bar already filled, so tests can look up menus and
// actions at once.
struct Fixture
{
    Fixture()
    {
        commands.fillMenuBar(window.menuBar());
    }

    // Names of the signals raised while running f, in order.
    QStringList raised(const std::function<void()>& f)
    {
        QStringList names;
        const QMetaObject* meta = commands.metaObject();
        // The spies live for one call, so counts start at zero each time. They are held by pointer
        // because a QSignalSpy cannot be copied.
        std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
        // Starting at methodOffset leaves out signals inherited from the base classes, such as
        // destroyed.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                spies.emplace_back(QString::fromLatin1(method.name()),
                                   std::make_unique<QSignalSpy>(&commands, method));
        }
        f();
        // Names are gathered spy by spy, so they follow the order in which the class declares its
        // signals. A signal raised twice puts its name in the list twice.
        for (const auto& [name, spy] : spies)
            for (int n = 0; n < spy->count(); ++n)
                names << name;
        return names;
    }

    FakePrompts prompts;
    CommandStates states;
    LibrarySession session{prompts};
    LibraryFilePrompt files{prompts};
    QMainWindow window;
    // Declared last because it is built from the members above; it is therefore also destroyed
    // first, while they still exist.
    MainCommands commands{states, session, files, &window};
};

// Writes a separator as "|", so one comparison checks the buttons, their order and the gaps
// between them.
QStringList keysOf(QToolBar* bar)
{
    QStringList keys;
    for (QAction* action : bar->actions())
        keys << (action->isSeparator() ? QStringLiteral("|") : action->property("key").toString());
    return keys;
}
} // namespace

TEST(MainCommands, ToolbarsFromTheTable)
{
    Fixture f;
    EXPECT_EQ(keysOf(f.commands.tBar1()),
              L({"M_NEW", "|", "M_OPEN", "M_COMP", "M_BACKUP", "|", "M_ABOUT", "M_EXIT"}));
    EXPECT_EQ(keysOf(f.commands.tBar2()), L({"M_DEL"}));
    EXPECT_EQ(keysOf(f.commands.tBar3()), L({"M_ADD", "M_EDIT", "M_DEL", "|"}));

    // Toolbar actions are looked up as bar name, dot, key. The key alone would not do, since M_DEL
    // is on both tBar2 and tBar3.
    QAction* del = f.commands.action(QStringLiteral("tBar2.M_DEL"));
    ASSERT_TRUE(del);
    EXPECT_EQ(del->toolTip(), QStringLiteral("Delete Code"));
    EXPECT_EQ(del->property("image").toInt(), 8);
    // The button carries no text, so its picture and tool tip are what tell the user its purpose.
    EXPECT_TRUE(del->text().isEmpty());
    // Every used picture is in the program.
    for (QToolBar* bar : {f.commands.tBar1(), f.commands.tBar2(), f.commands.tBar3()})
        for (QAction* action : bar->actions()) {
            if (!action->isSeparator()) {
                EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
            }
        }
    EXPECT_EQ(f.commands.action(QStringLiteral("tBar1.M_BACKUP"))->toolTip(),
              QStringLiteral("Backup"));
}

TEST(MainCommands, DispatchByKey)
{
    // One key sent to one bar, with the single signal it should raise.
    struct Case
    {
        int bar;
        const char* key;
        const char* signalName; // nullptr: nothing raised
    };
    // The same key means different things per bar: M_DEL raises MnuDeleteCode on bar 2, mnuDelCat
    // on bar 3 and nothing on bar 1. Keys are case-sensitive, so "m_exit" does nothing, and
    // neither does an empty key. M_BACKUP is tested separately because it asks for a file first.
    const Case cases[] = {
        {1, "M_NEW", "mnuNew"},     {1, "M_OPEN", "mnuOpen"},      {1, "M_COMP", "mnuCompact"},
        {1, "M_ABOUT", "mnuAbout"}, {1, "M_EXIT", "mnuExit"},      {1, "m_exit", nullptr},
        {1, "M_DEL", nullptr},      {2, "M_DEL", "MnuDeleteCode"}, {2, "M_NEW", nullptr},
        {3, "M_ADD", "mnuNewCat"},  {3, "M_EDIT", "mnuEditCat"},   {3, "M_DEL", "mnuDelCat"},
        {3, "", nullptr},
    };
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tBar" << c.bar << " " << c.key);
        const QString key = QString::fromLatin1(c.key);
        const QStringList got = f.raised([&] {
            if (c.bar == 1)
                f.commands.tBar1ButtonClick(key);
            else if (c.bar == 2)
                f.commands.tBar2ButtonClick(key);
            else
                f.commands.tBar3ButtonClick(key);
        });
        // Comparing whole lists means one extra signal fails the case just as a missing one does.
        EXPECT_EQ(got, c.signalName ? L({c.signalName}) : QStringList());
    }
}

// Follows the full path from a real mouse click through the button's action to the signal, where
// the dispatch test calls the handler directly.
TEST(MainCommands, ToolbarButtonsDispatchWhenClicked)
{
    Fixture f;
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    f.window.addToolBar(f.commands.tBar1());
    QAction* exit = f.commands.action(QStringLiteral("tBar1.M_EXIT"));
    // The toolbar makes a button widget for each action it shows; this is the one that has to
    // receive the click.
    QWidget* button = f.commands.tBar1()->widgetForAction(exit);
    ASSERT_TRUE(button);
    const QStringList got = f.raised([&] { QTest::mouseClick(button, Qt::LeftButton); });
    EXPECT_EQ(got, L({"mnuExit"}));
}

TEST(MainCommands, BackupPrompt)
{
    Fixture f;
    // A backup asks for its file only when there is a library to back up.
    TempDir dir;
    ASSERT_TRUE(f.session.open(newLibraryFile(dir.path(QStringLiteral("lib.mdb")))).ok());
    f.prompts.files.enqueue(QString()); // cancelled
    // Spied on directly rather than through raised(), because the path carried by the signal
    // matters too.
    QSignalSpy backups(&f.commands, &MainCommands::M_BACKUP);
    f.commands.tBar1ButtonClick(QStringLiteral("M_BACKUP"));
    // An empty answer from the prompt stands for cancel: no signal, and no message to the user
    // either.
    EXPECT_EQ(backups.count(), 0);
    EXPECT_TRUE(f.prompts.messages().isEmpty());
    // Proves that the prompt really was shown, so the missing signal comes from the cancel and not
    // from an earlier exit.
    ASSERT_EQ(f.prompts.shown.size(), 1);
    EXPECT_EQ(f.prompts.shown[0].kind, QStringLiteral("file"));
    EXPECT_EQ(f.prompts.shown[0].title, QStringLiteral("Backup"));
    EXPECT_EQ(f.prompts.shown[0].text, QStringLiteral("MDB Files(*.mdb)|*.mdb|"));
    EXPECT_TRUE(f.prompts.shown[0].save);

    f.prompts.files.enqueue(QStringLiteral("/tmp/copy.mdb"));
    f.commands.tBar1ButtonClick(QStringLiteral("M_BACKUP"));
    ASSERT_EQ(backups.count(), 1);
    // First signal, first argument: the chosen path is passed on unchanged.
    EXPECT_EQ(backups.at(0).at(0).toString(), QStringLiteral("/tmp/copy.mdb"));
}

TEST(MainCommands, MenuBarShowsFileToolsAbout)
{
    Fixture f;
    QStringList visible;
    // Filters by visibility because the category, code and tray menus exist too but are kept
    // hidden.
    for (QAction* action : f.window.menuBar()->actions())
        if (action->isVisible())
            visible << action->text();
    EXPECT_EQ(visible, L({"&File", "&Tools", "About"}));
    // "About" is an item of its own: no drop-down, a click runs it.
    QAction* about = f.commands.action(QStringLiteral("mnuAbout"));
    ASSERT_TRUE(about);
    EXPECT_EQ(about->menu(), nullptr);
    EXPECT_EQ(f.raised([&] { about->trigger(); }), L({"mnuAbout"}));
    // The backup is not on any menu.
    for (QMenu* menu : f.window.menuBar()->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            EXPECT_NE(action->text(), QStringLiteral("Backup"));
}

TEST(MainCommands, MenusItemsAndShortcuts)
{
    Fixture f;
    // Writes separators as "-", so the expected lists fix the grouping as well, down to the
    // separator that ends mnuCat.
    auto captions = [&](const char* menu) {
        QStringList list;
        for (QAction* action : f.commands.menu(QString::fromLatin1(menu))->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    };
    EXPECT_EQ(captions("mnuFile"), L({"New Database", "&Open...", "-", "Compact Database", "-",
                                      "Properti&es...", "-", "E&xit"}));
    EXPECT_EQ(captions("mnuCat"), L({"&New", "&Edit", "&Delete", "-", "&Show", "-"}));
    EXPECT_EQ(captions("mnuCode"), L({"Edit", "&Delete"}));
    EXPECT_EQ(captions("mnuTools"), L({"&Options..."}));
    EXPECT_EQ(captions("mnuTray"), L({"&Restore", "&About", "-", "E&xit"}));
    // These menus can still be fetched by name and hold working items, although their titles do
    // not show.
    for (const char* hidden : {"mnuCat", "mnuCode", "mnuTray"})
        EXPECT_FALSE(f.commands.menu(QString::fromLatin1(hidden))->menuAction()->isVisible());

    EXPECT_EQ(f.commands.action(QStringLiteral("mnuNew"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction* show = f.commands.action(QStringLiteral("mnuShow"));
    EXPECT_EQ(show->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(show->isChecked());
}

TEST(MainCommands, MenuItemsRunTheirCommands)
{
    // Pairs an item's name with the signal it raises. They mostly match, but mnuAbout1 and
    // mnuExit1 raise the same signals as mnuAbout and mnuExit, so a receiver needs only one
    // connection for both.
    const std::pair<const char*, const char*> cases[] = {
        {"mnuNew", "mnuNew"},
        {"mnuOpen", "mnuOpen"},
        {"mnuCompact", "mnuCompact"},
        {"mnuProps", "mnuProps"},
        {"mnuExit", "mnuExit"},
        {"mnuNewCat", "mnuNewCat"},
        {"mnuEditCat", "mnuEditCat"},
        {"mnuDelCat", "mnuDelCat"},
        {"mnuShow", "mnuShow"},
        {"mnuEditCode", "mnuEditCode"},
        {"MnuDeleteCode", "MnuDeleteCode"},
        {"mnuOptions", "mnuOptions"},
        {"mnuRestore", "mnuRestore"},
        {"mnuAbout1", "mnuAbout"},
        {"mnuExit1", "mnuExit"},
    };
    Fixture f;
    for (const auto& [item, command] : cases) {
        SCOPED_TRACE(item);
        QAction* action = f.commands.action(QString::fromLatin1(item));
        ASSERT_TRUE(action);
        EXPECT_EQ(f.raised([&] { action->trigger(); }), L({command}));
    }
}

// mnuShow sits in the hidden mnuCat menu, yet Ctrl+S has to work. Ctrl+N, from the visible File
// menu, is the comparison.
TEST(MainCommands, ShortcutsActWhileTheirMenuIsHidden)
{
    Fixture f;
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    f.window.activateWindow(); // no window manager does it under Xvfb
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    EXPECT_EQ(f.raised([&] { QTest::keyClick(&f.window, Qt::Key_S, Qt::ControlModifier); }),
              L({"mnuShow"}));
    // The shortcut triggers the checkable action itself, so the mark, on at the start, is now off.
    EXPECT_FALSE(f.commands.action(QStringLiteral("mnuShow"))->isChecked());
    EXPECT_EQ(f.raised([&] { QTest::keyClick(&f.window, Qt::Key_N, Qt::ControlModifier); }),
              L({"mnuNew"}));
}

TEST(MainCommands, EnabledStatesFollowTheCommandStates)
{
    Fixture f;
    const char* names[] = {"tBar2.M_DEL", "tBar3.M_EDIT", "tBar3.M_DEL",  "mnuEditCat",
                           "mnuDelCat",   "mnuEditCode",  "MnuDeleteCode"};
    for (const char* name : names)
        EXPECT_TRUE(f.commands.action(QString::fromLatin1(name))->isEnabled()) << name;
    // Disables all the names first and checks them in a second loop, so a later change that
    // re-enabled an earlier action would show.
    for (const char* name : names)
        f.states.setEnabled(QString::fromLatin1(name), false);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        QAction* action = f.commands.action(QString::fromLatin1(name));
        EXPECT_FALSE(action->isEnabled());
        // A disabled item ignores clicks.
        EXPECT_TRUE(f.raised([&] { action->trigger(); }).isEmpty());
    }
    // The keys still reach the command through the dispatch.
    EXPECT_EQ(f.raised([&] { f.commands.tBar2ButtonClick(QStringLiteral("M_DEL")); }),
              L({"MnuDeleteCode"}));
    // States are followed in both directions: enabling the name again brings its button back.
    f.states.setEnabled(QStringLiteral("tBar2.M_DEL"), true);
    EXPECT_TRUE(f.commands.action(QStringLiteral("tBar2.M_DEL"))->isEnabled());
}

// The state is set before the commands exist, so they have to read the current states while being
// built and not just listen for changes. The actions are also available here without any menu bar
// being filled.
TEST(MainCommands, StartsFromTheCommandStates)
{
    FakePrompts prompts;
    CommandStates states;
    LibrarySession session(prompts);
    LibraryFilePrompt files(prompts);
    states.setEnabled(QStringLiteral("mnuEditCode"), false);
    QWidget window;
    MainCommands commands(states, session, files, &window);
    EXPECT_FALSE(commands.action(QStringLiteral("mnuEditCode"))->isEnabled());
    EXPECT_TRUE(commands.action(QStringLiteral("MnuDeleteCode"))->isEnabled());
}
