#pragma once

#include <QString>

class Shell;

// The category commands. They take the category number from the selected
// tree node's key (mCatID), as the tree has always given it.
class CategoryCommands
{
public:
    explicit CategoryCommands(Shell& shell) : mShell(shell) {}

    void mnuNewCat_Click();
    void mnuEditCat_Click();
    void mnuDelCat_Click();

private:
    Shell& mShell;
};
