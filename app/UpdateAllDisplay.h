#pragma once

#include "download/LibraryUpdate.h"

#include <QObject>
#include <QPointer>

class LibrarySession;
class Prompts;
class StatusLine;

// The window's side of updating every stored thread: runs one LibraryUpdate
// on the open library, shows where it stands in the status bar and sums up
// in a message at the end.
class UpdateAllDisplay : public QObject
{
    Q_OBJECT
public:
    static QString commandText() { return tr("全部更新"); }
    static QString cancelText() { return tr("停止全部更新"); }

    // Every run fetches with the options the window's downloads use.
    UpdateAllDisplay(Prompts& prompts, LibrarySession& session, StatusLine& status,
                     const ThreadDownload::Options& options, QObject* parent = nullptr);

    // Starts a run, or stops the one under way: one command does both.
    void startOrCancel();
    bool isRunning() const { return !mRun.isNull(); }

signals:
    // A run started or ended; the command's text follows.
    void runningChanged(bool running);
    // After the summary was shown.
    void finished(const UpdateSummary& summary);

private:
    void showThread(int index, int count, const QString& title);
    void showPage(int pageIndex, int pageCount);
    void showSummary(const UpdateSummary& summary);
    void showStatus();

    Prompts& mPrompts;
    LibrarySession& mSession;
    StatusLine& mStatus;
    const ThreadDownload::Options& mOptions;
    QPointer<LibraryUpdate> mRun;
    // Where the run stands, for the status bar.
    int mThreadIndex = 0;
    int mThreadCount = 0;
    QString mTitle;
    int mPageAt = 0;
    int mPageCount = 0;
    int mNewPosts = 0;
};
