#pragma once

#include "import/SavedPagesImport.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class LibrarySession;
class Prompts;
class StatusLine;

// The window's side of importing pages a reader saved with a browser:
// chosen from File → 导入保存的网页… or dropped onto the window, they are
// stored as their threads in the open library, with the source and the
// thread being stored in the status bar and a summary at the end.
class SavedPagesDisplay : public QObject
{
    Q_OBJECT
public:
    SavedPagesDisplay(Prompts& prompts, LibrarySession& session, StatusLine& status,
                      QObject* parent = nullptr);

    // Asks for the saved page files, then imports them.
    void chooseAndImport();
    // Imports the files and folders; one import at a time.
    void import(const QStringList& paths);
    bool isRunning() const { return !mRun.isNull(); }

signals:
    // After the summary was shown.
    void finished(const SavedPagesSummary& summary);

private:
    Prompts& mPrompts;
    LibrarySession& mSession;
    StatusLine& mStatus;
    QPointer<SavedPagesImport> mRun;
};
