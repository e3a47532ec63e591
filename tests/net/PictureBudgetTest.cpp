// The bytes of pictures on their way, shared: the oldest fetch always has
// the room to reach its own cap, the others share what is left, and bytes
// given back are told on the event loop.
#include "net/PictureBudget.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(PictureBudgetTest, TheOldestFetchKeepsRoomForItsCapAndTheOthersShareTheRest)
{
    PictureBudget budget(100, 40);
    int first = 0, second = 0, third = 0;
    budget.join(&first);
    budget.join(&second);
    budget.join(&third);
    const struct
    {
        const char* step;
        const void* fetch;
        qint64 wanted;
        qint64 granted;
        qint64 held; // by everything after the step
    } steps[] = {
        // The others may not take the 40 the oldest may still need.
        {"second takes all it may", &second, 70, 60, 60},
        {"third finds nothing left", &third, 10, 0, 60},
        {"the oldest reaches its cap", &first, 50, 40, 100},
        {"nothing more for anyone", &first, 1, 0, 100},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        EXPECT_EQ(budget.take(s.fetch, s.wanted), s.granted);
        EXPECT_EQ(budget.held(), s.held);
    }

    QSignalSpy freed(&budget, &PictureBudget::freed);
    budget.leave(&first);
    EXPECT_EQ(budget.held(), 60);
    // Told later, never from within leave.
    EXPECT_EQ(freed.size(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(freed.size(), 1);

    // The second is the oldest now and holds more than its cap: the third
    // may take what is left.
    EXPECT_EQ(budget.take(&third, 50), 40);
    EXPECT_EQ(budget.held(), 100);

    // Bytes of a fetch that ended, still to be written, go on counting.
    budget.leave(&second);
    budget.hold(60);
    EXPECT_EQ(budget.held(), 100);
    EXPECT_EQ(budget.take(&third, 1), 0);
    budget.release(60);
    budget.release(1000); // never below nothing
    EXPECT_EQ(budget.held(), 40);
    EXPECT_EQ(budget.take(&third, 10), 10);
    // Several gifts in a row are told once.
    QCoreApplication::processEvents();
    EXPECT_EQ(freed.size(), 2);

    // A fetch that did not join, or left, gets nothing.
    budget.leave(&third);
    EXPECT_EQ(budget.take(&third, 10), 0);
    EXPECT_EQ(budget.held(), 0);
}

} // namespace
