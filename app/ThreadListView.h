#pragma once

#include "app/ChoosingTreeView.h"

// The thread list: a report of the list model's columns under the reader's
// thread selection. Besides the chosen rows and the Delete key it reports
// header clicks and double clicks, and fits its columns to their texts
// whenever threads are shown.
class ThreadListView : public ChoosingTreeView
{
    Q_OBJECT
public:
    explicit ThreadListView(QItemSelectionModel& selection, QWidget* parent = nullptr);

    // Each column as wide as the wider of its texts and its header.
    void autoSizeColumns();

signals:
    // A header clicked: the column to sort by.
    void sortRequested(int column);
    // A row double-clicked with the left button.
    void openRequested();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
