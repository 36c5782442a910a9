#include "support/AudioFixtures.h"
#include "support/EventBarrier.h"
#include "support/TestSignal.h"
#include "support/TestHome.h"

#include "platform/AnimationClock.h"
#include "platform/DefaultsStore.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/NullSink.h"
#include "platform/audio/WavSink.h"
#include "support/StreamByteBuffer.h"
#include "services/equalizer/EqualizerService.h"
#include "services/player/AudioPlayerService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace std::chrono_literals;

namespace {

std::unique_ptr<AudioSink> fastNullSink()
{
    return std::make_unique<NullSink>(PacingClock(10.0));
}

// An output the sound server refuses to open.
class RefusingSink : public AudioSink
{
protected:
    bool startOutput(const AudioFormat &, QString *errorText) override
    {
        *errorText = QStringLiteral("无法打开音频输出设备");
        return false;
    }
    void stopOutput() override {}
};

// An output whose sound server comes and goes as the test says; it plays in real time meanwhile.
class VanishingSink : public NullSink
{
public:
    explicit VanishingSink(std::shared_ptr<std::atomic<bool>> gone)
        : m_gone(std::move(gone))
    {
    }
    bool isOutputAvailable() const override { return !m_gone->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_gone;
};

// An output whose sound server asks it to pause and to play again when the test says; every one
// alive hears the request, as every stream of the program may. Ten times real time.
class RequestingSink : public NullSink
{
public:
    explicit RequestingSink(std::shared_ptr<QList<RequestingSink *>> alive)
        : NullSink(PacingClock(10.0))
        , m_alive(std::move(alive))
    {
        m_alive->append(this);
    }
    ~RequestingSink() override { m_alive->removeOne(this); }
    static void askAll(const QList<RequestingSink *> &sinks, ServerRequest request)
    {
        for (RequestingSink *sink : sinks)
            sink->passOn(request);
    }

private:
    std::shared_ptr<QList<RequestingSink *>> m_alive;
};

// A player and an equalizer of their own, both playing to the null sink at ten times real time
// unless the test gives them another output.
struct Harness
{
    explicit Harness(TestHome &home, const MediaPlayer::SinkFactory &sinks = &fastNullSink)
        : defaults(home.openDefaults())
        , equalizer(*defaults, sinks)
    {
        AudioPlayerService::Dependencies dependencies;
        dependencies.defaults = defaults.get();
        dependencies.network = &network;
        dependencies.sinkFactory = [this, sinks] {
            std::unique_ptr<AudioSink> sink = sinks();
            mediaPlayerSink = sink.get();
            return sink;
        };
        dependencies.artworkCacheDirectory = home.filePath(QStringLiteral("covers"));
        dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
        dependencies.randomIndex = [](int) { return 0; };
        dependencies.timeObserverInterval = 25ms;
        dependencies.animationClock = &animationClock;
        dependencies.equalizer = &equalizer;
        dependencies.equalizerPositionInterval = 25ms;
        player = std::make_unique<AudioPlayerService>(dependencies);
    }

    std::unique_ptr<DefaultsStore> defaults;
    AnimationClock animationClock{10ms};
    QNetworkAccessManager network;
    EqualizerService equalizer;
    std::unique_ptr<AudioPlayerService> player;
    // The media player's output, once it made one.
    AudioSink *mediaPlayerSink = nullptr;
};

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The longest the main thread went without turning its event loop, as a timer firing every
// 20 ms sees it.
class EventLoopWatch
{
public:
    EventLoopWatch()
    {
        m_timer.setInterval(20ms);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
        m_clock.start();
        m_timer.start();
    }
    qint64 longestGapMs()
    {
        note();
        return m_longest;
    }
    qint64 elapsedMs() const { return m_clock.elapsed(); }

private:
    void note()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// The furthest the player's position and length got since the watch began: a one-second song at
// ten times real time can start and end between two looks of a polling wait.
class PeakWatch
{
public:
    explicit PeakWatch(const AudioPlayerService &player)
    {
        QObject::connect(&player, &AudioPlayerService::currentTimeChanged, &m_context,
                         [this, &player] { m_time = std::max(m_time, player.currentTime()); });
        QObject::connect(&player, &AudioPlayerService::durationChanged, &m_context,
                         [this, &player] { m_duration = std::max(m_duration, player.duration()); });
    }
    double time() const { return m_time; }
    double duration() const { return m_duration; }

private:
    QObject m_context;
    double m_time = 0;
    double m_duration = 0;
};

Song localSong(const QString &id, const QString &path)
{
    return Song(Song::storedSource(id, QStringLiteral("album_") + id), id, QStringLiteral("歌曲 ") + id, QStringLiteral("歌手"), QStringLiteral("专辑"),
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
    void switchFlippedTwiceAtOnceLeavesTheSongPlayingWhereItIs_data();
    void switchFlippedTwiceAtOnceLeavesTheSongPlayingWhereItIs();
    void lastTrackEndingInSequenceStopsTheSound();
    void repeatedTrackEndsEveryTime();
    void seeksAreClamped();
    void seeksAreAnnouncedOnEitherRoad_data();
    void seeksAreAnnouncedOnEitherRoad();
    void switchWithoutALocalSongChangesNoRoad();
    void songThatLeftTheMediaPlayerNeverPlaysThereAgain_data();
    void songThatLeftTheMediaPlayerNeverPlaysThereAgain();
    void failuresAreTheSameOnBothRoads_data();
    void failuresAreTheSameOnBothRoads();
    void playAfterTheQueueEndedStartsTheSongAgain_data();
    void playAfterTheQueueEndedStartsTheSongAgain();
    void playerWaitsWhileTheOutputIsGone_data();
    void playerWaitsWhileTheOutputIsGone();
    void seekLeftByAFailedStreamDoesNotFreezeTheNextSong();
    void lateDurationOfAReplacedItemIsDropped_data();
    void lateDurationOfAReplacedItemIsDropped();
    void volumeIsHeardOnBothRoads_data();
    void volumeIsHeardOnBothRoads();
    void slowOpenKeepsTheWindowTurning_data();
    void slowOpenKeepsTheWindowTurning();
    void nonFiniteSamplesAreHeardAsSilence_data();
    void nonFiniteSamplesAreHeardAsSilence();
    void resumedSongIsHeardThroughTheEqualizer_data();
    void resumedSongIsHeardThroughTheEqualizer();
    void resumedSongThatHadEndedPlaysFromItsStart_data();
    void resumedSongThatHadEndedPlaysFromItsStart();
    void callPausesTheRoadInUseAndItsEndPlaysOn_data();
    void callPausesTheRoadInUseAndItsEndPlaysOn();

private:
    AudioFixtures m_fixtures;
    QString m_long;
    QString m_short;
    // A long MP3 without a length header: the decoder reads it whole to count its length.
    QString m_slow;
    double m_slowSeconds = 0;
    // How long opening it takes on this machine as it is loaded now.
    qint64 m_slowOpenMs = 0;
};

void TestPlayerEqualizerRoad::initTestCase()
{
    m_long = m_fixtures.tone(QStringLiteral("long.flac"), 440, 20.0);
    m_short = m_fixtures.tone(QStringLiteral("short.flac"), 440, 1.0);
    QVERIFY(!m_long.isEmpty() && !m_short.isEmpty());

    // Copies of one piece back to back make a long stream that ffmpeg need not encode whole.
    const QString piece = m_fixtures.tone(QStringLiteral("piece.mp3"), 440, 60.0, 8000,
                                          {"-ac", "1", "-b:a", "8k", "-write_xing", "0", "-id3v2_version", "0"});
    QVERIFY(!piece.isEmpty());
    m_slow = m_fixtures.file(QStringLiteral("slow.mp3"), contentsOf(piece).repeated(480));
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<AudioDecoder> decoder = AudioDecoder::openFile(m_slow, nullptr);
    m_slowOpenMs = clock.elapsed();
    QVERIFY(decoder && decoder->durationSeconds());
    m_slowSeconds = *decoder->durationSeconds();
}

void TestPlayerEqualizerRoad::localFileWithTheSwitchOnPlaysThroughTheEqualizer()
{
    TestHome home;
    Harness h(home);
    h.equalizer.setIsEnabled(true);
    QTest::ignoreMessage(QtInfoMsg, "🎛️ 使用均衡器引擎播放: long.flac");
    h.player->playSong(localSong("a", m_long));
    QVERIFY(h.player->isPlaying());
    QVERIFY(h.equalizer.isPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(h.player->duration(), 20.0, 5000);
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

    QElapsedTimer sinceSwitch;
    sinceSwitch.start();
    h.equalizer.setIsEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(h.equalizer.isEngineRunning(), 2000);
    QCOMPARE(h.equalizer.isPlaying(), playing);
    QCOMPARE(h.player->isPlaying(), playing);
    const double engineAt = h.equalizer.currentTime();
    // The null output plays ten seconds of song per second, so a switch that took long on a busy
    // machine has rightly moved on by that much since.
    const double playedSince = playing ? 10.0 * sinceSwitch.elapsed() / 1000.0 : 0.0;
    QVERIFY2(engineAt >= position - 0.05 && engineAt < position + playedSince + 1.0,
             qPrintable(QStringLiteral("%1 vs %2 (+%3)").arg(engineAt).arg(position).arg(playedSince)));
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

void TestPlayerEqualizerRoad::switchFlippedTwiceAtOnceLeavesTheSongPlayingWhereItIs_data()
{
    QTest::addColumn<bool>("onTheEngine");
    QTest::addRow("off and on again") << true;
    QTest::addRow("on and off again") << false;
}

// A double click on the switch as a song starts: both settings are made before the player hears
// of the first.
void TestPlayerEqualizerRoad::switchFlippedTwiceAtOnceLeavesTheSongPlayingWhereItIs()
{
    QFETCH(bool, onTheEngine);
    TestHome home;
    Harness h(home);
    h.equalizer.setIsEnabled(onTheEngine);
    h.player->playSong(localSong("a", m_long));
    h.equalizer.setIsEnabled(!onTheEngine);
    h.equalizer.setIsEnabled(onTheEngine);
    const double position = h.player->currentTime();
    QTest::qWait(500);
    QVERIFY(h.player->isPlaying());
    QCOMPARE(h.equalizer.isPlaying(), onTheEngine);
    QTRY_VERIFY_WITH_TIMEOUT(h.player->currentTime() > position + 0.5, 5000);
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
    // The player hears of the switch on the next turn of the event loop.
    QCoreApplication::sendPostedEvents(&h.equalizer, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(h.player.get(), QEvent::MetaCall);
    QVERIFY(!h.equalizer.isEngineRunning());
    QVERIFY(!h.equalizer.isPreparing());
}

void TestPlayerEqualizerRoad::songThatLeftTheMediaPlayerNeverPlaysThereAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("equalizer off and on again while the media player seeks") << "toggle";
    QTest::addRow("seek in a stream, then a local song with the equalizer on") << "stream";
}

void TestPlayerEqualizerRoad::songThatLeftTheMediaPlayerNeverPlaysThereAgain()
{
    QFETCH(QString, how);
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    h.equalizer.setIsEnabled(true);
    if (how == "toggle") {
        p.playSong(localSong("a", m_long));
        QTRY_VERIFY_WITH_TIMEOUT(p.currentTime() > 1.0, 5000);
        // Each change of the switch moves the song on a later turn; the media player's seek to the
        // position completes later still.
        h.equalizer.setIsEnabled(false);
        QTRY_VERIFY_WITH_TIMEOUT(!h.equalizer.isPlaying(), 2000);
        h.equalizer.setIsEnabled(true);
    } else {
        auto buffer = std::make_shared<StreamByteBuffer>();
        buffer->append(contentsOf(m_long));
        buffer->finish();
        auto download = std::make_unique<QObject>();
        QPointer<QObject> feeder = download.get();
        p.playByteStream({buffer, std::move(download), 0});
        QTRY_VERIFY_WITH_TIMEOUT(p.currentTime() > 0.5, 5000);
        p.seek(10.0);
        p.playSong(localSong("b", m_long));
        // The stream's download stops with it.
        QVERIFY(feeder.isNull());
    }
    QTRY_VERIFY_WITH_TIMEOUT(h.equalizer.isPlaying(), 2000);
    QVERIFY(h.mediaPlayerSink);
    // Whatever the abandoned stream still had on its way (its seek's completion, the time
    // observer's reports, 25 ms apart) has arrived by then.
    QCoreApplication::sendPostedEvents();
    QVERIFY(EventBarrier::timersDueWithinFired(100ms));
    QVERIFY2(h.mediaPlayerSink->isPaused(), "the media player plays a second copy");
    p.pause();
    QVERIFY(!h.equalizer.isPlaying());
    QVERIFY(h.mediaPlayerSink->isPaused());
}

void TestPlayerEqualizerRoad::failuresAreTheSameOnBothRoads_data()
{
    QTest::addColumn<bool>("equalizerOn");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("error");    // empty: none
    QTest::addColumn<QString>("songAfter"); // the current song once it settled
    for (bool on : {false, true}) {
        const char *road = on ? "equalizer" : "media player";
        QTest::addRow("%s: output cannot open", road) << on << "output" << "无法打开音频输出设备" << "a";
        QTest::addRow("%s: not audio", road) << on << "garbage" << "无法识别的音频格式" << "a";
        QTest::addRow("%s: cut off in the middle", road) << on << "cut" << "" << "b";
    }
}

void TestPlayerEqualizerRoad::failuresAreTheSameOnBothRoads()
{
    QFETCH(bool, equalizerOn);
    QFETCH(QString, damage);
    QFETCH(QString, error);
    QFETCH(QString, songAfter);
    TestHome home;
    Harness h(home, damage == "output" ? MediaPlayer::SinkFactory([] { return std::make_unique<RefusingSink>(); })
                                       : MediaPlayer::SinkFactory(&fastNullSink));
    AudioPlayerService &p = *h.player;
    h.equalizer.setIsEnabled(equalizerOn);
    const QByteArray whole = contentsOf(m_short);
    const QString path = damage == "output" ? m_short
        : damage == "garbage"               ? m_fixtures.file(QStringLiteral("garbage.flac"), QByteArray("not music ").repeated(100))
                                            : m_fixtures.file(QStringLiteral("cut.flac"), whole.left(whole.size() / 2));
    const QList<Song> queue{localSong("a", path), localSong("b", m_long)};
    p.playSong(queue[0], queue);
    if (error.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(p.currentSong()->id(), songAfter, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(p.currentTime() > 0.2, 5000);
        QVERIFY(p.isPlaying());
        QVERIFY(!p.playError());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(p.playError(), std::optional<QString>(error), 5000);
    QVERIFY(!p.isPlaying());
    QCoreApplication::sendPostedEvents();
    QVERIFY(EventBarrier::timersDueWithinFired(100ms));
    QVERIFY(!p.isPlaying());
    QVERIFY(!h.equalizer.isPlaying());
    QCOMPARE(p.currentSong()->id(), songAfter);
    QCOMPARE(p.nowPlayingCenter().nowPlayingInfo()->playbackRate, 0.0);
}

void TestPlayerEqualizerRoad::playAfterTheQueueEndedStartsTheSongAgain_data()
{
    QTest::addColumn<bool>("equalizerOn");
    QTest::addRow("media player") << false;
    QTest::addRow("equalizer") << true;
}

void TestPlayerEqualizerRoad::playAfterTheQueueEndedStartsTheSongAgain()
{
    QFETCH(bool, equalizerOn);
    TestHome home;
    // Twice real time: the one-second song lasts long enough for its position to be seen.
    Harness h(home, [] { return std::make_unique<NullSink>(PacingClock(2.0)); });
    AudioPlayerService &p = *h.player;
    h.equalizer.setIsEnabled(equalizerOn);
    PeakWatch first(p);
    p.playSong(localSong("a", m_short), {localSong("a", m_short)});
    QTRY_VERIFY_WITH_TIMEOUT(first.time() > 0.2, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!p.isPlaying(), 5000);
    PeakWatch again(p);
    p.play();
    // Playing means sound: the song runs again from its start.
    QVERIFY(p.isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(again.time() > 0.2, 3000);
    QCOMPARE(again.duration(), 1.0);
}

void TestPlayerEqualizerRoad::seekLeftByAFailedStreamDoesNotFreezeTheNextSong()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    h.equalizer.setIsEnabled(true);
    // A stream that has sent nothing yet is sought, then its download fails.
    auto buffer = std::make_shared<StreamByteBuffer>();
    p.playByteStream({buffer, nullptr, 200});
    p.seek(60.0);
    buffer->fail();
    QTRY_VERIFY(p.playError().has_value());
    p.playSong(localSong("b", m_long));
    QTRY_VERIFY_WITH_TIMEOUT(p.currentTime() > 0.5, 5000);
}

void TestPlayerEqualizerRoad::lateDurationOfAReplacedItemIsDropped_data()
{
    QTest::addColumn<bool>("equalizerOn");
    QTest::addRow("replaced on the media player") << false;
    QTest::addRow("replaced by a song on the equalizer") << true;
}

void TestPlayerEqualizerRoad::lateDurationOfAReplacedItemIsDropped()
{
    QFETCH(bool, equalizerOn);
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    h.equalizer.setIsEnabled(equalizerOn);
    // A stream whose bytes, and so its length of twenty seconds, only arrive once another song
    // has replaced it.
    auto buffer = std::make_shared<StreamByteBuffer>();
    p.playByteStream({buffer, nullptr, 0});
    PeakWatch song(p);
    p.playSong(localSong("b", m_short));
    QTRY_COMPARE_WITH_TIMEOUT(song.duration(), 1.0, 3000);
    PeakWatch afterTheBytes(p);
    buffer->append(contentsOf(m_long));
    buffer->finish();
    // The stream's decode thread was joined when the song replaced it: nothing of it can still
    // be on its way; the replacing song's own reports follow the time observer.
    QCoreApplication::sendPostedEvents();
    QVERIFY(EventBarrier::timersDueWithinFired(100ms));
    QVERIFY2(afterTheBytes.duration() <= 1.0, qPrintable(QString::number(afterTheBytes.duration())));
    QVERIFY(!p.playError());
}

void TestPlayerEqualizerRoad::volumeIsHeardOnBothRoads_data()
{
    QTest::addColumn<bool>("equalizerOn");
    QTest::addColumn<float>("volume");
    QTest::addColumn<bool>("beforeTheSong"); // else set while the song plays
    for (bool on : {false, true}) {
        const char *road = on ? "equalizer" : "media player";
        QTest::addRow("%s: full", road) << on << 1.0f << true;
        QTest::addRow("%s: a quarter, set before", road) << on << 0.25f << true;
        QTest::addRow("%s: silent, set while playing", road) << on << 0.0f << false;
    }
}

void TestPlayerEqualizerRoad::volumeIsHeardOnBothRoads()
{
    QFETCH(bool, equalizerOn);
    QFETCH(float, volume);
    QFETCH(bool, beforeTheSong);
    TestHome home;
    const QString output = home.filePath(QStringLiteral("heard.wav"));
    {
        Harness h(home, [output] { return std::make_unique<WavSink>(output); });
        AudioPlayerService &p = *h.player;
        h.equalizer.setIsEnabled(equalizerOn);
        QSignalSpy changed(&p, &AudioPlayerService::volumeChanged);
        if (beforeTheSong)
            p.setVolume(volume);
        p.playSong(localSong("a", m_short), {localSong("a", m_short)});
        if (!beforeTheSong)
            p.setVolume(volume);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(p.volume(), volume);
        QTRY_VERIFY_WITH_TIMEOUT(!p.isPlaying(), 10000);
    }
    // The WAV output takes samples as fast as they come: all of the song, at the volume set. A
    // volume set while the song plays is heard from then on, which may be a moment after its
    // first samples went out: the second half of the song must have it.
    const std::vector<float> heard = decodeAll(output);
    const std::vector<float> original = decodeAll(m_short);
    QVERIFY(heard.size() >= original.size() * 9 / 10);
    const auto tail = [](const std::vector<float> &samples, size_t count) {
        return std::vector<float>(samples.end() - qsizetype(count), samples.end());
    };
    const size_t compared = beforeTheSong ? heard.size() : heard.size() / 2;
    const double expected = rootMeanSquare(tail(original, std::min(compared, original.size()))) * volume;
    const double got = rootMeanSquare(tail(heard, compared));
    QVERIFY2(std::abs(got - expected) <= 0.02 * rootMeanSquare(original),
             qPrintable(QStringLiteral("%1 vs %2").arg(got).arg(expected)));
}

void TestPlayerEqualizerRoad::slowOpenKeepsTheWindowTurning_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("a new song on the equalizer") << "start";
    QTest::addRow("next pressed while it opens") << "next";
    QTest::addRow("equalizer switched on while it plays") << "switch";
}

void TestPlayerEqualizerRoad::slowOpenKeepsTheWindowTurning()
{
    QFETCH(QString, how);
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    const QList<Song> queue{localSong("slow", m_slow), localSong("b", m_short)};
    if (how == "switch") {
        p.playSong(queue[0], queue);
        QTRY_VERIFY_WITH_TIMEOUT(p.duration() > 0 && p.currentTime() > 0.2, 30000);
    }
    std::vector<double> lengths;
    connect(&p, &AudioPlayerService::durationChanged, this, [&] { lengths.push_back(p.duration()); });
    // The settings file is written before the watch starts: its sync to a busy disk is not what is
    // measured. The player hears of the switch on the next turn of the event loop.
    h.equalizer.setIsEnabled(true);
    QCoreApplication::sendPostedEvents(&h.equalizer, QEvent::MetaCall);

    EventLoopWatch watch;
    if (how == "switch") {
        // The song goes on on the media player while the engine opens the file.
        const double before = p.currentTime();
        QTRY_VERIFY_WITH_TIMEOUT(h.equalizer.isPlaying(), 30000);
        QVERIFY(h.equalizer.currentTime() >= before);
        QVERIFY(p.isPlaying());
        QVERIFY(h.mediaPlayerSink->isPaused());
    } else {
        p.playSong(queue[0], queue);
        // Playing at once; the length is not known yet.
        QVERIFY(p.isPlaying());
        QCOMPARE(p.duration(), 0.0);
        if (how == "next") {
            p.next();
            QCOMPARE(p.currentSong()->id(), QStringLiteral("b"));
        }
        const double expected = how == "next" ? 1.0 : m_slowSeconds;
        QTRY_VERIFY_WITH_TIMEOUT(!lengths.empty() && lengths.back() > 0, 30000);
        QVERIFY2(std::abs(lengths.back() - expected) < 0.1,
                 qPrintable(QStringLiteral("%1 vs %2").arg(lengths.back()).arg(expected)));
        QCOMPARE(p.nowPlayingCenter().nowPlayingInfo()->playbackDuration, std::optional<double>(lengths.back()));
        QTRY_VERIFY_WITH_TIMEOUT(p.currentTime() > 0.1, 5000);
        // The abandoned song's length never arrives: its decode thread was joined when it was
        // abandoned, so whatever it posted is delivered here.
        QCoreApplication::sendPostedEvents();
        QVERIFY(std::all_of(lengths.begin(), lengths.end(), [&](double length) { return length <= expected + 0.1; }));
    }
    // The event loop never stood still for long: not for 100 ms, nor, on a machine so loaded that
    // opening the file takes seconds, for half of that.
    const qint64 longest = watch.longestGapMs();
    qInfo().noquote() << QStringLiteral("opening takes %1 ms; longest event-loop gap %2 ms in %3 ms")
                             .arg(m_slowOpenMs)
                             .arg(longest)
                             .arg(watch.elapsedMs());
    QVERIFY2(longest <= std::max<qint64>(100, m_slowOpenMs / 2),
             qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(longest)));
    QVERIFY(!p.playError());
}

void TestPlayerEqualizerRoad::playerWaitsWhileTheOutputIsGone_data()
{
    QTest::addColumn<bool>("equalizerOn");
    QTest::addRow("media player") << false;
    QTest::addRow("equalizer") << true;
}

// With no way to the sound the player does not claim to play (window, desktop controls); it plays
// again by itself once the output is back.
void TestPlayerEqualizerRoad::playerWaitsWhileTheOutputIsGone()
{
    QFETCH(bool, equalizerOn);
    TestHome home;
    auto gone = std::make_shared<std::atomic<bool>>(false);
    Harness h(home, [gone] { return std::make_unique<VanishingSink>(gone); });
    AudioPlayerService &p = *h.player;
    h.equalizer.setIsEnabled(equalizerOn);
    const QList<Song> queue{localSong("a", m_long)};
    p.playSong(queue[0], queue);
    QTRY_VERIFY_WITH_TIMEOUT(p.isPlaying(), 5000);

    gone->store(true);
    QTRY_VERIFY_WITH_TIMEOUT(!p.isPlaying(), 5000);
    QCOMPARE(p.currentSong()->id(), QStringLiteral("a"));
    QCOMPARE(p.nowPlayingCenter().nowPlayingInfo()->playbackRate, 0.0);

    gone->store(false);
    QTRY_VERIFY_WITH_TIMEOUT(p.isPlaying(), 5000);
    QCOMPARE(p.currentSong()->id(), QStringLiteral("a"));
}

void TestPlayerEqualizerRoad::nonFiniteSamplesAreHeardAsSilence_data()
{
    QTest::addColumn<bool>("equalizerOn");
    QTest::addColumn<float>("bad");
    for (bool on : {false, true}) {
        const char *road = on ? "equalizer" : "media player";
        QTest::addRow("%s: NaN", road) << on << std::numeric_limits<float>::quiet_NaN();
        QTest::addRow("%s: infinity", road) << on << std::numeric_limits<float>::infinity();
        QTest::addRow("%s: minus infinity", road) << on << -std::numeric_limits<float>::infinity();
    }
}

// One bad sample in a float WAV reaches neither the equalizer's filters, whose memory it would
// poison for the rest of the song, nor the output: both channels play on after it.
void TestPlayerEqualizerRoad::nonFiniteSamplesAreHeardAsSilence()
{
    QFETCH(bool, equalizerOn);
    QFETCH(float, bad);
    constexpr int kRate = 44100;
    TestHome home;
    std::vector<float> samples = TestSignal::sine(440, 0.5, kRate, kRate, 2);
    samples[2 * (kRate / 4)] = bad;
    const QString input = home.filePath(QStringLiteral("damaged.wav"));
    QVERIFY(TestSignal::writeWav(input, samples, kRate, 2));
    const QString output = home.filePath(QStringLiteral("heard.wav"));
    {
        Harness h(home, [output] { return std::make_unique<WavSink>(output); });
        h.equalizer.setIsEnabled(equalizerOn);
        h.equalizer.setBand(5, 6.0f);
        h.player->playSong(localSong("a", input), {localSong("a", input)});
        QTRY_VERIFY_WITH_TIMEOUT(!h.player->isPlaying(), 10000);
    }
    // The samples as the output wrote them, after its 44-byte header: the decoder would hide a
    // bad one.
    const QByteArray written = contentsOf(output).mid(44);
    std::vector<float> heard(size_t(written.size()) / sizeof(float));
    std::memcpy(heard.data(), written.constData(), heard.size() * sizeof(float));
    QVERIFY(heard.size() >= samples.size() * 9 / 10);
    const qsizetype nonFinite = std::count_if(heard.cbegin(), heard.cend(), [](float sample) { return !std::isfinite(sample); });
    QCOMPARE(nonFinite, qsizetype(0));
    const std::vector<float> secondHalf(heard.begin() + qsizetype(heard.size() / 2), heard.end());
    for (int channel : {0, 1}) {
        std::vector<float> played;
        for (const double sample : TestSignal::channel(secondHalf, 2, channel))
            played.push_back(float(sample));
        QVERIFY2(rootMeanSquare(played) > 0.25, qPrintable(QStringLiteral("channel %1").arg(channel)));
    }
}

void TestPlayerEqualizerRoad::resumedSongIsHeardThroughTheEqualizer_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("play") << "play";
    QTest::addRow("pause, then play") << "pause";
    // Four seconds in, previous starts the song again.
    QTest::addRow("previous, then play") << "previous";
}

// The song restored at start, with the equalizer on, is heard through it from the first play on,
// whatever the user presses first. Each output (the media player's and the engine's) writes a
// file of its own, and every sample played at all must carry the preset.
void TestPlayerEqualizerRoad::resumedSongIsHeardThroughTheEqualizer()
{
    QFETCH(QString, how);
    constexpr int kRate = 44100;
    TestHome home;
    const QString tone = home.filePath(QStringLiteral("tone.wav"));
    QVERIFY(TestSignal::writeWav(tone, TestSignal::sine(440, 0.5, kRate, kRate * 6, 2), kRate, 2));
    const auto outputs = std::make_shared<QStringList>();
    const MediaPlayer::SinkFactory wavFiles = [outputs, &home] {
        outputs->append(home.filePath(QStringLiteral("heard-%1.wav").arg(outputs->size())));
        return std::make_unique<WavSink>(outputs->constLast());
    };
    // 人声 lifts 440 Hz by some 4.6 dB: 0.354 plain becomes about 0.6.
    double equalized = 0;
    {
        Harness reference(home, wavFiles);
        reference.equalizer.setIsEnabled(true);
        reference.equalizer.setCurrentPreset(EqualizerService::EqualizerPreset::vocal);
        reference.player->playSong(localSong("tone", tone), {localSong("tone", tone)});
        QTRY_VERIFY_WITH_TIMEOUT(!reference.player->isPlaying(), 10000);
    }
    for (const QString &output : std::as_const(*outputs))
        equalized = std::max(equalized, rootMeanSquare(decodeAll(output)));
    QVERIFY2(equalized > 0.55, qPrintable(QString::number(equalized)));
    outputs->clear();

    {
        auto defaults = home.openDefaults();
        defaults->setValue(QStringLiteral("lastPlaybackState"),
                           QStringLiteral(R"({"songId":"tone","title":"t","artist":"a","album":"b","filePath":"%1",)"
                                          R"("position":4,"duration":6,"date":0})")
                               .arg(tone)
                               .toUtf8());
    }
    {
        Harness h(home, wavFiles);
        AudioPlayerService &p = *h.player;
        QSignalSpy enginePrepared(&h.equalizer, &EqualizerService::filePrepared);
        QVERIFY(p.currentSong());
        QVERIFY(!p.isPlaying());
        // The window is on screen long after the file opened.
        const bool engineTookIt = enginePrepared.wait(5000);
        if (how == "pause") {
            p.pause();
        } else if (how == "previous") {
            p.previous();
        }
        p.play();
        QVERIFY(p.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!p.isPlaying(), 10000);
        QVERIFY(h.equalizer.isEnabled());
        // An output that played less than a tenth of a second says nothing of the preset; at
        // least one must have played the song.
        int checked = 0;
        for (const QString &output : std::as_const(*outputs)) {
            const std::vector<float> heard = decodeAll(output);
            if (heard.size() < size_t(kRate / 10))
                continue;
            ++checked;
            const std::vector<float> tail(heard.begin() + qsizetype(heard.size() / 4), heard.end());
            QVERIFY2(std::abs(rootMeanSquare(tail) - equalized) < 0.02,
                     qPrintable(QStringLiteral("%1 heard in %2, %3 through the equalizer")
                                    .arg(rootMeanSquare(tail))
                                    .arg(QFileInfo(output).fileName())
                                    .arg(equalized)));
        }
        QVERIFY2(checked > 0, qPrintable(QStringLiteral("no output of %1 played a tenth of a second").arg(outputs->size())));
        QVERIFY(engineTookIt);
    }
}

void TestPlayerEqualizerRoad::resumedSongThatHadEndedPlaysFromItsStart_data()
{
    QTest::addColumn<bool>("equalizerOn");
    QTest::addRow("media player") << false;
    QTest::addRow("equalizer") << true;
}

// The song was saved a moment before its end (it had played out, the window closed): one press of
// play plays it again from its start, rather than playing the last moment and stopping there.
void TestPlayerEqualizerRoad::resumedSongThatHadEndedPlaysFromItsStart()
{
    QFETCH(bool, equalizerOn);
    TestHome home;
    {
        Harness setUp(home);
        setUp.equalizer.setIsEnabled(equalizerOn);
        setUp.defaults->setValue(QStringLiteral("lastPlaybackState"),
                                 QStringLiteral(R"({"songId":"a","title":"t","artist":"a","album":"b","filePath":"%1",)"
                                                R"("position":19.9,"duration":20,"date":0})")
                                     .arg(m_long)
                                     .toUtf8());
    }
    // Twice real time: the song's first seconds last long enough to be seen.
    Harness h(home, [] { return std::make_unique<NullSink>(PacingClock(2.0)); });
    AudioPlayerService &p = *h.player;
    QVERIFY(p.currentSong());
    QVERIFY(!p.isPlaying());
    p.play();
    QTRY_VERIFY_WITH_TIMEOUT(p.currentTime() > 1.0 && p.currentTime() < 10.0, 5000);
    QVERIFY(p.isPlaying());
    QCOMPARE(p.currentSong()->id(), QStringLiteral("a"));
}

void TestPlayerEqualizerRoad::callPausesTheRoadInUseAndItsEndPlaysOn_data()
{
    QTest::addColumn<bool>("equalizerOn");
    QTest::addRow("media player") << false;
    QTest::addRow("equalizer") << true;
}

// The sound server asks the outputs to pause for a call and to play on after it, through the
// road's own output: the road in use pauses and plays on; the other road's output, which the
// server may ask as well, changes nothing.
void TestPlayerEqualizerRoad::callPausesTheRoadInUseAndItsEndPlaysOn()
{
    QFETCH(bool, equalizerOn);
    TestHome home;
    auto alive = std::make_shared<QList<RequestingSink *>>();
    Harness h(home, [alive] { return std::make_unique<RequestingSink>(alive); });
    AudioPlayerService &p = *h.player;
    // The song starts on the other road and moves: both roads have an output from then on.
    h.equalizer.setIsEnabled(!equalizerOn);
    p.playSong(localSong("a", m_long), {localSong("a", m_long)});
    QTRY_VERIFY_WITH_TIMEOUT(p.currentTime() > 0.5, 5000);
    h.equalizer.setIsEnabled(equalizerOn);
    QTRY_VERIFY_WITH_TIMEOUT(h.equalizer.isPlaying() == equalizerOn && p.isPlaying(), 5000);
    QCOMPARE(alive->size(), 2);
    const auto roadOutputPaused = [&] {
        return std::all_of(alive->cbegin(), alive->cend(), [](const RequestingSink *sink) { return sink->isPaused(); });
    };

    RequestingSink::askAll(*alive, ServerRequest::Pause);
    QTRY_VERIFY_WITH_TIMEOUT(!p.isPlaying(), 5000);
    QVERIFY(roadOutputPaused());
    QCOMPARE(p.nowPlayingCenter().nowPlayingInfo()->playbackRate, 0.0);
    const double stoodAt = p.currentTime();

    RequestingSink::askAll(*alive, ServerRequest::Resume);
    QTRY_VERIFY_WITH_TIMEOUT(p.currentTime() > stoodAt + 0.5, 5000);
    QVERIFY(p.isPlaying());
    QCOMPARE(h.equalizer.isPlaying(), equalizerOn);
}

QTEST_GUILESS_MAIN(TestPlayerEqualizerRoad)
#include "tst_playerequalizerroad.moc"
