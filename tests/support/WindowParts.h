#pragma once

#include "support/FakePrompts.h"
#include "support/FakeViewer.h"

#include "app/CommandStates.h"
#include "app/LibraryFilePrompt.h"
#include "app/LibrarySession.h"
#include "app/ReaderController.h"
#include "app/StatusLine.h"
#include "app/AuthorTreeModel.h"
#include "app/ThreadListModel.h"

// The window's state without its widgets: scripted dialogs, a recording
// viewer, a status line in memory, the session, the command states, the
// tree and the list, and the real reader behind them.
struct WindowParts
{
    FakePrompts prompts;
    MemoryStatusLine status;
    FakeViewer viewer;
    CommandStates states;
    LibraryFilePrompt files{prompts};
    LibrarySession session{prompts};
    AuthorTreeModel tree;
    ThreadListModel list;
    ReaderController reader{prompts, session, tree, list, status, viewer, states};
};
