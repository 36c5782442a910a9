/*
 * Checks that HeapTrimmer debounces: a burst of request calls leads to one call of the trim
 * function, made the delay after the last request, and construction alone triggers none.
 */
#include "platform/HeapTrimmer.h"

#include "support/EventBarrier.h"

#include <QTest>

using namespace std::chrono_literals;

class TestHeapTrimmer : public QObject
{
    Q_OBJECT

private slots:
    void aBurstOfRequestsTrimsOnceAfterItsLast();
};

void TestHeapTrimmer::aBurstOfRequestsTrimsOnceAfterItsLast()
{
    constexpr auto delay = 50ms;
    int trims = 0;
    HeapTrimmer trimmer(delay, [&trims] { ++trims; });
    QVERIFY(EventBarrier::timersDueWithinFired(delay));
    QCOMPARE(trims, 0);

    for (int burst = 1; burst <= 2; ++burst) {
        trimmer.request();
        trimmer.request();
        trimmer.request();
        QTRY_COMPARE(trims, burst);
        // Waiting out another delay after the trim shows that the burst left no second timer
        // pending.
        QVERIFY(EventBarrier::timersDueWithinFired(delay));
        QCOMPARE(trims, burst);
    }
}

QTEST_GUILESS_MAIN(TestHeapTrimmer)
#include "tst_heaptrimmer.moc"
