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

QStringList captionsOf(QMenu* menu)
{
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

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
    EXPECT_EQ(w.addressBar().deleteButton()->defaultAction(), h.actions().deleteThreadAction);

    const std::pair<QAction*, const char*> tips[] = {
        {h.actions().newLibraryAction, "New Database"},
        {h.actions().openLibraryAction, "Open Database"},
        {h.actions().compactAction, "Compact Database"},
        {h.actions().backupAction, "Backup"},
        {h.actions().aboutAction, "About"},
        {h.actions().exitAction, "Exit"},
        {h.actions().deleteThreadAction, "Delete Code"},
        {h.actions().newCategoryAction, "New"},
        {h.actions().renameCategoryAction, "Edit"},
        {h.actions().deleteCategoryAction, "Delete"},
    };
    for (const auto& [action, tip] : tips) {
        SCOPED_TRACE(tip);
        EXPECT_EQ(action->toolTip(), QString::fromLatin1(tip));
        EXPECT_FALSE(action->icon().isNull());
        // Buttons show pictures only; menus show texts only.
        EXPECT_FALSE(action->isIconVisibleInMenu());
    }
    for (QToolBar* bar : {&w.mainToolBar(), w.authorPane().categoryBar()})
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST(WindowActionsTest, MenusAsTheyAlwaysWere)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    MainWindow& w = *h.window;
    QStringList bar;
    for (QAction* action : w.menuBar()->actions())
        if (action->isVisible())
            bar << action->text();
    EXPECT_EQ(bar, L({"&File", "&Tools", "About"}));
    // "About" is an item of its own, shown as text: no drop-down, a click
    // runs the about command.
    QAction* aboutItem = w.menuBar()->actions().last();
    EXPECT_EQ(aboutItem->menu(), nullptr);
    EXPECT_TRUE(aboutItem->icon().isNull());
    QSignalSpy about(h.actions().aboutAction, &QAction::triggered);
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    aboutItem->trigger();
    EXPECT_EQ(about.count(), 1);

    ASSERT_NE(menuOf(w, QStringLiteral("&File")), nullptr);
    EXPECT_EQ(captionsOf(menuOf(w, QStringLiteral("&File"))),
              L({"New Database", "&Open...", "导入旧版帖子库…", "导入保存的网页…", "从网页存档下载", "-", "Compact Database", "-", "导出…", "-", "Properti&es...",
                 "-", "E&xit"}));
    EXPECT_EQ(captionsOf(menuOf(w, QStringLiteral("&Tools"))), L({"搜索帖子…", "全部更新", "-", "&Options..."}));
    EXPECT_EQ(captionsOf(&w.trayMenu()), L({"&Restore", "About", "-", "E&xit"}));
    // The backup is on the toolbar only.
    for (QMenu* menu : w.findChildren<QMenu*>())
        EXPECT_FALSE(menu->actions().contains(h.actions().backupAction));

    EXPECT_EQ(h.actions().newLibraryAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(h.actions().showAuthorPaneAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(h.actions().showAuthorPaneAction->isChecked());
    EXPECT_EQ(h.actions().showAuthorPaneAction->text(), QStringLiteral("&Show"));
    EXPECT_EQ(h.actions().showThreadAction->text(), QStringLiteral("Edit"));
    EXPECT_EQ(h.actions().deleteThreadAction->text(), QStringLiteral("&Delete"));
}

TEST(WindowActionsTest, EachActionRunsItsCommand)
{
    // What each command shows first, with every question answered "no" or
    // cancelled: the kind of dialog and its title or text.
    struct Case
    {
        const char* name;
        QAction* WindowActions::*action;
        const char* kind;
        const char* title;
    };
    const Case cases[] = {
        {"new library", &WindowActions::newLibraryAction, "file", nullptr},
        {"open library", &WindowActions::openLibraryAction, "file", nullptr},
        {"backup", &WindowActions::backupAction, "file", "Backup"},
        {"properties", &WindowActions::propertiesAction, "message", "Properties"},
        {"new category", &WindowActions::newCategoryAction, "input", nullptr},
        {"update all", &WindowActions::updateAllAction, "message", "Velmora System"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness h;
        ASSERT_TRUE(h.start());
        h.prompts.shown.clear();
        h.prompts.files.enqueue(QString());
        h.prompts.inputs.enqueue(QString());
        (h.actions().*c.action)->trigger();
        ASSERT_FALSE(h.prompts.shown.isEmpty());
        EXPECT_EQ(h.prompts.shown.at(0).kind, QString::fromLatin1(c.kind));
        if (c.title) {
            EXPECT_EQ(h.prompts.shown.at(0).title, QString::fromLatin1(c.title));
        }
        EXPECT_TRUE(h.window->isVisible());
        EXPECT_TRUE(h.window->session().isOpen());
    }
}

TEST(WindowActionsTest, ShortcutsActAnywhereInTheWindow)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    h.prompts.files.enqueue(QString()); // the new library's file prompt, cancelled
    QTest::keyClick(h.window->addressBar().addressEdit(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(h.prompts.shown.size(), 1);
    EXPECT_EQ(h.prompts.shown.at(0).kind, QStringLiteral("file"));
    EXPECT_TRUE(h.prompts.shown.at(0).save);

    QTest::keyClick(h.window->addressBar().addressEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(h.actions().showAuthorPaneAction->isChecked());
    EXPECT_FALSE(h.window->authorPane().isVisible());
}

TEST(WindowActionsTest, ExitAndRestoreFromTheTrayMenu)
{
    WindowHarness h;
    ASSERT_TRUE(h.start());
    h.window->hide();
    h.actions().restoreAction->trigger();
    EXPECT_TRUE(h.window->isVisible());
    h.actions().exitAction->trigger();
    EXPECT_FALSE(h.window->isVisible());
    EXPECT_FALSE(h.window->session().isOpen());
}
