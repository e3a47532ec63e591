#include "download/PictureCollector.h"

#include "forum/PictureAddress.h"
#include "forum/PostPictures.h"
#include "net/ArchiveAddress.h"
#include "net/PlainHost.h"
#include "store/Library.h"
#include "store/PictureStore.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace {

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

// The connections pictures from the archive take: whatever their own host,
// they are all asked of the archive.
const QString kArchiveHost = QStringLiteral("web.archive.org");

} // namespace

PictureCollector::PictureCollector(Library& library, const ThreadDownload::Options& options,
                                   QObject* parent)
    : QObject(parent), mLibrary(&library), mOptions(options),
      mClock([] { return QDateTime::currentDateTimeUtc(); }),
      mOwnBudget(PictureBudget::kDefaultTotal, PictureFetch::kMaximumBytes + 1),
      mSharedArchive(options.archive)
{
    connect(&library, &QObject::destroyed, this, &PictureCollector::stop);
    // Outcomes are written a few at a time: each write of the file costs a
    // sync that the page download would wait for.
    mFlush.setSingleShot(true);
    mFlush.setInterval(250);
    connect(&mFlush, &QTimer::timeout, this, &PictureCollector::flush);
    // The pages stored meanwhile are looked at together: noting the
    // pictures a page shows is a write of the file of its own.
    mLookSoon.setSingleShot(true);
    mLookSoon.setInterval(kLookIntervalMs);
    connect(&mLookSoon, &QTimer::timeout, this, &PictureCollector::lookAtStoredThreads);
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
    if (!mLibrary)
        return;
    connect(mLibrary, &Library::postsStored, this, [this](qint32 threadId, int) {
        mThreadsToLook.insert(threadId);
        if (!mLookSoon.isActive())
            mLookSoon.start();
    });
}

void PictureCollector::lookNow()
{
    if (mLookSoon.isActive()) {
        mLookSoon.stop();
        lookAtStoredThreads();
    }
}

void PictureCollector::lookAtStoredThreads()
{
    const QSet<qint32> threads = std::exchange(mThreadsToLook, {});
    for (const qint32 threadId : threads)
        collectThread(threadId);
    if (!isBusy())
        emit idle();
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
    if (mPool)
        mPool->resumeHosts();
    // What waits or is on its way stays known, so that it is not fetched twice.
    QSet<QString> current;
    for (const QQueue<Wanted>& queue : std::as_const(mWaiting)) {
        for (const Wanted& wanted : queue)
            current.insert(wanted.address);
    }
    for (const Fetch& fetch : std::as_const(mFetches))
        current.insert(fetch.address);
    for (const Wanted& wanted : std::as_const(mAtArchive))
        current.insert(wanted.address);
    mSeen = current;
}

void PictureCollector::stop()
{
    const bool wasBusy = isBusy();
    mLookSoon.stop();
    mThreadsToLook.clear();
    mWaiting.clear();
    mWaitingHosts.clear();
    mWaitingCount = 0;
    mFlush.stop();
    // What was fetched and not written yet is dropped whole: a picture is
    // written with all its bytes or not at all.
    mOutcomes.clear();
    mBudget->release(std::exchange(mOutcomeBytes, 0));
    for (auto waiting = mAtArchive.cbegin(); waiting != mAtArchive.cend(); ++waiting)
        archive().withdraw(waiting.key());
    mAtArchive.clear();
    mFetches.clear();
    mArchiveFetches.clear();
    mBusyHosts.clear();
    if (mPool)
        mPool->abortAll();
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
        const QString host = archiveTimestamp.isEmpty() ? hostOf(address) : kArchiveHost;
        QQueue<Wanted>& queue = mWaiting[host];
        if (queue.isEmpty())
            mWaitingHosts.append(host);
        queue.enqueue({address, pageAddress, archiveTimestamp, host});
        ++mWaitingCount;
    }
    if (pending() != before)
        emit pendingChanged(pending());
    startNext();
}

void PictureCollector::startNext()
{
    bool gaveUp = false;
    // Host by host, in the order they came. The pool keeps each host to its
    // connections; the archive's turns are taken a few at a time, so that
    // the pages asked of it meanwhile do not wait for all the pictures.
    for (qsizetype i = 0; i < mWaitingHosts.size();) {
        if (!mLibrary || !mWriteFailure.isEmpty())
            break;
        const QString host = mWaitingHosts.at(i);
        QQueue<Wanted>& queue = mWaiting[host];
        while (!queue.isEmpty() &&
               (host != kArchiveHost || mBusyHosts.value(host) < kConnectionsPerHost)) {
            const Wanted wanted = queue.dequeue();
            --mWaitingCount;
            gaveUp = startOrGiveUp(wanted) || gaveUp;
        }
        if (queue.isEmpty()) {
            mWaiting.remove(host);
            mWaitingHosts.removeAt(i);
        } else {
            ++i;
        }
    }
    if (gaveUp)
        flushSoon();
}

bool PictureCollector::startOrGiveUp(const Wanted& wanted)
{
    if (!wanted.archiveTimestamp.isEmpty()) {
        // A picture asked of the archive does not depend on its own host.
        if (archive().gaveUp()) {
            mOutcomes.append({wanted.address, QString(), QByteArray(), ArchiveGate::gaveUpText(), false});
            return true;
        }
        startFromArchive(wanted);
        return false;
    }
    if (mSilentHosts.contains(wanted.host)) {
        // Its host did not answer in time: asked again, it would cost the
        // same time again.
        mOutcomes.append({wanted.address, QString(), QByteArray(), hostGivenUpText(), false});
        return true;
    }
    start(wanted);
    return false;
}

void PictureCollector::start(const Wanted& wanted)
{
    PictureFetchPool::Request request;
    request.address = wanted.address;
    request.pageAddress = wanted.pageAddress;
    request.host = wanted.host;
    // The bytes of a host that gives stand-ins are compared by their digest.
    request.withDigest = PictureAddress::givesStandIns(wanted.host);
    if (!wanted.pageAddress.isEmpty())
        request.referer = QUrl(PictureAddress::refererFor(wanted.pageAddress.toString()));
    startFetch({Fetch::Kind::Picture, wanted.address, wanted.host}, request);
}

void PictureCollector::startFetch(const Fetch& fetch, const PictureFetchPool::Request& request)
{
    if (!mPool) {
        mPool = std::make_unique<PictureFetchPool>(
            mOptions.proxy, PictureFetch::Limits{mOptions.timeoutMs, mOptions.deadlineMs}, mBudget,
            PictureFetchPool::Connections{kConnectionsPerHost, kConnections});
        connect(mPool.get(), &PictureFetchPool::finished, this, &PictureCollector::onFetched);
    }
    // A fetch from the archive is counted among those waiting for the
    // archive, from the time it waits for its turn.
    const PictureFetchPool::Ticket ticket = mPool->fetch(request);
    if (fetch.kind == Fetch::Kind::Archive)
        mArchiveFetches.insert(ticket, fetch);
    else
        mFetches.insert(ticket, fetch);
}

void PictureCollector::onFetched(PictureFetchPool::Ticket ticket, const PictureFetchResult& result)
{
    if (const auto archived = mArchiveFetches.constFind(ticket); archived != mArchiveFetches.constEnd()) {
        const Fetch fetch = *archived;
        mArchiveFetches.erase(archived);
        return onArchiveFetched(fetch, result);
    }
    const auto found = mFetches.constFind(ticket);
    if (found == mFetches.constEnd())
        return;
    const Fetch fetch = *found;
    mFetches.erase(found);
    if (fetch.kind == Fetch::Kind::Probe)
        return onProbed(fetch, result);
    onFinished(result);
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
    ++mBusyHosts[wanted.host];
    auto ticket = std::make_shared<ArchiveGate::Ticket>(0);
    *ticket = archive().enter([this, wanted, ticket] {
        const QString page = wanted.pageAddress.toString();
        PictureFetchPool::Request request;
        request.address = wanted.address;
        request.pageAddress =
            QUrl(ArchiveAddress::capture(wanted.archiveTimestamp, ArchiveAddress::kOriginalBytes, page));
        request.source = QUrl(ArchiveAddress::capture(wanted.archiveTimestamp, ArchiveAddress::kPicture,
                                                      wanted.address));
        request.host = kArchiveHost;
        request.stopsHostWhenSilent = false;
        startFetch({Fetch::Kind::Archive, wanted.address, wanted.host, *ticket}, request);
    }, ArchiveGate::Kind::Capture, [this, ticket, wanted] {
        // The archive refused so often that nothing more is asked of it.
        if (!mAtArchive.remove(*ticket))
            return;
        leaveArchive();
        mOutcomes.append({wanted.address, QString(), QByteArray(), ArchiveGate::gaveUpText(), false});
        flushSoon();
        startNext();
    });
    mAtArchive.insert(*ticket, wanted);
}

void PictureCollector::leaveArchive()
{
    if (--mBusyHosts[kArchiveHost] <= 0)
        mBusyHosts.remove(kArchiveHost);
}

void PictureCollector::onArchiveFetched(const Fetch& fetch, const PictureFetchResult& result)
{
    // A 429 is asked again once the archive's wait is over.
    if (archive().leave(fetch.archiveTicket, result.status, result.retryAfter))
        return;
    mAtArchive.remove(fetch.archiveTicket);
    leaveArchive();
    PictureFetchResult outcome = result;
    if (archive().gaveUp() && result.status == 429)
        outcome.failure = ArchiveGate::gaveUpText();
    onFinished(outcome, true);
}

void PictureCollector::onFinished(const PictureFetchResult& result, bool fromArchive)
{
    // The archive running out of time says nothing of the picture's host.
    if (!fromArchive)
        noteSilence(result);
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

void PictureCollector::noteSilence(const PictureFetchResult& result)
{
    if (!result.timedOut)
        return;
    mSilentHosts.insert(hostOf(result.address));
    if (!result.silentHost.isEmpty())
        mSilentHosts.insert(result.silentHost);
    giveUpSilentHosts();
}

void PictureCollector::giveUpSilentHosts()
{
    // The pool asks those hosts for nothing more; what it still holds of
    // them ends here.
    for (auto fetch = mFetches.begin(); fetch != mFetches.end();) {
        if (!mSilentHosts.contains(fetch->host)) {
            ++fetch;
            continue;
        }
        mPool->abort(fetch.key());
        if (fetch->kind == Fetch::Kind::Probe)
            mProbing.remove(fetch->digest);
        else
            mOutcomes.append({fetch->address, QString(), QByteArray(), hostGivenUpText(), false});
        fetch = mFetches.erase(fetch);
    }
}

bool PictureCollector::isStandIn(const PictureFetchResult& result)
{
    const QString host = hostOf(result.address);
    if (!result.failure.isEmpty() || !PictureAddress::givesStandIns(host))
        return false;
    // Worked out with the fetch (PictureFetchPool::Request::withDigest).
    const QByteArray& digest = result.digest;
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
    Fetch fetch{Fetch::Kind::Probe, address, host};
    fetch.digest = digest;
    PictureFetchPool::Request request;
    request.address = address;
    request.host = host;
    request.withDigest = true;
    startFetch(fetch, request);
}

void PictureCollector::onProbed(const Fetch& fetch, const PictureFetchResult& result)
{
    mProbing.remove(fetch.digest);
    // A probe that ran out of time silenced its host at the pool as any
    // fetch does: the host's pictures waiting there are given up here too,
    // or they would wait for the rest of the run.
    noteSilence(result);
    const bool standIn = result.failure.isEmpty() && result.digest == fetch.digest;
    if (standIn)
        takeBack(fetch.host, fetch.digest);
    else
        mRealDigests.insert(fetch.digest);
    flushSoon();
    startNext();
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
    if ((mWaitingCount == 0 && mFetches.isEmpty() && mAtArchive.isEmpty()) ||
        mOutcomeBytes >= kFlushBytes)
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
