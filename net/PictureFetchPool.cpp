/*
 * Runs picture fetches on a second thread and brings their outcomes back under tickets. Queued
 * calls carry the work both ways: the public methods post to the Worker, and the Worker posts
 * results to tell. The two sides share no container: mOpen belongs to the pool object's thread,
 * the queues and running fetches to the other. Calls queued to one object run in the order posted,
 * so an abort reaches the Worker after the fetch it names.
 */
#include "net/PictureFetchPool.h"

#include "net/EnvironmentProxyFactory.h"
#include "net/HostLookup.h"
#include "net/PlainHost.h"

#include <QCryptographicHash>
#include <QHash>
#include <QNetworkAccessManager>
#include <QQueue>
#include <QStringList>

#include <memory>
#include <utility>

// Lives on the pool's thread, with the network access and the look-ups its
// fetches use, and the fetches waiting for a connection.
class PictureFetchPool::Worker : public QObject
{
public:
    // Runs on the creating thread, before moveToThread. The manager and the look-ups are left to
    // start(), because a Qt object belongs to the thread that makes it.
    Worker(PictureFetchPool& pool, const std::optional<QNetworkProxy>& proxy,
           const PictureFetch::Limits& limits, PictureBudget* budget, const Connections& connections)
        : mPool(pool), mProxy(proxy), mLimits(limits), mBudget(budget), mConnections(connections)
    {
    }

    ~Worker() override { abortAll(); }

    void fetch(Ticket ticket, const Request& request)
    {
        const QString host = request.host.isEmpty() ? plainHost(QUrl(request.address)) : request.host;
        QQueue<Ticket>& queue = mQueues[host];
        // A host stands in mHosts just while its queue holds tickets: it is added with the first,
        // and startNext takes it out with the last.
        if (queue.isEmpty())
            mHosts.append(host);
        queue.enqueue(ticket);
        mWaiting.insert(ticket, request);
        startNext();
    }

    void abort(Ticket ticket)
    {
        if (mWaiting.remove(ticket))
            return; // left out when its turn comes
        if (const auto running = mRunning.constFind(ticket); running != mRunning.constEnd()) {
            const Running ended = *running;
            mRunning.erase(running);
            drop(ended);
            startNext();
        }
    }

    // Hosts that ran out of time stay held back after this: mSilent is emptied by resumeHosts
    // alone.
    void abortAll()
    {
        mWaiting.clear();
        mQueues.clear();
        mHosts.clear();
        const QHash<Ticket, Running> running = std::exchange(mRunning, {});
        for (const Running& fetch : running)
            drop(fetch);
    }

    void resumeHosts()
    {
        mSilent.clear();
        startNext();
    }

private:
    struct Running
    {
        PictureFetch* fetch;
        QString host;
    };

    // Host by host, in the order they came, as many as each may have; a
    // host that ran out of time waits until the caller decides.
    void startNext()
    {
        // With 4 per host and 8 in all, ten fetches for one host and then six for another leave
        // four of each running. When one of the second host's ends, the first is still at its own
        // limit, so the second gets the connection.
        for (qsizetype i = 0; i < mHosts.size() && mRunning.size() < mConnections.total;) {
            const QString host = mHosts.at(i);
            QQueue<Ticket>& queue = mQueues[host];
            while (!queue.isEmpty() && !mSilent.contains(host) &&
                   mRunningByHost.value(host) < mConnections.perHost &&
                   mRunning.size() < mConnections.total) {
                const Ticket ticket = queue.dequeue();
                const auto waiting = mWaiting.constFind(ticket);
                if (waiting == mWaiting.constEnd())
                    continue; // aborted while it waited
                const Request request = *waiting;
                mWaiting.erase(waiting);
                start(ticket, host, request);
            }
            // Once a host is removed the next one moves into its place, so i stays; a host that
            // still has tickets is passed over for this round.
            if (queue.isEmpty()) {
                mQueues.remove(host);
                mHosts.removeAt(i);
            } else {
                ++i;
            }
        }
    }

    void start(Ticket ticket, const QString& host, const Request& request)
    {
        // Made here, on the thread that uses them.
        if (!mManager) {
            mManager = std::make_unique<QNetworkAccessManager>();
            // The manager owns the factory; a proxy given explicitly is set after it and takes its
            // place.
            mManager->setProxyFactory(new EnvironmentProxyFactory);
            if (mProxy)
                mManager->setProxy(*mProxy);
            mLookup = std::make_unique<HostLookup>();
        }
        auto* fetch = new PictureFetch(*mManager, *mLookup, request.address, request.pageAddress,
                                       mLimits, this);
        fetch->setBudget(mBudget);
        if (!request.referer.isEmpty())
            fetch->setReferer(request.referer);
        if (!request.source.isEmpty())
            fetch->setSource(request.source);
        // Recorded and counted before start(), so that the finished handler finds the ticket and
        // leave() has a count to take back.
        mRunning.insert(ticket, {fetch, host});
        ++mRunningByHost[host];
        const bool withDigest = request.withDigest;
        const bool stopsHost = request.stopsHostWhenSilent;
        connect(fetch, &PictureFetch::finished, this,
                [this, ticket, withDigest, stopsHost](const PictureFetchResult& fetched) {
                    const auto running = mRunning.constFind(ticket);
                    if (running == mRunning.constEnd())
                        return;
                    const Running ended = *running;
                    mRunning.erase(running);
                    leave(ended.host);
                    // Not deleted at once, since the fetch is still emitting the signal that led
                    // here.
                    ended.fetch->deleteLater();
                    PictureFetchResult result = fetched;
                    if (withDigest && result.failure.isEmpty())
                        result.digest = QCryptographicHash::hash(result.bytes, QCryptographicHash::Sha256);
                    // A host that did not answer in time would cost the same
                    // time again for each of its pictures.
                    if (result.timedOut && stopsHost) {
                        mSilent.insert(ended.host);
                        if (!result.silentHost.isEmpty())
                            mSilent.insert(result.silentHost);
                    }
                    PictureFetchPool* pool = &mPool;
                    // The result is copied into the call and so outlives the fetch; queued on the
                    // pool, tell runs on the pool object's thread.
                    QMetaObject::invokeMethod(
                        pool, [pool, ticket, result] { pool->tell(ticket, result); },
                        Qt::QueuedConnection);
                    startNext();
                });
        fetch->start();
    }

    void leave(const QString& host)
    {
        // Hosts at zero are taken out, so the hash holds just those with fetches running; value()
        // in startNext gives 0 for the others.
        if (--mRunningByHost[host] <= 0)
            mRunningByHost.remove(host);
    }

    void drop(const Running& running)
    {
        leave(running.host);
        // Disconnected before abort(), so that a finished signal sent on the way cannot reach the
        // handler and start other fetches. The caller has already taken the entry out of mRunning.
        running.fetch->disconnect();
        running.fetch->abort();
        delete running.fetch;
    }

    PictureFetchPool& mPool;
    std::optional<QNetworkProxy> mProxy;
    PictureFetch::Limits mLimits;
    PictureBudget* mBudget;
    Connections mConnections;
    std::unique_ptr<QNetworkAccessManager> mManager;
    std::unique_ptr<HostLookup> mLookup;
    // Waiting: by host, in order, and what each asks for.
    QHash<QString, QQueue<Ticket>> mQueues;
    QStringList mHosts;
    QHash<Ticket, Request> mWaiting;
    QHash<Ticket, Running> mRunning;
    QHash<QString, int> mRunningByHost;
    QSet<QString> mSilent;
};

PictureFetchPool::PictureFetchPool(const std::optional<QNetworkProxy>& proxy,
                                   const PictureFetch::Limits& limits, PictureBudget* budget,
                                   const Connections& connections, QObject* parent)
    : QObject(parent), mWorker(new Worker(*this, proxy, limits, budget, connections))
{
    mThread.setObjectName(QStringLiteral("pictures"));
    // An object with a parent cannot be moved to another thread, so the Worker has none and the
    // destructor must delete it.
    mWorker->moveToThread(&mThread);
    mThread.start();
}

PictureFetchPool::~PictureFetchPool()
{
    // The fetches and their network access go on their own thread; nothing
    // they gave is told any more.
    Worker* worker = mWorker;
    // Waits until the Worker is deleted on its own thread, which needs that thread's event loop:
    // quit() can only come after. Calls queued earlier run first. On the pool's own thread this
    // would wait for itself forever.
    QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    mThread.quit();
    mThread.wait();
}

PictureFetchPool::Ticket PictureFetchPool::fetch(const Request& request)
{
    const Ticket ticket = ++mNext;
    mOpen.insert(ticket);
    Worker* worker = mWorker;
    QMetaObject::invokeMethod(
        worker, [worker, ticket, request] { worker->fetch(ticket, request); }, Qt::QueuedConnection);
    return ticket;
}

void PictureFetchPool::abort(Ticket ticket)
{
    if (!mOpen.remove(ticket))
        return;
    Worker* worker = mWorker;
    QMetaObject::invokeMethod(worker, [worker, ticket] { worker->abort(ticket); }, Qt::QueuedConnection);
}

void PictureFetchPool::abortAll()
{
    if (mOpen.isEmpty())
        return;
    mOpen.clear();
    Worker* worker = mWorker;
    QMetaObject::invokeMethod(worker, [worker] { worker->abortAll(); }, Qt::QueuedConnection);
}

void PictureFetchPool::resumeHosts()
{
    Worker* worker = mWorker;
    QMetaObject::invokeMethod(worker, [worker] { worker->resumeHosts(); }, Qt::QueuedConnection);
}

void PictureFetchPool::tell(Ticket ticket, const PictureFetchResult& result)
{
    // Removed before the signal, so a slot that aborts this same ticket finds nothing left to do.
    if (mOpen.remove(ticket))
        emit finished(ticket, result);
}
