#pragma once

#include <QList>
#include <QMutex>
#include <QObject>

// The bytes that pictures on their way, and those fetched but not written
// yet, may hold together. Each picture is bounded by its own cap; many at
// once must not add up to more than the machine should give them. A fetch
// asks for bytes before it reads them and waits (reading nothing, so that
// the network holds back too) when they are not there; freed says when to
// ask again.
//
// The oldest fetch may always reach its own cap: the room for it is kept
// free of the others, so that fetches waiting for each other never stall.
//
// Fetches on other threads may use it too (PictureFetchPool); freed is told
// on the budget's own thread.
class PictureBudget : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kDefaultTotal = 64 * 1024 * 1024;

    // total: the bytes of everything at once; perFetch: the most one fetch
    // may hold.
    PictureBudget(qint64 total, qint64 perFetch, QObject* parent = nullptr);

    // A fetch begins (fetches are served in the order they began) and ends,
    // giving back whatever it held.
    void join(const void* fetch);
    void leave(const void* fetch);
    // How many of the wanted bytes the fetch may read now: all, some or none.
    qint64 take(const void* fetch, qint64 wanted);

    // Bytes held outside any fetch (fetched, to be written), and given back.
    void hold(qint64 bytes);
    void release(qint64 bytes);

    qint64 held() const;

signals:
    // Bytes were given back: a fetch that waits may ask again. Told on the
    // event loop, never from within leave or release.
    void freed();

private:
    struct Fetch
    {
        const void* fetch;
        qint64 held;
    };

    void tellFreed();

    mutable QMutex mMutex;
    qint64 mTotal;
    qint64 mPerFetch;
    qint64 mHeld = 0; // by fetches and outside them
    qint64 mKept = 0; // outside any fetch
    QList<Fetch> mFetches; // in the order they began
    bool mTelling = false;
};
