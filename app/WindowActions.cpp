#include "app/WindowActions.h"

#include "app/UpdateAllDisplay.h"

#include "app/Pictures.h"

#include <QAction>

namespace {

// A toolbar's picture is shown on buttons only; the menus keep their text.
QAction* makeAction(QObject* parent, const char* objectName, const QString& text, int picture = 0,
                    const QString& toolTip = QString())
{
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(objectName));
    if (picture > 0) {
        action->setIcon(Pictures::imageList(picture));
        action->setIconVisibleInMenu(false);
    }
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    return action;
}

} // namespace

WindowActions::WindowActions(QObject* parent) : QObject(parent)
{
    newLibraryAction = makeAction(this, "newLibraryAction", QStringLiteral("New Database"), 16,
                                  QStringLiteral("New Database"));
    newLibraryAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    openLibraryAction = makeAction(this, "openLibraryAction", QStringLiteral("&Open..."), 1,
                                   QStringLiteral("Open Database"));
    importOldLibraryAction = makeAction(this, "importOldLibraryAction", QStringLiteral("导入旧版帖子库…"));
    compactAction = makeAction(this, "compactAction", QStringLiteral("Compact Database"), 3,
                               QStringLiteral("Compact Database"));
    backupAction =
        makeAction(this, "backupAction", QStringLiteral("Backup"), 13, QStringLiteral("Backup"));
    exportAction = makeAction(this, "exportAction", QStringLiteral("导出…"));
    importSavedPagesAction = makeAction(this, "importSavedPagesAction", QStringLiteral("导入保存的网页…"));
    archiveDownloadAction = makeAction(this, "archiveDownloadAction", QStringLiteral("从网页存档下载"));
    propertiesAction = makeAction(this, "propertiesAction", QStringLiteral("Properti&es..."));
    exitAction =
        makeAction(this, "exitAction", QStringLiteral("E&xit"), 15, QStringLiteral("Exit"));

    newCategoryAction =
        makeAction(this, "newCategoryAction", QStringLiteral("&New"), 2, QStringLiteral("New"));
    renameCategoryAction = makeAction(this, "renameCategoryAction", QStringLiteral("&Edit"), 7,
                                      QStringLiteral("Edit"));
    deleteCategoryAction = makeAction(this, "deleteCategoryAction", QStringLiteral("&Delete"), 8,
                                      QStringLiteral("Delete"));
    showAuthorPaneAction = makeAction(this, "showAuthorPaneAction", QStringLiteral("&Show"));
    showAuthorPaneAction->setCheckable(true);
    showAuthorPaneAction->setChecked(true);
    showAuthorPaneAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

    showThreadAction = makeAction(this, "showThreadAction", QStringLiteral("Edit"));
    deleteThreadAction = makeAction(this, "deleteThreadAction", QStringLiteral("&Delete"), 8,
                                    QStringLiteral("Delete Code"));

    searchAction = makeAction(this, "searchAction", QStringLiteral("搜索帖子…"));
    searchAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    updateAllAction = makeAction(this, "updateAllAction", UpdateAllDisplay::kCommandText);
    optionsAction = makeAction(this, "optionsAction", QStringLiteral("&Options..."));
    aboutAction =
        makeAction(this, "aboutAction", QStringLiteral("About"), 14, QStringLiteral("About"));
    restoreAction = makeAction(this, "restoreAction", QStringLiteral("&Restore"));
}
