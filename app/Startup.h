#pragma once

#include <QString>

class InstanceLock;
class Settings;
class Shell;

// The start-up sequence of the main window, apart from preparing its widgets:
// the help page, the settings, the single-instance test, the offer to create
// a missing library, opening it and filling the author tree.
class Startup
{
public:
    Startup(Shell& shell, Settings& settings, InstanceLock& lock, const QString& programFolder);

    // A library to open for this run instead of the saved default, which
    // stays as it is.
    void setLibraryForThisRun(const QString& path) { mLibraryForThisRun = path; }

    // Steps before the panes are prepared; false when the program must end.
    bool openLibrary();
    // The last step: fill the author tree, or say the library could not be
    // opened.
    void fillTree();

private:
    Shell& mShell;
    Settings& mSettings;
    InstanceLock& mLock;
    QString mProgramFolder;
    QString mLibraryForThisRun;
};
