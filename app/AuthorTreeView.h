#pragma once

#include <QTreeView>

class QItemSelectionModel;
class RowChoice;

// The author tree: the tree model under the reader's starter selection, its
// root unfolded. It reports the nodes the user chooses by click or keyboard
// and the Delete key.
class AuthorTreeView : public QTreeView
{
    Q_OBJECT
public:
    // Shows the selection's model and adopts the selection.
    explicit AuthorTreeView(QItemSelectionModel& selection, QWidget* parent = nullptr);

    RowChoice& rowChoice() const { return *mChoice; }

signals:
    // A node clicked (at once) or reached by the keyboard (once the keys rest).
    void rowChosen(const QModelIndex& index);
    // The Delete key released (not a repeat of a held key).
    void deleteRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void unfoldRoot();

    RowChoice* mChoice;
};
