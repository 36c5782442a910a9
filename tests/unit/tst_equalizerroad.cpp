#include "platform/DefaultsStore.h"
#include "platform/audio/NullSink.h"
#include "services/equalizer/EqualizerService.h"
#include "services/player/EqualizerRoad.h"
#include "support/AudioFixtures.h"
#include "support/EventBarrier.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TestEqualizerRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void takingOverKeepsThePositionAndThePause();
    void takingOverAtTheVeryEndStaysInsideTheFile();
    void endIsReportedOncePerPlayThrough();
    void pauseStopsThePositionReportsAndPlayResumesThem();
    void leavingStopsTheEngine();
    void anUnreadableFileStaysOffTheRoad_data();
    void anUnreadableFileStaysOffTheRoad();
    void leavingWhileTheFileOpensAbandonsIt();

private:
    // Moves a song onto the road at a position once its file is open.
    bool takeOver(const QString &file, double position, bool shouldPlay);

    AudioFixtures m_fixtures;
    QString m_fourSeconds;
    QString m_halfSecond;
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<DefaultsStore> m_defaults;
    std::unique_ptr<EqualizerService> m_engine;
    std::unique_ptr<EqualizerRoad> m_road;
};

void TestEqualizerRoad::initTestCase()
{
    m_fourSeconds = m_fixtures.tone(QStringLiteral("four.flac"), 440, 4.0);
    m_halfSecond = m_fixtures.tone(QStringLiteral("half.flac"), 440, 0.5);
    QVERIFY(!m_fourSeconds.isEmpty() && !m_halfSecond.isEmpty());
}

void TestEqualizerRoad::init()
{
    m_home = std::make_unique<TestHome>();
    m_defaults = m_home->openDefaults();
    // Ten times real time, and position reports every 20 ms.
    m_engine = std::make_unique<EqualizerService>(*m_defaults, [] { return std::make_unique<NullSink>(PacingClock(10.0)); });
    m_road = std::make_unique<EqualizerRoad>(*m_engine, 20ms);
}

bool TestEqualizerRoad::takeOver(const QString &file, double position, bool shouldPlay)
{
    QSignalSpy ready(m_road.get(), &EqualizerRoad::readyToTakeOver);
    QString error;
    if (!m_road->prepareTakeOver(QUrl::fromLocalFile(file), &error))
        return false;
    // The song stays off the road until the file is open.
    if (m_road->isInUse() || !m_road->isAwaitingTakeOver() || !ready.wait(5000))
        return false;
    m_road->takeOver(position, shouldPlay, 1.0f);
    return m_road->isInUse() && !m_road->isAwaitingTakeOver();
}

void TestEqualizerRoad::cleanup()
{
    m_road.reset();
    m_engine.reset();
    m_defaults.reset();
    m_home.reset();
}

void TestEqualizerRoad::takingOverKeepsThePositionAndThePause()
{
    QSignalSpy positions(m_road.get(), &EqualizerRoad::positionObserved);
    QVERIFY(takeOver(m_fourSeconds, 2.5, false));
    QVERIFY(!m_road->isPlaying());
    QVERIFY(positions.wait(1000));
    QCOMPARE(positions.last().first().toDouble(), 2.5);

    // Resumed later on the engine, from there.
    m_road->play();
    QTRY_VERIFY_WITH_TIMEOUT(!positions.isEmpty() && positions.last().first().toDouble() > 2.6, 3000);
    QVERIFY(positions.last().first().toDouble() < 4.0);
}

void TestEqualizerRoad::takingOverAtTheVeryEndStaysInsideTheFile()
{
    QVERIFY(takeOver(m_fourSeconds, 3.9, true));
    QTRY_VERIFY_WITH_TIMEOUT(m_road->currentTime() >= 3.9, 2000);
    QVERIFY(m_road->currentTime() <= m_road->duration());

    // Past the end as the engine counts the file: the song is over, and says so.
    QSignalSpy ends(m_road.get(), &EqualizerRoad::reachedEnd);
    QVERIFY(takeOver(m_fourSeconds, 9.0, true));
    QVERIFY(ends.wait(2000));
    QVERIFY(m_road->currentTime() <= m_road->duration());
}

void TestEqualizerRoad::endIsReportedOncePerPlayThrough()
{
    QSignalSpy ends(m_road.get(), &EqualizerRoad::reachedEnd);
    QSignalSpy lengths(m_road.get(), &EqualizerRoad::lengthKnown);
    QString error;
    QVERIFY(m_road->start(QUrl::fromLocalFile(m_halfSecond), 1.0f, &error));
    // On the road and playing at once; the length follows once the file is open.
    QVERIFY(m_road->isInUse());
    QVERIFY(m_road->isPlaying());
    QVERIFY(lengths.wait(3000));
    QCOMPARE(lengths.first().first().toDouble(), 0.5);
    QVERIFY(ends.wait(3000));
    QCOMPARE(ends.count(), 1);

    // Played again from the start (a repeated song): its end comes again, and only the second
    // end is added (a repeated report of the first would have arrived long before).
    m_road->seek(0);
    m_road->play();
    QVERIFY(ends.wait(3000));
    QCOMPARE(ends.count(), 2);
}

void TestEqualizerRoad::pauseStopsThePositionReportsAndPlayResumesThem()
{
    QSignalSpy positions(m_road.get(), &EqualizerRoad::positionObserved);
    QString error;
    QVERIFY(m_road->start(QUrl::fromLocalFile(m_fourSeconds), 1.0f, &error));
    QVERIFY(positions.wait(1000));
    m_road->pause();
    QVERIFY(!m_road->isPlaying());
    positions.clear();
    // The position timer (20 ms) would have reported several times by now.
    QVERIFY(EventBarrier::timersDueWithinFired(60ms));
    QCOMPARE(positions.count(), 0);

    m_road->play();
    QVERIFY(positions.wait(1000));
}

void TestEqualizerRoad::leavingStopsTheEngine()
{
    QSignalSpy positions(m_road.get(), &EqualizerRoad::positionObserved);
    QString error;
    QVERIFY(m_road->start(QUrl::fromLocalFile(m_fourSeconds), 1.0f, &error));
    QVERIFY(positions.wait(1000));
    m_road->leave();
    QVERIFY(!m_road->isInUse());
    QVERIFY(!m_road->isPlaying());
    positions.clear();
    QVERIFY(EventBarrier::timersDueWithinFired(60ms));
    QCOMPARE(positions.count(), 0);
}

void TestEqualizerRoad::anUnreadableFileStaysOffTheRoad_data()
{
    QTest::addColumn<bool>("movingOver"); // else a new song
    QTest::addRow("new song") << false;
    QTest::addRow("song moving over") << true;
}

void TestEqualizerRoad::anUnreadableFileStaysOffTheRoad()
{
    QFETCH(bool, movingOver);
    const QString broken = m_fixtures.file(QStringLiteral("broken.flac"), QByteArray(2048, 'z'));
    const QUrl file = QUrl::fromLocalFile(broken);
    QSignalSpy startFailures(m_road.get(), &EqualizerRoad::startFailed);
    QSignalSpy takeOverFailures(m_road.get(), &EqualizerRoad::takeOverFailed);
    QString error;
    QVERIFY(movingOver ? m_road->prepareTakeOver(file, &error) : m_road->start(file, 1.0f, &error));
    QSignalSpy &failures = movingOver ? takeOverFailures : startFailures;
    QVERIFY(failures.wait(3000));
    QCOMPARE(startFailures.count() + takeOverFailures.count(), 1);
    QVERIFY(!failures.first().last().toString().isEmpty());
    if (!movingOver)
        QCOMPARE(failures.first().first().toUrl(), file);
    QVERIFY(!m_road->isInUse());
    QVERIFY(!m_road->isAwaitingTakeOver());
    QVERIFY(!m_road->isPlaying());

    // An address the engine cannot take is refused at once.
    QVERIFY(!m_road->start(QUrl(QStringLiteral("https://example.org/a.flac")), 1.0f, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!m_road->isInUse());
}

void TestEqualizerRoad::leavingWhileTheFileOpensAbandonsIt()
{
    QSignalSpy lengths(m_road.get(), &EqualizerRoad::lengthKnown);
    QSignalSpy ready(m_road.get(), &EqualizerRoad::readyToTakeOver);
    QString error;
    QVERIFY(m_road->start(QUrl::fromLocalFile(m_fourSeconds), 1.0f, &error));
    m_road->leave();
    QVERIFY(m_road->prepareTakeOver(QUrl::fromLocalFile(m_fourSeconds), &error));
    m_road->leave();
    QVERIFY(!m_road->isAwaitingTakeOver());
    // An abandoned open's decode thread is joined as it is dropped: whatever it posted is
    // delivered here.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(lengths.count(), 0);
    QCOMPARE(ready.count(), 0);
    QVERIFY(!m_engine->isPlaying());
}

QTEST_GUILESS_MAIN(TestEqualizerRoad)
#include "tst_equalizerroad.moc"
