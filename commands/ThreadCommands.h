#pragma once

class Shell;

// The commands on the thread selected in the thread list: show it, delete it.
class ThreadCommands
{
public:
    explicit ThreadCommands(Shell& shell) : mShell(shell) {}

    // Shows the selected thread's posts by its starter.
    void mnuEditCode_Click();
    // Deletes the selected thread and its posts after the user confirmed.
    void MnuDeleteCode_Click();

private:
    // Index of the list item of the thread the user selected (mTopicID), or
    // 0 when the list shows no selected thread.
    int selectedThreadItem() const;

    Shell& mShell;
};
