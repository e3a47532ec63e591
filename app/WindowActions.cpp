/*
 * Creates the main window's commands as QAction objects owned by the WindowActions object. The
 * constructor runs them through makeAction(), which sets the object name and, where given, the
 * picture and tooltip, and then adds shortcuts and the check state itself. Nothing is connected or
 * disabled here: an action does nothing when triggered until its user connects it.
 */
#include "app/WindowActions.h"

#include "app/UpdateAllDisplay.h"

#include "app/Pictures.h"

#include <QAction>

namespace {

// A toolbar's picture is shown on buttons only; the menus keep their text.
QAction* makeAction(QObject* parent, const char* objectName, const QString& text, int picture = 0,
                    const QString& toolTip = QString())
{
    // The parent owns the action and deletes it, so the plain pointers in WindowActions need no
    // clean-up.
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(objectName));
    // Zero, the default, means no picture: exportAction, for example, passes none and stays text
    // only.
    if (picture > 0) {
        action->setIcon(Pictures::imageList(picture));
        action->setIconVisibleInMenu(false);
    }
    // An empty tip is not set, because Qt then makes the tooltip from the action's own text.
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    return action;
}

} // namespace

WindowActions::WindowActions(QObject* parent) : QObject(parent)
{
    // The ampersand marks the menu's access key; the separate tip repeats the words without it and
    // without the dots.
    newLibraryAction = makeAction(this, "newLibraryAction", tr("新建帖子库(&N)…"), 16, tr("新建帖子库"));
    newLibraryAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    openLibraryAction = makeAction(this, "openLibraryAction", tr("打开帖子库(&O)…"), 1, tr("打开帖子库"));
    // The platform's standard key for Open, unlike the fixed Ctrl+N above.
    openLibraryAction->setShortcut(QKeySequence::Open);
    importOldLibraryAction = makeAction(this, "importOldLibraryAction", tr("导入旧版帖子库(&I)…"));
    importSavedPagesAction = makeAction(this, "importSavedPagesAction", tr("导入保存的网页(&W)…"));
    archiveDownloadAction = makeAction(this, "archiveDownloadAction", tr("从网页存档下载(&A)"));
    compactAction = makeAction(this, "compactAction", tr("压缩帖子库(&C)"), 3, tr("压缩帖子库"));
    backupAction = makeAction(this, "backupAction", tr("备份帖子库(&B)…"), 13, tr("备份帖子库"));
    exportAction = makeAction(this, "exportAction", tr("导出(&E)…"));
    propertiesAction = makeAction(this, "propertiesAction", tr("帖子库属性(&R)…"));
    exitAction = makeAction(this, "exitAction", tr("退出(&X)"), 15, tr("退出"));
    exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    newCategoryAction = makeAction(this, "newCategoryAction", tr("新建类别(&N)…"), 2, tr("新建类别"));
    renameCategoryAction =
        makeAction(this, "renameCategoryAction", tr("重命名类别(&R)…"), 7, tr("重命名类别"));
    deleteCategoryAction =
        makeAction(this, "deleteCategoryAction", tr("删除类别(&D)"), 8, tr("删除类别"));
    showAuthorPaneAction = makeAction(this, "showAuthorPaneAction", tr("作者列表(&A)"));
    showAuthorPaneAction->setCheckable(true);
    // Set while the object is still being built, so no outside handler can be connected yet to see
    // the toggle.
    showAuthorPaneAction->setChecked(true);
    // Ctrl+S means Save everywhere else.
    showAuthorPaneAction->setShortcut(QKeySequence(Qt::Key_F9));

    showThreadAction = makeAction(this, "showThreadAction", tr("打开帖子(&O)"));
    // Shares picture 8 with deleteCategoryAction; on a toolbar the tooltip tells the two apart.
    deleteThreadAction =
        makeAction(this, "deleteThreadAction", tr("删除帖子(&D)"), 8, tr("删除选中的帖子"));
    copyAddressAction = makeAction(this, "copyAddressAction", tr("复制帖子地址(&C)"));
    openInBrowserAction = makeAction(this, "openInBrowserAction", tr("在浏览器中打开(&B)"));

    searchAction = makeAction(this, "searchAction", tr("搜索帖子(&S)…"));
    searchAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // The wording comes from UpdateAllDisplay, so a change of the command's text belongs there and
    // not here.
    updateAllAction = makeAction(this, "updateAllAction", UpdateAllDisplay::commandText());
    zoomInAction = makeAction(this, "zoomInAction", tr("放大(&I)"));
    // Ctrl and the plus key, with or without Shift, and on the keypad.
    zoomInAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomOutAction = makeAction(this, "zoomOutAction", tr("缩小(&O)"));
    zoomOutAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    zoomResetAction = makeAction(this, "zoomResetAction", tr("原始大小(&R)"));
    zoomResetAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    goToAddressAction = makeAction(this, "goToAddressAction", tr("转到地址栏(&L)"));
    goToAddressAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    helpAction = makeAction(this, "helpAction", tr("使用帮助(&H)"));
    helpAction->setShortcut(QKeySequence::HelpContents);
    optionsAction = makeAction(this, "optionsAction", tr("选项(&O)…"));
    aboutAction = makeAction(this, "aboutAction", tr("关于(&A)"), 14, tr("关于"));
    restoreAction = makeAction(this, "restoreAction", tr("恢复窗口(&R)"));
}
