#include "app/AuthorTreeView.h"

AuthorTreeView::AuthorTreeView(QItemSelectionModel& selection, QWidget* parent)
    : ChoosingTreeView(selection, parent)
{
    setHeaderHidden(true);
    // A category takes the threads dragged from the list.
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDefaultDropAction(Qt::CopyAction);
    // The starters always show under the root.
    connect(model(), &QAbstractItemModel::modelReset, this, &AuthorTreeView::unfoldRoot);
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        if (!parent.isValid())
            unfoldRoot();
    });
    unfoldRoot();
}

void AuthorTreeView::unfoldRoot()
{
    for (int row = 0; row < model()->rowCount(); ++row)
        expand(model()->index(row, 0));
}
