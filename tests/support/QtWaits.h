#pragma once
// Qt's QTRY_* macros report a failure to Qt's own test log and return from the function:
// inside a GoogleTest test that failure is lost and the test passes. These wait as they
// do and report to GoogleTest. Include after <QTest>.

#include <gtest/gtest.h>

#include <QTest>

#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                    \
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(expr); }, timeout)) << #expr

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)

#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, message)                                                                \
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(expr); }, 5000)) << #expr << ": " << (message)

#undef QTRY_COMPARE
#define QTRY_COMPARE(actual, expected)                                                             \
    do {                                                                                           \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, 5000);                       \
        EXPECT_EQ(actual, expected);                                                               \
    } while (false)
