#include "support/AudioFixtures.h"
#include "support/EventBarrier.h"
#include "support/TestHome.h"
#include "support/TestHttpServer.h"

#include "models/MediaItemArtwork.h"
#include "platform/AnimationClock.h"
#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "platform/audio/NullSink.h"
#include "platform/audio/OutputDevices.h"
#include "support/StreamByteBuffer.h"
#include "services/player/AudioPlayerService.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace {

// A player of its own: a fresh home and settings, the null sink at ten times real time, a clock
// and a random source the test controls.
struct Harness
{
    explicit Harness(TestHome &home, ImportedSongLookup lookup = {},
                     const std::function<void(AudioPlayerService::Dependencies &)> &adjust = {})
        : defaults(home.openDefaults())
    {
        AudioPlayerService::Dependencies dependencies;
        dependencies.defaults = defaults.get();
        dependencies.network = &network;
        dependencies.importedSongs = std::move(lookup);
        dependencies.sinkFactory = [] { return std::make_unique<NullSink>(PacingClock(10.0)); };
        dependencies.artworkCacheDirectory = home.filePath(QStringLiteral("covers"));
        dependencies.clock = [this] { return now; };
        dependencies.randomIndex = [this](int) { return randomPick; };
        dependencies.timeObserverInterval = std::chrono::milliseconds(25);
        dependencies.animationClock = &animationClock;
        if (adjust)
            adjust(dependencies);
        player = std::make_unique<AudioPlayerService>(dependencies);
    }

    std::unique_ptr<DefaultsStore> defaults;
    AnimationClock animationClock{std::chrono::milliseconds(10)};
    QNetworkAccessManager network;
    QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);
    int randomPick = 0;
    std::unique_ptr<AudioPlayerService> player;
};

Song songAt(const QString &id, const QString &path, double duration = 0.0)
{
    return Song(Song::storedSource(id, QStringLiteral("album_") + id), id, QStringLiteral("歌曲 ") + id, QStringLiteral("歌手"), QStringLiteral("专辑"),
                QStringLiteral("album_") + id, duration, 0, QDateTime::currentDateTimeUtc(), std::nullopt,
                path.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl::fromLocalFile(path)));
}

// What a road's download code does: appends the bytes of a file in pieces, one per event-loop
// turn, then finishes the buffer (or fails it halfway).
class ChunkFeeder : public QObject
{
public:
    ChunkFeeder(std::shared_ptr<StreamByteBuffer> buffer, QByteArray bytes, bool failHalfway)
        : m_buffer(std::move(buffer))
        , m_bytes(std::move(bytes))
        , m_failAt(failHalfway ? m_bytes.size() / 2 : -1)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_failAt >= 0 && m_sent >= m_failAt) {
                m_timer.stop();
                m_buffer->fail();
                return;
            }
            const QByteArray piece = m_bytes.mid(m_sent, 16 * 1024);
            m_sent += piece.size();
            m_buffer->append(piece);
            if (m_sent >= m_bytes.size()) {
                m_timer.stop();
                m_buffer->finish();
            }
        });
        m_timer.start(1);
    }

private:
    std::shared_ptr<StreamByteBuffer> m_buffer;
    QByteArray m_bytes;
    qsizetype m_failAt;
    qsizetype m_sent = 0;
    QTimer m_timer;
};

QByteArray pngOf(QSize size, Qt::GlobalColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QBuffer png;
    image.save(&png, "PNG");
    return png.data();
}

// A song of the music folder or of a server: not imported, its cover found elsewhere.
Song notImported(const QString &id, const QString &path, std::optional<QUrl> cover)
{
    return Song(Song::Source::MusicFolder, id, QStringLiteral("远方 ") + id, QStringLiteral("歌手"), QStringLiteral("专辑"), QStringLiteral("4711"),
                6.0, 0, QDateTime::currentDateTimeUtc(), std::move(cover), QUrl::fromLocalFile(path));
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A byte stream of the file through the road entry; the feeder is watched through the pointer.
void playStreamOf(AudioPlayerService &player, const QByteArray &bytes, bool failHalfway, QPointer<QObject> *feeder)
{
    auto buffer = std::make_shared<StreamByteBuffer>();
    auto chunks = std::make_unique<ChunkFeeder>(buffer, bytes, failHalfway);
    *feeder = chunks.get();
    player.playByteStream({buffer, std::move(chunks), 0});
}

} // namespace

class AudioPlayerServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startsEmpty();
    void audioQualitySetting_data();
    void audioQualitySetting();
    void equalAssignmentsNotify();
    void playSongTakesTheQueue_data();
    void playSongTakesTheQueue();
    void playNextGoesRightAfterTheCurrentSong_data();
    void playNextGoesRightAfterTheCurrentSong();
    void songWithoutAddressPlaysNothing();
    void consoleLinesOfThePlayRoad();
    void trackEndFollowsThePlayMode_data();
    void trackEndFollowsThePlayMode();
    void navigationOverBothQueues_data();
    void navigationOverBothQueues();
    void previousRestartsAfterThreeSeconds();
    void failedItemsSetAChineseError_data();
    void failedItemsSetAChineseError();
    void damagedFilesEndAndPlaybackGoesOn_data();
    void damagedFilesEndAndPlaybackGoesOn();
    void byteStreamThroughTheRoadEntry_data();
    void byteStreamThroughTheRoadEntry();
    void replacedByteStreamStopsItsFeeder();
    void cachedFileThroughTheRoadEntry();
    void seekWhilePausedStaysPaused();
    void pauseDuringASeekStaysPaused();
    void seekPastTheEndEndsTheTrack_data();
    void seekPastTheEndEndsTheTrack();
    void pauseSavesAndANewStartResumes();
    void resumedSongGoesOnThroughTheQueue();
    void resumeWithoutTheSongInTheIndex();
    void resumedMusicFolderSongKeepsItsCover();
    void resumeIgnoresAMissingFileOrBadRecord_data();
    void resumeIgnoresAMissingFileOrBadRecord();
    void lostOutputDevicePauses();
    void interruptions_data();
    void interruptions();
    void levelBarsAnimateOnlyWhilePlaying();
    void levelBarsRestWhileOffScreen();
    void nowPlayingInformation();
    void coverThatCannotBeHadIsNotFetchedAgain();
    void coverFromTagsStaysWithItsSong();
    void coverDownload_data();
    void coverDownload();
    void lateCoverOfAnEarlierSongIsNotShown();
    void libraryCoverIsMadeOffTheMainThreadOnce();
    void libraryCoverFallsBackToTheAlbumArtwork();

private:
    AudioFixtures m_fixtures;
    QString m_short;  // 0.5 s
    QString m_medium; // 1.5 s
    QString m_long;   // 6 s
    QString m_minute; // 60 s
};

void AudioPlayerServiceTest::initTestCase()
{
    m_short = m_fixtures.tone(QStringLiteral("short.flac"), 440, 0.5);
    m_medium = m_fixtures.tone(QStringLiteral("medium.flac"), 660, 1.5);
    m_long = m_fixtures.tone(QStringLiteral("long.flac"), 880, 6.0);
    m_minute = m_fixtures.tone(QStringLiteral("minute.flac"), 500, 60.0);
    QVERIFY(!m_short.isEmpty() && !m_medium.isEmpty() && !m_long.isEmpty() && !m_minute.isEmpty());
}

void AudioPlayerServiceTest::init()
{
    // The players print the console lines of the system; tests that care check them one by one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject|QThread|QTimer")));
}

void AudioPlayerServiceTest::startsEmpty()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    QVERIFY(!p.currentSong() && !p.currentOnlineSong());
    QVERIFY(p.queue().isEmpty() && p.onlineQueue().isEmpty());
    QCOMPARE(p.currentIndex(), 0);
    QCOMPARE(p.currentTime(), 0.0);
    QCOMPARE(p.duration(), 0.0);
    QCOMPARE(p.playMode(), PlayMode::Sequential);
    QCOMPARE(p.volume(), 1.0f);
    QVERIFY(!p.isPlaying() && !p.isLoading() && !p.playError());
    QCOMPARE(p.audioLevels(), QList<double>(7, 0.3));
    QVERIFY(!p.nowPlayingCenter().nowPlayingInfo());
}

void AudioPlayerServiceTest::audioQualitySetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("quality");
    QTest::addRow("absent") << QVariant() << "320k";
    QTest::addRow("flac") << QVariant(QStringLiteral("flac")) << "flac";
    QTest::addRow("empty text") << QVariant(QStringLiteral("")) << "";
    QTest::addRow("not a text") << QVariant(128) << "320k";
}

void AudioPlayerServiceTest::audioQualitySetting()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, quality);
    TestHome home;
    Harness h(home);
    h.defaults->setValue(QStringLiteral("audioQuality"), stored);
    QCOMPARE(h.player->audioQuality(), quality);
}

void AudioPlayerServiceTest::equalAssignmentsNotify()
{
    TestHome home;
    Harness h(home);
    QSignalSpy playing(h.player.get(), &AudioPlayerService::isPlayingChanged);
    QSignalSpy mode(h.player.get(), &AudioPlayerService::playModeChanged);
    h.player->setIsPlaying(false);
    h.player->setPlayMode(PlayMode::Sequential);
    QCOMPARE(playing.count(), 1);
    QCOMPARE(mode.count(), 1);
}

void AudioPlayerServiceTest::playSongTakesTheQueue_data()
{
    QTest::addColumn<QStringList>("queueIds");
    QTest::addColumn<QStringList>("expectedQueue");
    QTest::addColumn<int>("expectedIndex");
    // The player starts with the queue a, b, c at index 2.
    QTest::addRow("empty list keeps queue and index") << QStringList{} << QStringList{"a", "b", "c"} << 2;
    QTest::addRow("list without the song") << QStringList{"x", "y"} << QStringList{"x", "y"} << 0;
    QTest::addRow("song twice in the list") << QStringList{"x", "s", "y", "s"} << QStringList{"x", "s", "y", "s"} << 1;
}

void AudioPlayerServiceTest::playSongTakesTheQueue()
{
    QFETCH(QStringList, queueIds);
    QFETCH(QStringList, expectedQueue);
    QFETCH(int, expectedIndex);
    TestHome home;
    Harness h(home);
    const QList<Song> first{songAt("a", m_long), songAt("b", m_long), songAt("c", m_long)};
    h.player->playSong(first[2], first);
    QList<Song> given;
    for (const QString &id : queueIds)
        given << songAt(id, m_long);
    h.player->playSong(songAt("s", m_long), given);
    QStringList ids;
    for (const Song &song : h.player->queue())
        ids << song.id();
    QCOMPARE(ids, expectedQueue);
    QCOMPARE(h.player->currentIndex(), expectedIndex);
    QCOMPARE(h.player->currentSong()->id(), QStringLiteral("s"));
    QVERIFY(h.player->isPlaying());
}

void AudioPlayerServiceTest::playNextGoesRightAfterTheCurrentSong_data()
{
    QTest::addColumn<QString>("songId");
    QTest::addColumn<QStringList>("expectedQueue");
    QTest::addColumn<int>("expectedIndex");
    // The player plays b of the queue a, b, c, d.
    QTest::addRow("new song") << "x" << QStringList{"a", "b", "x", "c", "d"} << 1;
    QTest::addRow("later song moves up") << "d" << QStringList{"a", "b", "d", "c"} << 1;
    QTest::addRow("earlier song moves down") << "a" << QStringList{"b", "a", "c", "d"} << 0;
    QTest::addRow("the current song stays") << "b" << QStringList{"a", "b", "c", "d"} << 1;
}

void AudioPlayerServiceTest::playNextGoesRightAfterTheCurrentSong()
{
    QFETCH(QString, songId);
    QFETCH(QStringList, expectedQueue);
    QFETCH(int, expectedIndex);
    TestHome home;
    Harness h(home);
    const QList<Song> queue{songAt("a", m_long), songAt("b", m_long), songAt("c", m_long), songAt("d", m_long)};
    h.player->playSong(queue[1], queue);
    h.player->playNext(songAt(songId, m_long));
    QStringList ids;
    for (const Song &song : h.player->queue())
        ids << song.id();
    QCOMPARE(ids, expectedQueue);
    QCOMPARE(h.player->currentIndex(), expectedIndex);
    QCOMPARE(h.player->currentSong()->id(), QStringLiteral("b"));
    h.player->next();
    QCOMPARE(h.player->currentSong()->id(), expectedQueue.at(expectedIndex + 1));
}

void AudioPlayerServiceTest::songWithoutAddressPlaysNothing()
{
    TestHome home;
    Harness h(home);
    h.player->playSong(songAt("a", m_long));
    QTRY_VERIFY(h.player->currentTime() > 0.2);
    QTest::ignoreMessage(QtInfoMsg, "No asset URL for song");
    h.player->playSong(songAt("b", QString()), {songAt("b", QString())});
    QCOMPARE(h.player->currentSong()->id(), QStringLiteral("b"));
    QCOMPARE(h.player->queue().size(), 1);
    // What played before plays on.
    QVERIFY(h.player->isPlaying());
    QVERIFY(!h.player->playError());
}

void AudioPlayerServiceTest::consoleLinesOfThePlayRoad()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    QTest::ignoreMessage(QtInfoMsg, "⚠️ Seek failed: player is nil");
    p.seek(3.0);

    QTest::ignoreMessage(QtInfoMsg, "🔍 播放检查: isFileURL=true, EQ启用=false, URL=file");
    QTest::ignoreMessage(QtInfoMsg, "▶️ 播放: long.flac");
    QTest::ignoreMessage(QtInfoMsg, "✅ PlayerItem 状态: readyToPlay");
    QTest::ignoreMessage(QtInfoMsg, "📏 Loaded duration: 6s");
    p.playSong(songAt("a", m_long));
    QTRY_COMPARE(p.duration(), 6.0);

    QTest::ignoreMessage(QtInfoMsg, "📊 Seekable range: 0s - 6s (duration: 6s)");
    QTest::ignoreMessage(QtInfoMsg, "🎯 Seek requested to: 2.5s, duration: 6s");
    QTest::ignoreMessage(QtInfoMsg, "🎯 Target CMTime: 2.5s, timescale: 44100");
    QTest::ignoreMessage(QtInfoMsg, "✅ Seek finished: true, actual position: 2.5s");
    p.seek(2.5);
    QTRY_VERIFY(p.currentTime() > 2.6);

    const QString bad = m_fixtures.file(QStringLiteral("empty.ogg"), QByteArray());
    QTest::ignoreMessage(QtInfoMsg, "🔍 播放检查: isFileURL=true, EQ启用=false, URL=file");
    QTest::ignoreMessage(QtInfoMsg, "▶️ 播放: empty.ogg");
    QTest::ignoreMessage(QtInfoMsg, "❌ PlayerItem 状态: failed - 无法识别的音频格式");
    QTest::ignoreMessage(QtInfoMsg, "Failed to load duration: 无法识别的音频格式");
    p.playSong(songAt("bad", bad));
    QTRY_VERIFY(p.playError().has_value());
}

void AudioPlayerServiceTest::trackEndFollowsThePlayMode_data()
{
    QTest::addColumn<PlayMode>("mode");
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("randomPick");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<bool>("playsOn");

    QTest::addRow("sequential, middle: the next song") << PlayMode::Sequential << 0 << 0 << 1 << true;
    QTest::addRow("sequential, last: stops there") << PlayMode::Sequential << 2 << 0 << 2 << false;
    QTest::addRow("repeatAll, last: the first song") << PlayMode::RepeatAll << 2 << 0 << 0 << true;
    QTest::addRow("shuffle: the drawn song") << PlayMode::Shuffle << 2 << 1 << 1 << true;
    QTest::addRow("repeatOne: the same song again") << PlayMode::RepeatOne << 2 << 0 << 2 << true;
}

void AudioPlayerServiceTest::trackEndFollowsThePlayMode()
{
    QFETCH(PlayMode, mode);
    QFETCH(int, startIndex);
    QFETCH(int, randomPick);
    QFETCH(int, expectedIndex);
    QFETCH(bool, playsOn);
    TestHome home;
    Harness h(home);
    h.randomPick = randomPick;
    AudioPlayerService &p = *h.player;
    const QList<Song> queue{songAt("a", m_long), songAt("b", m_long), songAt("c", m_short)};
    p.setPlayMode(mode);
    QList<Song> started = {queue[startIndex]};
    connect(&p, &AudioPlayerService::currentSongChanged, &p, [&] { started << *p.currentSong(); });
    p.playSong(queue[startIndex], queue);
    started.clear();

    // The half-second song ends on its own; the others get ended on request.
    if (startIndex != 2) {
        QTRY_VERIFY(p.duration() > 0);
        p.endCurrentTrack();
    }
    QSignalSpy finished(&p, &AudioPlayerService::durationChanged);
    QTRY_VERIFY_WITH_TIMEOUT(mode == PlayMode::RepeatOne ? p.currentTime() > 0.1 && finished.count() >= 2
                             : playsOn                    ? started.size() == 1 && p.currentTime() > 0.1
                                                          : !p.isPlaying(),
                             3000);
    QCOMPARE(p.currentIndex(), expectedIndex);
    QCOMPARE(p.currentSong()->id(), queue[expectedIndex].id());
    QCOMPARE(p.isPlaying(), playsOn);
    if (!playsOn) {
        QCOMPARE(p.currentTime(), 0.0);
        QCOMPARE(p.duration(), 0.0);
        QCOMPARE(p.audioLevels(), QList<double>(7, 0.1));
    }
    if (mode == PlayMode::RepeatOne) {
        // The replay shows its length again and ends again, so the song keeps repeating.
        QVERIFY(p.duration() > 0.4);
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 4, 3000);
        QVERIFY(started.isEmpty());
    }
}

void AudioPlayerServiceTest::navigationOverBothQueues_data()
{
    QTest::addColumn<bool>("hasLibraryQueue");
    QTest::addColumn<int>("onlineRequests");
    QTest::addRow("library queue wins over the online queue") << true << 0;
    QTest::addRow("online queue when the library queue is empty") << false << 1;
}

void AudioPlayerServiceTest::navigationOverBothQueues()
{
    QFETCH(bool, hasLibraryQueue);
    QFETCH(int, onlineRequests);
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    QList<OnlineSong> requested;
    p.setRoads({{}, [&requested](const OnlineSong &song, const QList<OnlineSong> &) { requested << song; }});
    p.setOnlineQueue({OnlineSong(QStringLiteral("1"), QStringLiteral("在线"), QStringLiteral("歌手"), QStringLiteral("专辑"),
                                 MusicPlatform()),
                      OnlineSong(QStringLiteral("2"), QStringLiteral("在线二"), QStringLiteral("歌手"),
                                 QStringLiteral("专辑"), MusicPlatform())});
    if (hasLibraryQueue)
        p.setQueue({songAt("a", m_long), songAt("b", m_long)});
    p.next();
    QCOMPARE(requested.size(), onlineRequests);
    QCOMPARE(p.currentIndex(), 1);
    QCOMPARE(p.currentSong().has_value(), hasLibraryQueue);
}

void AudioPlayerServiceTest::previousRestartsAfterThreeSeconds()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    const QList<Song> queue{songAt("a", m_long), songAt("b", m_long)};
    p.playSong(queue[1], queue);
    QTRY_VERIFY(p.duration() > 0);
    p.setCurrentTime(3.5);
    p.previous();
    QCOMPARE(p.currentIndex(), 1);
    QTRY_VERIFY(p.currentTime() < 1.0);
    p.setCurrentTime(3.0);
    p.previous();
    QCOMPARE(p.currentIndex(), 0);
    QCOMPARE(p.currentSong()->id(), QStringLiteral("a"));
}

void AudioPlayerServiceTest::failedItemsSetAChineseError_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("error");
    QTest::addRow("zero-length file") << QByteArray() << false << "无法识别的音频格式";
    QTest::addRow("not audio") << QByteArray("PK\x03\x04 zip archive, not music").repeated(30) << false
                               << "无法识别的音频格式";
    QTest::addRow("file gone") << QByteArray() << true << "无法打开音频文件：文件不存在";
}

void AudioPlayerServiceTest::failedItemsSetAChineseError()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, missing);
    QFETCH(QString, error);
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    const QString bad = m_fixtures.file(QStringLiteral("bad.m4a"), bytes);
    if (missing)
        QVERIFY(QFile::remove(bad));
    p.playSong(songAt("bad", bad), {songAt("bad", bad), songAt("good", m_long)});
    QTRY_VERIFY(p.playError().has_value());
    QCOMPARE(*p.playError(), error);
    // Nothing of the system's English messages inside the Chinese text.
    QVERIFY(!p.playError()->contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
    QVERIFY(!p.isPlaying());
    QCOMPARE(p.currentSong()->id(), QStringLiteral("bad"));
    // The player stays usable.
    p.next();
    QTRY_VERIFY(p.currentTime() > 0.1);
    QVERIFY(p.isPlaying());
}

void AudioPlayerServiceTest::damagedFilesEndAndPlaybackGoesOn_data()
{
    QTest::addColumn<bool>("cutWhilePlaying");
    QTest::addRow("file cut short while playing") << true;
    QTest::addRow("file cut off in the middle") << false;
}

void AudioPlayerServiceTest::damagedFilesEndAndPlaybackGoesOn()
{
    QFETCH(bool, cutWhilePlaying);
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    const QByteArray bytes = contentsOf(m_minute);
    const QString damaged =
        m_fixtures.file(QStringLiteral("damaged.flac"), cutWhilePlaying ? bytes : bytes.left(bytes.size() / 4));
    const QList<Song> queue{songAt("damaged", damaged), songAt("next", m_medium)};
    double reached = 0;
    connect(&p, &AudioPlayerService::currentTimeChanged, &p, [&] {
        if (p.currentSong()->id() == QStringLiteral("damaged"))
            reached = std::max(reached, p.currentTime());
    });
    p.playSong(queue[0], queue);
    QTRY_VERIFY(p.currentTime() > 0.1);
    // The decoder has read only the start of the minute; the rest is gone before it gets there.
    if (cutWhilePlaying)
        QVERIFY(QFile::resize(damaged, bytes.size() / 4));
    QTRY_COMPARE_WITH_TIMEOUT(p.currentSong()->id(), QStringLiteral("next"), 5000);
    QTRY_VERIFY(p.currentTime() > 0.1);
    QVERIFY(p.isPlaying());
    // It ended where the bytes ended, not at the length its header announced.
    QVERIFY2(reached < 30.0, qPrintable(QString::number(reached)));
}

void AudioPlayerServiceTest::byteStreamThroughTheRoadEntry_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("nextSong");
    QTest::addColumn<QString>("error");
    // A stream that plays to its end goes on with the next song of the queue; one whose download
    // fails or that is not audio shows the reason and stops there, as a failed local item does.
    QTest::addRow("whole stream, queue goes on") << "whole" << "next" << "";
    QTest::addRow("download fails halfway") << "half" << "stream" << "读取音频数据失败";
    QTest::addRow("not audio") << "garbage" << "stream" << "无法识别的音频格式";
}

void AudioPlayerServiceTest::byteStreamThroughTheRoadEntry()
{
    QFETCH(QString, kind);
    QFETCH(QString, nextSong);
    QFETCH(QString, error);
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    const QList<Song> queue{songAt("stream", QString(), 1.5), songAt("next", m_long)};
    // The road makes its song current, then hands over the bytes.
    p.setCurrentSong(queue[0]);
    p.setQueue(queue);
    p.setCurrentIndex(0);
    const QByteArray bytes = kind == "garbage" ? QByteArray("<html>502</html>").repeated(400) : contentsOf(m_medium);
    QPointer<QObject> feeder;
    playStreamOf(p, bytes, kind == "half", &feeder);
    QVERIFY(p.isPlaying());
    QCOMPARE(p.currentTime(), 0.0);
    if (kind == "whole") {
        QTRY_COMPARE(p.duration(), 1.5);
        QTRY_VERIFY(p.currentTime() > 0.3);
        QCOMPARE(p.nowPlayingCenter().nowPlayingInfo()->title, std::optional<QString>(QStringLiteral("歌曲 stream")));
    }
    if (!error.isEmpty()) {
        QTRY_COMPARE(p.playError(), std::optional<QString>(error));
        QVERIFY(!p.isPlaying());
    }
    QTRY_COMPARE_WITH_TIMEOUT(p.currentSong()->id(), nextSong, 3000);
    if (nextSong == "next") {
        QTRY_VERIFY(p.currentTime() > 0.1);
        QVERIFY(p.isPlaying());
        // The finished item's feeder went with it.
        QVERIFY(feeder.isNull());
    }
}

void AudioPlayerServiceTest::replacedByteStreamStopsItsFeeder()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    p.setCurrentSong(songAt("stream", QString()));
    QPointer<QObject> feeder;
    playStreamOf(p, contentsOf(m_long), false, &feeder);
    QTRY_VERIFY(p.currentTime() > 0.2);
    p.seek(3.0);
    p.pause();
    QVERIFY(!feeder.isNull());
    // A local song replaces the stream: its download stops and nothing of it plays any more.
    p.playSong(songAt("local", m_medium));
    QVERIFY(feeder.isNull());
    QTRY_COMPARE(p.duration(), 1.5);
    QTRY_VERIFY(p.currentTime() > 0.2);
    QVERIFY(p.currentTime() < 1.5);
}

void AudioPlayerServiceTest::cachedFileThroughTheRoadEntry()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    // A WebDAV song keeps its server address; the bytes come from its cached copy.
    Song remote = songAt("webdav_1", QString());
    remote.setAssetURL(QUrl(QStringLiteral("https://user:secret@dav.example/music/a.flac")));
    p.setCurrentSong(remote);
    QTest::ignoreMessage(QtInfoMsg, "🔍 播放检查: isFileURL=true, EQ启用=false, URL=file");
    QTest::ignoreMessage(QtInfoMsg, "▶️ 播放: medium.flac");
    p.playLocalFile(m_medium);
    QTRY_COMPARE(p.duration(), 1.5);
    QTRY_VERIFY(p.currentTime() > 0.2);
    QVERIFY(p.isPlaying());
    QCOMPARE(p.currentSong()->assetURL(), remote.assetURL());
}

void AudioPlayerServiceTest::seekWhilePausedStaysPaused()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    p.playSong(songAt("a", m_long));
    QTRY_VERIFY(p.duration() > 0);
    p.pause();
    QSignalSpy landed(&p.nowPlayingCenter(), &NowPlayingCenter::seeked);
    p.seek(4.0);
    QCOMPARE(p.currentTime(), 4.0);
    QVERIFY(landed.wait());
    QCOMPARE(p.currentTime(), 4.0);
    QVERIFY(!p.isPlaying());
    p.play();
    QTRY_VERIFY(p.currentTime() > 4.2);
    QVERIFY(p.isPlaying());
}

void AudioPlayerServiceTest::pauseDuringASeekStaysPaused()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    p.setCurrentSong(songAt("stream", QString()));
    auto buffer = std::make_shared<StreamByteBuffer>();
    buffer->append(contentsOf(m_long));
    buffer->finish();
    p.playByteStream({buffer, nullptr, 0});
    QTRY_VERIFY(p.currentTime() > 0.3);
    // The user pauses before the seek lands; its landing must not start the sound again.
    QSignalSpy landed(&p.nowPlayingCenter(), &NowPlayingCenter::seeked);
    p.seek(3.0);
    p.pause();
    QVERIFY(landed.wait());
    QVERIFY(!p.isPlaying());
    QCOMPARE(p.currentTime(), 3.0);
    QCOMPARE(p.nowPlayingCenter().nowPlayingInfo()->playbackRate, 0.0);
    p.play();
    QTRY_VERIFY(p.currentTime() > 3.2);
}

void AudioPlayerServiceTest::seekPastTheEndEndsTheTrack_data()
{
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<double>("target");
    QTest::addColumn<QString>("expectedSong");
    QTest::addColumn<bool>("playing");
    QTest::addRow("past the end, middle of the queue") << 0 << 99.0 << "b" << true;
    QTest::addRow("within a quarter second of the end, last song") << 1 << 5.8 << "b" << false;
    QTest::addRow("negative target restarts the song") << 1 << -5.0 << "b" << true;
}

void AudioPlayerServiceTest::seekPastTheEndEndsTheTrack()
{
    QFETCH(int, startIndex);
    QFETCH(double, target);
    QFETCH(QString, expectedSong);
    QFETCH(bool, playing);
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    const QList<Song> queue{songAt("a", m_long), songAt("b", m_long)};
    p.playSong(queue[startIndex], queue);
    QTRY_VERIFY(p.duration() > 0);
    p.seek(target);
    QTRY_COMPARE(p.currentSong()->id(), expectedSong);
    if (playing) {
        QTRY_VERIFY(p.isPlaying() && p.currentTime() > 0.1 && p.currentTime() < 1.5);
    } else {
        QTRY_COMPARE(p.duration(), 0.0);
        QVERIFY(!p.isPlaying());
        QCOMPARE(p.currentTime(), 0.0);
    }
}

void AudioPlayerServiceTest::pauseSavesAndANewStartResumes()
{
    TestHome home;
    const QList<Song> library{songAt("a", m_short), songAt("b", m_long), songAt("c", m_medium)};
    const ImportedSongLookup lookup{
        [&library] { return library; },
        [&library](const QUrl &url, const QString &id) -> std::optional<Song> {
            for (const Song &song : library) {
                if (song.assetURL()->toLocalFile() == url.toLocalFile() || song.id() == id)
                    return song;
            }
            return std::nullopt;
        },
        {}};
    {
        Harness h(home, lookup);
        h.player->playSong(library[1], library);
        QTRY_VERIFY(h.player->currentTime() > 1.0);
        h.player->pause();
    }
    Harness again(home, lookup);
    AudioPlayerService &p = *again.player;
    QCOMPARE(p.currentSong()->id(), QStringLiteral("b"));
    QCOMPARE(p.queue().size(), 3);
    QCOMPARE(p.currentIndex(), 1);
    QVERIFY(!p.isPlaying());
    const double saved = p.currentTime();
    QVERIFY(saved > 1.0);
    QTRY_COMPARE(p.duration(), 6.0);
    QCOMPARE(p.nowPlayingCenter().nowPlayingInfo()->elapsedPlaybackTime, saved);
    p.play();
    QTRY_VERIFY(p.currentTime() > saved + 0.2);
}

void AudioPlayerServiceTest::resumedSongGoesOnThroughTheQueue()
{
    TestHome home;
    const QList<Song> library{songAt("a", m_medium), songAt("b", m_long)};
    const ImportedSongLookup lookup{[&library] { return library; },
                                    [&library](const QUrl &, const QString &id) -> std::optional<Song> {
                                        return id == "a" ? std::optional<Song>(library[0]) : std::nullopt;
                                    },
                                    {}};
    {
        Harness h(home, lookup);
        h.player->playSong(library[0], library);
        QTRY_VERIFY(h.player->currentTime() > 0.5);
        h.player->persistPlaybackSnapshot();
    }
    Harness again(home, lookup);
    again.player->play();
    QTRY_COMPARE_WITH_TIMEOUT(again.player->currentSong()->id(), QStringLiteral("b"), 3000);
    QCOMPARE(again.player->currentIndex(), 1);
}

void AudioPlayerServiceTest::resumeWithoutTheSongInTheIndex()
{
    TestHome home;
    const QString cover = home.filePath(QStringLiteral("s1_artwork.jpg"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(cover, "JPG"));
    const ImportedSongLookup lookup{[] { return QList<Song>(); },
                                    [](const QUrl &, const QString &) { return std::optional<Song>(); },
                                    [cover](const QString &) { return std::optional<QUrl>(QUrl::fromLocalFile(cover)); }};
    {
        Harness h(home, lookup);
        h.player->playSong(Song(Song::Source::Imported, QStringLiteral("s1"), QStringLiteral("晴天"), QStringLiteral("周杰伦"), QStringLiteral("叶惠美"),
                                QStringLiteral("album_1"), 0, 0, QDateTime::currentDateTimeUtc(), std::nullopt,
                                QUrl::fromLocalFile(m_long)));
        QTRY_VERIFY(h.player->currentTime() > 0.5);
        h.player->pause();
    }
    Harness again(home, lookup);
    const Song &song = *again.player->currentSong();
    QCOMPARE(song.title(), QStringLiteral("晴天"));
    QCOMPARE(song.duration(), 6.0);
    QVERIFY(song.albumId().startsWith(QStringLiteral("album_")));
    QVERIFY(song.albumId() != QStringLiteral("album_1"));
    QCOMPARE(song.artworkURL(), std::optional<QUrl>(QUrl::fromLocalFile(cover)));
    QVERIFY(song.artworkData() && !song.artworkData()->isEmpty());
    QCOMPARE(again.player->queue().size(), 1);
    QCOMPARE(again.player->currentIndex(), 0);
}

// A music-folder song showed the cover of its file while it played; after a restart the resumed
// song shows it again (the import store knows nothing of it).
void AudioPlayerServiceTest::resumedMusicFolderSongKeepsItsCover()
{
    TestHome home;
    const QString file = m_long;
    const auto adjust = [file](AudioPlayerService::Dependencies &dependencies) {
        dependencies.libraryArtwork = [file](const Song &song) -> std::optional<QImage> {
            if (!song.assetURL() || song.assetURL()->toLocalFile() != file)
                return std::nullopt;
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            return image;
        };
    };
    const ImportedSongLookup lookup{[] { return QList<Song>(); },
                                    [](const QUrl &, const QString &) { return std::optional<Song>(); },
                                    [](const QString &) { return std::optional<QUrl>(); }};
    const Song song(Song::Source::MusicFolder, QStringLiteral("7301"), QStringLiteral("晴天"), QStringLiteral("周杰伦"),
                    QStringLiteral("叶惠美"), QStringLiteral("5102"), 0, 0, QDateTime::currentDateTimeUtc(), std::nullopt,
                    QUrl::fromLocalFile(file));
    const auto artworkFile = [](AudioPlayerService &player) {
        const std::optional<NowPlayingInfo> &info = player.nowPlayingCenter().nowPlayingInfo();
        return info && info->artworkFile ? *info->artworkFile : QUrl();
    };
    {
        Harness h(home, lookup, adjust);
        h.player->playSong(song);
        QTRY_VERIFY(h.player->currentTime() > 0.5);
        QTRY_VERIFY(artworkFile(*h.player).isLocalFile());
        h.player->pause();
    }
    Harness again(home, lookup, adjust);
    QCOMPARE(again.player->currentSong()->id(), song.id());
    QTRY_VERIFY(artworkFile(*again.player).isLocalFile());
    QVERIFY(!QImage(artworkFile(*again.player).toLocalFile()).isNull());
}

void AudioPlayerServiceTest::resumeIgnoresAMissingFileOrBadRecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addRow("file gone") << QByteArray(
        R"({"songId":"s","title":"t","artist":"a","album":"b","filePath":"/nowhere/gone.flac","position":1,"duration":2,"date":3})");
    QTest::addRow("broken record") << QByteArray("{\"songId\":\"s\"");
}

void AudioPlayerServiceTest::resumeIgnoresAMissingFileOrBadRecord()
{
    QFETCH(QByteArray, record);
    TestHome home;
    home.openDefaults()->setValue(QStringLiteral("lastPlaybackState"), record);
    Harness h(home);
    QVERIFY(!h.player->currentSong());
    QVERIFY(h.player->queue().isEmpty());
    // The record stays until a save replaces it.
    QCOMPARE(h.defaults->dataValue(QStringLiteral("lastPlaybackState")), std::optional<QByteArray>(record));
}

void AudioPlayerServiceTest::lostOutputDevicePauses()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    // The sound server's own list comes in after the session is made: once it is there, whatever
    // this machine has, the headphones are the device in use from here on.
    QTRY_VERIFY(!p.audioSession().devices().outputs().isEmpty());
    p.audioSession().updateOutputs({"headphones"}, "headphones");
    p.playSong(songAt("a", m_long));
    QTRY_VERIFY(p.currentTime() > 0.3);
    p.audioSession().updateOutputs({"headphones", "hdmi"}, "headphones");
    QVERIFY(p.isPlaying());
    p.audioSession().updateOutputs({"speakers"}, "speakers");
    QVERIFY(!p.isPlaying());
    const double stopped = p.currentTime();
    // The time observer's next reports (25 ms apart) would have carried on a running output.
    QVERIFY(EventBarrier::timersDueWithinFired(std::chrono::milliseconds(50)));
    QVERIFY(p.currentTime() - stopped < 0.05);
    QVERIFY(h.defaults->dataValue(QStringLiteral("lastPlaybackState")).has_value());
}

void AudioPlayerServiceTest::interruptions_data()
{
    QTest::addColumn<bool>("playingBefore");
    // What the sound server asks, in order.
    QTest::addColumn<QList<ServerRequest>>("requests");
    QTest::addColumn<bool>("playingAfter");
    QTest::addRow("playing, the call ends") << true << QList{ServerRequest::Pause, ServerRequest::Resume} << true;
    QTest::addRow("paused by the user, the call ends")
        << false << QList{ServerRequest::Pause, ServerRequest::Resume} << false;
    // The second beginning finds the player paused by the first.
    QTest::addRow("two beginnings in a row")
        << true << QList{ServerRequest::Pause, ServerRequest::Pause, ServerRequest::Resume} << false;
    QTest::addRow("an end without a beginning") << false << QList{ServerRequest::Resume} << false;
}

// A call takes the sound: the player pauses (the road itself, so nothing more is heard), shows it
// and keeps its place; when the call ends it plays again only if it was playing when it began.
void AudioPlayerServiceTest::interruptions()
{
    QFETCH(bool, playingBefore);
    QFETCH(QList<ServerRequest>, requests);
    QFETCH(bool, playingAfter);
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    p.playSong(songAt("a", m_long));
    QTRY_VERIFY(p.currentTime() > 0.3);
    if (!playingBefore)
        p.pause();
    for (ServerRequest request : requests) {
        p.audioSession().takeServerRequest(request);
        if (request != ServerRequest::Pause)
            continue;
        QVERIFY(!p.isPlaying());
        QCOMPARE(p.nowPlayingCenter().nowPlayingInfo()->playbackRate, 0.0);
        QVERIFY(h.defaults->dataValue(QStringLiteral("lastPlaybackState")).has_value());
        const double stopped = p.currentTime();
        // The time observer's next reports (25 ms apart) would have carried on a running road.
        QVERIFY(EventBarrier::timersDueWithinFired(std::chrono::milliseconds(50)));
        QVERIFY2(p.currentTime() - stopped < 0.05, qPrintable(QStringLiteral("%1 → %2").arg(stopped).arg(p.currentTime())));
    }
    QCOMPARE(p.isPlaying(), playingAfter);
    const double after = p.currentTime();
    if (playingAfter) {
        QTRY_VERIFY(p.currentTime() > after + 0.2);
    } else {
        QVERIFY(EventBarrier::timersDueWithinFired(std::chrono::milliseconds(50)));
        QCOMPARE(p.currentTime(), after);
    }
}

void AudioPlayerServiceTest::levelBarsAnimateOnlyWhilePlaying()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    p.startAudioLevelSimulation();
    QCOMPARE(p.audioLevels(), QList<double>(7, 0.1));
    // Several of the simulation's steps (10 ms apart) would have moved the bars by now.
    QVERIFY(EventBarrier::timersDueWithinFired(std::chrono::milliseconds(40)));
    QCOMPARE(p.audioLevels(), QList<double>(7, 0.1));

    p.playSong(songAt("a", m_long));
    QSignalSpy levels(&p, &AudioPlayerService::audioLevelsChanged);
    QVERIFY(levels.wait());
    QVERIFY(levels.wait());
    for (double level : p.audioLevels())
        QVERIFY(level >= 0.15 && level <= 1.0);
    p.pause();
    QCOMPARE(p.audioLevels(), QList<double>(7, 0.1));
    levels.clear();
    QVERIFY(EventBarrier::timersDueWithinFired(std::chrono::milliseconds(40)));
    QCOMPARE(levels.count(), 0);
}

// A hidden window shows no bars: no tick runs until it is back, and playback itself goes on.
void AudioPlayerServiceTest::levelBarsRestWhileOffScreen()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    p.playSong(songAt("a", m_long));
    QSignalSpy levels(&p, &AudioPlayerService::audioLevelsChanged);
    QVERIFY(levels.wait());

    h.animationClock.setOnScreen(false);
    const QList<double> shown = p.audioLevels();
    levels.clear();
    // Playback goes on: three position reports, more than seven ticks' time, without a tick.
    QSignalSpy positions(&p, &AudioPlayerService::currentTimeChanged);
    for (int report = 0; report < 3; ++report)
        QVERIFY(positions.wait());
    QCOMPARE(levels.count(), 0);
    QCOMPARE(p.audioLevels(), shown);
    QVERIFY(p.isPlaying());

    h.animationClock.setOnScreen(true);
    QVERIFY(levels.wait());
    // Paused, the window's return starts no beat for the bars.
    p.pause();
    h.animationClock.setOnScreen(false);
    h.animationClock.setOnScreen(true);
    levels.clear();
    QVERIFY(!h.animationClock.isRunning());
    QTimer sameInterval;
    QSignalSpy expiries(&sameInterval, &QTimer::timeout);
    sameInterval.start(h.animationClock.intervalMs());
    QVERIFY(expiries.wait());
    QVERIFY(expiries.wait());
    QCOMPARE(levels.count(), 0);
}

void AudioPlayerServiceTest::nowPlayingInformation()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    NowPlayingCenter &center = p.nowPlayingCenter();
    p.play();
    QCOMPARE(center.nowPlayingInfo()->trackKey, QString());
    QVERIFY(!center.nowPlayingInfo()->title && !center.nowPlayingInfo()->playbackDuration);

    QBuffer png;
    QImage(8, 8, QImage::Format_RGB32).save(&png, "PNG");
    Song imported = songAt("imp", m_long, 6.0);
    imported.setArtworkData(png.data());
    p.playSong(imported);
    // Until the file's own length is known, the song's length is shown.
    QCOMPARE(center.nowPlayingInfo()->playbackDuration, std::optional<double>(6.0));
    QCOMPARE(center.nowPlayingInfo()->title, std::optional<QString>(QStringLiteral("歌曲 imp")));
    const std::optional<QUrl> cover = center.nowPlayingInfo()->artworkFile;
    QVERIFY(cover && cover->isLocalFile());
    QVERIFY(cover->toLocalFile().startsWith(home.filePath(QStringLiteral("covers"))));
    QVERIFY(QFile::exists(cover->toLocalFile()));
    QCOMPARE(center.nowPlayingInfo()->playbackRate, 1.0);
    p.pause();
    QCOMPARE(center.nowPlayingInfo()->playbackRate, 0.0);
    QCOMPARE(center.nowPlayingInfo()->artworkFile, cover);
}

void AudioPlayerServiceTest::coverThatCannotBeHadIsNotFetchedAgain()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    QSignalSpy requests(&h.network, &QNetworkAccessManager::finished);
    // A Navidrome song: not imported, its cover on the server.
    const Song remote(Song::Source::Navidrome, QStringLiteral("r"), QStringLiteral("远方"), QStringLiteral("歌手"), QStringLiteral("专辑"),
                      QStringLiteral("navidrome_album"), 6.0, 0, QDateTime::currentDateTimeUtc(),
                      QUrl(QStringLiteral("http://127.0.0.1:9/cover.jpg")), QUrl::fromLocalFile(m_long));
    p.playSong(remote);
    p.pause();
    p.play();
    QVERIFY(requests.wait());
    p.pause();
    p.play();
    QCOMPARE(EventBarrier::requestsInFlight(h.network), 0);
    QCOMPARE(requests.count(), 1);
    QVERIFY(!p.nowPlayingCenter().nowPlayingInfo()->artworkFile);
}

void AudioPlayerServiceTest::coverFromTagsStaysWithItsSong()
{
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    // A streamed song (not imported, no cover address) whose tags later bring a cover.
    Song streamed(Song::Source::WebDAV, QStringLiteral("webdav_1"), QStringLiteral("流"), QStringLiteral("歌手"), QStringLiteral("专辑"),
                  QStringLiteral("webdav_album"), 6.0, 0, QDateTime::currentDateTimeUtc(), std::nullopt,
                  QUrl::fromLocalFile(m_long));
    p.playSong(streamed);
    QVERIFY(!p.nowPlayingCenter().nowPlayingInfo()->artworkFile);
    QBuffer png;
    QImage(8, 8, QImage::Format_RGB32).save(&png, "PNG");
    streamed.setArtworkData(png.data());
    p.setCurrentSong(streamed);
    p.pause();
    const std::optional<QUrl> cover = p.nowPlayingCenter().nowPlayingInfo()->artworkFile;
    QVERIFY(cover && QFile::exists(cover->toLocalFile()));
    p.play();
    QCOMPARE(p.nowPlayingCenter().nowPlayingInfo()->artworkFile, cover);
}

void AudioPlayerServiceTest::coverDownload_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("shown");
    QTest::addRow("an image") << 200 << pngOf(QSize(8, 8), Qt::red) << true;
    QTest::addRow("error status with an image body") << 404 << pngOf(QSize(8, 8), Qt::red) << false;
    QTest::addRow("server error") << 500 << QByteArray("oops") << false;
    QTest::addRow("success that is no image") << 200 << QByteArray("<html>login</html>") << false;
}

void AudioPlayerServiceTest::coverDownload()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, shown);
    TestHttpServer server;
    QVERIFY(server.listen());
    server.route("GET", QStringLiteral("/cover.png"), [&](const TestHttpRequest &) {
        TestHttpResponse response = TestHttpResponse::text(status, body, "image/png");
        return response;
    });
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    QSignalSpy replies(&h.network, &QNetworkAccessManager::finished);
    p.playSong(notImported(QStringLiteral("n1"), m_long, server.url(QStringLiteral("/cover.png"))));
    QVERIFY(replies.wait());
    QCOMPARE(server.requests().size(), 1);
    if (shown) {
        QTRY_VERIFY(p.nowPlayingCenter().nowPlayingInfo()->artworkFile.has_value());
        const QUrl file = *p.nowPlayingCenter().nowPlayingInfo()->artworkFile;
        QVERIFY(file.isLocalFile());
        QVERIFY(file.toLocalFile().startsWith(home.filePath(QStringLiteral("covers"))));
        QCOMPARE(contentsOf(file.toLocalFile()), body);
    } else {
        QVERIFY(!p.nowPlayingCenter().nowPlayingInfo()->artworkFile);
        QVERIFY(!QDir(home.filePath(QStringLiteral("covers"))).exists()
                || QDir(home.filePath(QStringLiteral("covers"))).isEmpty());
    }
    // Later refreshes find it (or its failure) without asking the server again.
    p.pause();
    p.play();
    QCOMPARE(EventBarrier::requestsInFlight(h.network), 0);
    QCOMPARE(replies.count(), 1);
}

void AudioPlayerServiceTest::lateCoverOfAnEarlierSongIsNotShown()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    server.route("GET", QStringLiteral("/slow.png"), [](const TestHttpRequest &) {
        TestHttpResponse response = TestHttpResponse::text(200, pngOf(QSize(8, 8), Qt::red), "image/png");
        response.delay = std::chrono::milliseconds(300);
        return response;
    });
    server.route("GET", QStringLiteral("/fast.png"), [](const TestHttpRequest &) {
        return TestHttpResponse::text(200, pngOf(QSize(8, 8), Qt::green), "image/png");
    });
    TestHome home;
    Harness h(home);
    AudioPlayerService &p = *h.player;
    QSignalSpy replies(&h.network, &QNetworkAccessManager::finished);
    p.playSong(notImported(QStringLiteral("first"), m_long, server.url(QStringLiteral("/slow.png"))));
    QTRY_COMPARE(server.requests().size(), 1);
    p.playSong(notImported(QStringLiteral("second"), m_long, server.url(QStringLiteral("/fast.png"))));
    QTRY_VERIFY(p.nowPlayingCenter().nowPlayingInfo()->artworkFile.has_value());
    const QUrl second = *p.nowPlayingCenter().nowPlayingInfo()->artworkFile;
    // The first song's cover arrives after the second song started: it stays off the controls.
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, 10000);
    QCOMPARE(p.nowPlayingCenter().nowPlayingInfo()->artworkFile, std::optional<QUrl>(second));
    QCOMPARE(p.nowPlayingCenter().nowPlayingInfo()->title, std::optional<QString>(QStringLiteral("远方 second")));
}

void AudioPlayerServiceTest::libraryCoverIsMadeOffTheMainThreadOnce()
{
    TestHome home;
    std::atomic<int> calls{0};
    std::atomic<QThread *> thread{nullptr};
    const auto withCover = [&](AudioPlayerService::Dependencies &dependencies) {
        dependencies.libraryArtwork = [&](const Song &) -> std::optional<QImage> {
            ++calls;
            thread = QThread::currentThread();
            QImage image(2000, 1000, QImage::Format_RGB32);
            image.fill(Qt::blue);
            return image;
        };
    };
    const Song song = notImported(QStringLiteral("lib"), m_long, std::nullopt);
    std::optional<QUrl> cover;
    {
        Harness h(home, {}, withCover);
        AudioPlayerService &p = *h.player;
        p.playSong(song);
        QTRY_VERIFY(p.nowPlayingCenter().nowPlayingInfo()->artworkFile.has_value());
        cover = p.nowPlayingCenter().nowPlayingInfo()->artworkFile;
        QVERIFY(thread.load() && thread.load() != QThread::currentThread());
        // Scaled to what the media controls show.
        QCOMPARE(QImage(cover->toLocalFile()).size(), QSize(512, 256));
        p.playSong(notImported(QStringLiteral("other"), m_medium, std::nullopt));
        p.playSong(song);
        QCOMPARE(p.nowPlayingCenter().nowPlayingInfo()->artworkFile, cover);
    }
    // The next run finds the stored cover without reading the file again.
    Harness again(home, {}, withCover);
    again.player->playSong(song);
    QTRY_COMPARE(again.player->nowPlayingCenter().nowPlayingInfo()->artworkFile, cover);
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(calls.load(), 2); // "lib" once, "other" once
}

// A music-library song whose own file holds no picture shows its album's artwork (that of another
// track of the album); the album is looked up on the main thread, its picture drawn on the pool.
void AudioPlayerServiceTest::libraryCoverFallsBackToTheAlbumArtwork()
{
    struct PlainArtwork : MediaItemArtwork
    {
        std::optional<QImage> image(QSizeF) const override
        {
            QImage picture(40, 40, QImage::Format_RGB32);
            picture.fill(Qt::red);
            return picture;
        }
    };
    TestHome home;
    QList<QString> asked;
    std::atomic<QThread *> albumThread{nullptr};
    Harness h(home, {}, [&](AudioPlayerService::Dependencies &dependencies) {
        dependencies.libraryArtwork = [](const Song &) -> std::optional<QImage> { return std::nullopt; };
        dependencies.albumArtwork = [&](const Song &song) -> std::shared_ptr<const MediaItemArtwork> {
            asked << song.id();
            albumThread = QThread::currentThread();
            return song.id() == QStringLiteral("lib") ? std::make_shared<PlainArtwork>() : nullptr;
        };
    });
    AudioPlayerService &p = *h.player;
    p.playSong(notImported(QStringLiteral("lib"), m_long, std::nullopt));
    QTRY_VERIFY(p.nowPlayingCenter().nowPlayingInfo()->artworkFile.has_value());
    QCOMPARE(albumThread.load(), QThread::currentThread());
    const QImage cover(p.nowPlayingCenter().nowPlayingInfo()->artworkFile->toLocalFile());
    QCOMPARE(cover.size(), QSize(40, 40));
    QCOMPARE(cover.pixelColor(20, 20), QColor(Qt::red));

    // Neither the file nor the album has one: no cover.
    p.playSong(notImported(QStringLiteral("bare"), m_medium, std::nullopt));
    QTRY_COMPARE(asked, (QList<QString>{QStringLiteral("lib"), QStringLiteral("bare")}));
    // The pool's answer is posted back: delivered here, the last step of the lookup has run.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!p.nowPlayingCenter().nowPlayingInfo()->artworkFile.has_value());
}

QTEST_GUILESS_MAIN(AudioPlayerServiceTest)
#include "tst_audioplayerservice.moc"
