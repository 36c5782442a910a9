#include "support/AudioFixtures.h"
#include "support/ProcessActivity.h"
#include "support/SanitizerBuild.h"

#include "platform/audio/MediaPlayer.h"
#include "platform/audio/NullSink.h"

#include <QSignalSpy>
#include <QTest>

#include <thread>

namespace {

// Ten times real time, so a few seconds of audio play in a fraction of that.
std::unique_ptr<MediaPlayer> fastPlayer()
{
    auto player = std::make_unique<MediaPlayer>([] { return std::make_unique<NullSink>(PacingClock(10.0)); });
    player->setPeriodicInterval(std::chrono::milliseconds(25));
    return player;
}

} // namespace

class MediaPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playsItemToItsEnd();
    void reportsTimeWhilePlayingOnly();
    void seekCompletesAtTheTarget_data();
    void seekCompletesAtTheTarget();
    void laterSeekSupersedesEarlierOne();
    void seekBeforeTheItemOpenedLandsOnceItDoes();
    void failedItemsSayWhy_data();
    void failedItemsSayWhy();
    void replacingTheItemKeepsTheRate();
    void outputOpensOnlyWhenTheItemFirstPlays();
    void pausedPlayerSleeps_data();
    void pausedPlayerSleeps();
    void playingDecoderWakesRarely();

private:
    AudioFixtures m_fixtures;
    QString m_tone;
};

void MediaPlayerTest::initTestCase()
{
    m_tone = m_fixtures.tone(QStringLiteral("tone.flac"), 440, 2.0);
    QVERIFY(!m_tone.isEmpty());
}

void MediaPlayerTest::playsItemToItsEnd()
{
    auto player = fastPlayer();
    QSignalSpy status(player.get(), &MediaPlayer::itemStatusChanged);
    QSignalSpy duration(player.get(), &MediaPlayer::itemDurationLoaded);
    QSignalSpy ended(player.get(), &MediaPlayer::itemDidPlayToEndTime);
    QSignalSpy rate(player.get(), &MediaPlayer::rateChanged);
    player->replaceCurrentItem(m_tone);
    player->play();
    QVERIFY(duration.wait());
    QCOMPARE(duration.first().first().toDouble(), 2.0);
    QCOMPARE(status.first().first().value<MediaPlayer::ItemStatus>(), MediaPlayer::ItemStatus::ReadyToPlay);
    QCOMPARE(player->timeControlStatus(), MediaPlayer::TimeControlStatus::Playing);
    QVERIFY(ended.wait(3000));
    // The end comes once the output has played the last sample, not when decoding finished.
    QVERIFY(player->currentTime() > 1.99);
    QCOMPARE(player->rate(), 0.0f);
    QCOMPARE(player->timeControlStatus(), MediaPlayer::TimeControlStatus::Paused);
    QCOMPARE(rate.count(), 2);
    QCOMPARE(ended.count(), 1);
}

void MediaPlayerTest::reportsTimeWhilePlayingOnly()
{
    auto player = fastPlayer();
    QSignalSpy ticks(player.get(), &MediaPlayer::periodicTimeObserved);
    player->replaceCurrentItem(m_tone);
    player->play();
    QVERIFY(ticks.wait());
    QVERIFY(ticks.wait());
    const double before = ticks.last().first().toDouble();
    // A starved output thread on a busy machine may report the same time twice; it must move on.
    QTRY_VERIFY(ticks.last().first().toDouble() > before);
    player->pause();
    const double paused = player->currentTime();
    ticks.clear();
    QVERIFY(!ticks.wait(150));
    QCOMPARE(player->currentTime(), paused);
}

void MediaPlayerTest::seekCompletesAtTheTarget_data()
{
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("expected");
    QTest::addRow("inside the item") << 1.25 << 1.25;
    QTest::addRow("before the start") << -3.0 << 0.0;
    QTest::addRow("past the end") << 9.0 << 2.0;
}

void MediaPlayerTest::seekCompletesAtTheTarget()
{
    QFETCH(double, target);
    QFETCH(double, expected);
    auto player = fastPlayer();
    QSignalSpy duration(player.get(), &MediaPlayer::itemDurationLoaded);
    player->replaceCurrentItem(m_tone);
    QVERIFY(duration.wait());
    std::optional<bool> finished;
    player->seek(target, 0.5, 0.5, [&finished](bool done) { finished = done; });
    QCOMPARE(player->currentTime(), expected);
    QTRY_VERIFY(finished.has_value());
    QVERIFY(*finished);
    QCOMPARE(player->currentTime(), expected);
}

void MediaPlayerTest::laterSeekSupersedesEarlierOne()
{
    auto player = fastPlayer();
    QSignalSpy duration(player.get(), &MediaPlayer::itemDurationLoaded);
    player->replaceCurrentItem(m_tone);
    QVERIFY(duration.wait());
    QList<bool> results;
    player->seek(0.5, 0, 0, [&results](bool done) { results << done; });
    player->seek(1.5, 0, 0, [&results](bool done) { results << done; });
    QTRY_COMPARE(results.size(), 2);
    QCOMPARE(results, (QList<bool>{false, true}));
    QCOMPARE(player->currentTime(), 1.5);
}

void MediaPlayerTest::seekBeforeTheItemOpenedLandsOnceItDoes()
{
    auto player = fastPlayer();
    player->replaceCurrentItem(m_tone);
    std::optional<bool> finished;
    player->seek(1.5, 0, 0, [&finished](bool done) { finished = done; });
    QTRY_VERIFY(finished.has_value());
    QVERIFY(*finished);
    QCOMPARE(player->currentTime(), 1.5);
    player->play();
    QSignalSpy ended(player.get(), &MediaPlayer::itemDidPlayToEndTime);
    // Half a second at ten times real time.
    QVERIFY(ended.wait(1000));
}

void MediaPlayerTest::failedItemsSayWhy_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expectedError");
    QTest::addRow("zero-length") << "empty.flac" << QByteArray() << QStringLiteral("无法识别的音频格式");
    QTest::addRow("not audio") << "notes.mp3" << QByteArray("<html>404</html>").repeated(40)
                               << QStringLiteral("无法识别的音频格式");
    QTest::addRow("missing file") << "" << QByteArray() << QStringLiteral("无法打开音频文件");
}

void MediaPlayerTest::failedItemsSayWhy()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expectedError);
    const QString path = fileName.isEmpty() ? m_fixtures.path(QStringLiteral("gone.flac")) : m_fixtures.file(fileName, bytes);
    auto player = fastPlayer();
    QSignalSpy status(player.get(), &MediaPlayer::itemStatusChanged);
    player->replaceCurrentItem(path);
    player->play();
    QTRY_COMPARE(player->itemStatus(), MediaPlayer::ItemStatus::Failed);
    QVERIFY(player->itemErrorText().startsWith(expectedError));
    QCOMPARE(player->rate(), 0.0f);
    // The player stays usable.
    player->replaceCurrentItem(m_tone);
    QTRY_COMPARE(player->itemStatus(), MediaPlayer::ItemStatus::ReadyToPlay);
}

void MediaPlayerTest::replacingTheItemKeepsTheRate()
{
    auto player = fastPlayer();
    player->replaceCurrentItem(m_tone);
    player->play();
    QSignalSpy rate(player.get(), &MediaPlayer::rateChanged);
    player->replaceCurrentItem(m_tone);
    QCOMPARE(player->rate(), 1.0f);
    QSignalSpy ended(player.get(), &MediaPlayer::itemDidPlayToEndTime);
    QVERIFY(ended.wait(3000));
    QCOMPARE(rate.count(), 1);
}

// An item made current while paused (the resume point at start) costs no output until it plays.
void MediaPlayerTest::outputOpensOnlyWhenTheItemFirstPlays()
{
    NullSink *sink = nullptr;
    MediaPlayer player([&sink] {
        auto made = std::make_unique<NullSink>();
        sink = made.get();
        return made;
    });
    QSignalSpy duration(&player, &MediaPlayer::itemDurationLoaded);
    player.replaceCurrentItem(m_tone);
    player.seek(1.0, 0, 0);
    QVERIFY(duration.wait());
    QTest::qWait(50);
    QVERIFY(sink);
    QVERIFY(!sink->isOpen());
    QCOMPARE(player.currentTime(), 1.0);
    player.play();
    QTRY_VERIFY(sink->isOpen());
    QTRY_VERIFY(player.currentTime() > 1.05);
}

void MediaPlayerTest::pausedPlayerSleeps_data()
{
    QTest::addColumn<bool>("playToTheEnd");
    QTest::addRow("paused in the middle") << false;
    QTest::addRow("idle after the end") << true;
}

// A sanitizer build keeps bookkeeping of its own that costs some time even in a sleeping process;
// there the wake-up count is what tells a sleeping player from a polling one.
constexpr double kMaximumPausedCpuPercent = SanitizerBuild::active ? 5.0 : 1.0;

// Paused or idle, no thread of the player wakes: no silence fed, no polling.
void MediaPlayerTest::pausedPlayerSleeps()
{
    QFETCH(bool, playToTheEnd);
    auto player = fastPlayer();
    QSignalSpy ended(player.get(), &MediaPlayer::itemDidPlayToEndTime);
    player->replaceCurrentItem(m_tone);
    player->play();
    QTRY_VERIFY(player->currentTime() > 0.5);
    if (playToTheEnd)
        QVERIFY(ended.wait(5000));
    else
        player->pause();
    // The pause's own last steps (the output draining, the decode thread parking) are done well
    // within this, also in a sanitizer build on a busy machine; only what follows is measured.
    QTest::qWait(300);
    const ProcessActivity activity;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const qint64 switches = activity.contextSwitches();
    const double cpu = activity.cpuPercent();
    QVERIFY2(switches < 10, qPrintable(QStringLiteral("%1 thread wake-ups in 0.5 s").arg(switches)));
    QVERIFY2(cpu < kMaximumPausedCpuPercent, qPrintable(QStringLiteral("%1 % of a core").arg(cpu)));
}

// While the ring is full the decode thread sleeps until there is room for its next block, not in
// short polls: a playing window that shows nothing costs almost nothing.
void MediaPlayerTest::playingDecoderWakesRarely()
{
    MediaPlayer player([] { return std::make_unique<NullSink>(); });
    player.replaceCurrentItem(m_tone);
    player.play();
    // The ring fills in the first moments; only the steady state that follows is counted.
    QTRY_VERIFY(player.currentTime() > 0.3);
    const double start = player.currentTime();
    const qint64 sleepsBefore = ProcessActivity::sleepsOfThreadsNamed(QStringLiteral("audio decode"));
    QVERIFY2(sleepsBefore >= 0, "the decode thread has no name");
    QTRY_VERIFY(player.currentTime() > start + 1.0);
    const double played = player.currentTime() - start;
    const qint64 sleeps = ProcessActivity::sleepsOfThreadsNamed(QStringLiteral("audio decode")) - sleepsBefore;
    QVERIFY2(double(sleeps) / played < 40,
             qPrintable(QStringLiteral("%1 decode-thread wake-ups in %2 s of audio").arg(sleeps).arg(played)));
}

QTEST_GUILESS_MAIN(MediaPlayerTest)
#include "tst_mediaplayer.moc"
