#pragma once

#include <QTreeView>

class QItemSelectionModel;
class RowChoice;

// The thread list: a report of the list model's columns under the reader's
// thread selection. It reports the threads the user chooses by click or
// keyboard, header clicks, the Delete key and double clicks, and fits its
// columns to their texts whenever threads are shown.
class ThreadListView : public QTreeView
{
    Q_OBJECT
public:
    // Shows the selection's model and adopts the selection.
    explicit ThreadListView(QItemSelectionModel& selection, QWidget* parent = nullptr);

    RowChoice& rowChoice() const { return *mChoice; }

    // Each column as wide as the wider of its texts and its header.
    void autoSizeColumns();

signals:
    // A row clicked (at once) or reached by the keyboard (once the keys rest).
    void rowChosen(const QModelIndex& index);
    // A header clicked: the column to sort by.
    void sortRequested(int column);
    // The Delete key released (not a repeat of a held key).
    void deleteRequested();
    // A row double-clicked with the left button.
    void openRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    RowChoice* mChoice;
};
