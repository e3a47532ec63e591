#include "download/PictureCollector.h"

#include "forum/PictureAddress.h"
#include "forum/PostPictures.h"
#include "net/ArchiveAddress.h"
#include "net/EnvironmentProxyFactory.h"
#include "net/PlainHost.h"
#include "store/Library.h"
#include "store/PictureStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTimer>

#include <utility>

namespace {

QByteArray digestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

PictureOutcome standInOutcome(const QString& address)
{
    return {address, QString(), QByteArray(), PictureCollector::standInText(), false, true};
}

// Outcomes holding this many bytes are written at once rather than with the
// next few: their bytes count against the budget until then.
constexpr qint64 kFlushBytes = 4 * 1024 * 1024;

QString hostOf(const QString& address)
{
    return plainHost(QUrl(address));
}

} // namespace

PictureCollector::PictureCollector(Library& library, const ThreadDownload::Options& options,
                                   QObject* parent)
    : QObject(parent), mLibrary(&library), mOptions(options),
      mClock([] { return QDateTime::currentDateTimeUtc(); }),
      mOwnBudget(PictureBudget::kDefaultTotal, PictureFetch::kMaximumBytes + 1),
      mSharedArchive(options.archive)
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

QString PictureCollector::writeFailureText(const StoreError& error)
{
    if (error.kind == StoreError::Kind::NoSpace)
        return QCoreApplication::translate("PictureCollector", "磁盘已满，图片无法写入帖子库");
    return QCoreApplication::translate("PictureCollector", "图片无法写入帖子库：%1")
        .arg(error.message);
}

void PictureCollector::followLibrary()
{
    if (mLibrary)
        connect(mLibrary, &Library::postsStored, this,
                [this](qint32 threadId, int) { collectThread(threadId); });
}

void PictureCollector::collectThread(qint32 threadId)
{
    if (!mLibrary || !mWriteFailure.isEmpty())
        return;
    PictureStore store(*mLibrary);
    qint64 last = 0;
    const auto bodies = store.bodiesWithPictures(threadId, mScanned.value(threadId, 0), &last);
    if (!bodies.ok())
        return;
    QStringList addresses;
    QSet<QString> found;
    for (const PostBodyRow& row : bodies.value) {
        for (const QString& address : PostPictures::of(row.bodyHtml)) {
            if (!found.contains(address)) {
                found.insert(address);
                addresses.append(address);
            }
        }
    }
    if (const StoreError error = store.noteUses(threadId, addresses))
        return failWrite(error, int(addresses.size()));
    mScanned.insert(threadId, last);
    const StoreResult<QStringList> wanted = store.due(threadId, mClock());
    // Called for every stored page: the thread is read only when there is
    // something to fetch for it.
    if (!wanted.ok() || wanted.value.isEmpty())
        return;
    const auto thread = mLibrary->thread(threadId);
    const QString address = thread.ok() && thread.value ? thread.value->address : QString();
    // A thread kept under its capture in the archive has its pictures
    // there too.
    if (const std::optional<ArchiveAddress::Capture> capture = ArchiveAddress::parse(address))
        enqueue(wanted.value, QUrl(capture->original), capture->timestamp);
    else
        enqueue(wanted.value, address.isEmpty() ? QUrl() : QUrl(address));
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
    if (!mWriteFailure.isEmpty())
        return;
    // Pictures no thread shows are gone with their threads; what is left
    // was found through a thread above.
    const StoreResult<QStringList> wanted = PictureStore(*mLibrary).due(mClock());
    if (wanted.ok())
        enqueue(wanted.value, QUrl());
}

void PictureCollector::endRun()
{
    mScanned.clear();
    mSilentHosts.clear();
    mDigests.clear();
    mStandIns.clear();
    mRealDigests.clear();
    mProbing.clear();
    mWriteFailure.clear();
    // What waits or is on its way stays known, so that it is not fetched twice.
    QSet<QString> current;
    for (const Wanted& wanted : std::as_const(mQueue))
        current.insert(wanted.address);
    for (const PictureFetch* fetch : std::as_const(mFetches))
        current.insert(fetch->address());
    for (const Wanted& wanted : std::as_const(mAtArchive))
        current.insert(wanted.address);
    mSeen = current;
}

void PictureCollector::stop()
{
    const bool wasBusy = isBusy();
    mQueue.clear();
    mFlush.stop();
    mOutcomes.clear();
    mBudget->release(std::exchange(mOutcomeBytes, 0));
    for (auto waiting = mAtArchive.cbegin(); waiting != mAtArchive.cend(); ++waiting)
        archive().withdraw(waiting.key());
    mAtArchive.clear();
    const QList<PictureFetch*> fetches = std::exchange(mFetches, {});
    for (PictureFetch* fetch : fetches) {
        fetch->disconnect(this);
        fetch->abort();
        fetch->deleteLater();
    }
    if (wasBusy)
        emit pendingChanged(0);
}

void PictureCollector::enqueue(const QStringList& addresses, const QUrl& pageAddress,
                               const QString& archiveTimestamp)
{
    const int before = pending();
    for (const QString& address : addresses) {
        if (mSeen.contains(address))
            continue;
        mSeen.insert(address);
        mQueue.enqueue({address, pageAddress, archiveTimestamp});
    }
    if (pending() != before)
        emit pendingChanged(pending());
    startNext();
}

void PictureCollector::startNext()
{
    bool gaveUp = false;
    while (!mQueue.isEmpty() && mFetches.size() < kConnections && mLibrary &&
           mWriteFailure.isEmpty()) {
        const Wanted wanted = mQueue.dequeue();
        // A picture asked of the archive does not depend on its own host.
        if (wanted.archiveTimestamp.isEmpty() && mSilentHosts.contains(hostOf(wanted.address))) {
            // Its host did not answer in time: asked again, it would cost
            // the same time again.
            mOutcomes.append({wanted.address, QString(), QByteArray(), hostGivenUpText(), false});
            gaveUp = true;
            continue;
        }
        if (!wanted.archiveTimestamp.isEmpty()) {
            startFromArchive(wanted);
            continue;
        }
        start(wanted);
    }
    if (gaveUp)
        flushSoon();
}

void PictureCollector::start(const Wanted& wanted)
{
    PictureFetch* fetch = newFetch(wanted.address, wanted.pageAddress);
    if (!wanted.pageAddress.isEmpty())
        fetch->setReferer(QUrl(PictureAddress::refererFor(wanted.pageAddress.toString())));
    connect(fetch, &PictureFetch::finished, this,
            [this, fetch](const PictureFetchResult& result) { onFinished(fetch, result); });
    fetch->start();
}

ArchiveGate& PictureCollector::archive()
{
    if (mSharedArchive)
        return *mSharedArchive;
    if (!mOwnArchive)
        mOwnArchive = std::make_unique<ArchiveGate>();
    return *mOwnArchive;
}

void PictureCollector::startFromArchive(const Wanted& wanted)
{
    if (archive().gaveUp()) {
        mOutcomes.append(
            {wanted.address, QString(), QByteArray(), ArchiveGate::gaveUpText(), false});
        flushSoon();
        return;
    }
    auto ticket = std::make_shared<ArchiveGate::Ticket>(0);
    *ticket = archive().enter([this, wanted, ticket] {
        const QString page = wanted.pageAddress.toString();
        PictureFetch* fetch = newFetch(
            wanted.address,
            QUrl(ArchiveAddress::capture(wanted.archiveTimestamp, ArchiveAddress::kOriginalBytes, page)));
        fetch->setSource(QUrl(ArchiveAddress::capture(wanted.archiveTimestamp, ArchiveAddress::kPicture,
                                                      wanted.address)));
        connect(fetch, &PictureFetch::finished, this,
                [this, fetch, ticket](const PictureFetchResult& result) {
                    // A 429 is asked again once the archive's wait is over.
                    if (archive().leave(*ticket, result.status, result.retryAfter)) {
                        dropFetch(fetch);
                        return;
                    }
                    mAtArchive.remove(*ticket);
                    PictureFetchResult outcome = result;
                    if (archive().gaveUp() && result.status == 429)
                        outcome.failure = ArchiveGate::gaveUpText();
                    onFinished(fetch, outcome, true);
                });
        fetch->start();
    }, ArchiveGate::Kind::Capture, [this, ticket, wanted] {
        // The archive refused so often that nothing more is asked of it.
        if (!mAtArchive.remove(*ticket))
            return;
        mOutcomes.append(
            {wanted.address, QString(), QByteArray(), ArchiveGate::gaveUpText(), false});
        flushSoon();
        startNext();
    });
    mAtArchive.insert(*ticket, wanted);
}

PictureFetch* PictureCollector::newFetch(const QString& address, const QUrl& pageAddress)
{
    auto* fetch = new PictureFetch(*mManager, mLookup, address, pageAddress,
                                   {mOptions.timeoutMs, mOptions.deadlineMs}, this);
    fetch->setBudget(mBudget);
    mFetches.append(fetch);
    return fetch;
}

void PictureCollector::dropFetch(PictureFetch* fetch)
{
    mFetches.removeOne(fetch);
    fetch->disconnect(this);
    fetch->deleteLater();
}

void PictureCollector::onFinished(PictureFetch* fetch, const PictureFetchResult& result,
                                  bool fromArchive)
{
    dropFetch(fetch);
    // The archive running out of time says nothing of the picture's host.
    if (result.timedOut && !fromArchive) {
        mSilentHosts.insert(hostOf(result.address));
        if (!result.silentHost.isEmpty())
            mSilentHosts.insert(result.silentHost);
    }
    // The archive keeps what the forum's host gave, not a stand-in for
    // strangers.
    if (!fromArchive && isStandIn(result)) {
        mOutcomes.append(standInOutcome(result.address));
        flushSoon();
        startNext();
        return;
    }
    // The bytes stay in the budget until they are written.
    mBudget->hold(result.bytes.size());
    mOutcomeBytes += result.bytes.size();
    mOutcomes.append({result.address, result.type, result.bytes, result.failure, result.refused});
    // Written first when it is time: a library that cannot be written
    // stops the next fetch before it begins.
    flushSoon();
    startNext();
}

bool PictureCollector::isStandIn(const PictureFetchResult& result)
{
    const QString host = hostOf(result.address);
    if (!result.failure.isEmpty() || !PictureAddress::givesStandIns(host))
        return false;
    const QByteArray digest = digestOf(result.bytes);
    if (mStandIns.contains(digest))
        return true;
    if (mRealDigests.contains(digest))
        return false;
    QStringList& addresses = mDigests[host][digest];
    if (!addresses.contains(result.address))
        addresses.append(result.address);
    // A writer may upload one picture many times: the same bytes at that
    // many addresses make the host's stand-in only a suspect, which the host
    // confirms when it gives the same bytes to a request that names no page
    // of the forum's (as it does to every stranger's).
    if (addresses.size() >= kStandInAddresses && !mProbing.contains(digest)) {
        mProbing.insert(digest);
        probe(addresses.constFirst(), host, digest);
    }
    return false;
}

void PictureCollector::probe(const QString& address, const QString& host, const QByteArray& digest)
{
    PictureFetch* fetch = newFetch(address, QUrl());
    connect(fetch, &PictureFetch::finished, this,
            [this, fetch, host, digest](const PictureFetchResult& result) {
                dropFetch(fetch);
                mProbing.remove(digest);
                const bool standIn = result.failure.isEmpty() && digestOf(result.bytes) == digest;
                if (standIn)
                    takeBack(host, digest);
                else
                    mRealDigests.insert(digest);
                flushSoon();
                startNext();
            });
    fetch->start();
}

void PictureCollector::takeBack(const QString& host, const QByteArray& digest)
{
    mStandIns.insert(digest);
    QStringList& addresses = mDigests[host][digest];
    // Every address that gave it is taken back, written or not.
    for (const QString& earlier : std::as_const(addresses)) {
        bool waiting = false;
        for (PictureOutcome& outcome : mOutcomes) {
            if (outcome.address == earlier && outcome.failure.isEmpty()) {
                mBudget->release(outcome.bytes.size());
                mOutcomeBytes -= outcome.bytes.size();
                outcome = standInOutcome(earlier);
                waiting = true;
            }
        }
        if (!waiting) {
            --mStored;
            mOutcomes.append(standInOutcome(earlier));
        }
    }
    addresses.clear();
}

void PictureCollector::flushSoon()
{
    if ((mQueue.isEmpty() && mFetches.isEmpty()) || mOutcomeBytes >= kFlushBytes)
        flush();
    else if (!mFlush.isActive())
        mFlush.start();
}

void PictureCollector::flush()
{
    mFlush.stop();
    const QList<PictureOutcome> outcomes = std::exchange(mOutcomes, {});
    const qint64 bytes = std::exchange(mOutcomeBytes, 0);
    if (!mLibrary) {
        mBudget->release(bytes);
        return;
    }
    const StoreError error = PictureStore(*mLibrary).record(outcomes, mClock());
    mBudget->release(bytes);
    if (error)
        return failWrite(error, int(outcomes.size()));
    for (const PictureOutcome& outcome : outcomes) {
        if (outcome.failure.isEmpty()) {
            ++mStored;
            emit pictureStored(outcome.address);
        } else {
            ++mFailed;
            emit pictureFailed(outcome.address, outcome.failure);
        }
    }
    emit pendingChanged(pending());
    if (!isBusy())
        emit idle();
}

void PictureCollector::failWrite(const StoreError& error, int unwritten)
{
    mUnwritten += unwritten + pending();
    const bool first = mWriteFailure.isEmpty();
    mWriteFailure = writeFailureText(error);
    stop();
    if (first)
        emit writeFailed(mWriteFailure);
    emit idle();
}
