#pragma once

#include <QString>

// The reader's procedures that the download and the commands call after they
// changed the library: re-select a starter or a thread, fit the list's
// columns, and render a thread's posts.
class ReaderActions
{
public:
    virtual ~ReaderActions() = default;

    // Selects tree node index (the root when the index is above the node
    // count), runs the tree click and focuses the tree.
    virtual void SelectAuthorNode(int index) = 0;
    // Selects list item index, focuses the list and runs the item click.
    virtual void SelectThreadItem(int index) = 0;
    virtual void AutoSizeColumns() = 0;
    // The tree's click behaviour for the selected node.
    virtual void TreeClick() = 0;
    // Renders a view of a thread into the page file and lets the viewer load it.
    virtual void SaveArticlesPage(qint32 topicId, const QString& author, bool showAll,
                                  bool withStarter) = 0;
    // Builds the same page in memory and returns it.
    virtual QString BuildArticlesPage(qint32 topicId, const QString& author, bool showAll,
                                      bool withStarter) = 0;
};
