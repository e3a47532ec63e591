/*
 * Counts the bytes held by fetches and outside them in mHeld, under one mutex. A fetch must join
 * before take grants it anything, and its place in mFetches sets its limit. Bytes given back queue
 * freed, the cue to call take again.
 */
#include "net/PictureBudget.h"

#include <algorithm>

PictureBudget::PictureBudget(qint64 total, qint64 perFetch, QObject* parent)
    : QObject(parent), mTotal(total), mPerFetch(std::min(perFetch, total))
{
}

void PictureBudget::join(const void* fetch)
{
    QMutexLocker lock(&mMutex);
    for (const Fetch& known : std::as_const(mFetches)) {
        if (known.fetch == fetch)
            return;
    }
    mFetches.append({fetch, 0});
}

void PictureBudget::leave(const void* fetch)
{
    QMutexLocker lock(&mMutex);
    for (qsizetype i = 0; i < mFetches.size(); ++i) {
        if (mFetches.at(i).fetch == fetch) {
            mHeld -= mFetches.at(i).held;
            mFetches.removeAt(i);
            // Told even when nothing was held: the next fetch may now be the oldest, with the
            // reserved room open to it.
            tellFreed();
            return;
        }
    }
}

qint64 PictureBudget::take(const void* fetch, qint64 wanted)
{
    if (wanted <= 0)
        return 0;
    QMutexLocker lock(&mMutex);
    for (qsizetype i = 0; i < mFetches.size(); ++i) {
        Fetch& known = mFetches[i];
        if (known.fetch != fetch)
            continue;
        // With a total of 64, a cap of 20 and 5 held by the oldest, the others stop once mHeld
        // reaches 49.
        qint64 limit = mTotal;
        // Room the oldest fetch may still need stays free for it.
        if (i > 0)
            limit -= std::max<qint64>(0, mPerFetch - mFetches.constFirst().held);
        // Negative once hold has pushed mHeld past the limit; 0 is granted then.
        const qint64 granted = std::clamp<qint64>(limit - mHeld, 0, wanted);
        known.held += granted;
        mHeld += granted;
        return granted;
    }
    return 0;
}

void PictureBudget::hold(qint64 bytes)
{
    QMutexLocker lock(&mMutex);
    const qint64 kept = std::max<qint64>(0, bytes);
    mKept += kept;
    mHeld += kept;
}

void PictureBudget::release(qint64 bytes)
{
    QMutexLocker lock(&mMutex);
    const qint64 released = std::clamp<qint64>(bytes, 0, mKept);
    mKept -= released;
    mHeld -= released;
    tellFreed();
}

qint64 PictureBudget::held() const
{
    QMutexLocker lock(&mMutex);
    return mHeld;
}

// Called with the mutex held.
void PictureBudget::tellFreed()
{
    // Several returns before the event loop runs share one freed.
    if (mTelling)
        return;
    mTelling = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            {
                // Unlocked before the emit, as a slot that calls take locks this mutex again.
                QMutexLocker lock(&mMutex);
                mTelling = false;
            }
            emit freed();
        },
        Qt::QueuedConnection);
}
