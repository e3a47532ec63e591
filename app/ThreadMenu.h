#pragma once

class LibrarySession;
class Prompts;
class PostViewDisplay;
class ReaderSelection;

// The window's commands on the thread selected in the thread list: show it,
// delete it.
class ThreadMenu
{
public:
    ThreadMenu(Prompts& prompts, LibrarySession& session, ReaderSelection& selection,
               PostViewDisplay& display)
        : mPrompts(prompts), mSession(session), mSelection(selection), mDisplay(display)
    {
    }

    // Shows the selected thread's posts by its starter.
    void showSelected();
    // Deletes the selected thread and its posts after the user confirmed.
    void deleteSelected();

private:
    // Whether the list's selected row is the thread the user chose last.
    bool chosenThreadSelected() const;

    Prompts& mPrompts;
    LibrarySession& mSession;
    ReaderSelection& mSelection;
    PostViewDisplay& mDisplay;
};
