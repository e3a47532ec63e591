#pragma once

#include "support/FakePrompts.h"
#include "support/FakeViewer.h"

#include "app/AuthorTreeModel.h"
#include "app/LibraryFilePrompt.h"
#include "app/LibrarySession.h"
#include "app/PostViewDisplay.h"
#include "app/ReaderSelection.h"
#include "viewer/StatusLine.h"
#include "app/ThreadListModel.h"

#include <QStringList>

// The window's state without its widgets: scripted dialogs, a recording
// viewer, a status line in memory, the session, the tree and the list, and
// the real selection and view display behind them.
struct WindowParts
{
    FakePrompts prompts;
    MemoryStatusLine status;
    FakeViewer viewer;
    LibraryFilePrompt files{prompts};
    LibrarySession session{prompts};
    AuthorTreeModel tree;
    ThreadListModel list;
    PostViewDisplay display{prompts, session, status, viewer};
    ReaderSelection selection{prompts, session, tree, list, display};

    // The tree's texts as they stand: the root's, then each starter's; none
    // before the first fill.
    QStringList nodeTexts() const
    {
        QStringList texts;
        const QModelIndex root = tree.rootIndex();
        if (!root.isValid())
            return texts;
        texts.append(tree.text(root));
        for (int row = 0; row < tree.starterCount(); ++row)
            texts.append(tree.text(tree.starterIndex(row)));
        return texts;
    }
    // The texts of a column of the list, top to bottom.
    QStringList columnTexts(int column) const
    {
        QStringList texts;
        for (int row = 0; row < list.rowCount(); ++row)
            texts.append(list.index(row, column).data().toString());
        return texts;
    }
    // The node the tree's selection is on; invalid for none.
    QModelIndex selectedNode() { return selection.starterSelection().currentIndex(); }
    // The row selected in the list; -1 for none.
    int selectedThreadRow()
    {
        const QModelIndexList rows = selection.threadSelection().selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    // The list's row of the thread of that title; -1 when it has none.
    int rowOfTitle(const QString& title) const
    {
        return int(columnTexts(ThreadListModel::TitleColumn).indexOf(title));
    }
};
