#include "support/AudioFixtures.h"
#include "support/TestHome.h"

#include "platform/DefaultsStore.h"
#include "platform/audio/NullSink.h"
#include "services/equalizer/EqualizerService.h"
#include "services/player/AudioPlayerService.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

std::unique_ptr<AudioSink> fastNullSink()
{
    return std::make_unique<NullSink>(PacingClock(10.0));
}

// A player and an equalizer of their own, both playing to the null sink at ten times real time.
struct Harness
{
    explicit Harness(TestHome &home)
        : defaults(home.openDefaults())
        , equalizer(*defaults, &fastNullSink)
    {
        AudioPlayerService::Dependencies dependencies;
        dependencies.defaults = defaults.get();
        dependencies.network = &network;
        dependencies.sinkFactory = &fastNullSink;
        dependencies.artworkCacheDirectory = home.filePath(QStringLiteral("covers"));
        dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
        dependencies.randomIndex = [](int) { return 0; };
        dependencies.timeObserverInterval = 25ms;
        dependencies.levelInterval = 10ms;
        dependencies.equalizer = &equalizer;
        dependencies.equalizerPositionInterval = 25ms;
        player = std::make_unique<AudioPlayerService>(dependencies);
    }

    std::unique_ptr<DefaultsStore> defaults;
    QNetworkAccessManager network;
    EqualizerService equalizer;
    std::unique_ptr<AudioPlayerService> player;
};

Song localSong(const QString &id, const QString &path)
{
    return Song(id, QStringLiteral("歌曲 ") + id, QStringLiteral("歌手"), QStringLiteral("专辑"),
                QStringLiteral("album_") + id, 0.0, 0, QDateTime::currentDateTimeUtc(), std::nullopt,
                std::optional<QUrl>(QUrl::fromLocalFile(path)));
}

} // namespace

class TestPlayerEqualizerRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void localFileWithTheSwitchOnPlaysThroughTheEqualizer();
    void turningTheEqualizerOnMidSongKeepsThePosition_data();
    void turningTheEqualizerOnMidSongKeepsThePosition();
    void turningItOffGoesBackToTheMediaPlayerAtThePosition();
    void lastTrackEndingInSequenceStopsTheSound();
    void repeatedTrackEndsEveryTime();
    void seeksAreClamped();
    void seeksAreAnnouncedOnEitherRoad_data();
    void seeksAreAnnouncedOnEitherRoad();
    void switchWithoutALocalSongChangesNoRoad();

private:
    AudioFixtures m_fixtures;
    QString m_long;
    QString m_short;
};

void TestPlayerEqualizerRoad::initTestCase()
{
    m_long = m_fixtures.tone(QStringLiteral("long.flac"), 440, 20.0);
    m_short = m_fixtures.tone(QStringLiteral("short.flac"), 440, 1.0);
    QVERIFY(!m_long.isEmpty() && !m_short.isEmpty());
}

void TestPlayerEqualizerRoad::localFileWithTheSwitchOnPlaysThroughTheEqualizer()
{
    TestHome home;
    Harness h(home);
    h.equalizer.setIsEnabled(true);
    QTest::ignoreMessage(QtInfoMsg, "🎛️ 使用均衡器引擎播放: long.flac");
    h.player->playSong(localSong("a", m_long));
    QVERIFY(h.player->isPlaying());
    QCOMPARE(h.player->duration(), 20.0);
    QVERIFY(h.equalizer.isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(h.player->currentTime() > 0.5, 5000);

    // Pause and play reach the engine.
    h.player->pause();
    QVERIFY(!h.equalizer.isPlaying());
    QVERIFY(!h.player->isPlaying());
    h.player->play();
    QVERIFY(h.equalizer.isPlaying());
    QVERIFY(h.player->isPlaying());
}

void TestPlayerEqualizerRoad::turningTheEqualizerOnMidSongKeepsThePosition_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addRow("while playing") << true;
    QTest::addRow("while paused") << false;
}

void TestPlayerEqualizerRoad::turningTheEqualizerOnMidSongKeepsThePosition()
{
    QFETCH(bool, playing);
    TestHome home;
    Harness h(home);
    h.player->playSong(localSong("a", m_long));
    QTRY_VERIFY_WITH_TIMEOUT(h.player->currentTime() > 3.0, 5000);
    if (!playing)
        h.player->pause();
    const double position = h.player->currentTime();

    h.equalizer.setIsEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(h.equalizer.isEngineRunning(), 2000);
    QCOMPARE(h.equalizer.isPlaying(), playing);
    QCOMPARE(h.player->isPlaying(), playing);
    const double engineAt = h.equalizer.currentTime();
    QVERIFY2(engineAt >= position - 0.05 && engineAt < position + 1.0,
             qPrintable(QStringLiteral("%1 vs %2").arg(engineAt).arg(position)));
    if (playing)
        QTRY_VERIFY_WITH_TIMEOUT(h.player->currentTime() > position + 0.5, 5000);
    else
        QTRY_COMPARE_WITH_TIMEOUT(h.player->currentTime(), position, 2000);
}

void TestPlayerEqualizerRoad::turningItOffGoesBackToTheMediaPlayerAtThePosition()
{
    TestHome home;
    Harness h(home);
    h.equalizer.setIsEnabled(true);
    h.player->playSong(localSong("a", m_long));
    QTRY_VERIFY_WITH_TIMEOUT(h.player->currentTime() > 3.0, 5000);
    const double position = h.player->currentTime();

    std::vector<double> published;
    connect(h.player.get(), &AudioPlayerService::currentTimeChanged, this,
            [&] { published.push_back(h.player->currentTime()); });
    h.equalizer.setIsEnabled(false);
    QTRY_VERIFY_WITH_TIMEOUT(!h.equalizer.isPlaying(), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(h.player->currentTime() > position + 0.5, 5000);
    // The media player went on from the position, never from the start.
    QVERIFY(*std::min_element(published.begin(), published.end()) >= position - 0.1);
    QVERIFY(h.player->isPlaying());
    QCOMPARE(h.player->duration(), 20.0);
}

void TestPlayerEqualizerRoad::lastTrackEndingInSequenceStopsTheSound()
{
    TestHome home;
    Harness h(home);
    h.equalizer.setIsEnabled(true);
    h.player->playSong(localSong("a", m_short), {localSong("a", m_short)});
    QTRY_VERIFY_WITH_TIMEOUT(!h.player->isPlaying(), 5000);
    QCOMPARE(h.player->duration(), 0.0);
    QCOMPARE(h.player->currentTime(), 0.0);
    // The screen says paused, and nothing plays on behind it.
    QVERIFY(!h.equalizer.isPlaying());
}

void TestPlayerEqualizerRoad::repeatedTrackEndsEveryTime()
{
    TestHome home;
    Harness h(home);
    h.equalizer.setIsEnabled(true);
    h.player->setPlayMode(PlayMode::RepeatOne);
    // Each end publishes a length of 0 and each replay the length again.
    int zeroes = 0;
    connect(h.player.get(), &AudioPlayerService::durationChanged, this, [&] {
        if (h.player->duration() == 0.0)
            ++zeroes;
    });
    h.player->playSong(localSong("a", m_short));
    // The start publishes 0 once; three more are three ends, each followed by a replay.
    QTRY_VERIFY_WITH_TIMEOUT(zeroes >= 4 && h.player->duration() == 1.0, 10000);
    QVERIFY(h.player->isPlaying());
    QVERIFY(h.equalizer.isPlaying());
}

void TestPlayerEqualizerRoad::seeksAreClamped()
{
    TestHome home;
    Harness h(home);
    h.equalizer.setIsEnabled(true);
    h.player->playSong(localSong("a", m_long), {localSong("a", m_long)});
    QTRY_VERIFY_WITH_TIMEOUT(h.player->currentTime() > 1.0, 5000);

    h.player->seek(-5.0);
    QCOMPARE(h.player->currentTime(), 0.0);
    QVERIFY(h.equalizer.currentTime() < 0.5);
    QVERIFY(h.player->isPlaying());

    // Past the end: the end of the track, which stops the last song of the queue.
    h.player->seek(1e6);
    QTRY_VERIFY_WITH_TIMEOUT(!h.player->isPlaying(), 3000);
    QVERIFY(!h.equalizer.isPlaying());
}

void TestPlayerEqualizerRoad::seeksAreAnnouncedOnEitherRoad_data()
{
    QTest::addColumn<bool>("equalizerOn");
    QTest::addRow("equalizer road") << true;
    QTest::addRow("media-player road") << false;
}

// The desktop's media controls hear of every jump of the position (MPRIS "Seeked").
void TestPlayerEqualizerRoad::seeksAreAnnouncedOnEitherRoad()
{
    QFETCH(bool, equalizerOn);
    TestHome home;
    Harness h(home);
    h.equalizer.setIsEnabled(equalizerOn);
    h.player->playSong(localSong("a", m_long), {localSong("a", m_long)});
    QTRY_VERIFY_WITH_TIMEOUT(h.player->currentTime() > 0.5, 5000);
    QSignalSpy seeked(&h.player->nowPlayingCenter(), &NowPlayingCenter::seeked);
    h.player->seek(2.0);
    QTRY_COMPARE(seeked.count(), 1);
    QCOMPARE(seeked.first().first().toDouble(), 2.0);
}

void TestPlayerEqualizerRoad::switchWithoutALocalSongChangesNoRoad()
{
    TestHome home;
    Harness h(home);
    QTest::ignoreMessage(QtInfoMsg, "🎛️ 均衡器状态变化: 非本地文件，无需切换引擎");
    h.equalizer.setIsEnabled(true);
    QTest::qWait(50);
    QVERIFY(!h.equalizer.isEngineRunning());
}

QTEST_GUILESS_MAIN(TestPlayerEqualizerRoad)
#include "tst_playerequalizerroad.moc"
