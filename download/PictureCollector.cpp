#include "download/PictureCollector.h"

#include "net/EnvironmentProxyFactory.h"
#include "reader/PictureAddress.h"
#include "reader/PostBody.h"
#include "store/Library.h"
#include "store/PictureStore.h"

#include <QTimer>

#include <utility>

PictureCollector::PictureCollector(Library& library, const ThreadDownload::Options& options,
                                   QObject* parent)
    : QObject(parent), mLibrary(&library), mOptions(options)
{
    mOwnManager.setProxyFactory(new EnvironmentProxyFactory);
    if (options.network)
        mManager = options.network;
    else if (options.proxy)
        mOwnManager.setProxy(*options.proxy);
    connect(&library, &QObject::destroyed, this, &PictureCollector::stop);
    // Outcomes are written a few at a time: each write of the file costs a
    // sync that the page download would wait for.
    mFlush.setSingleShot(true);
    mFlush.setInterval(250);
    connect(&mFlush, &QTimer::timeout, this, &PictureCollector::flush);
}

PictureCollector::~PictureCollector()
{
    stop();
}

void PictureCollector::followLibrary()
{
    if (mLibrary)
        connect(mLibrary, &Library::postsStored, this,
                [this](qint32 threadId, int) { collectThread(threadId); });
}

void PictureCollector::collectThread(qint32 threadId)
{
    if (!mLibrary)
        return;
    PictureStore store(*mLibrary);
    qint64 last = 0;
    const auto bodies = store.bodiesWithPictures(threadId, mScanned.value(threadId, 0), &last);
    if (!bodies.ok())
        return;
    QStringList addresses;
    QSet<QString> found;
    for (const PostBodyRow& row : bodies.value) {
        for (const QString& address : PostBody::pictures(row.bodyHtml)) {
            if (!found.contains(address)) {
                found.insert(address);
                addresses.append(address);
            }
        }
    }
    // A library that may not be written keeps nothing; it is looked at again
    // next time.
    if (!store.noteUses(threadId, addresses).ok())
        return;
    mScanned.insert(threadId, last);
    const StoreResult<QStringList> wanted = store.unfetched(threadId);
    if (!wanted.ok())
        return;
    const auto thread = mLibrary->thread(threadId);
    enqueue(wanted.value,
            thread.ok() && thread.value ? QUrl(thread.value->address) : QUrl());
}

void PictureCollector::collectLibrary()
{
    if (!mLibrary)
        return;
    const StoreResult<QList<ThreadSummary>> threads = mLibrary->threads();
    for (const ThreadSummary& thread : threads.value) {
        mScanned.remove(thread.thread.id);
        collectThread(thread.thread.id);
    }
    // Pictures no thread shows are gone with their threads; what is left
    // was found through a thread above.
    const StoreResult<QStringList> wanted = PictureStore(*mLibrary).unfetched();
    if (wanted.ok())
        enqueue(wanted.value, QUrl());
}

void PictureCollector::endRun()
{
    mScanned.clear();
    // What waits or is on its way stays known, so that it is not fetched twice.
    QSet<QString> current;
    for (const Wanted& wanted : std::as_const(mQueue))
        current.insert(wanted.address);
    for (const PictureFetch* fetch : std::as_const(mFetches))
        current.insert(fetch->address());
    mSeen = current;
}

void PictureCollector::stop()
{
    const bool wasBusy = isBusy();
    mQueue.clear();
    mFlush.stop();
    mOutcomes.clear();
    const QList<PictureFetch*> fetches = std::exchange(mFetches, {});
    for (PictureFetch* fetch : fetches) {
        fetch->disconnect(this);
        fetch->abort();
        fetch->deleteLater();
    }
    if (wasBusy)
        emit pendingChanged(0);
}

void PictureCollector::enqueue(const QStringList& addresses, const QUrl& pageAddress)
{
    const int before = pending();
    for (const QString& address : addresses) {
        if (mSeen.contains(address))
            continue;
        mSeen.insert(address);
        mQueue.enqueue({address, pageAddress});
    }
    if (pending() != before)
        emit pendingChanged(pending());
    startNext();
}

void PictureCollector::startNext()
{
    while (!mQueue.isEmpty() && mFetches.size() < kConnections && mLibrary)
        start(mQueue.dequeue());
}

void PictureCollector::start(const Wanted& wanted)
{
    auto* fetch = new PictureFetch(*mManager, mLookup, wanted.address, wanted.pageAddress,
                                   {mOptions.timeoutMs, mOptions.deadlineMs}, this);
    mFetches.append(fetch);
    connect(fetch, &PictureFetch::finished, this,
            [this, fetch](const PictureFetchResult& result) { onFinished(fetch, result); });
    fetch->start();
}

void PictureCollector::onFinished(PictureFetch* fetch, const PictureFetchResult& result)
{
    mFetches.removeOne(fetch);
    fetch->disconnect(this);
    fetch->deleteLater();
    mOutcomes.append({result.address, result.type, result.bytes, result.failure, result.refused});
    startNext();
    if (mQueue.isEmpty() && mFetches.isEmpty())
        flush();
    else if (!mFlush.isActive())
        mFlush.start();
}

void PictureCollector::flush()
{
    mFlush.stop();
    const QList<PictureOutcome> outcomes = std::exchange(mOutcomes, {});
    if (!mLibrary)
        return;
    const StoreError error = PictureStore(*mLibrary).record(outcomes);
    for (const PictureOutcome& outcome : outcomes) {
        const QString reason = error.ok() ? outcome.failure : error.message;
        if (reason.isEmpty()) {
            ++mStored;
            emit pictureStored(outcome.address);
        } else {
            ++mFailed;
            emit pictureFailed(outcome.address, reason);
        }
    }
    emit pendingChanged(pending());
    if (!isBusy())
        emit idle();
}