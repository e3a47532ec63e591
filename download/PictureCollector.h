#pragma once

#include "download/ThreadDownload.h"
#include "net/HostLookup.h"
#include "net/PictureBudget.h"
#include "net/PictureFetch.h"
#include "store/PictureStore.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class Library;

// Keeps the pictures of stored posts in the library. Told of a thread (or
// following the library's stored pages), it finds the pictures of the
// thread's posts stored since it last looked, and fetches those the library
// lacks with a few connections of its own, beside whatever else runs. Each
// is a PictureFetch: only from the web, only a picture; whatever else comes
// back is recorded as the picture's failure, and tried again in a later run
// once its delay has passed (PictureStore::retryDelaySeconds), but for an
// address of this machine or the reader's network, which is never asked for.
// A host that runs out of time is asked for nothing more in the run: its
// other pictures fail at once. The bytes of every picture on its way or
// waiting to be written stay within one budget. When the library cannot be
// written (the disk is full), the collector stops and says why. It shows
// nothing.
class PictureCollector : public QObject
{
    Q_OBJECT
public:
    static constexpr int kConnections = 4;
    static QString hostGivenUpText()
    {
        return QCoreApplication::translate("PictureCollector",
                                           "图片服务器没有回应，本次不再向它要图片");
    }
    static QString standInText()
    {
        return QCoreApplication::translate("PictureCollector",
                                           "图片网站给出的是防盗链的替代图片，不是原图，以后再试");
    }
    // Addresses of the forum's picture host that must give the same bytes in
    // one run before the host is asked whether those bytes are its stand-in.
    static constexpr int kStandInAddresses = 3;

    using Clock = std::function<QDateTime()>;

    // Fetches with the proxy, network access and time limits of pages.
    PictureCollector(Library& library, const ThreadDownload::Options& options,
                     QObject* parent = nullptr);
    // Fetches within budget, shared with the program's other picture
    // fetches, instead of a budget of its own; set before the first fetch.
    void shareBudget(PictureBudget& budget) { mBudget = &budget; }
    ~PictureCollector() override;

    // The time that decides which failed pictures are due again, and that
    // is recorded with every outcome; the system's clock unless set.
    void setClock(Clock clock) { mClock = std::move(clock); }

    // Collects the pictures of every page the library stores from now on.
    void followLibrary();
    // Collects the pictures of the thread's posts stored since the last look.
    void collectThread(qint32 threadId);
    // Collects the pictures of every stored post, and fetches every picture
    // the library lacks that is due.
    void collectLibrary();
    // A run ended: its posts are looked at anew in the next one, whose
    // pictures may go to every host again; the library is tried again.
    void endRun();
    // Drops every fetch; nothing more is reported.
    void stop();

    // Pictures waiting or on their way.
    int pending() const
    {
        return int(mQueue.size() + mFetches.size() + mOutcomes.size() + mAtArchive.size());
    }
    bool isBusy() const { return pending() > 0; }
    int storedCount() const { return mStored; }
    int failedCount() const { return mFailed; }
    // Why the pictures of this run could not be written; empty while they can.
    const QString& writeFailure() const { return mWriteFailure; }
    // Pictures fetched or wanted that were not written because of it.
    int unwrittenCount() const { return mUnwritten; }

    // The words for a library that could not take the pictures.
    static QString writeFailureText(const StoreError& error);

signals:
    void pictureStored(const QString& address);
    void pictureFailed(const QString& address, const QString& reason);
    // The library could not be written; nothing more is fetched in the run.
    void writeFailed(const QString& reason);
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
        // The capture of the page in the web archive, for a thread read
        // from there: the picture is asked of the archive near that time.
        QString archiveTimestamp;
    };

    void enqueue(const QStringList& addresses, const QUrl& pageAddress,
                 const QString& archiveTimestamp = QString());
    // Asks the archive for the picture's capture, through the gate shared
    // with the pages.
    void startFromArchive(const Wanted& wanted);
    ArchiveGate& archive();
    void startNext();
    void start(const Wanted& wanted);
    // A fetch of the picture, counted among those on their way; and its end.
    PictureFetch* newFetch(const QString& address, const QUrl& pageAddress);
    void dropFetch(PictureFetch* fetch);
    void onFinished(PictureFetch* fetch, const PictureFetchResult& result, bool fromArchive = false);
    // Writes the outcomes gathered so far into the library, in one unit.
    void flush();
    void flushSoon();
    // The library could not be written: everything stops.
    void failWrite(const StoreError& error, int unwritten);
    // Whether the bytes of a picture are known to be its host's stand-in;
    // bytes that only may be are put to the host again.
    bool isStandIn(const PictureFetchResult& result);
    // Asks the host for the picture at address without naming a page.
    void probe(const QString& address, const QString& host, const QByteArray& digest);
    // The host's stand-in confirmed: no address that gave it keeps it.
    void takeBack(const QString& host, const QByteArray& digest);

    QPointer<Library> mLibrary;
    ThreadDownload::Options mOptions;
    Clock mClock;
    QNetworkAccessManager mOwnManager;
    QNetworkAccessManager* mManager = &mOwnManager;
    HostLookup mLookup;
    PictureBudget mOwnBudget;
    PictureBudget* mBudget = &mOwnBudget;
    // Per thread, the last post looked at in this run.
    QHash<qint32, qint64> mScanned;
    // Pictures waiting, on their way or tried in this run.
    QSet<QString> mSeen;
    // Hosts that ran out of time in this run.
    QSet<QString> mSilentHosts;
    // Per host that gives stand-ins, the digest of each picture it gave in
    // this run and the addresses it gave it for; and the digests found to be
    // its stand-in.
    QHash<QString, QHash<QByteArray, QStringList>> mDigests;
    QSet<QByteArray> mStandIns;
    // Digests put to the host and found to be real pictures, and those
    // being put to it.
    QSet<QByteArray> mRealDigests;
    QSet<QByteArray> mProbing;
    QQueue<Wanted> mQueue;
    std::unique_ptr<ArchiveGate> mOwnArchive;
    // The gate shared with the pages, when given; it may go first.
    QPointer<ArchiveGate> mSharedArchive;
    // Pictures waiting for the archive or on their way from it, by ticket.
    QHash<ArchiveGate::Ticket, Wanted> mAtArchive;
    QList<PictureFetch*> mFetches;
    QList<PictureOutcome> mOutcomes;
    qint64 mOutcomeBytes = 0; // held in the budget until written
    QTimer mFlush;
    int mStored = 0;
    int mFailed = 0;
    int mUnwritten = 0;
    QString mWriteFailure;
};
