/*
 * Tests OnlineSongRoad wired into a real AudioPlayerService. The road asks the local
 * OnlineApiTestServer for a song's play address and hands whatever comes back to the player.
 * Harness plugs the road into the player through setRoads, so an online song started either way
 * goes through playOnlineSong. The tests cover three reply forms, slow serving, what starting does
 * to the queues and error, failing or unusable addresses, and two races in which a later choice
 * must win. EventBarrier::requestsInFlight is polled down to zero before checking that nothing
 * late arrived.
 */
#include "support/AudioFixtures.h"
#include "support/ConsoleCapture.h"
#include "support/OnlineApiTestServer.h"
#include "support/TestHome.h"

#include "platform/AnimationClock.h"
#include "platform/DefaultsStore.h"
#include "platform/audio/NullSink.h"
#include "services/online/APIConfigService.h"
#include "services/player/AudioPlayerService.h"
#include "services/player/OnlineSongRoad.h"
#include "support/EventBarrier.h"

#include <QDebug>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using Reply = OnlineApiTestServer::Reply;
// Registering Reply lets it travel as a QTest data column in noPlayableAddress_data.
Q_DECLARE_METATYPE(OnlineApiTestServer::Reply)

namespace {

// A real player on the null sink at ten times real time, with the online road plugged in and the
// API address set to the test server's, as a user would set it.
struct Harness
{
    // Members initialise in declaration order, so home exists before openDefaults runs, and
    // defaults exists before api takes it. Reordering the fields would hand uninitialised objects
    // on.
    Harness()
        : defaults(home.openDefaults())
        , api(*defaults)
    {
        AudioPlayerService::Dependencies dependencies;
        dependencies.defaults = defaults.get();
        dependencies.network = &network;
        dependencies.sinkFactory = [] { return std::make_unique<NullSink>(PacingClock(10.0)); };
        dependencies.artworkCacheDirectory = home.filePath(u"covers"_s);
        dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
        // Every random choice returns index 0, so runs repeat exactly.
        dependencies.randomIndex = [](int) { return 0; };
        dependencies.timeObserverInterval = std::chrono::milliseconds(25);
        dependencies.animationClock = &animationClock;
        player = std::make_unique<AudioPlayerService>(dependencies);
        OnlineApiFetch::Limits limits = OnlineSongRoad::defaultLimits();
        // Only the idle timeout of the road's default fetch limits is changed, to 3000 ms.
        limits.idleTimeout = std::chrono::milliseconds(3000);
        road = std::make_unique<OnlineSongRoad>(*player, api, network, limits);

        // The lambda reads road when it is called, not when it is made. By then road has been
        // assigned two lines up.
        player->setRoads({{}, [this](const OnlineSong &song, const QList<OnlineSong> &queue) {
                              road->playOnlineSong(song, queue);
                          }});
        api.setBaseURL(server.baseURL());
    }

    TestHome home;
    std::unique_ptr<DefaultsStore> defaults;
    APIConfigService api;
    AnimationClock animationClock{std::chrono::milliseconds(10)};
    QNetworkAccessManager network;
    OnlineApiTestServer server;
    std::unique_ptr<AudioPlayerService> player;
    std::unique_ptr<OnlineSongRoad> road;
};

// The name is derived from the id. Since equality uses only id and platform, two calls with the
// same arguments give equal songs.
OnlineSong song(const QString &id, MusicPlatform platform = MusicPlatform::netease)
{
    return OnlineSong(id, u"歌曲 "_s + id, u"歌手"_s, u"专辑"_s, platform);
}

Reply jsonUrl(const QString &address)
{
    Reply reply;
    // The address is inserted unescaped, so it must not contain quotes or backslashes, or the body
    // stops being valid JSON.
    reply.body = u"{\"code\":200,\"url\":\"%1\"}"_s.arg(address).toUtf8();
    return reply;
}

} // namespace

class TestOnlineSongRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playsTheServedAudioEndToEnd_data();
    void playsTheServedAudioEndToEnd();
    void startTakesTheSongAndItsQueue_data();
    void startTakesTheSongAndItsQueue();
    void noPlayableAddress_data();
    void noPlayableAddress();
    void unreachableServerStreamsTheRequestAddress();
    void newestOnlineSongWins();
    void librarySongStartedMeanwhileWins();

private:
    AudioFixtures m_fixtures;
    QByteArray m_audio; // 2 s
    QString m_localFile;
};

void TestOnlineSongRoad::initTestCase()
{
    // A 2 s, 440 Hz MP3 is kept in memory and served as the online audio. The 1 s, 660 Hz FLAC
    // plays as a library song.
    const QString path = m_fixtures.tone(u"online.mp3"_s, 440, 2.0);
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_audio = file.readAll();
    m_localFile = m_fixtures.tone(u"local.flac"_s, 660, 1.0);
    QVERIFY(!m_localFile.isEmpty());
}

void TestOnlineSongRoad::playsTheServedAudioEndToEnd_data()
{
    QTest::addColumn<QString>("form");
    // A slow server is still sending when the decoder opens the song: the song's length must then
    // come from the length the server announced.
    QTest::addColumn<bool>("slowServer");
    QTest::newRow("JSON object") << u"json"_s << false;
    QTest::newRow("plain text") << u"text"_s << false;
    QTest::newRow("redirect to the audio") << u"redirect"_s << false;
    QTest::newRow("JSON object, slow server") << u"json"_s << true;
    QTest::newRow("redirect to the audio, slow server") << u"redirect"_s << true;
}

void TestOnlineSongRoad::playsTheServedAudioEndToEnd()
{
    QFETCH(QString, form);
    QFETCH(bool, slowServer);

    Harness h;
    h.server.setAudio(m_audio);
    // The 2 s song arrives over about 3 s.
    if (slowServer)
        h.server.setAudioBytesPerSecond(m_audio.size() / 3);
    Reply reply;
    if (form == u"json"_s) {
        reply = jsonUrl(h.server.audioURL().toString());
    } else if (form == u"text"_s) {
        reply.contentType = "text/plain";
        // The plain-text form ends with "\r\n", so the road must accept an address that has a line
        // ending after it.
        reply.body = h.server.audioURL().toString().toUtf8() + "\r\n";
    } else {
        reply.redirectTo = h.server.audioURL().toString();
    }
    h.server.setReply(u"url"_s, reply);
    // The quality is set only in the stored defaults; the later check for br=flac shows the road
    // reads it from there.
    h.defaults->setValue(u"audioQuality"_s, u"flac"_s);

    QSignalSpy loading(h.player.get(), &AudioPlayerService::isLoadingChanged);
    // Every length the player announced: on a slow machine the 2 s song can end (length 0) before
    // a poll sees it.
    QList<double> durations;
    connect(h.player.get(), &AudioPlayerService::durationChanged, this,
            [&durations, &h] { durations << h.player->duration(); });
    h.player->setVolume(0.5f);
    const OnlineSong playing = song(u"186016"_s, MusicPlatform::qq);
    h.road->playOnlineSong(playing);
    // Loading starts synchronously on playOnlineSong, before any reply can arrive.
    QVERIFY(h.player->isLoading());
    QCOMPARE(h.player->currentOnlineSong(), playing);
    QTRY_VERIFY(!h.player->isLoading());
    QTRY_VERIFY(h.player->isPlaying());
    QTRY_VERIFY(h.player->currentTime() > 0.3);
    // Any announced length within 0.2 of 2.0 s passes. The 15 s limit leaves room for the slow
    // server's roughly 3 s of sending.
    QTRY_VERIFY2_WITH_TIMEOUT(std::any_of(durations.cbegin(), durations.cend(), [](double d) { return std::abs(d - 2.0) < 0.2; }),
                              qPrintable(QDebug::toString(durations)), 15000);
    QVERIFY2(!h.player->playError(), qPrintable(h.player->playError().value_or(QString())));
    // Exactly two loading changes are expected, one on and one off, with no flicker in between.
    QCOMPARE(loading.count(), 2);
    QVERIFY(h.server.audioRequestCount() >= 1);
    // The last url request must carry the platform's raw value, the id and the stored quality.
    const QUrlQuery request = h.server.requests(u"url"_s).last();
    QCOMPARE(request.queryItemValue(u"source"_s), u"qq"_s);
    QCOMPARE(request.queryItemValue(u"id"_s), u"186016"_s);
    QCOMPARE(request.queryItemValue(u"br"_s), u"flac"_s);
    // The song plays to its end like any other.
    QTRY_VERIFY_WITH_TIMEOUT(!h.player->isPlaying(), 5000);
    QVERIFY(!h.player->playError());
}

void TestOnlineSongRoad::startTakesTheSongAndItsQueue_data()
{
    QTest::addColumn<QList<OnlineSong>>("queue");
    QTest::addColumn<QList<OnlineSong>>("onlineQueue");
    QTest::addColumn<int>("index");

    const QList<OnlineSong> before{song(u"a"_s), song(u"b"_s), song(u"c"_s)};
    // An empty queue leaves the online queue and the current index 2 set up below as they were.
    QTest::addRow("empty queue keeps the old one") << QList<OnlineSong>{} << before << 2;
    // The same id on another platform is another song.
    const QList<OnlineSong> other{song(u"x"_s, MusicPlatform::kuwo), song(u"x"_s, MusicPlatform::qq)};
    // x on qq is found at index 1, because x on kuwo at index 0 is a different song.
    QTest::addRow("song in the queue") << other << other << 1;
    // A song missing from the given queue still replaces the queue, and the index becomes 0.
    QTest::addRow("song not in the queue") << before << before << 0;
}

void TestOnlineSongRoad::startTakesTheSongAndItsQueue()
{
    QFETCH(QList<OnlineSong>, queue);
    QFETCH(QList<OnlineSong>, onlineQueue);
    QFETCH(int, index);

    Harness h;
    Reply slow = jsonUrl(h.server.audioURL().toString());
    // A 200 ms delay keeps the road loading, so the state is checked before any address arrives.
    slow.delay = std::chrono::milliseconds(200);
    h.server.setReply(u"url"_s, slow);
    h.player->setOnlineQueue({song(u"a"_s), song(u"b"_s), song(u"c"_s)});
    h.player->setCurrentIndex(2);
    const QList<Song> library{Song(Song::Source::Imported, u"l1"_s, u"本地"_s, u"歌手"_s, u"专辑"_s, u"album_l"_s, 1.0, 0,
                                   QDateTime::currentDateTimeUtc(), std::nullopt, QUrl::fromLocalFile(m_localFile))};
    h.player->setQueue(library);
    h.player->setCurrentSong(library.first());
    // The player starts with a library song, a library queue and an old error, so the checks can
    // show which of them starting an online song clears.
    h.player->setPlayError(u"旧的错误"_s);

    h.road->playOnlineSong(song(u"x"_s, MusicPlatform::qq), queue);
    QCOMPARE(h.player->currentOnlineSong(), song(u"x"_s, MusicPlatform::qq));
    // Starting clears the library song and the error at once. The library queue itself stays, as
    // the last comparison shows.
    QVERIFY(!h.player->currentSong());
    QVERIFY(!h.player->playError());
    QVERIFY(h.player->isLoading());
    QCOMPARE(h.player->onlineQueue(), onlineQueue);
    QCOMPARE(h.player->currentIndex(), index);
    QCOMPARE(h.player->queue(), library);
}

void TestOnlineSongRoad::noPlayableAddress_data()
{
    QTest::addColumn<QString>("baseURL"); // empty: the test server
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<int>("requests");

    // A space in the host means no API address can be built, so no request reaches the server.
    QTest::addRow("no address can be built") << u"http://exa mple.org"_s << Reply() << 0;
    // One request is answered with a file: address, which is refused. Both rows end in the same
    // error text and with no audio request.
    QTest::addRow("address of another scheme") << QString() << jsonUrl(u"file:///etc/passwd"_s) << 1;
}

void TestOnlineSongRoad::noPlayableAddress()
{
    QFETCH(QString, baseURL);
    QFETCH(Reply, reply);
    QFETCH(int, requests);

    Harness h;
    h.server.setReply(u"url"_s, reply);
    if (!baseURL.isEmpty())
        h.api.setBaseURL(baseURL);
    h.road->playOnlineSong(song(u"1"_s));
    QTRY_VERIFY(!h.player->isLoading());
    QCOMPARE(h.player->playError(), u"无法获取播放链接"_s);
    QVERIFY(!h.player->isPlaying());
    QCOMPARE(h.server.requests().size(), requests);
    QCOMPARE(h.server.audioRequestCount(), 0);
}

void TestOnlineSongRoad::unreachableServerStreamsTheRequestAddress()
{
    Harness h;
    h.api.setBaseURL(u"http://127.0.0.1:1"_s);
    // The capture starts before playOnlineSong, so the first captured line is the fetch failure.
    ConsoleCapture console;
    h.road->playOnlineSong(song(u"1"_s));
    QTRY_VERIFY(!h.player->isLoading());
    QVERIFY(console.lines().first().startsWith(u"Failed to fetch real play URL: "_s));
    // The error comes later than the end of loading, once streaming the request address has also
    // failed, hence the wait.
    QTRY_VERIFY(h.player->playError());
    // The address was handed to the stream road, which could not reach it either.
    QVERIFY(!h.player->isPlaying());
    // The failed song stays the current online song.
    QCOMPARE(h.player->currentOnlineSong(), song(u"1"_s));
}

void TestOnlineSongRoad::newestOnlineSongWins()
{
    Harness h;
    h.server.setAudio(m_audio);
    // The old song's reply is held back 300 ms and names a missing file. The new song's reply
    // comes at once with real audio, so the old answer arrives after the new song is playing.
    Reply slow = jsonUrl(h.server.baseURL() + u"/missing.mp3"_s);
    slow.delay = std::chrono::milliseconds(300);
    h.server.setReplyForId(u"url"_s, u"old"_s, slow);
    h.server.setReplyForId(u"url"_s, u"new"_s, jsonUrl(h.server.audioURL().toString()));

    h.road->playOnlineSong(song(u"old"_s));
    h.road->playOnlineSong(song(u"new"_s));
    QTRY_VERIFY(h.player->isPlaying());
    // The spy starts after playback begins, so it counts only errors caused by the late old reply.
    QSignalSpy errors(h.player.get(), &AudioPlayerService::playErrorChanged);
    // The old song's address (a missing file) never reaches the player: once no request is under
    // way, it can no longer come.
    QTRY_COMPARE_WITH_TIMEOUT(EventBarrier::requestsInFlight(h.network), 0, 10000);
    QCOMPARE(errors.count(), 0);
    QVERIFY(!h.player->playError());
    QCOMPARE(h.player->currentOnlineSong(), song(u"new"_s));
    QVERIFY(!h.player->isLoading());
}

void TestOnlineSongRoad::librarySongStartedMeanwhileWins()
{
    Harness h;
    h.server.setAudio(m_audio);
    Reply slow = jsonUrl(h.server.audioURL().toString());
    slow.delay = std::chrono::milliseconds(300);
    h.server.setReply(u"url"_s, slow);

    h.road->playOnlineSong(song(u"1"_s));
    QVERIFY(h.player->isLoading());
    const Song local(Song::Source::Imported, u"l1"_s, u"本地"_s, u"歌手"_s, u"专辑"_s, u"album_l"_s, 1.0, 0, QDateTime::currentDateTimeUtc(),
                     std::nullopt, QUrl::fromLocalFile(m_localFile));
    // Starting a library song ends loading at once, while the online fetch is still waiting 300 ms
    // on the server.
    h.player->playSong(local);
    QVERIFY(!h.player->isLoading());
    // The url request still reaches the server, so its late answer is what must be ignored.
    QTRY_COMPARE(h.server.requests(u"url"_s).size(), 1);
    QSignalSpy online(h.player.get(), &AudioPlayerService::currentOnlineSongChanged);
    QTRY_COMPARE_WITH_TIMEOUT(EventBarrier::requestsInFlight(h.network), 0, 10000);
    QCOMPARE(online.count(), 0);
    QCOMPARE(h.player->currentSong()->id(), u"l1"_s);
    // No audio request proves the late address was never handed to the player.
    QCOMPARE(h.server.audioRequestCount(), 0);
}

QTEST_GUILESS_MAIN(TestOnlineSongRoad)
#include "tst_onlinesongroad.moc"
