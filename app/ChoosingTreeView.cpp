#include "app/ChoosingTreeView.h"

#include "app/RowChoice.h"

#include <QItemSelectionModel>
#include <QKeyEvent>

ChoosingTreeView::ChoosingTreeView(QItemSelectionModel& selection, QWidget* parent)
    : QTreeView(parent), mChoice(new RowChoice(*this))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(selection.model());
    setSelectionModel(&selection);
    connect(mChoice, &RowChoice::chosen, this, &ChoosingTreeView::rowChosen);
}

void ChoosingTreeView::keyPressEvent(QKeyEvent* event)
{
    const QPersistentModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    if (currentIndex() != before && currentIndex().isValid())
        mChoice->moved(currentIndex());
}

void ChoosingTreeView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeView::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat())
        emit deleteRequested();
}
