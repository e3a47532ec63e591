#pragma once

#include "import/SavedPage.h"
#include "download/ThreadDownload.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class Library;
class SavedPageSource;

// How one thread of saved pages was stored.
struct SavedThreadResult
{
    QString title;
    DownloadResult result;
    int pictures = 0; // the browser's copies kept as the posts' pictures
};

// How an import of saved pages ended.
struct SavedPagesSummary
{
    QList<SavedThreadResult> threads;
    QStringList skipped; // "FILE: reason" for files that are no thread page
    // Whether any thread was stored, whole or with pages missing.
    bool storedAny() const;
    bool allWhole() const;
    QString text() const;
};

// Stores the threads of pages a browser saved (files, or folders of them),
// each as a download of it would, without the network: the pages of one
// thread are told apart by the board and id they name, read in page order,
// and the pictures the browser kept beside them are kept as the posts'
// pictures. It shows nothing and asks nothing; it ends with finished().
class SavedPagesImport : public QObject
{
    Q_OBJECT
public:
    SavedPagesImport(const QStringList& paths, Library& library, QObject* parent = nullptr);
    ~SavedPagesImport() override;

    void start();
    void cancel();
    bool isRunning() const { return mRunning; }

signals:
    // The thread at index of count is being stored.
    void threadStarted(int index, int count, const QString& address);
    void finished(const SavedPagesSummary& summary);

private:
    void startNext();
    void onThreadFinished(const DownloadResult& result);
    int keepPictures(qint32 threadId, const QList<SavedPage>& pages);

    QStringList mPaths;
    QPointer<Library> mLibrary;
    SavedThreads mFound;
    int mIndex = -1;
    bool mRunning = false;
    QString mTitle;
    std::unique_ptr<SavedPageSource> mSource;
    std::unique_ptr<ThreadDownload> mRun;
    SavedPagesSummary mSummary;
};

Q_DECLARE_METATYPE(SavedPagesSummary)
