#include "app/ThreadListView.h"

#include "app/RowChoice.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

ThreadListView::ThreadListView(QItemSelectionModel& selection, QWidget* parent)
    : QTreeView(parent), mChoice(new RowChoice(*this))
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false); // the reader keeps the order
    setModel(selection.model());
    setSelectionModel(&selection);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);

    connect(mChoice, &RowChoice::chosen, this, &ThreadListView::rowChosen);
    connect(header(), &QHeaderView::sectionClicked, this, &ThreadListView::sortRequested);
    // A list emptied (the root chosen) keeps its widths.
    const auto fit = [this] {
        if (model()->rowCount() > 0)
            autoSizeColumns();
    };
    connect(model(), &QAbstractItemModel::modelReset, this, fit);
    connect(model(), &QAbstractItemModel::rowsInserted, this, fit);
}

void ThreadListView::autoSizeColumns()
{
    for (int c = 0; c < header()->count(); ++c) {
        resizeColumnToContents(c);
        const int headerWidth = header()->sectionSizeHint(c);
        if (columnWidth(c) < headerWidth)
            setColumnWidth(c, headerWidth);
    }
}

void ThreadListView::keyPressEvent(QKeyEvent* event)
{
    const QPersistentModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    if (currentIndex() != before && currentIndex().isValid())
        mChoice->moved(currentIndex());
}

void ThreadListView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeView::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat())
        emit deleteRequested();
}

void ThreadListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit openRequested();
}
