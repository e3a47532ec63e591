#pragma once

#include "download/ThreadDownload.h"
#include "store/Library.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

// A thread an update of the whole library could not bring up to date.
struct UpdateFailure
{
    qint32 threadId = 0;
    QString title;
    QString reason;
};

// How an update of every stored thread ended.
struct UpdateSummary
{
    int threads = 0; // threads the run was to update
    int updated = 0; // threads brought up to date
    int newPosts = 0;
    QList<UpdateFailure> failures;
    // Threads updated with pages their source does not hold (never
    // captured); the reason names the pages.
    QList<UpdateFailure> incomplete;
    bool cancelled = false;
    // The library went away; the threads after the current one were not tried.
    bool libraryClosed = false;
    // Why the run could not list the threads; empty when it could.
    QString problem;

    // The summary as the window tells it.
    QString text() const;
};

Q_DECLARE_METATYPE(UpdateSummary)

// Updates every stored thread from its stored address, one thread after
// another, as a download of that thread would. A thread that fails is
// recorded and the run goes on with the next. Like a download it shows and
// asks nothing; it ends with finished().
class LibraryUpdate : public QObject
{
    Q_OBJECT
public:
    LibraryUpdate(Library& library, const ThreadDownload::Options& options, QObject* parent = nullptr);
    ~LibraryUpdate() override;

    // Lists the stored threads and starts the first; the rest follows from
    // the event loop.
    void start();
    // Stops at once: the page on its way is dropped, every stored page is
    // whole. finished() reports what was done.
    void cancel();
    bool isRunning() const { return mRunning; }

    static QString noThreadsText()
    {
        return QCoreApplication::translate("LibraryUpdate", "帖子库中还没有帖子。");
    }

signals:
    // Thread index (from 0) of count is being updated.
    void threadStarted(int index, int count, const QString& title);
    // A page of the current thread is on its way: its index in the thread's
    // page list of pageCount pages (0 while not known yet), and its address.
    void pageProgress(int pageIndex, int pageCount, const QString& address);
    // The current thread ended; newPosts counts the whole run so far.
    void threadFinished(int index, const QString& title, const DownloadResult& result, int newPosts);
    void finished(const UpdateSummary& summary);

private:
    void startNext();
    void onThreadFinished(const DownloadResult& result);
    void finish();

    QPointer<Library> mLibrary;
    ThreadDownload::Options mOptions;
    QList<ThreadRecord> mThreads;
    int mIndex = -1;
    std::unique_ptr<ThreadDownload> mRun;
    UpdateSummary mSummary;
    bool mRunning = false;
};
