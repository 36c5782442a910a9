#include "platform/AnimationClock.h"
#include "viewmodels/components/AnimationStepper.h"
#include "viewmodels/common/TickAlignedNotice.h"

#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

// The shared beat of the animations: it runs only while something steps and the window is on
// screen, every stepper moves at the same tick, and a screen notice raised meanwhile goes out with
// that tick.
class TestAnimationClock : public QObject
{
    Q_OBJECT

private slots:
    void runsOnlyWhileSomethingStepsOnScreen_data();
    void runsOnlyWhileSomethingStepsOnScreen();
    void oneTickStepsEveryStepper();
    void noticeWaitsForTheTickWhileTheClockRuns();
};

void TestAnimationClock::runsOnlyWhileSomethingStepsOnScreen_data()
{
    QTest::addColumn<bool>("stepperRunning");
    QTest::addColumn<bool>("onScreen");
    QTest::addColumn<bool>("stepperGone");
    QTest::addColumn<bool>("expected");
    QTest::addRow("a stepper on screen") << true << true << false << true;
    QTest::addRow("nothing steps") << false << true << false << false;
    QTest::addRow("window hidden or minimised") << true << false << false << false;
    QTest::addRow("the stepper's screen is gone") << true << true << true << false;
}

void TestAnimationClock::runsOnlyWhileSomethingStepsOnScreen()
{
    QFETCH(bool, stepperRunning);
    QFETCH(bool, onScreen);
    QFETCH(bool, stepperGone);
    QFETCH(bool, expected);
    AnimationClock clock(10ms);
    auto stepper = std::make_unique<AnimationStepper>(clock);
    stepper->setRunning(stepperRunning);
    clock.setOnScreen(onScreen);
    if (stepperGone)
        stepper.reset();
    QCOMPARE(clock.isRunning(), expected);

    QSignalSpy ticks(&clock, &AnimationClock::ticked);
    if (expected) {
        QVERIFY(ticks.wait());
        QVERIFY(ticks.wait());
    } else {
        // A stopped clock: two of its intervals pass, told by a timer of the same interval,
        // without a tick.
        QTimer sameInterval;
        QSignalSpy expiries(&sameInterval, &QTimer::timeout);
        sameInterval.start(10ms);
        QVERIFY(expiries.wait());
        QVERIFY(expiries.wait());
        QCOMPARE(ticks.count(), 0);
    }
}

void TestAnimationClock::oneTickStepsEveryStepper()
{
    AnimationClock clock(10ms);
    AnimationStepper disc(clock);
    AnimationStepper bars(clock);
    AnimationStepper hidden(clock);
    QObject service;
    int serviceSteps = 0;
    clock.attach(&service, [&serviceSteps] { ++serviceSteps; });
    disc.setRunning(true);
    bars.setRunning(true);
    QSignalSpy discSteps(&disc, &AnimationStepper::stepped);
    QSignalSpy barSteps(&bars, &AnimationStepper::stepped);
    QSignalSpy hiddenSteps(&hidden, &AnimationStepper::stepped);
    QSignalSpy ticks(&clock, &AnimationClock::ticked);
    // Each stepper counts within the tick's own event, before the test's spy sees the next one.
    const auto inTick = connect(&clock, &AnimationClock::ticked, this, [&] {
        QCOMPARE(discSteps.count(), ticks.count());
        QCOMPARE(barSteps.count(), ticks.count());
        QCOMPARE(serviceSteps, int(ticks.count()));
    });
    for (int tick = 0; tick < 3; ++tick)
        QVERIFY(ticks.wait());
    QCOMPARE(discSteps.count(), ticks.count());
    QCOMPARE(barSteps.count(), ticks.count());
    QCOMPARE(serviceSteps, int(ticks.count()));
    QCOMPARE(hiddenSteps.count(), 0);
    QCOMPARE(disc.intervalMs(), 10);

    // The service stops; the screens' steppers keep the clock going and the service gets no step.
    disconnect(inTick);
    clock.detach(&service);
    const int stepsBefore = serviceSteps;
    QVERIFY(ticks.wait());
    QCOMPARE(serviceSteps, stepsBefore);
    disc.setRunning(false);
    bars.setRunning(false);
    QVERIFY(!clock.isRunning());
}

void TestAnimationClock::noticeWaitsForTheTickWhileTheClockRuns()
{
    AnimationClock clock(10ms);
    int notices = 0;
    TickAlignedNotice progress(clock, [&notices] { ++notices; }, nullptr);

    // Nothing animates: the change is told at once.
    progress.raise();
    QCOMPARE(notices, 1);

    AnimationStepper disc(clock);
    disc.setRunning(true);
    QSignalSpy ticks(&clock, &AnimationClock::ticked);
    progress.raise();
    progress.raise();
    QCOMPARE(notices, 1);
    QVERIFY(ticks.wait());
    QCOMPARE(notices, 2);
    QVERIFY(ticks.wait());
    QCOMPARE(notices, 2);

    // A clock that stops does not swallow a waiting notice.
    progress.raise();
    clock.setOnScreen(false);
    QCOMPARE(notices, 3);
}

QTEST_GUILESS_MAIN(TestAnimationClock)
#include "tst_animationclock.moc"
