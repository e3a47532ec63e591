#pragma once

#include "download/ThreadDownload.h"
#include "net/HostLookup.h"
#include "net/PictureFetch.h"
#include "store/PictureStore.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QTimer>

class Library;

// Keeps the pictures of stored posts in the library. Told of a thread (or
// following the library's stored pages), it finds the pictures of the
// thread's posts stored since it last looked, and fetches those the library
// lacks with a few connections of its own, beside whatever else runs. Each
// is a PictureFetch: only from the web, only a picture; whatever else comes
// back is recorded as the picture's failure, and tried again in the next
// run, but for an address of this machine or the reader's network, which is
// never asked for. It shows nothing.
class PictureCollector : public QObject
{
    Q_OBJECT
public:
    static constexpr int kConnections = 4;

    // Fetches with the proxy, network access and time limits of pages.
    PictureCollector(Library& library, const ThreadDownload::Options& options,
                     QObject* parent = nullptr);
    ~PictureCollector() override;

    // Collects the pictures of every page the library stores from now on.
    void followLibrary();
    // Collects the pictures of the thread's posts stored since the last look.
    void collectThread(qint32 threadId);
    // Collects the pictures of every stored post, and fetches every picture
    // the library lacks.
    void collectLibrary();
    // A run ended: the pictures that failed in it are tried again when
    // their thread is collected next, and its posts are looked at anew.
    void endRun();
    // Drops every fetch; nothing more is reported.
    void stop();

    // Pictures waiting or on their way.
    int pending() const { return int(mQueue.size() + mFetches.size() + mOutcomes.size()); }
    bool isBusy() const { return pending() > 0; }
    int storedCount() const { return mStored; }
    int failedCount() const { return mFailed; }

signals:
    void pictureStored(const QString& address);
    void pictureFailed(const QString& address, const QString& reason);
    // The number of pictures waiting or on their way changed.
    void pendingChanged(int pending);
    // Nothing is waiting or on its way any more.
    void idle();

private:
    // A picture to fetch, and the page of the thread that shows it.
    struct Wanted
    {
        QString address;
        QUrl pageAddress;
    };

    void enqueue(const QStringList& addresses, const QUrl& pageAddress);
    void startNext();
    void start(const Wanted& wanted);
    void onFinished(PictureFetch* fetch, const PictureFetchResult& result);
    // Writes the outcomes gathered so far into the library, in one unit.
    void flush();

    QPointer<Library> mLibrary;
    ThreadDownload::Options mOptions;
    QNetworkAccessManager mOwnManager;
    QNetworkAccessManager* mManager = &mOwnManager;
    HostLookup mLookup;
    // Per thread, the last post looked at in this run.
    QHash<qint32, qint64> mScanned;
    // Pictures waiting, on their way or tried in this run.
    QSet<QString> mSeen;
    QQueue<Wanted> mQueue;
    QList<PictureFetch*> mFetches;
    QList<PictureOutcome> mOutcomes;
    QTimer mFlush;
    int mStored = 0;
    int mFailed = 0;
};
