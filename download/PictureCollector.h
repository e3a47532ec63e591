#pragma once

#include "download/ThreadDownload.h"
#include "net/PictureBudget.h"
#include "net/PictureFetch.h"
#include "net/PictureFetchPool.h"
#include "store/PictureStore.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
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
// lacks several at once (at most kConnectionsPerHost from one host), on a
// thread of their own (PictureFetchPool), beside whatever else runs, and
// writes what they gave a batch at a time. Each is a PictureFetch: only from
// the web, only a picture; whatever else comes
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
    // Fetches at once from one host (a thread read from the web archive
    // counts as the archive's), and from all of them.
    static constexpr int kConnectionsPerHost = 4;
    static constexpr int kConnections = 8;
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
    // Pages stored this close together have their pictures looked for in
    // one look (followLibrary).
    static constexpr int kLookIntervalMs = 100;

    using Clock = std::function<QDateTime()>;

    // Fetches with the proxy and time limits of pages, through a network
    // access of its own.
    PictureCollector(Library& library, const ThreadDownload::Options& options,
                     QObject* parent = nullptr);
    // Fetches within budget, shared with the program's other picture
    // fetches, instead of a budget of its own; set before the first fetch.
    void shareBudget(PictureBudget& budget) { mBudget = &budget; }
    ~PictureCollector() override;

    // The time that decides which failed pictures are due again, and that
    // is recorded with every outcome; the system's clock unless set.
    void setClock(Clock clock) { mClock = std::move(clock); }

    // Collects the pictures of every page the library stores from now on,
    // of the pages stored within kLookIntervalMs together.
    void followLibrary();
    // Looks at the pages stored since the last look now, rather than with
    // the next ones (a download ended).
    void lookNow();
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
        return int(mWaitingCount + mFetches.size() + mOutcomes.size() + mAtArchive.size());
    }
    // Pictures waiting or on their way, or stored pages not looked at yet.
    bool isBusy() const { return pending() > 0 || !mThreadsToLook.isEmpty(); }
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
        // The host it is asked of, whose connections it takes.
        QString host;
    };
    // A fetch on its way.
    struct Fetch
    {
        enum class Kind { Picture, Archive, Probe };
        Kind kind = Kind::Picture;
        QString address;
        QString host;
        ArchiveGate::Ticket archiveTicket = 0; // for Archive
        QByteArray digest;                     // for Probe: the bytes put to the host
    };

    void lookAtStoredThreads();
    void enqueue(const QStringList& addresses, const QUrl& pageAddress,
                 const QString& archiveTimestamp = QString());
    // Asks the archive for the picture's capture, through the gate shared
    // with the pages.
    void startFromArchive(const Wanted& wanted);
    ArchiveGate& archive();
    void startNext();
    // Whether the wanted picture ended without a fetch (its host gave up).
    bool startOrGiveUp(const Wanted& wanted);
    void start(const Wanted& wanted);
    // A fetch counted among those on their way, on its host's connections.
    void startFetch(const Fetch& fetch, const PictureFetchPool::Request& request);
    void onFetched(PictureFetchPool::Ticket ticket, const PictureFetchResult& result);
    void onArchiveFetched(const Fetch& fetch, const PictureFetchResult& result);
    // A fetch that ran out of time marks its host silent for the run, and
    // the host's fetches end as given up.
    void noteSilence(const PictureFetchResult& result);
    // Every fetch of a host that ran out of time ends as given up.
    void giveUpSilentHosts();
    // A picture from the archive is no longer waiting for it nor on its way.
    void leaveArchive();
    void onProbed(const Fetch& fetch, const PictureFetchResult& result);
    void onFinished(const PictureFetchResult& result, bool fromArchive = false);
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
    PictureBudget mOwnBudget;
    PictureBudget* mBudget = &mOwnBudget;
    // Made with the first fetch, within the budget then set.
    std::unique_ptr<PictureFetchPool> mPool;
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
    // The pictures waiting, by host, and the hosts in the order they came.
    QHash<QString, QQueue<Wanted>> mWaiting;
    QStringList mWaitingHosts;
    qsizetype mWaitingCount = 0;
    // Pictures waiting for the archive or on their way from it (the only
    // host whose turns the collector itself counts).
    QHash<QString, int> mBusyHosts;
    std::unique_ptr<ArchiveGate> mOwnArchive;
    // The gate shared with the pages, when given; it may go first.
    QPointer<ArchiveGate> mSharedArchive;
    // Pictures waiting for the archive or on their way from it, by ticket.
    QHash<ArchiveGate::Ticket, Wanted> mAtArchive;
    QHash<PictureFetchPool::Ticket, Fetch> mFetches;
    // Fetches from the archive on their way; their pictures are in mAtArchive.
    QHash<PictureFetchPool::Ticket, Fetch> mArchiveFetches;
    QList<PictureOutcome> mOutcomes;
    qint64 mOutcomeBytes = 0; // held in the budget until written
    QTimer mFlush;
    // Threads whose pages were stored since the last look.
    QSet<qint32> mThreadsToLook;
    QTimer mLookSoon;
    int mStored = 0;
    int mFailed = 0;
    int mUnwritten = 0;
    QString mWriteFailure;
};
