/*
 * Passes the row that a key press leads to on to RowChoice, whose chosen signal goes out as
 * rowChosen.
 */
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
    // Must follow setModel, which gives the view a new selection model of its own; a selection
    // over another model would be refused.
    setSelectionModel(&selection);
    connect(mChoice, &RowChoice::chosen, this, &ChoosingTreeView::rowChosen);
}

void ChoosingTreeView::keyPressEvent(QKeyEvent* event)
{
    // Enter and Space open the current row, as a click on it does.
    const int key = event->key();
    // Enter on the keypad carries KeypadModifier, so that one is ignored; with Ctrl, Shift or Alt
    // the key goes to QTreeView.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        if (currentIndex().isValid()) {
            mChoice->chooseNow(currentIndex());
            event->accept();
            return;
        }
    }
    // Remembered so that a key that leaves the current row alone, such as Up on the first row,
    // reports no move.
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
