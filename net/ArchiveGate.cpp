/*
 * Lets queued requests out one at a time, spaced by the pace given. enter adds to mWaiting and
 * schedule sets the one-shot timer, whose timeout lets the first entry through. That entry holds
 * mInFlight until leave or withdraw clears it, so a request never ended blocks those behind it.
 * After a 429, leave either puts the entry back in front with a pause or gives up, which turns
 * away those waiting and newcomers for longestWaitMs.
 */
#include "net/ArchiveGate.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <limits>

ArchiveGate::ArchiveGate(QObject* parent) : ArchiveGate(Pace{}, parent) {}

ArchiveGate::ArchiveGate(const Pace& pace, QObject* parent) : QObject(parent), mPace(pace)
{
    mClock.start();
    mTimer.setSingleShot(true);
    connect(&mTimer, &QTimer::timeout, this, &ArchiveGate::letNextThrough);
}

ArchiveGate::Ticket ArchiveGate::enter(std::function<void()> go, Kind kind,
                                       std::function<void()> refused)
{
    const Ticket ticket = mNext++;
    if (gaveUp()) {
        refuse(std::move(refused));
        return ticket;
    }
    mWaiting.append(Waiting{ticket, std::move(go), kind, std::move(refused)});
    schedule();
    return ticket;
}

bool ArchiveGate::gaveUp() const
{
    // mGaveUp is never set back to false; the state ends when the time runs out, 600000 ms after
    // mGaveUpAt with the default pace.
    return mGaveUp && mClock.elapsed() - mGaveUpAt < mPace.longestWaitMs;
}

void ArchiveGate::refuse(std::function<void()> refused)
{
    if (refused)
        QMetaObject::invokeMethod(this, std::move(refused), Qt::QueuedConnection);
}

void ArchiveGate::giveUp()
{
    mGaveUp = true;
    mGaveUpAt = mClock.elapsed();
    // Once the longest wait has passed, the archive is asked again from the
    // start.
    mRefusals = 0;
    mPauseUntil = 0;
    // Everyone waiting is told, so that nobody waits for ever.
    const QList<Waiting> waiting = std::exchange(mWaiting, {});
    for (const Waiting& entry : waiting)
        refuse(entry.refused);
}

void ArchiveGate::withdraw(Ticket ticket)
{
    if (ticket == mInFlight) {
        mInFlight = 0;
        mInFlightGo = nullptr;
        schedule();
        return;
    }
    mWaiting.erase(std::remove_if(mWaiting.begin(), mWaiting.end(),
                                  [ticket](const Waiting& waiting) { return waiting.ticket == ticket; }),
                   mWaiting.end());
}

bool ArchiveGate::leave(Ticket ticket, int status, const QByteArray& retryAfter)
{
    if (ticket == 0 || ticket != mInFlight)
        return false;
    std::function<void()> go = std::exchange(mInFlightGo, nullptr);
    std::function<void()> refused = std::exchange(mInFlightRefused, nullptr);
    const Kind kind = mInFlightKind;
    mInFlight = 0;
    if (status != 429) {
        mRefusals = 0;
        schedule();
        return false;
    }
    ++mRefusals;
    qint64 wait = retryAfterMs(retryAfter, QDateTime::currentDateTimeUtc());
    // Each further refusal in a row is waited out longer than the last,
    // whatever the archive says.
    const qint64 backOff = qint64(mPace.firstWaitMs) << std::min(mRefusals - 1, 20);
    // With the default pace a first 429 without Retry-After gives max(-1, 5000), 5 seconds; with
    // Retry-After 2 it gives 2 seconds. On the second in a row the floor is 5000 << 1, so
    // Retry-After 2 now means 10 seconds, while 30 stays 30.
    wait = mRefusals == 1 && wait >= 0 ? wait : std::max(wait, backOff);
    if (mRefusals >= mPace.mostRefusals || wait > mPace.longestWaitMs) {
        giveUp();
        return false;
    }
    mPauseUntil = mClock.elapsed() + wait;
    // Asked again before anything else waiting.
    mWaiting.prepend(Waiting{ticket, std::move(go), kind, std::move(refused)});
    schedule();
    return true;
}

qint64 ArchiveGate::dueIn() const
{
    // The longest remaining wait wins. If a listing started 1200 ms ago, a capture may go at once
    // (1000 - 1200 is negative), but another listing waits 2500 - 1200 = 1300 ms.
    qint64 due = mPauseUntil - mClock.elapsed();
    if (mSinceStart.isValid())
        due = std::max(due, mPace.intervalMs - mSinceStart.elapsed());
    if (!mWaiting.isEmpty() && mWaiting.constFirst().kind == Kind::Listing && mSinceListing.isValid())
        due = std::max(due, mPace.listingIntervalMs - mSinceListing.elapsed());
    return std::max<qint64>(due, 0);
}

void ArchiveGate::schedule()
{
    if (mInFlight != 0 || mWaiting.isEmpty() || gaveUp())
        return;
    mTimer.start(int(std::min<qint64>(dueIn(), std::numeric_limits<int>::max())));
}

void ArchiveGate::letNextThrough()
{
    if (mInFlight != 0 || mWaiting.isEmpty() || gaveUp())
        return;
    // Checked again because the head of the queue may have changed since the timer was set:
    // withdrawing a waiting capture can leave a listing first, which has longer to wait.
    if (dueIn() > 0) {
        schedule();
        return;
    }
    Waiting next = mWaiting.takeFirst();
    mInFlight = next.ticket;
    mInFlightGo = next.go;
    mInFlightKind = next.kind;
    mInFlightRefused = next.refused;
    mSinceStart.start();
    if (next.kind == Kind::Listing)
        mSinceListing.start();
    // Called last, with the in-flight state complete, so that go may itself call leave or
    // withdraw. It runs from the local copy, which leave does not touch.
    next.go();
}

qint64 ArchiveGate::retryAfterMs(const QByteArray& value, const QDateTime& now)
{
    const QByteArray text = value.trimmed();
    if (text.isEmpty())
        return -1;
    bool number = false;
    const qint64 seconds = text.toLongLong(&number);
    if (number)
        return seconds < 0 ? -1 : std::min<qint64>(seconds, std::numeric_limits<int>::max() / 1000) * 1000;
    // An HTTP date: "Wed, 21 Oct 2015 07:28:00 GMT".
    const QDateTime at = QLocale::c().toDateTime(QString::fromLatin1(text).remove(QStringLiteral(" GMT")),
                                                 QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    if (!at.isValid())
        return -1;
    QDateTime utc = at;
    utc.setTimeZone(QTimeZone::utc());
    return std::max<qint64>(now.msecsTo(utc), 0);
}
