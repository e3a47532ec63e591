#pragma once

#include <QCoreApplication>

#include "store/StoreError.h"

#include <QString>

class InstanceLock;
class LibraryFilePrompt;
class LibrarySession;
class Prompts;
class PostViewDisplay;
class Settings;

// The start-up sequence of the main window, apart from preparing its widgets:
// the help page, the settings, the single-instance test, the offer to create
// a missing library, opening it (the reader fills the author tree then) and
// telling the user how that went.
class Startup
{
    Q_DECLARE_TR_FUNCTIONS(Startup)
public:
    Startup(Prompts& prompts, LibrarySession& session, LibraryFilePrompt& files,
            PostViewDisplay& display, Settings& settings, InstanceLock& lock,
            const QString& programFolder);

    // A library to open for this run instead of the saved default, which
    // stays as it is.
    void setLibraryForThisRun(const QString& path) { mLibraryForThisRun = path; }

    // Steps before the panes are prepared; false when the program must end.
    bool openLibrary();
    // The last step: say why the library could not be opened, or that it
    // was opened read-only and why.
    void reportLibrary();

private:
    Prompts& mPrompts;
    LibrarySession& mSession;
    LibraryFilePrompt& mFiles;
    PostViewDisplay& mDisplay;
    Settings& mSettings;
    InstanceLock& mLock;
    QString mProgramFolder;
    QString mLibraryForThisRun;
    StoreError mOpenError;
};
