#pragma once

class LibrarySession;
class Prompts;
class ReaderController;
class ThreadListModel;

// The window's commands on the thread selected in the thread list: show it,
// delete it.
class ThreadMenu
{
public:
    ThreadMenu(Prompts& prompts, LibrarySession& session, ThreadListModel& list,
               ReaderController& reader)
        : mPrompts(prompts), mSession(session), mList(list), mReader(reader)
    {
    }

    // Shows the selected thread's posts by its starter.
    void showSelected();
    // Deletes the selected thread and its posts after the user confirmed.
    void deleteSelected();

private:
    // Index of the list item of the thread the user selected, or 0 when the
    // list shows no selected thread.
    int selectedThreadItem() const;

    Prompts& mPrompts;
    LibrarySession& mSession;
    ThreadListModel& mList;
    ReaderController& mReader;
};
