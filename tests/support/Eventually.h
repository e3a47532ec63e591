#pragma once

#include <QTest>

#include <gtest/gtest.h>

// Waits, running events, until a condition holds; a test failure naming the
// condition when it does not within the time. (Qt's QTRY_ macros report to
// Qt's own test log, which a GoogleTest run never reads.)
#define EXPECT_EVENTUALLY(condition, timeoutMs)                                                    \
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, timeoutMs))                       \
        << "never held: " #condition

// The same for two values, printing both when they never become equal.
#define EXPECT_EVENTUALLY_EQ(actual, expected, timeoutMs)                                          \
    do {                                                                                           \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, timeoutMs);                  \
        EXPECT_EQ(actual, expected);                                                               \
    } while (false)
