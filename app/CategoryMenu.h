#pragma once

#include <QString>

#include <optional>

class Shell;

// The window's category commands. They take the category number from the
// selected tree node's key, as the tree has always given it.
class CategoryMenu
{
public:
    explicit CategoryMenu(Shell& shell) : mShell(shell) {}

    void addCategory();
    void renameCategory();
    void deleteCategory();

private:
    // The number in the key of the tree node at index: the digits after its
    // first character, in 16 bits as the tree keeps them; none for the root
    // or a node that is gone.
    std::optional<qint32> categoryOfNode(int index) const;

    Shell& mShell;
};
