#include "support/AudioFixtures.h"
#include "support/HeardSeek.h"
#include "support/TestHome.h"
#include "support/TestHttpServer.h"

#include "platform/DefaultsStore.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/ByteSource.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/audio/NetworkAudioStream.h"
#include "platform/audio/NullSink.h"
#include "services/player/AudioPlayerService.h"
#include "services/player/WebDAVPlaybackRoad.h"
#include "services/webdav/WebDAVCache.h"
#include "services/webdav/WebDAVService.h"
#include "services/webdav/WebDAVStreamingService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent>

using namespace Qt::Literals::StringLiterals;

// Playback of network files while they download, on the two kinds of network road: WebDAV (the
// download into the cache) and a plain address (Subsonic and the online catalogue). The server
// trickles its files as a slow link would; every check waits for an event (the first samples at
// the sink, a request or a finished answer in the server's record), never for a time.
namespace {

const QString kUser = u"歌迷"_s;
const QString kPassword = u"p@ss word"_s;

enum class Road { WebDAV, Plain };
enum class Ranges { Served, Ignored, Stalled };

// Serves files under /music/ as a slow file server: Basic credentials checked (WebDAV's), Range
// answered with 206, ignored (the whole file with 200) or never answered, every body trickled out.
class SlowFileServer
{
public:
    SlowFileServer()
    {
        server.listen();
        server.route("GET", u"/music/*"_s, [this](const TestHttpRequest &request) {
            if (const auto special = answers.constFind(request.path()); special != answers.cend())
                return (*special)(request);
            const QByteArray expected = "Basic " + (kUser + u':' + kPassword).toUtf8().toBase64();
            if (requireCredentials && request.header("authorization") != expected)
                return TestHttpResponse::text(401, "no");
            const QString name = request.path().mid(7);
            if (!files.contains(name))
                return TestHttpResponse::text(404, "not found");
            TestHttpRequest asked = request;
            if (ranges == Ranges::Stalled && !request.header("range").isEmpty()) {
                TestHttpResponse stalled;
                stalled.ending = TestHttpResponse::Ending::Stall;
                return stalled;
            }
            if (ranges == Ranges::Ignored)
                asked.headers.remove("range");
            TestHttpResponse response = TestHttpResponse::file(asked, files.value(name), "application/octet-stream");
            response.bytesPerSecond = bytesPerSecond;
            return response;
        });
    }

    QUrl address(const QString &name, Road road) const
    {
        QUrl url = server.url(u"/music/"_s + name);
        if (road == Road::WebDAV) {
            url.setUserName(kUser);
            url.setPassword(kPassword);
        }
        return url;
    }

    // Requests for the file that carried a Range header.
    QList<TestHttpRequest> rangeRequests(const QString &name) const
    {
        QList<TestHttpRequest> found;
        for (const TestHttpRequest &request : server.requests(u"/music/"_s + name)) {
            if (!request.header("range").isEmpty())
                found.append(request);
        }
        return found;
    }

    TestHttpServer server;
    QHash<QString, QByteArray> files;
    // Answers of their own, by path.
    QHash<QString, TestHttpServer::Handler> answers;
    Ranges ranges = Ranges::Served;
    qint64 bytesPerSecond = 400 * 1000;
    bool requireCredentials = true;
};

// Whether the server has sent the whole file in one plain answer (no Range) by now.
struct WholeDownloadWatch
{
    explicit WholeDownloadWatch(TestHttpServer &server)
    {
        QObject::connect(&server, &TestHttpServer::responseSent, &context, [this](const TestHttpRequest &request) {
            if (request.header("range").isEmpty())
                ended = true;
        });
    }
    QObject context;
    bool ended = false;
};

// One byte source of either road for an address, and what keeps its download going.
struct Stream
{
    Stream(QNetworkAccessManager &network, const QUrl &address, Road road, const QString &folder)
        : streaming(network, WebDAVCache(folder))
    {
        if (road == Road::WebDAV) {
            source = streaming.createStreamingAsset(address)->source;
        } else {
            plain = std::make_unique<NetworkAudioStream>(network, address, folder);
            source = plain->source();
        }
    }
    WebDAVStreamingService streaming;
    std::unique_ptr<NetworkAudioStream> plain;
    std::shared_ptr<ByteSource> source;
};

struct Player
{
    explicit Player(double pace = 4.0)
        : media([this, pace] {
            auto made = std::make_unique<NullSink>(PacingClock(pace));
            sink = made.get();
            return made;
        })
    {
    }
    bool hasSound() const { return sink && sink->writePosition() > 0; }
    NullSink *sink = nullptr;
    MediaPlayer media;
};

// The application's player with the WebDAV road plugged in; a plain address plays on its own.
struct PlayerWithRoads
{
    PlayerWithRoads()
        : defaults(home.openDefaults())
        , webdav(WebDAVService::Dependencies{defaults.get(),
                                             WebDAVService::Keychain{
                                                 [](const QString &, const QString &) { return true; },
                                                 [](const QString &) { return std::optional<QString>(kPassword); },
                                                 [](const QString &) { return true; },
                                             }})
        , streaming(network, WebDAVCache(home.filePath(u"cache"_s)))
    {
        AudioPlayerService::Dependencies dependencies;
        dependencies.defaults = defaults.get();
        dependencies.network = &network;
        dependencies.sinkFactory = [] { return std::make_unique<NullSink>(PacingClock(4.0)); };
        dependencies.artworkCacheDirectory = home.filePath(u"covers"_s);
        dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
        dependencies.timeObserverInterval = std::chrono::milliseconds(25);
        player = std::make_unique<AudioPlayerService>(dependencies);
        road = std::make_unique<WebDAVPlaybackRoad>(*player, streaming, webdav);
        player->setRoads({[this](const Song &song) { road->playWebDAVSong(song); }, {}});
    }

    static Song song(const QString &id, const QUrl &address)
    {
        return Song(Song::storedSource(id, u"album"_s), id, id, u"歌手"_s, u"专辑"_s, u"album"_s, 0, 0, QDateTime::currentDateTimeUtc(), std::nullopt,
                    address);
    }

    TestHome home;
    std::unique_ptr<DefaultsStore> defaults;
    QNetworkAccessManager network;
    WebDAVService webdav;
    WebDAVStreamingService streaming;
    std::unique_ptr<AudioPlayerService> player;
    std::unique_ptr<WebDAVPlaybackRoad> road;
};

QString noiseFile(AudioFixtures &fixtures, const QString &name, double seconds, const QStringList &encoder)
{
    return fixtures.runFfmpeg(QStringList{u"-f"_s, u"lavfi"_s, u"-i"_s,
                                          u"anoisesrc=d=%1:c=white:a=0.5:r=44100"_s.arg(seconds), u"-ac"_s, u"2"_s}
                                  + encoder,
                              name);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(Ranges)

class TestStreamingWhileDownloading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void soundStartsLongBeforeTheDownloadEnds_data();
    void soundStartsLongBeforeTheDownloadEnds();
    void oggStartsBeforeItsEndArrivesAndLearnsItsLength_data();
    void oggStartsBeforeItsEndArrivesAndLearnsItsLength();
    void joinedMp3LearnsTheLengthOfItsFramesOnceDownloaded_data();
    void joinedMp3LearnsTheLengthOfItsFramesOnceDownloaded();
    void seekPastTheDownloadAsksForThatPlace_data();
    void seekPastTheDownloadAsksForThatPlace();
    void mp3SeekLandsWhereALocalSeekDoes_data();
    void mp3SeekLandsWhereALocalSeekDoes();
    void mp3SeekIntoItsLastMillisecondsSoundsAsLocally_data();
    void mp3SeekIntoItsLastMillisecondsSoundsAsLocally();
    void vbrMp3SeekPastTheDownloadFindsItsPlaceOnceTheBytesBeforeArrive();
    void damagedWavEndsWhereTheLocalFileEnds();
    void rangesTakeTheDownloadOverAndCompleteTheFile_data();
    void rangesTakeTheDownloadOverAndCompleteTheFile();
    void seekWaitingForTheDownloadShowsBuffering();
    void skippingThroughSongsNeverWaitsForTheirDownloads();
    void songLeftNearlyDownloadedGoesOnDownloading_data();
    void songLeftNearlyDownloadedGoesOnDownloading();
    void failedStreamSaysWhy_data();
    void failedStreamSaysWhy();
    void plainStreamSpillsToAFile();
    void leftoverPartialDownloadsGoAtStart();
    void anotherWindowLeavesRunningDownloadsAlone();

private:
    AudioFixtures m_fixtures;
    QHash<QString, QByteArray> m_files;
    QNetworkAccessManager m_network;
};

void TestStreamingWhileDownloading::initTestCase()
{
    // 40 s of noise: every file takes seconds on a 400 KB/s link.
    const QList<std::pair<QString, QStringList>> formats = {
        {u"song.mp3"_s, {u"-c:a"_s, u"libmp3lame"_s, u"-b:a"_s, u"320k"_s}},
        {u"noheader.mp3"_s, {u"-c:a"_s, u"libmp3lame"_s, u"-b:a"_s, u"320k"_s, u"-write_xing"_s, u"0"_s}},
        // MPEG-2: half the sample rate, half the samples in a frame.
        {u"mpeg2.mp3"_s, {u"-c:a"_s, u"libmp3lame"_s, u"-b:a"_s, u"160k"_s, u"-ar"_s, u"22050"_s}},
        // Average bit rate: frames of every size, a VBR header with its table of contents.
        {u"vbr.mp3"_s, {u"-c:a"_s, u"libmp3lame"_s, u"-abr"_s, u"1"_s, u"-b:a"_s, u"320k"_s}},
        {u"song.flac"_s, {u"-c:a"_s, u"flac"_s}},
        {u"song.ogg"_s, {u"-c:a"_s, u"libvorbis"_s, u"-q:a"_s, u"8"_s}},
        {u"song.opus"_s, {u"-c:a"_s, u"libopus"_s, u"-b:a"_s, u"256k"_s}},
        {u"faststart.m4a"_s, {u"-c:a"_s, u"alac"_s, u"-movflags"_s, u"+faststart"_s}},
        {u"indexatend.m4a"_s, {u"-c:a"_s, u"alac"_s}},
    };
    for (const auto &[name, encoder] : formats) {
        const QString path = noiseFile(m_fixtures, name, 40, encoder);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        m_files.insert(name, contents(path));
        QVERIFY2(m_files.value(name).size() > 800 * 1000, qPrintable(name));
    }
    // Two files joined as `cat` joins them, the second keeping its cover tag (about 385 KB): a
    // constant bit rate without a header, and bytes in the middle that are no frames.
    const QString cover = m_fixtures.runFfmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"nullsrc=s=728x728,geq=random(1)*255:128:128"_s,
                                                u"-frames:v"_s, u"1"_s, u"-q:v"_s, u"2"_s},
                                               u"cover.jpg"_s);
    const QStringList bare{u"-c:a"_s, u"libmp3lame"_s, u"-b:a"_s, u"128k"_s, u"-write_xing"_s, u"0"_s};
    const QString first = noiseFile(m_fixtures, u"first.mp3"_s, 30, bare);
    const QString second = m_fixtures.runFfmpeg(
        QStringList{u"-f"_s, u"lavfi"_s, u"-i"_s, u"anoisesrc=d=30:c=pink:a=0.5:r=44100"_s, u"-i"_s, cover, u"-map"_s,
                    u"0"_s, u"-map"_s, u"1"_s, u"-ac"_s, u"2"_s}
            + bare + QStringList{u"-c:v"_s, u"copy"_s, u"-id3v2_version"_s, u"3"_s, u"-disposition:v"_s, u"attached_pic"_s},
        u"second.mp3"_s);
    QVERIFY(!cover.isEmpty() && !first.isEmpty() && !second.isEmpty());
    QCOMPARE_GT(QFileInfo(cover).size(), 380 * 1000);
    const QByteArray joined = contents(first) + contents(second);
    QVERIFY(!m_fixtures.file(u"joined.mp3"_s, joined).isEmpty());
    m_files.insert(u"joined.mp3"_s, joined);
    // A file of a lower bit rate after 20 KB of noise: frames that the first file's bit rate places
    // wrongly, after bytes that may hold header-shaped ones.
    QByteArray junk(20000, Qt::Uninitialized);
    QRandomGenerator noise(7);
    noise.fillRange(reinterpret_cast<quint32 *>(junk.data()), junk.size() / 4);
    const QStringList slower{u"-c:a"_s, u"libmp3lame"_s, u"-b:a"_s, u"64k"_s, u"-write_xing"_s, u"0"_s};
    const QByteArray junked = contents(first) + junk + contents(noiseFile(m_fixtures, u"third.mp3"_s, 20, slower));
    QVERIFY(!m_fixtures.file(u"junked.mp3"_s, junked).isEmpty());
    m_files.insert(u"junked.mp3"_s, junked);
}

void TestStreamingWhileDownloading::soundStartsLongBeforeTheDownloadEnds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Road>("road");
    for (const QString &file : {u"song.mp3"_s, u"song.flac"_s, u"song.ogg"_s, u"song.opus"_s, u"faststart.m4a"_s,
                                u"indexatend.m4a"_s}) {
        QTest::addRow("%s over WebDAV", qPrintable(file)) << file << Road::WebDAV;
        QTest::addRow("%s over a plain address", qPrintable(file)) << file << Road::Plain;
    }
}

// A format that keeps its index (or what FFmpeg reads to learn the length) at the end used to
// wait for the whole file: the end is now fetched by a Range request meanwhile.
void TestStreamingWhileDownloading::soundStartsLongBeforeTheDownloadEnds()
{
    QFETCH(QString, file);
    QFETCH(Road, road);
    SlowFileServer files;
    files.files = m_files;
    files.requireCredentials = road == Road::WebDAV;
    WholeDownloadWatch download(files.server);
    QTemporaryDir folder;
    Stream stream(m_network, files.address(file, road), road, folder.path());
    Player player;
    player.media.replaceCurrentItem(stream.source);
    player.media.play();

    QVERIFY2(QTest::qWaitFor([&] { return player.hasSound() || download.ended; }, 60000), "no sound at all");
    QVERIFY2(!download.ended, "the sound waited for the whole download");
    QTRY_COMPARE_WITH_TIMEOUT(player.media.itemStatus(), MediaPlayer::ItemStatus::ReadyToPlay, 10000);
}

void TestStreamingWhileDownloading::oggStartsBeforeItsEndArrivesAndLearnsItsLength_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Road>("road");
    for (const QString &file : {u"song.ogg"_s, u"song.opus"_s}) {
        QTest::addRow("%s over WebDAV", qPrintable(file)) << file << Road::WebDAV;
        QTest::addRow("%s over a plain address", qPrintable(file)) << file << Road::Plain;
    }
}

// Ogg files used to read their end before the first sound, only to learn their length: on a slow
// link the end came over a second connection that shared the link. The end's range is never
// answered here, so the sound must come from the start alone; the length follows once the end is
// on disk, and it is the file's own.
void TestStreamingWhileDownloading::oggStartsBeforeItsEndArrivesAndLearnsItsLength()
{
    QFETCH(QString, file);
    QFETCH(Road, road);
    SlowFileServer files;
    files.files = m_files;
    files.ranges = Ranges::Stalled;
    files.requireCredentials = road == Road::WebDAV;
    WholeDownloadWatch download(files.server);
    QTemporaryDir folder;
    Stream stream(m_network, files.address(file, road), road, folder.path());
    Player player;
    QSignalSpy lengths(&player.media, &MediaPlayer::itemDurationLoaded);
    player.media.replaceCurrentItem(stream.source);
    player.media.play();

    QVERIFY2(QTest::qWaitFor([&] { return player.hasSound() || download.ended; }, 60000), "no sound at all");
    QVERIFY2(!download.ended, "the sound waited for the end of the file");
    QVERIFY(!player.media.itemDuration());

    QVERIFY(lengths.wait(60000));
    QString error;
    const std::unique_ptr<AudioDecoder> local = AudioDecoder::openFile(m_fixtures.path(file), &error);
    QVERIFY2(local, qPrintable(error));
    QCOMPARE(lengths.constFirst().constFirst().toDouble(), *local->durationSeconds());
    QCOMPARE(player.media.itemDuration(), local->durationSeconds());
}

void TestStreamingWhileDownloading::joinedMp3LearnsTheLengthOfItsFramesOnceDownloaded_data()
{
    QTest::addColumn<Road>("road");
    QTest::addRow("WebDAV") << Road::WebDAV;
    QTest::addRow("plain address") << Road::Plain;
}

// A streamed MP3 opens with the length its bit rate gives, which takes the cover between two
// joined files for sound; the progress bar never reached its end. Once the bytes are on disk the
// player learns the length of the frames, the one a local file of the same bytes has.
void TestStreamingWhileDownloading::joinedMp3LearnsTheLengthOfItsFramesOnceDownloaded()
{
    QFETCH(Road, road);
    QString error;
    const std::unique_ptr<AudioDecoder> local = AudioDecoder::openFile(m_fixtures.path(u"joined.mp3"_s), &error);
    QVERIFY2(local, qPrintable(error));
    const double sound = *local->durationSeconds();
    SlowFileServer files;
    files.files = m_files;
    files.requireCredentials = road == Road::WebDAV;
    QTemporaryDir folder;
    Stream stream(m_network, files.address(u"joined.mp3"_s, road), road, folder.path());
    Player player;
    QSignalSpy lengths(&player.media, &MediaPlayer::itemDurationLoaded);
    player.media.replaceCurrentItem(stream.source);
    player.media.play();

    QVERIFY(lengths.wait(60000));
    QVERIFY2(lengths.constFirst().constFirst().toDouble() - sound > 10, "the bit rate no longer counts the cover in: no fault to show");
    QTRY_VERIFY_WITH_TIMEOUT(lengths.size() >= 2, 60000);
    const double learnt = lengths.constLast().constFirst().toDouble();
    QVERIFY2(std::abs(learnt - sound) < 0.05, qPrintable(u"%1 s long for %2 s of sound"_s.arg(learnt).arg(sound)));
    QCOMPARE(player.media.itemDuration(), std::optional<double>(learnt));
}

void TestStreamingWhileDownloading::seekPastTheDownloadAsksForThatPlace_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Road>("road");
    QTest::addColumn<Ranges>("ranges");
    QTest::addRow("WebDAV") << u"song.flac"_s << Road::WebDAV << Ranges::Served;
    QTest::addRow("plain address") << u"song.flac"_s << Road::Plain << Ranges::Served;
    QTest::addRow("WebDAV, server ignores ranges") << u"song.flac"_s << Road::WebDAV << Ranges::Ignored;
    QTest::addRow("plain address, server ignores ranges") << u"song.flac"_s << Road::Plain << Ranges::Ignored;
    // MP3 has no index: the place comes from its header's table of contents or its bit rate.
    QTest::addRow("constant bit rate MP3 with its header") << u"song.mp3"_s << Road::Plain << Ranges::Served;
    QTest::addRow("constant bit rate MP3 without a header") << u"noheader.mp3"_s << Road::Plain << Ranges::Served;
    QTest::addRow("VBR MP3 with a table of contents") << u"vbr.mp3"_s << Road::WebDAV << Ranges::Served;
}

// A seek to 90 % of a song whose download is at its start: with ranges the sound comes back from
// there long before the download gets there; a server without ranges makes it wait for it.
void TestStreamingWhileDownloading::seekPastTheDownloadAsksForThatPlace()
{
    QFETCH(QString, file);
    QFETCH(Road, road);
    QFETCH(Ranges, ranges);
    SlowFileServer files;
    files.files = m_files;
    files.ranges = ranges;
    files.requireCredentials = road == Road::WebDAV;
    // Without ranges the test waits for the whole file: a faster link keeps it short.
    files.bytesPerSecond = ranges == Ranges::Served ? 500 * 1000 : 4000 * 1000;
    WholeDownloadWatch download(files.server);
    QTemporaryDir folder;
    Stream stream(m_network, files.address(file, road), road, folder.path());
    Player player;
    player.media.replaceCurrentItem(stream.source);
    player.media.play();
    QVERIFY(QTest::qWaitFor([&] { return player.hasSound(); }, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(player.media.itemStatus(), MediaPlayer::ItemStatus::ReadyToPlay, 10000);
    const double target = *player.media.itemDuration() * 0.9;

    bool landed = false;
    player.media.seek(target, 0, 0, [&landed](bool finished) { landed = finished; });
    QVERIFY(QTest::qWaitFor([&] { return landed && player.media.currentTime() > target + 0.2; }, 60000));

    const qint64 size = m_files.value(file).size();
    const QList<TestHttpRequest> asked = files.rangeRequests(file);
    const bool farRange = std::any_of(asked.cbegin(), asked.cend(), [size](const TestHttpRequest &request) {
        return request.header("range").mid(6).split('-').constFirst().toLongLong() > size * 8 / 10;
    });
    QVERIFY2(farRange, "no Range request near the seek's place");
    if (ranges == Ranges::Served)
        QVERIFY2(!download.ended, "the seek waited for the download");
    else // The first refusal is the last request: the stream then waits for the download.
        QCOMPARE(asked.size(), 1);
}

void TestStreamingWhileDownloading::mp3SeekLandsWhereALocalSeekDoes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Road>("road");
    // How far the stream is read before it is opened for the seek, and where the seek goes, in
    // parts of the length.
    QTest::addColumn<double>("readTo");
    QTest::addColumn<double>("seekTo");
    QTest::addRow("constant bit rate with its header, past the download") << u"song.mp3"_s << Road::WebDAV << 0.0 << 0.9;
    QTest::addRow("constant bit rate without a header, past the download")
        << u"noheader.mp3"_s << Road::Plain << 0.0 << 0.9;
    QTest::addRow("MPEG-2 at 22.05 kHz, past the download") << u"mpeg2.mp3"_s << Road::Plain << 0.0 << 0.9;
    QTest::addRow("VBR with a table of contents, within the download") << u"vbr.mp3"_s << Road::WebDAV << 0.3 << 0.2;
    // The bit rate places a time in the second file as many seconds late as the cover tag holds
    // bytes: what lies on disk is counted instead.
    QTest::addRow("two files joined with a cover tag between, all on disk") << u"joined.mp3"_s << Road::Plain << 1.0 << 0.6;
}

// The sound after a seek in a streamed MP3 is the sound a local file gives after the same seek, to
// the frame: a seek past the download fetches its place by one Range request and knows that
// place's time from the bit rate; one within what has downloaded, from the frames before it.
void TestStreamingWhileDownloading::mp3SeekLandsWhereALocalSeekDoes()
{
    QFETCH(QString, file);
    QFETCH(Road, road);
    QFETCH(double, readTo);
    QFETCH(double, seekTo);
    SlowFileServer files;
    files.files = m_files;
    files.requireCredentials = road == Road::WebDAV;
    QTemporaryDir folder;
    Stream stream(m_network, files.address(file, road), road, folder.path());
    constexpr qint64 kFrames = 2 * 44100;
    QFuture<HeardSeek> streamed = HeardSeek::run(stream.source, readTo, seekTo, kFrames);
    QVERIFY(QTest::qWaitFor([&] { return streamed.isFinished(); }, 60000));
    const HeardSeek heard = streamed.result();
    QVERIFY2(!heard.left.empty(), "the stream gave no sound after the seek");

    QString error;
    const std::unique_ptr<AudioDecoder> local = AudioDecoder::openFile(m_fixtures.path(file), &error);
    QVERIFY2(local, qPrintable(error));
    const std::optional<qint64> offset = HeardSeek::offset(HeardSeek::from(*local, heard.target, kFrames), heard.left);
    QVERIFY2(offset, "the stream's sound after the seek is nowhere near the local file's");
    QVERIFY2(*offset == 0, qPrintable(u"the stream's sound is %1 ms off"_s.arg(*offset * 1000.0 / 44100)));

    if (readTo < seekTo) {
        const qint64 size = m_files.value(file).size();
        const QList<TestHttpRequest> asked = files.rangeRequests(file);
        QCOMPARE(std::count_if(asked.cbegin(), asked.cend(), [size](const TestHttpRequest &request) {
                     return request.header("range").mid(6).split('-').constFirst().toLongLong() > size * 8 / 10;
                 }),
                 qsizetype(1));
    }
}

void TestStreamingWhileDownloading::mp3SeekIntoItsLastMillisecondsSoundsAsLocally_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("readTo");
    QTest::addColumn<double>("beforeEnd");
    for (const double milliseconds : {3.0, 10.0, 27.0}) {
        QTest::addRow("constant bit rate with its header, past the download, %g ms", milliseconds)
            << u"song.mp3"_s << 0.0 << milliseconds;
        QTest::addRow("two files joined with a cover tag between, all on disk, %g ms", milliseconds)
            << u"joined.mp3"_s << 1.0 << milliseconds;
        QTest::addRow("two files of two bit rates joined with noise between, all on disk, %g ms", milliseconds)
            << u"junked.mp3"_s << 1.0 << milliseconds;
    }
}

// A seek into a song's last milliseconds, as a drag of the slider to its end asks, past the
// download or with every byte at hand: the stream gives as many samples as the local file, not
// silence and not a frame more (after a fast seek the first frames may differ by the bit reservoir
// they lack).
void TestStreamingWhileDownloading::mp3SeekIntoItsLastMillisecondsSoundsAsLocally()
{
    QFETCH(QString, file);
    QFETCH(double, readTo);
    QFETCH(double, beforeEnd);
    QString error;
    const std::unique_ptr<AudioDecoder> local = AudioDecoder::openFile(m_fixtures.path(file), &error);
    QVERIFY2(local, qPrintable(error));
    qint64 end = 0;
    for (AudioBlock block; local->read(block) == AudioDecoder::ReadResult::Block;)
        end = block.firstFrame + block.frameCount();
    const qint64 target = end - qint64(beforeEnd * 44.1);
    const std::vector<float> expected = HeardSeek::from(*local, target, 44100);
    QCOMPARE(qint64(expected.size()), end - target);

    SlowFileServer files;
    files.files = m_files;
    files.requireCredentials = false;
    QTemporaryDir folder;
    Stream stream(m_network, files.address(file, Road::Plain), Road::Plain, folder.path());
    QFuture<HeardSeek> streamed = HeardSeek::runAt(stream.source, readTo, target, 44100);
    QVERIFY(QTest::qWaitFor([&] { return streamed.isFinished(); }, 60000));
    const std::vector<float> heard = streamed.result().left;
    QCOMPARE(heard.size(), expected.size());
    const auto sounds = [](const std::vector<float> &samples) {
        return std::any_of(samples.cbegin(), samples.cend(), [](float sample) { return sample != 0.0f; });
    };
    QVERIFY2(sounds(heard) == sounds(expected), "silence where the local file sounds");
}

// A VBR file's frame times are known only from the frames before: a seek past the download lands
// where the table of contents places the time, which may lie a step of the table off. Once the
// download has brought the bytes before the landing, the heard position moves by what the sound
// has been off.
void TestStreamingWhileDownloading::vbrMp3SeekPastTheDownloadFindsItsPlaceOnceTheBytesBeforeArrive()
{
    const QString file = u"vbr.mp3"_s;
    SlowFileServer files;
    files.files = m_files;
    constexpr qint64 kFrames = 2 * 44100;
    HeardSeek heard;
    {
        QTemporaryDir folder;
        Stream stream(m_network, files.address(file, Road::WebDAV), Road::WebDAV, folder.path());
        QFuture<HeardSeek> streamed = HeardSeek::run(stream.source, 0, 0.5, kFrames);
        QVERIFY(QTest::qWaitFor([&] { return streamed.isFinished(); }, 60000));
        heard = streamed.result();
    }
    QString error;
    const std::unique_ptr<AudioDecoder> local = AudioDecoder::openFile(m_fixtures.path(file), &error);
    QVERIFY2(local, qPrintable(error));
    const std::optional<qint64> offset = HeardSeek::offset(HeardSeek::from(*local, heard.target, kFrames), heard.left);
    QVERIFY2(offset, "the stream's sound after the seek is nowhere near the local file's");
    QVERIFY2(*offset != 0, "the table of contents landed exactly: nothing to learn");

    // The same seek while playing, in real time: the download ends long before the song.
    QTemporaryDir folder;
    Stream stream(m_network, files.address(file, Road::WebDAV), Road::WebDAV, folder.path());
    QSignalSpy completed(&stream.streaming, &WebDAVStreamingService::downloadCompleted);
    Player player(1.0);
    player.media.replaceCurrentItem(stream.source);
    player.media.play();
    QVERIFY(QTest::qWaitFor([&] { return player.hasSound(); }, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(player.media.itemStatus(), MediaPlayer::ItemStatus::ReadyToPlay, 10000);
    const double target = double(heard.target) / 44100;
    bool landed = false;
    player.media.seek(target, 0, 0, [&landed](bool finished) { landed = finished; });
    QVERIFY(QTest::qWaitFor([&] { return landed && player.media.currentTime() > target + 0.1; }, 30000));
    QVERIFY2(completed.isEmpty(), "the download ended before the sound came back");
    // Where the position stands against the frames heard (both read while the output took none).
    const auto placed = [&player] {
        for (;;) {
            const quint64 frames = player.sink->heardPosition();
            const double time = player.media.currentTime();
            if (player.sink->heardPosition() == frames)
                return time - double(frames) / 44100;
        }
    };
    const double before = placed();
    QVERIFY(completed.wait(60000));
    QVERIFY2(QTest::qWaitFor([&] { return std::abs(placed() - before) > 0.001; }, 10000), "the position never moved");
    QCOMPARE_LT(std::abs((placed() - before) * 44100 - double(*offset)), 100.0);
}

// After its sound, a WAV holds a chunk whose size runs past the end of the file, then bytes that
// read as another sound chunk. On disk the demuxer steps over that chunk to the end and stops; the
// stream must stop there too, not play the bytes after it as sound.
void TestStreamingWhileDownloading::damagedWavEndsWhereTheLocalFileEnds()
{
    const QString wav = m_fixtures.runFfmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"anoisesrc=d=1:c=white:a=0.5:r=44100"_s,
                                              u"-ac"_s, u"2"_s, u"-c:a"_s, u"pcm_s16le"_s},
                                             u"short.wav"_s);
    QVERIFY(!wav.isEmpty());
    QByteArray trailing = "LIST";
    trailing += QByteArray::fromHex("f0ffff7f") + "data" + QByteArray::fromHex("401f0000");
    trailing += QByteArray(8000, '\x5a');
    const QByteArray damaged = contents(wav) + trailing;
    const QString path = m_fixtures.file(u"damaged.wav"_s, damaged);
    QVERIFY(!path.isEmpty());

    QString error;
    const std::unique_ptr<AudioDecoder> local = AudioDecoder::openFile(path, &error);
    QVERIFY2(local, qPrintable(error));
    constexpr qint64 kMost = 10 * 44100;
    const size_t expected = HeardSeek::from(*local, 0, kMost).size();
    QCOMPARE(expected, size_t(44100));

    SlowFileServer files;
    files.files = {{u"damaged.wav"_s, damaged}};
    QTemporaryDir folder;
    Stream stream(m_network, files.address(u"damaged.wav"_s, Road::WebDAV), Road::WebDAV, folder.path());
    QFuture<HeardSeek> streamed = HeardSeek::runAt(stream.source, 0.0, 0, kMost);
    QVERIFY(QTest::qWaitFor([&] { return streamed.isFinished(); }, 60000));
    QCOMPARE(streamed.result().left.size(), expected);
}

void TestStreamingWhileDownloading::rangesTakeTheDownloadOverAndCompleteTheFile_data()
{
    QTest::addColumn<Road>("road");
    QTest::addRow("WebDAV") << Road::WebDAV;
    QTest::addRow("plain address") << Road::Plain;
}

// A seek's ranges and the download shared the link (a server's bandwidth limit), so the seek took
// twice as long: once a range is served the download's own request ends, and the rest of the file
// comes one range at a time from the first byte missing. The file ends up whole and exact (the
// WebDAV one as the cache entry), though the first request never ran to its end.
void TestStreamingWhileDownloading::rangesTakeTheDownloadOverAndCompleteTheFile()
{
    QFETCH(Road, road);
    SlowFileServer files;
    files.files = m_files;
    files.requireCredentials = road == Road::WebDAV;
    files.bytesPerSecond = 1000 * 1000;
    WholeDownloadWatch download(files.server);
    QTemporaryDir folder;
    Stream stream(m_network, files.address(u"song.flac"_s, road), road, folder.path());
    QSignalSpy cached(&stream.streaming, &WebDAVStreamingService::downloadCompleted);
    Player player;
    player.media.replaceCurrentItem(stream.source);
    player.media.play();
    QVERIFY(QTest::qWaitFor([&] { return player.hasSound(); }, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(player.media.itemStatus(), MediaPlayer::ItemStatus::ReadyToPlay, 10000);
    // The middle: far from the end, which is read for an index and shares the link.
    const double target = *player.media.itemDuration() * 0.5;
    player.media.seek(target, 0, 0, {});
    QVERIFY(QTest::qWaitFor([&] { return player.media.currentTime() > target + 0.2; }, 60000));

    const QByteArray original = m_files.value(u"song.flac"_s);
    QByteArray whole;
    if (road == Road::WebDAV) {
        QVERIFY(cached.wait(60000));
        whole = contents(cached.constFirst().at(1).toString());
    } else {
        // Read by a reader of its own, off this thread (which the download needs): it gets to the
        // end only once every byte is on disk.
        QFuture<QByteArray> reading = QtConcurrent::run([reader = stream.source->anotherReader()] {
            QByteArray read;
            QByteArray chunk(64 * 1024, Qt::Uninitialized);
            for (qint64 got = 1; got > 0;) {
                got = reader->read(chunk.data(), chunk.size());
                read.append(chunk.constData(), std::max<qint64>(got, 0));
            }
            return read;
        });
        QVERIFY(QTest::qWaitFor([&] { return reading.isFinished(); }, 60000));
        whole = reading.result();
    }
    QCOMPARE(whole.size(), original.size());
    QVERIFY(whole == original);
    // Every answer has been sent or given up by now.
    QTRY_COMPARE_WITH_TIMEOUT(files.server.openConnections(), 0, 20000);
    QVERIFY2(!download.ended, "the download's own request ran on beside the ranges");
}

// A server without ranges: the seek past the download waits for it, and the player says so until
// the sound comes back.
void TestStreamingWhileDownloading::seekWaitingForTheDownloadShowsBuffering()
{
    SlowFileServer files;
    files.files = m_files;
    files.ranges = Ranges::Ignored;
    files.requireCredentials = false;
    files.bytesPerSecond = 2000 * 1000;
    PlayerWithRoads harness;
    AudioPlayerService &player = *harness.player;
    player.playSong(PlayerWithRoads::song(u"navidrome_1"_s, files.address(u"song.flac"_s, Road::Plain)));
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime() > 0.1 && player.duration() > 0, 20000);
    // A loaded machine's output can run dry for a moment while the song starts, which is buffering
    // too; what is measured here is the seek's own wait.
    QTRY_VERIFY_WITH_TIMEOUT(!player.isBuffering(), 20000);
    const double target = player.duration() * 0.9;
    WholeDownloadWatch download(files.server);
    player.seek(target);
    QVERIFY(player.isBuffering());
    QVERIFY(QTest::qWaitFor([&] { return !player.isBuffering(); }, 30000));
    QVERIFY2(download.ended, "the seek landed before the bytes were there");
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime() > target + 0.1, 20000);
}

// Eight songs tapped one after the other on a slow server: each song's request reaches the server
// at once, as the downloads of the songs left are ended (six connections per server would
// otherwise hold the seventh back until an earlier download ended).
void TestStreamingWhileDownloading::skippingThroughSongsNeverWaitsForTheirDownloads()
{
    SlowFileServer files;
    files.bytesPerSecond = 40 * 1000;
    PlayerWithRoads harness;
    QList<Song> songs;
    for (int i = 0; i < 8; ++i) {
        const QString name = u"song%1.mp3"_s.arg(i);
        files.files.insert(name, m_files.value(u"song.mp3"_s));
        songs.append(PlayerWithRoads::song(u"webdav_x_%1"_s.arg(i), files.address(name, Road::WebDAV)));
    }
    for (int i = 0; i < songs.size(); ++i) {
        harness.player->playSong(songs.at(i), songs);
        const QString path = u"/music/song%1.mp3"_s.arg(i);
        QVERIFY2(QTest::qWaitFor([&] { return !files.server.requests(path).isEmpty(); }, 20000),
                 qPrintable(u"song %1 never reached the server"_s.arg(i + 1)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(harness.player->currentTime() > 0.1, 20000);
    QCOMPARE(harness.player->currentSong()->id(), songs.constLast().id());
    // Only the current song still downloads.
    for (int i = 0; i + 1 < songs.size(); ++i)
        QVERIFY(!harness.streaming.isDownloading(*songs.at(i).assetURL()));
    QVERIFY(harness.streaming.isDownloading(*songs.constLast().assetURL()));
    QTRY_VERIFY_WITH_TIMEOUT(files.server.openConnections() <= 2, 10000);
}

void TestStreamingWhileDownloading::songLeftNearlyDownloadedGoesOnDownloading_data()
{
    QTest::addColumn<int>("percentDone");
    QTest::addColumn<bool>("kept");
    QTest::addRow("half done: ended") << 50 << false;
    QTest::addRow("79 %% done: ended") << 79 << false;
    QTest::addRow("90 %% done: goes on") << 90 << true;
}

// The download of a song the user leaves goes on only when it is nearly done: the next play of the
// song is then a cache hit for a few more bytes.
void TestStreamingWhileDownloading::songLeftNearlyDownloadedGoesOnDownloading()
{
    QFETCH(int, percentDone);
    QFETCH(bool, kept);
    SlowFileServer files;
    files.bytesPerSecond = 0;
    const QByteArray bytes = m_files.value(u"song.mp3"_s);
    files.files.insert(u"next.mp3"_s, bytes);
    files.answers.insert(u"/music/left.mp3"_s, [&bytes, percentDone](const TestHttpRequest &) {
        TestHttpResponse response;
        response.body = bytes;
        response.ending = TestHttpResponse::Ending::Hang;
        response.hangAfter = bytes.size() * percentDone / 100;
        return response;
    });
    PlayerWithRoads harness;
    const Song left = PlayerWithRoads::song(u"webdav_x_1"_s, files.address(u"left.mp3"_s, Road::WebDAV));
    const Song next = PlayerWithRoads::song(u"webdav_x_2"_s, files.address(u"next.mp3"_s, Road::WebDAV));
    harness.player->playSong(left, {left, next});
    const QString part = *harness.streaming.cache().filePath(*left.assetURL()) + u".part"_s;
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(part).size(), qint64(bytes.size() * percentDone / 100), 20000);

    harness.player->next();
    QCOMPARE(harness.player->currentSong()->id(), next.id());
    QCOMPARE(harness.streaming.isDownloading(*left.assetURL()), kept);
    QCOMPARE(QFileInfo::exists(part), kept);
}

void TestStreamingWhileDownloading::failedStreamSaysWhy_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    for (const Road road : {Road::WebDAV, Road::Plain}) {
        const char *name = road == Road::WebDAV ? "WebDAV" : "plain address";
        QTest::addRow("missing file, %s", name) << road << u"missing.mp3"_s << u"服务器上找不到这个文件（HTTP 404）"_s;
        QTest::addRow("connection cut mid-file, %s", name) << road << u"cut.m4a"_s << u"服务器意外断开了连接"_s;
    }
    QTest::addRow("redirect to another server, WebDAV")
        << Road::WebDAV << u"elsewhere.mp3"_s << u"服务器把请求转到了另一个地址，已拒绝"_s;
}

// The download's own reason reaches the player's error, not "无法识别的音频格式".
void TestStreamingWhileDownloading::failedStreamSaysWhy()
{
    QFETCH(Road, road);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    SlowFileServer files;
    files.requireCredentials = road == Road::WebDAV;
    files.bytesPerSecond = 0;
    TestHttpServer other;
    QVERIFY(other.listen());
    // A file whose index sits at its end, cut at half its length (and no ranges from this server):
    // nothing can open before the cut.
    files.answers.insert(u"/music/cut.m4a"_s, [this](const TestHttpRequest &) {
        TestHttpResponse response;
        response.body = m_files.value(u"indexatend.m4a"_s);
        response.ending = TestHttpResponse::Ending::CutShort;
        return response;
    });
    files.answers.insert(u"/music/elsewhere.mp3"_s, [&other](const TestHttpRequest &) {
        return TestHttpResponse::redirect(other.url(u"/music/elsewhere.mp3"_s));
    });
    PlayerWithRoads harness;
    QSignalSpy errors(harness.player.get(), &AudioPlayerService::playErrorChanged);
    harness.player->playSong(PlayerWithRoads::song(u"webdav_x_1"_s, files.address(file, road)));
    QTRY_COMPARE_WITH_TIMEOUT(harness.player->playError().value_or(QString()), reason, 20000);
    QVERIFY(!harness.player->isPlaying());
}

// A Subsonic or online stream lies on disk while it downloads, not in memory, and goes with its
// stream.
void TestStreamingWhileDownloading::plainStreamSpillsToAFile()
{
    SlowFileServer files;
    files.requireCredentials = false;
    files.bytesPerSecond = 0;
    files.files.insert(u"big.flac"_s, QByteArray(24 * 1024 * 1024, 'a'));
    QTemporaryDir folder;
    const auto spilled = [&folder] {
        const QFileInfoList found = QDir(folder.path()).entryInfoList({u"*.part"_s}, QDir::Files);
        return found.isEmpty() ? qint64(-1) : found.constFirst().size();
    };
    {
        NetworkAudioStream stream(m_network, files.address(u"big.flac"_s, Road::Plain), folder.path());
        // Nobody reads: the whole reply must still leave the memory for the file.
        QTRY_COMPARE_WITH_TIMEOUT(spilled(), qint64(24 * 1024 * 1024), 30000);
    }
    QCOMPARE(spilled(), qint64(-1));
}

void TestStreamingWhileDownloading::leftoverPartialDownloadsGoAtStart()
{
    QTemporaryDir folder;
    for (const QString &name : {u"0123abcd.flac.part"_s, u"4567.part"_s, u"complete.flac"_s}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("bytes");
    }
    WebDAVStreamingService streaming(m_network, WebDAVCache(folder.path()));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"complete.flac"_s});
}

// A second window starting on the same cache removes what died with an earlier run, never the
// part the first window is still writing: that song still reaches the cache.
void TestStreamingWhileDownloading::anotherWindowLeavesRunningDownloadsAlone()
{
    SlowFileServer files;
    files.files = m_files;
    const QByteArray &bytes = m_files.value(u"song.mp3"_s);
    const QUrl address = files.address(u"song.mp3"_s, Road::WebDAV);
    QTemporaryDir folder;
    Stream first(m_network, address, Road::WebDAV, folder.path());
    QSignalSpy completed(&first.streaming, &WebDAVStreamingService::downloadCompleted);
    QSignalSpy failed(&first.streaming, &WebDAVStreamingService::downloadFailed);
    const QString part = *first.streaming.cache().filePath(address) + u".part"_s;
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 0, 20000);
    QFile dead(folder.filePath(u"dead.mp3.part"_s));
    QVERIFY(dead.open(QIODevice::WriteOnly));
    dead.close();

    const WebDAVStreamingService second(m_network, WebDAVCache(folder.path()));
    QVERIFY(!dead.exists());
    QVERIFY(QFileInfo::exists(part));
    QVERIFY(QTest::qWaitFor([&] { return completed.size() + failed.size() > 0; }, 60000));
    QCOMPARE(failed.size(), 0);
    QFile cached(*first.streaming.cache().cachedFile(address));
    QVERIFY(cached.open(QIODevice::ReadOnly));
    QVERIFY(cached.readAll() == bytes);
}

QTEST_MAIN(TestStreamingWhileDownloading)
#include "tst_streamingwhiledownloading.moc"
