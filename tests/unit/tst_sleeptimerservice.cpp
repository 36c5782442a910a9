#include "services/player/SleepTimerService.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace std::chrono;
using namespace Qt::Literals::StringLiterals;

// The count follows a clock the test moves by hand; real timers, fast with a "minute" of 60 ms,
// only make the timer look at that clock. So expiry comes exactly when the test's clock says,
// however slow the machine.
class TestSleepTimerService : public QObject
{
    Q_OBJECT

private slots:
    void expiryPausesOnceAndTurnsTheTimerOff();
    void aNewChoiceRestartsAndZeroCancels();
    void timeLeftFollowsTheClock();
    void formatMinutes_data();
    void formatMinutes();

private:
    SleepTimerService::Dependencies dependencies(int *pauses, milliseconds *now)
    {
        return {[pauses] { ++*pauses; }, [now] { return *now; }, milliseconds(60)};
    }
    // Returns once the timer has looked at the clock again (a displayed second passed).
    static bool looksAgain(SleepTimerService &timer)
    {
        QSignalSpy remaining(&timer, &SleepTimerService::remainingSecondsChanged);
        return remaining.wait(5000);
    }
    // Returns once every timer the service had running has fired at least once: Qt fires due
    // timers in the order of their deadlines, and this one is due after all of them.
    static bool timersOfThisMinuteFired()
    {
        QTimer later;
        later.setSingleShot(true);
        later.setTimerType(Qt::PreciseTimer);
        QSignalSpy fired(&later, &QTimer::timeout);
        later.start(milliseconds(120));
        return fired.wait(5000);
    }
};

void TestSleepTimerService::expiryPausesOnceAndTurnsTheTimerOff()
{
    int pauses = 0;
    milliseconds now{1000};
    SleepTimerService timer(dependencies(&pauses, &now));
    QSignalSpy minutes(&timer, &SleepTimerService::minutesChanged);

    timer.start(2);
    QVERIFY(timer.isActive());
    QCOMPARE(timer.minutes(), 2);
    QCOMPARE(timer.remainingText(), u"2:00"_s);

    // A displayed second before the deadline: still running.
    now = milliseconds(1119);
    QVERIFY(looksAgain(timer));
    QCOMPARE(timer.remainingText(), u"0:01"_s);
    QVERIFY(timer.isActive());
    QCOMPARE(pauses, 0);

    now = milliseconds(1120);
    QVERIFY(minutes.wait(5000));
    QCOMPARE(pauses, 1);
    QVERIFY(!timer.isActive());
    QCOMPARE(timer.minutes(), 0);
    QCOMPARE(timer.remainingSeconds(), 0);
    QCOMPARE(timer.remainingText(), QString());
    QCOMPARE(minutes.count(), 2);

    // Off after expiry: time going on pauses nothing more.
    now = milliseconds(5000);
    QVERIFY(timersOfThisMinuteFired());
    QCOMPARE(pauses, 1);
    QCOMPARE(minutes.count(), 2);
}

void TestSleepTimerService::aNewChoiceRestartsAndZeroCancels()
{
    int pauses = 0;
    milliseconds now{0};
    SleepTimerService timer(dependencies(&pauses, &now));

    timer.start(1);
    now = milliseconds(40);
    // Chosen again before expiry: the count starts over from now, so the first deadline passes.
    timer.start(1);
    now = milliseconds(99);
    QVERIFY(looksAgain(timer));
    QCOMPARE(pauses, 0);
    QVERIFY(timer.isActive());
    now = milliseconds(100);
    QTRY_COMPARE_WITH_TIMEOUT(pauses, 1, 5000);

    timer.start(1);
    timer.start(0);
    QVERIFY(!timer.isActive());
    QCOMPARE(timer.remainingSeconds(), 0);
    now = milliseconds(1000);
    QVERIFY(timersOfThisMinuteFired());
    QCOMPARE(pauses, 1);

    timer.start(-5);
    QCOMPARE(timer.minutes(), 0);
    QVERIFY(!timer.isActive());
    QVERIFY(timersOfThisMinuteFired());
    QCOMPARE(pauses, 1);
}

void TestSleepTimerService::timeLeftFollowsTheClock()
{
    int pauses = 0;
    milliseconds now{0};
    SleepTimerService timer(dependencies(&pauses, &now));
    timer.setMinuteLength(minutes(1));

    timer.start(90);
    QCOMPARE(timer.remainingText(), u"1:30:00"_s);
    now = seconds(61);
    QSignalSpy remaining(&timer, &SleepTimerService::remainingSecondsChanged);
    QVERIFY(remaining.wait(2000));
    QCOMPARE(timer.remainingSeconds(), 90 * 60 - 61);
    QCOMPARE(timer.remainingText(), u"1:28:59"_s);
    timer.start(0);
    QCOMPARE(pauses, 0);
}

void TestSleepTimerService::formatMinutes_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("text");
    QTest::addRow("off") << 0 << u"关闭"_s;
    QTest::addRow("minutes") << 15 << u"15 分钟"_s;
    QTest::addRow("whole hours") << 120 << u"2 小时"_s;
    QTest::addRow("hours and minutes") << 90 << u"1 小时 30 分钟"_s;
    QTest::addRow("the longest custom time") << 1439 << u"23 小时 59 分钟"_s;
}

void TestSleepTimerService::formatMinutes()
{
    QFETCH(int, minutes);
    QFETCH(QString, text);
    QCOMPARE(SleepTimerService::formatMinutes(minutes), text);
}

QTEST_GUILESS_MAIN(TestSleepTimerService)
#include "tst_sleeptimerservice.moc"
