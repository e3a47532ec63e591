#include "app/AuthorTreeView.h"

#include "app/RowChoice.h"

#include <QItemSelectionModel>
#include <QKeyEvent>

AuthorTreeView::AuthorTreeView(QItemSelectionModel& selection, QWidget* parent)
    : QTreeView(parent), mChoice(new RowChoice(*this))
{
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers); // no in-place renaming
    setSelectionMode(QAbstractItemView::SingleSelection);
    setModel(selection.model());
    setSelectionModel(&selection);
    connect(mChoice, &RowChoice::chosen, this, &AuthorTreeView::rowChosen);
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

void AuthorTreeView::keyPressEvent(QKeyEvent* event)
{
    const QPersistentModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    if (currentIndex() != before && currentIndex().isValid())
        mChoice->moved(currentIndex());
}

void AuthorTreeView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeView::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat())
        emit deleteRequested();
}
