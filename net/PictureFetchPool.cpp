#include "net/PictureFetchPool.h"

#include "net/EnvironmentProxyFactory.h"
#include "net/HostLookup.h"

#include <QCryptographicHash>
#include <QHash>
#include <QNetworkAccessManager>

#include <memory>
#include <utility>

// Lives on the pool's thread, with the network access and the look-ups its
// fetches use.
class PictureFetchPool::Worker : public QObject
{
public:
    Worker(PictureFetchPool& pool, const std::optional<QNetworkProxy>& proxy,
           const PictureFetch::Limits& limits, PictureBudget* budget)
        : mPool(pool), mProxy(proxy), mLimits(limits), mBudget(budget)
    {
    }

    ~Worker() override { abortAll(); }

    void fetch(Ticket ticket, const Request& request)
    {
        // Made here, on the thread that uses them.
        if (!mManager) {
            mManager = std::make_unique<QNetworkAccessManager>();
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
        mFetches.insert(ticket, fetch);
        const bool withDigest = request.withDigest;
        connect(fetch, &PictureFetch::finished, this,
                [this, ticket, fetch, withDigest](const PictureFetchResult& fetched) {
            mFetches.remove(ticket);
            fetch->deleteLater();
            PictureFetchResult result = fetched;
            if (withDigest && result.failure.isEmpty())
                result.digest = QCryptographicHash::hash(result.bytes, QCryptographicHash::Sha256);
            PictureFetchPool* pool = &mPool;
            QMetaObject::invokeMethod(
                pool, [pool, ticket, result] { pool->tell(ticket, result); }, Qt::QueuedConnection);
        });
        fetch->start();
    }

    void abort(Ticket ticket)
    {
        if (PictureFetch* fetch = mFetches.take(ticket))
            drop(fetch);
    }

    void abortAll()
    {
        const QHash<Ticket, PictureFetch*> fetches = std::exchange(mFetches, {});
        for (PictureFetch* fetch : fetches)
            drop(fetch);
    }

private:
    static void drop(PictureFetch* fetch)
    {
        fetch->disconnect();
        fetch->abort();
        delete fetch;
    }

    PictureFetchPool& mPool;
    std::optional<QNetworkProxy> mProxy;
    PictureFetch::Limits mLimits;
    PictureBudget* mBudget;
    std::unique_ptr<QNetworkAccessManager> mManager;
    std::unique_ptr<HostLookup> mLookup;
    QHash<Ticket, PictureFetch*> mFetches;
};

PictureFetchPool::PictureFetchPool(const std::optional<QNetworkProxy>& proxy,
                                   const PictureFetch::Limits& limits, PictureBudget* budget,
                                   QObject* parent)
    : QObject(parent), mWorker(new Worker(*this, proxy, limits, budget))
{
    mThread.setObjectName(QStringLiteral("pictures"));
    mWorker->moveToThread(&mThread);
    mThread.start();
}

PictureFetchPool::~PictureFetchPool()
{
    // The fetches and their network access go on their own thread; nothing
    // they gave is told any more.
    Worker* worker = mWorker;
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

void PictureFetchPool::tell(Ticket ticket, const PictureFetchResult& result)
{
    if (mOpen.remove(ticket))
        emit finished(ticket, result);
}
