// The window's commands as the user reaches them: the toolbars, the menus,
// the tray menu and the keys share one action per command.
#include "app/WindowActions.h"
#include "app/AddressBar.h"
#include "app/AuthorTreePane.h"
#include "app/MainWindow.h"
#include "support/WindowHarness.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Builds a string list from plain literals, read as UTF-8.
QStringList L(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// A toolbar's or menu's actions by name, "|" for a separator.
QStringList namesOf(const QList<QAction*>& actions)
{
    QStringList names;
    for (QAction* action : actions)
        names << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    return names;
}

// The texts as set, with their & key marks, and "-" for a separator. The menu must not be null.
QStringList captionsOf(QMenu* menu)
{
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

// Finds a menu by its full caption, key mark included. Null when no item has that caption, or when
// the item opens no menu.
QMenu* menuOf(MainWindow& window, const QString& caption)
{
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == caption)
            return action->menu();
    return nullptr;
}

} // namespace

TEST(WindowActionsTest, ToolbarsShowTheirPicturesAndTips)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    MainWindow& w = *h.window;
    EXPECT_EQ(namesOf(w.mainToolBar().actions()),
              L({"newLibraryAction", "|", "openLibraryAction", "compactAction", "backupAction", "|",
                 "aboutAction", "exitAction"}));
    EXPECT_EQ(namesOf(w.authorPane().categoryBar()->actions()),
              L({"newCategoryAction", "renameCategoryAction", "deleteCategoryAction", "|"}));
    // The button holds the shared action itself, not a copy with its own text and state.
    EXPECT_EQ(w.addressBar().deleteButton()->defaultAction(), h.actions().deleteThreadAction);

    // Each button's tip names its command in the words of its menu item.
    const std::pair<QAction*, QString> tips[] = {
        {h.actions().newLibraryAction, QStringLiteral("新建帖子库")},
        {h.actions().openLibraryAction, QStringLiteral("打开帖子库")},
        {h.actions().compactAction, QStringLiteral("压缩帖子库")},
        {h.actions().backupAction, QStringLiteral("备份帖子库")},
        {h.actions().aboutAction, QStringLiteral("关于")},
        {h.actions().exitAction, QStringLiteral("退出")},
        {h.actions().deleteThreadAction, QStringLiteral("删除选中的帖子")},
        {h.actions().newCategoryAction, QStringLiteral("新建类别")},
        {h.actions().renameCategoryAction, QStringLiteral("重命名类别")},
        {h.actions().deleteCategoryAction, QStringLiteral("删除类别")},
    };
    for (const auto& [action, tip] : tips) {
        SCOPED_TRACE(tip.toStdString());
        // The tips carry neither the key mark nor the dots of the menu captions: 新建帖子库 against
        // 新建帖子库(&N)… in the menu.
        EXPECT_EQ(action->toolTip(), tip);
        EXPECT_FALSE(action->icon().isNull());
        // Buttons show pictures only; menus show texts only.
        EXPECT_FALSE(action->isIconVisibleInMenu());
    }
    for (QToolBar* bar : {&w.mainToolBar(), w.authorPane().categoryBar()})
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST(WindowActionsTest, MenusNameEveryCommandInOneLanguage)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    MainWindow& w = *h.window;
    // Items hidden from the bar are left out, so the list is what the user sees.
    QStringList bar;
    for (QAction* action : w.menuBar()->actions())
        if (action->isVisible())
            bar << action->text();
    EXPECT_EQ(bar, (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("查看(&V)"),
                                QStringLiteral("类别(&C)"), QStringLiteral("工具(&T)"),
                                QStringLiteral("关于(&A)")}));
    // "About" is an item of its own, shown as text: no drop-down, a click
    // runs the about command.
    QAction* aboutItem = w.menuBar()->actions().last();
    EXPECT_EQ(aboutItem->menu(), nullptr);
    EXPECT_TRUE(aboutItem->icon().isNull());
    // The bar's item has no picture while the shared about action has one, so they are two
    // objects; the spy on the shared one shows that the item passes its click on.
    QSignalSpy about(h.actions().aboutAction, &QAction::triggered);
    // Queued before the trigger, because a modal dialog would keep trigger() from returning: the
    // timer fires inside the dialog's own loop and closes it.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    aboutItem->trigger();
    EXPECT_EQ(about.count(), 1);

    // Like L above, but for UTF-16 literals.
    const auto texts = [](std::initializer_list<const char16_t*> items) {
        QStringList list;
        for (const char16_t* item : items)
            list.append(QString::fromUtf16(item));
        return list;
    };
    QMenu* file = menuOf(w, QStringLiteral("文件(&F)"));
    // Stops here on a missing menu, since captionsOf reads through the pointer.
    ASSERT_NE(file, nullptr);
    // Order and separators count as well as the words: a moved or added item fails the comparison.
    EXPECT_EQ(captionsOf(file),
              texts({u"新建帖子库(&N)…", u"打开帖子库(&O)…", u"导入旧版帖子库(&I)…", u"导入保存的网页(&W)…",
                     u"从网页存档下载(&A)", u"-", u"压缩帖子库(&C)", u"备份帖子库(&B)…", u"-",
                     u"导出(&E)…", u"-", u"帖子库属性(&R)…", u"-", u"退出(&X)"}));
    EXPECT_EQ(captionsOf(menuOf(w, QStringLiteral("查看(&V)"))),
              texts({u"作者列表(&A)", u"-", u"放大(&I)", u"缩小(&O)", u"原始大小(&R)", u"-",
                     u"转到地址栏(&L)", u"使用帮助(&H)"}));
    EXPECT_EQ(captionsOf(menuOf(w, QStringLiteral("类别(&C)"))),
              texts({u"新建类别(&N)…", u"重命名类别(&R)…", u"删除类别(&D)"}));
    EXPECT_EQ(captionsOf(menuOf(w, QStringLiteral("工具(&T)"))),
              texts({u"搜索帖子(&S)…", u"全部更新", u"-", u"选项(&O)…"}));
    // The tray menu hangs on no menu bar, so it is taken from the window directly.
    EXPECT_EQ(captionsOf(&w.trayMenu()), texts({u"恢复窗口(&R)", u"关于(&A)", u"-", u"退出(&X)"}));

    const std::pair<QAction*, QKeySequence> keys[] = {
        {h.actions().newLibraryAction, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {h.actions().openLibraryAction, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {h.actions().exitAction, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {h.actions().searchAction, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {h.actions().goToAddressAction, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {h.actions().helpAction, QKeySequence(Qt::Key_F1)},
        {h.actions().showAuthorPaneAction, QKeySequence(Qt::Key_F9)},
    };
    for (const auto& [action, key] : keys)
        EXPECT_EQ(action->shortcut(), key) << action->objectName().toStdString();
    // The author pane is shown at the start; its action is a toggle.
    EXPECT_TRUE(h.actions().showAuthorPaneAction->isChecked());
    // No command answers Ctrl+S, which means Save.
    for (QAction* action : w.findChildren<QAction*>())
        EXPECT_NE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S)) << action->objectName().toStdString();
}

TEST(WindowActionsTest, EachActionRunsItsCommand)
{
    // What each command shows first, with every question answered "no" or
    // cancelled: the kind of dialog and its title or text.
    struct Case
    {
        const char* name;
        // A member pointer and not an action, because each case makes its own window: the table
        // names the action, and the case's own harness supplies it.
        QAction* WindowActions::*action;
        const char* kind;
        // Null where the title isn't compared.
        const char* title;
    };
    const Case cases[] = {
        {"new library", &WindowActions::newLibraryAction, "file", nullptr},
        {"open library", &WindowActions::openLibraryAction, "file", nullptr},
        {"backup", &WindowActions::backupAction, "file", "备份帖子库"},
        {"properties", &WindowActions::propertiesAction, "message", "帖子库属性"},
        {"new category", &WindowActions::newCategoryAction, "input", nullptr},
        {"update all", &WindowActions::updateAllAction, "message", "Velmora System"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps one command's effects out of the next.
        WindowHarness h;
        ASSERT_TRUE(h.start());
        // Drops what the start may have shown, so that entry 0 belongs to the command.
        h.prompts.shown.clear();
        // Empty answers stand for a cancelled dialog. Both kinds are queued whatever the case
        // needs; one not used goes away with the harness.
        h.prompts.files.enqueue(QString());
        h.prompts.inputs.enqueue(QString());
        (h.actions().*c.action)->trigger();
        // Ends the test before at(0), which needs an entry.
        ASSERT_FALSE(h.prompts.shown.isEmpty());
        EXPECT_EQ(h.prompts.shown.at(0).kind, QString::fromLatin1(c.kind));
        if (c.title) {
            EXPECT_EQ(h.prompts.shown.at(0).title, QString::fromUtf8(c.title));
        }
        // A cancelled or refused command leaves the window up and the library open.
        EXPECT_TRUE(h.window->isVisible());
        EXPECT_TRUE(h.window->session().isOpen());
    }
}

TEST(WindowActionsTest, ShortcutsActAnywhereInTheWindow)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    h.prompts.files.enqueue(QString()); // the new library's file prompt, cancelled
    // The key goes to the address field, a text box that takes keys itself, to show that the
    // window's shortcut still works from there.
    QTest::keyClick(h.window->addressBar().addressEdit(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).kind, QStringLiteral("file"));
    // The save flag is checked because opening a library asks for a file too.
    EXPECT_TRUE(h.prompts.shown.at(0).save);

    // The toggle was on, so one press switches it off and hides the pane with it.
    QTest::keyClick(h.window->addressBar().addressEdit(), Qt::Key_F9);
    EXPECT_FALSE(h.actions().showAuthorPaneAction->isChecked());
    EXPECT_FALSE(h.window->authorPane().isVisible());
}

TEST(WindowActionsTest, ExitAndRestoreFromTheTrayMenu)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    // Hidden directly, without a minimise, so that becoming visible again is the restore action's
    // doing.
    h.window->hide();
    h.actions().restoreAction->trigger();
    EXPECT_TRUE(h.window->isVisible());
    // Exit starts from a visible window with an open library, so both checks below show its
    // effect.
    h.actions().exitAction->trigger();
    EXPECT_FALSE(h.window->isVisible());
    EXPECT_FALSE(h.window->session().isOpen());
}
