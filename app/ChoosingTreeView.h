#pragma once

#include <QTreeView>

class QItemSelectionModel;
class RowChoice;

// A tree view of the reader under one of its selections: it reports the rows
// the user chooses by click or by Enter or Space (at once) or by moving
// with the keyboard (once the keys rest), and the Delete key.
class ChoosingTreeView : public QTreeView
{
    Q_OBJECT
public:
    // Shows the selection's model and adopts the selection.
    explicit ChoosingTreeView(QItemSelectionModel& selection, QWidget* parent = nullptr);

    RowChoice& rowChoice() const { return *mChoice; }

signals:
    // A row clicked (at once) or reached by the keyboard (once the keys rest).
    void rowChosen(const QModelIndex& index);
    // The Delete key released (not a repeat of a held key).
    void deleteRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    RowChoice* mChoice;
};
