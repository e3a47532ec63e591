#pragma once

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QTimer>

#include <functional>

// Tells whether events were handled inside a call: a nested event loop (or
// processEvents) wakes the thread's event dispatcher and runs the timers
// due, which nothing else can do while the call runs.
class NestedLoopProbe
{
public:
    NestedLoopProbe()
    {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        const auto note = [this] {
            if (mInside)
                mReentered = true;
        };
        mAwake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, note);
        mBlocking = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, note);
    }
    ~NestedLoopProbe()
    {
        QObject::disconnect(mAwake);
        QObject::disconnect(mBlocking);
    }
    NestedLoopProbe(const NestedLoopProbe&) = delete;
    NestedLoopProbe& operator=(const NestedLoopProbe&) = delete;

    // Runs call with a timer already due: only a loop inside call fires it.
    void during(const std::function<void()>& call)
    {
        QTimer due;
        due.setSingleShot(true);
        QObject::connect(&due, &QTimer::timeout, [this] {
            if (mInside)
                mReentered = true;
        });
        due.start(0);
        mInside = true;
        call();
        mInside = false;
    }

    bool reentered() const { return mReentered; }

private:
    QMetaObject::Connection mAwake;
    QMetaObject::Connection mBlocking;
    bool mInside = false;
    bool mReentered = false;
};
