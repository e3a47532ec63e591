#pragma once

#include <QString>

#include <optional>

class AuthorTreeModel;
class LibrarySession;
class Prompts;
class ReaderController;
class ThreadListModel;
class Viewer;

// The window's category commands. They take the category number from the
// selected tree node's key, as the tree has always given it.
class CategoryMenu
{
public:
    CategoryMenu(Prompts& prompts, LibrarySession& session, AuthorTreeModel& tree,
                 ThreadListModel& list, Viewer& viewer, ReaderController& reader)
        : mPrompts(prompts), mSession(session), mTree(tree), mList(list), mViewer(viewer),
          mReader(reader)
    {
    }

    void addCategory();
    void renameCategory();
    void deleteCategory();

private:
    // The number in the key of the tree node at index: the digits after its
    // first character, in 16 bits as the tree keeps them; none for the root
    // or a node that is gone.
    std::optional<qint32> categoryOfNode(int index) const;

    Prompts& mPrompts;
    LibrarySession& mSession;
    AuthorTreeModel& mTree;
    ThreadListModel& mList;
    Viewer& mViewer;
    ReaderController& mReader;
};
