#pragma once

#include <QCoreApplication>

class LibrarySession;
class StatusLine;
class Prompts;
class PostViewDisplay;
class ReaderSelection;

// The window's commands on the thread selected in the thread list: show it,
// delete it.
class ThreadMenu
{
    Q_DECLARE_TR_FUNCTIONS(ThreadMenu)
public:
    ThreadMenu(Prompts& prompts, LibrarySession& session, ReaderSelection& selection,
               PostViewDisplay& display, StatusLine& status)
        : mPrompts(prompts), mSession(session), mSelection(selection), mDisplay(display),
          mStatus(status)
    {
    }

    // Shows the selected thread's posts by its starter.
    void showSelected();
    // Deletes the selected thread and its posts after the user confirmed (a
    // question naming them, No its default), and says so in the status bar.
    void deleteSelected();

private:
    // Whether the list's selected row is the thread the user chose last.
    bool chosenThreadSelected() const;

    Prompts& mPrompts;
    LibrarySession& mSession;
    ReaderSelection& mSelection;
    PostViewDisplay& mDisplay;
    StatusLine& mStatus;
};
