#pragma once
// Waiting for a condition in the interface tests: events are processed and
// the condition polled every millisecond, so a test waits as long as the
// program takes and no longer (QTRY_* polls in 50 ms steps).

#include <QDeadlineTimer>
#include <QTest>

namespace sovex::test {

template <typename Condition>
bool wait_until(const Condition& done, int timeout_ms = 10000)
{
    QDeadlineTimer deadline(timeout_ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(1);
    }
    return true;
}

}  // namespace sovex::test

#define SOVEX_TRY_VERIFY(expr) QVERIFY2(::sovex::test::wait_until([&] { return bool(expr); }), #expr)
#define SOVEX_TRY_COMPARE(actual, expected)                                               \
    do {                                                                                  \
        ::sovex::test::wait_until([&] { return bool((actual) == (expected)); });          \
        QCOMPARE(actual, expected);                                                       \
    } while (false)
