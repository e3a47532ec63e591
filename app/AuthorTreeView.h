#pragma once

#include "app/ChoosingTreeView.h"

// The author tree: the tree model under the reader's starter selection, its
// root unfolded.
class AuthorTreeView : public ChoosingTreeView
{
    Q_OBJECT
public:
    explicit AuthorTreeView(QItemSelectionModel& selection, QWidget* parent = nullptr);

private:
    void unfoldRoot();
};
