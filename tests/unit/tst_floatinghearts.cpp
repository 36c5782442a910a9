/*
 * Exercises the floating-hearts list model against a fake millisecond clock and a random source
 * pinned to one point of every range, so each heart's position, size, fade, tilt and lifetime are
 * exact. Tests move time by changing m_now and calling removeExpired and addHeart directly, with
 * no timers running. Where QAbstractItemModelTester is attached, it checks every row insert and
 * removal against rowCount.
 */
#include "viewmodels/unplaced/components/FloatingHeartsModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

class TestFloatingHearts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startingAddsFiveStillHearts();
    void heartsLeaveAfterSixSeconds();
    void birthsEveryTwoSecondsKeepAboutThreeAlive();
    void oldestGoesWhenSixteenWouldLive();
    void animatedHeartEndsAboveTheTopFaded_data();
    void animatedHeartEndsAboveTheTopFaded();
    void narrowAreaCentresTheHeart();
    void stoppingEndsBirthsButNotLeaving();

private:
    // Creates a model on the fake clock whose draws all return the low end, the high end or the
    // middle of each range.
    std::unique_ptr<FloatingHeartsModel> makeModel(double position = 0.5);

    // Fake clock in milliseconds, read by every model made here; init puts it back to 1000 before
    // each test.
    qint64 m_now = 0;
};

std::unique_ptr<FloatingHeartsModel> TestFloatingHearts::makeModel(double position)
{
    // The draw maps position 0 to each range's low end and 1 to its high end; for example,
    // position 0.5 over [20, 280] gives 150.
    auto model = std::make_unique<FloatingHeartsModel>(
        [this] { return m_now; },
        RandomSource([position](double low, double high) { return low + (high - low) * position; }));
    // An area of 300 × 600 fixes the numbers below: a heart starts at 630, 30 below the bottom,
    // and an animated one ends at -30, 30 above the top.
    model->setAreaWidth(300);
    model->setAreaHeight(600);
    return model;
}

void TestFloatingHearts::init()
{
    m_now = 1000;
}

void TestFloatingHearts::startingAddsFiveStillHearts()
{
    auto model = makeModel();
    QAbstractItemModelTester tester(model.get());
    // Starting adds five hearts at once, all motionless and with zero duration.
    model->setRunning(true);
    QCOMPARE(model->rowCount(), 5);
    for (const FloatingHeartsModel::Heart &heart : model->hearts()) {
        QCOMPARE(heart.startY, 630.0);
        QCOMPARE(heart.endY, heart.startY);
        QCOMPARE(heart.endOpacity, heart.startOpacity);
        QCOMPARE(heart.durationMs, 0);
    }
    const QModelIndex first = model->index(0);
    QCOMPARE(first.data(FloatingHeartsModel::StartYRole).toDouble(), 630.0);
    // QML reads the x coordinate under the role name heartX.
    QCOMPARE(model->roleNames().value(FloatingHeartsModel::XRole), QByteArray("heartX"));
}

void TestFloatingHearts::heartsLeaveAfterSixSeconds()
{
    auto model = makeModel();
    QAbstractItemModelTester tester(model.get());
    model->setRunning(true);
    // At 5999 ms old every heart stays, and at 6000 ms all five go together, since they share one
    // birth time.
    m_now += 5999;
    model->removeExpired();
    QCOMPARE(model->rowCount(), 5);
    m_now += 1;
    model->removeExpired();
    QCOMPARE(model->rowCount(), 0);
}

void TestFloatingHearts::birthsEveryTwoSecondsKeepAboutThreeAlive()
{
    auto model = makeModel();
    // Each loop moves a full interval, drops what has expired and adds one heart; the count runs
    // 2, 3, 3 and on, because the first heart is already gone at tick 2, three intervals after its
    // birth.
    model->addHeart(true);
    for (int tick = 0; tick < 10; ++tick) {
        m_now += FloatingHeartsModel::spawnIntervalMs;
        model->removeExpired();
        model->addHeart(true);
        QCOMPARE(model->rowCount(), std::min(tick + 2, 3));
    }
}

void TestFloatingHearts::oldestGoesWhenSixteenWouldLive()
{
    auto model = makeModel();
    QAbstractItemModelTester tester(model.get());
    // All fifteen are born at the same fake time, which fills the model to its cap.
    for (int i = 0; i < 15; ++i)
        model->addHeart(true);
    const quint64 oldest = model->hearts().first().id;
    const quint64 second = model->hearts().at(1).id;
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    // The sixteenth birth removes exactly row 0, the oldest, in a single rowsRemoved signal whose
    // first-row argument is read at index 1, and the count stays at 15.
    model->addHeart(true);
    QCOMPARE(model->rowCount(), 15);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 0);
    QCOMPARE(model->hearts().first().id, second);
    // The newest row holds a fresh id, so the dropped heart's id is not reused.
    QVERIFY(model->hearts().last().id != oldest);
    // The dropped heart's own time comes and finds nothing more to do than the others'.
    m_now += FloatingHeartsModel::lifetimeMs;
    model->removeExpired();
    QCOMPARE(model->rowCount(), 0);
}

void TestFloatingHearts::animatedHeartEndsAboveTheTopFaded_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<int>("durationMs");

    // Positions 0 and 1 pin every draw to an end of its range: x runs from 20 to 280 (20 in from
    // each side of 300), scale from 0.5 to 1.2, start opacity from 0.2 to 0.5, rotation from -30
    // to 30 and duration from 4000 to 6000 ms.
    QTest::addRow("lowest draws") << 0.0 << 20.0 << 0.5 << 0.2 << -30.0 << 4000;
    QTest::addRow("highest draws") << 1.0 << 280.0 << 1.2 << 0.5 << 30.0 << 6000;
}

void TestFloatingHearts::animatedHeartEndsAboveTheTopFaded()
{
    QFETCH(double, position);
    QFETCH(double, x);
    QFETCH(double, scale);
    QFETCH(double, opacity);
    QFETCH(double, rotation);
    QFETCH(int, durationMs);

    auto model = makeModel(position);
    model->addHeart(true);
    const FloatingHeartsModel::Heart heart = model->hearts().first();
    QCOMPARE(heart.x, x);
    QCOMPARE(heart.startY, 630.0);
    QCOMPARE(heart.scale, scale);
    QCOMPARE(heart.startOpacity, opacity);
    QCOMPARE(heart.rotation, rotation);
    QCOMPARE(heart.durationMs, durationMs);
    QCOMPARE(heart.endY, -30.0);
    QCOMPARE(heart.endOpacity, 0.0);
}

void TestFloatingHearts::narrowAreaCentresTheHeart()
{
    // Position 0.9 would put x off centre if any range were left; at width 40 the 20-unit margins
    // meet at 20, and at width 10 they cross, so the heart is placed at 5, the middle.
    auto model = makeModel(0.9);
    model->setAreaWidth(40);
    model->addHeart(true);
    QCOMPARE(model->hearts().last().x, 20.0);
    model->setAreaWidth(10);
    model->addHeart(true);
    QCOMPARE(model->hearts().last().x, 5.0);
}

void TestFloatingHearts::stoppingEndsBirthsButNotLeaving()
{
    auto model = makeModel();
    QSignalSpy running(model.get(), &FloatingHeartsModel::runningChanged);
    model->setRunning(true);
    model->setRunning(true); // a second start adds nothing more
    QCOMPARE(model->rowCount(), 5);
    model->setRunning(false);
    // The spy counts three runningChanged signals for the three calls, although the repeated start
    // added no hearts.
    QCOMPARE(running.count(), 3);
    // Stopping removes nothing, and the five hearts leave only when their lifetime is up.
    QCOMPARE(model->rowCount(), 5);
    m_now += FloatingHeartsModel::lifetimeMs;
    model->removeExpired();
    QCOMPARE(model->rowCount(), 0);
}

QTEST_GUILESS_MAIN(TestFloatingHearts)
#include "tst_floatinghearts.moc"
