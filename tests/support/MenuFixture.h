#pragma once

#include "CommandsFixture.h"

#include "support/WindowParts.h"

// Library files and the window's state with scripted dialogs, a recording
// viewer and the real reader behind the tree and the list.
class MenuFixture : public CommandsFixture, public WindowParts
{
protected:
    MenuFixture();

    // Opens the library in the window as start-up does.
    void openInWindow(const QString& path);
    // Clicks a tree node (the root, or a starter's by row), then (when
    // given) the list row of a thread, as the user does.
    void clickRoot();
    void clickStarter(int row);
    void clickThread(int starterRow, const QString& title);

    TempDir pages; // the reader's page file, apart from the libraries
};
