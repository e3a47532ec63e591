/*
 * Checks a library file on a thread that the constructor starts and the destructor joins. mMutex
 * guards mStopping, mDb and mDamaged, which the two sides share; damaged() sleeps on mDone until
 * run sets the verdict.
 */
#include "store/DamageCheck.h"

#include "store/Database.h"
#include "store/Rescue.h"
#include "store/StoreFailure.h"

DamageCheck::DamageCheck(const QString& path, std::function<void()> finished)
    : mFinished(std::move(finished)), mThread([this, path] { run(path); })
{
}

DamageCheck::~DamageCheck()
{
    {
        // The lock is released before the join, because run needs it to finish.
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
        if (mDb)
            mDb->interrupt();
    }
    mThread.join();
}

bool DamageCheck::damaged()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mDone.wait(lock, [this] { return mDamaged.has_value(); });
    return *mDamaged;
}

void DamageCheck::run(const QString& path)
{
    bool damaged = false;
    try {
        const std::unique_ptr<Database> db = Database::open(path, true);
        bool stopping;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // Under one lock, either run sees mStopping and skips the check, or the destructor
            // finds mDb set and interrupts it.
            stopping = mStopping;
            if (!stopping)
                mDb = db.get();
        }
        try {
            if (!stopping)
                damaged = Rescue::isDamaged(*db);
        } catch (const StoreFailure&) {
            // Stopped, or kept from reading: no damage found.
        }
        // The connection closes only once nobody can interrupt it.
        std::lock_guard<std::mutex> lock(mMutex);
        mDb = nullptr;
    } catch (const StoreFailure& failure) {
        damaged = failure.kind() == StoreError::Kind::NotALibrary || failure.kind() == StoreError::Kind::Damaged;
    }
    bool stopping;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mDamaged = damaged;
        stopping = mStopping;
    }
    mDone.notify_all();
    // Called without the lock, so mFinished may call damaged(). It must not destroy this object,
    // whose destructor joins this very thread.
    if (!stopping && mFinished)
        mFinished();
}
