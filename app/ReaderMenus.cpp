/*
 * Builds the context menus of the author tree and the thread list afresh for each request and
 * shows them without blocking. A request goes through choose() before its menu is filled, so the
 * menu is made for the row under the pointer; popUp() then shows it and remembers it as the menu
 * shown last. Filing a thread is not done here: fileRequested() passes the wish on.
 */
#include "app/ReaderMenus.h"

#include "app/AuthorTreeModel.h"
#include "app/ChoosingTreeView.h"
#include "app/ReaderSelection.h"
#include "app/RowChoice.h"
#include "app/ThreadListModel.h"
#include "app/WindowActions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>

ReaderMenus::ReaderMenus(WindowActions& actions, ReaderSelection& selection,
                         QAbstractItemView& tree, QAbstractItemView& list, QObject* parent)
    : QObject(parent), mActions(actions), mSelection(selection), mTree(tree), mList(list)
{
    // With this policy the views emit customContextMenuRequested(), which the two connections
    // below rely on.
    for (QAbstractItemView* view : {&mTree, &mList})
        view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&mTree, &QWidget::customContextMenuRequested, this, &ReaderMenus::showTreeMenu);
    connect(&mList, &QWidget::customContextMenuRequested, this, &ReaderMenus::showListMenu);
}

void ReaderMenus::choose(QAbstractItemView& view, const QPoint& at)
{
    // The menu key opens the menu on the current row; a click, on the row
    // under the pointer, chosen first unless it is chosen already.
    const QModelIndex index = view.indexAt(at);
    if (!index.isValid())
        return;
    auto* choosing = qobject_cast<ChoosingTreeView*>(&view);
    // In the list a selected row alone is not enough, since a choice in the tree ends
    // threadSelected(). A thread already chosen is left alone: choosing it again would put the
    // view back to the starter's posts.
    const bool chosen = &view == &mList ? mSelection.threadSelected() &&
                                              mSelection.threadSelection().isRowSelected(index.row())
                                        : mSelection.chosenNode() == index;
    if (choosing && !chosen)
        choosing->rowChoice().chooseNow(index.siblingAtColumn(0));
}

void ReaderMenus::popUp(QMenu* menu, QAbstractItemView& view, const QPoint& at)
{
    if (mShown)
        mShown->deleteLater();
    // Set before the old menu is destroyed, so the old menu's handler finds another pointer here
    // and leaves it alone.
    mShown = menu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QObject::destroyed, this, [this, menu] {
        if (mShown == menu)
            mShown = nullptr;
    });
    menu->popup(view.viewport()->mapToGlobal(at));
}

void ReaderMenus::showTreeMenu(const QPoint& at)
{
    choose(mTree, at);
    auto* menu = new QMenu(&mTree);
    menu->setObjectName(QStringLiteral("treeMenu"));
    menu->addAction(mActions.newCategoryAction);
    menu->addAction(mActions.renameCategoryAction);
    menu->addAction(mActions.deleteCategoryAction);
    popUp(menu, mTree, at);
}

void ReaderMenus::showListMenu(const QPoint& at)
{
    choose(mList, at);
    auto* menu = new QMenu(&mList);
    menu->setObjectName(QStringLiteral("listMenu"));
    menu->addAction(mActions.showThreadAction);
    menu->addAction(mActions.copyAddressAction);
    menu->addAction(mActions.openInBrowserAction);
    menu->addAction(mActions.exportAction);
    menu->addSeparator();

    QMenu* file = menu->addMenu(tr("移到类别(&M)"));
    file->setObjectName(QStringLiteral("fileMenu"));
    const bool thread = mSelection.threadSelected();
    // Read after choose() and copied into the lambdas: a later choice does not change which thread
    // is filed.
    const qint32 threadId = mSelection.threadId();
    const QList<QPair<qint32, QString>> categories = mSelection.authorTree().categoryPaths();
    for (const QPair<qint32, QString>& category : categories) {
        QAction* into = file->addAction(category.second);
        const qint32 id = category.first;
        into->setData(id);
        connect(into, &QAction::triggered, this,
                [this, threadId, id] { emit fileRequested({threadId}, id); });
    }
    if (!categories.isEmpty())
        file->addSeparator();
    QAction* out = file->addAction(tr("不属于任何类别"));
    out->setData(0);
    connect(out, &QAction::triggered, this, [this, threadId] { emit fileRequested({threadId}, 0); });
    // threadId() keeps the last thread even after a node is chosen, so an enabled submenu could
    // file a thread that is no longer chosen.
    file->setEnabled(thread);

    menu->addSeparator();
    menu->addAction(mActions.deleteThreadAction);
    popUp(menu, mList, at);
}
