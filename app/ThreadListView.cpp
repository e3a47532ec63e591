#include "app/ThreadListView.h"

#include <QHeaderView>
#include <QMouseEvent>

ThreadListView::ThreadListView(QItemSelectionModel& selection, QWidget* parent)
    : ChoosingTreeView(selection, parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false); // the reader keeps the order
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    // Threads are dragged onto a category of the tree; they stay in the list.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);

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

void ThreadListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit openRequested();
}
