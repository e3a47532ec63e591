#pragma once

#include <QString>

#include <optional>

class LibrarySession;
class Prompts;
class QModelIndex;
class ReaderSelection;
class Viewer;

// The window's category commands. They take the category number from the
// key of the tree node chosen last, as the tree has always given it.
class CategoryMenu
{
public:
    CategoryMenu(Prompts& prompts, LibrarySession& session, Viewer& viewer,
                 ReaderSelection& selection)
        : mPrompts(prompts), mSession(session), mViewer(viewer), mSelection(selection)
    {
    }

    void addCategory();
    void renameCategory();
    void deleteCategory();

private:
    // The number in the node's key: the digits after its first character,
    // in 16 bits as the tree keeps them; none for the root or a node that
    // is gone.
    std::optional<qint32> categoryOfNode(const QModelIndex& node) const;

    Prompts& mPrompts;
    LibrarySession& mSession;
    Viewer& mViewer;
    ReaderSelection& mSelection;
};
