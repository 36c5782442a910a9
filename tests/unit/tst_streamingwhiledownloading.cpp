#include "support/AudioFixtures.h"
#include "support/TestHome.h"
#include "support/TestHttpServer.h"

#include "platform/DefaultsStore.h"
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
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Playback of network files while they download, on the two kinds of network road: WebDAV (the
// download into the cache) and a plain address (Subsonic and the online catalogue). The server
// trickles its files as a slow link would; every check waits for an event (the first samples at
// the sink, a request or a finished answer in the server's record), never for a time.
namespace {

const QString kUser = u"歌迷"_s;
const QString kPassword = u"p@ss word"_s;

enum class Road { WebDAV, Plain };
enum class Ranges { Served, Ignored };

// Serves files under /music/ as a slow file server: Basic credentials checked (WebDAV's), Range
// answered with 206 or ignored (the whole file with 200), every body trickled out.
class SlowFileServer
{
public:
    SlowFileServer()
    {
        server.listen();
        server.route("GET", u"/music/*"_s, [this](const TestHttpRequest &request) {
            const QByteArray expected = "Basic " + (kUser + u':' + kPassword).toUtf8().toBase64();
            if (requireCredentials && request.header("authorization") != expected)
                return TestHttpResponse::text(401, "no");
            const QString name = request.path().mid(7);
            if (!files.contains(name))
                return TestHttpResponse::text(404, "not found");
            TestHttpRequest asked = request;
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
    Player()
        : media([this] {
            auto made = std::make_unique<NullSink>(PacingClock(4.0));
            sink = made.get();
            return made;
        })
    {
    }
    bool hasSound() const { return sink && sink->writePosition() > 0; }
    NullSink *sink = nullptr;
    MediaPlayer media;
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
    void seekPastTheDownloadAsksForThatPlace_data();
    void seekPastTheDownloadAsksForThatPlace();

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

void TestStreamingWhileDownloading::seekPastTheDownloadAsksForThatPlace_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<Ranges>("ranges");
    QTest::addRow("WebDAV") << Road::WebDAV << Ranges::Served;
    QTest::addRow("plain address") << Road::Plain << Ranges::Served;
    QTest::addRow("WebDAV, server ignores ranges") << Road::WebDAV << Ranges::Ignored;
    QTest::addRow("plain address, server ignores ranges") << Road::Plain << Ranges::Ignored;
}

// A seek to 90 % of a song whose download is at its start: with ranges the sound comes back from
// there long before the download gets there; a server without ranges makes it wait for it.
void TestStreamingWhileDownloading::seekPastTheDownloadAsksForThatPlace()
{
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
    Stream stream(m_network, files.address(u"song.flac"_s, road), road, folder.path());
    Player player;
    player.media.replaceCurrentItem(stream.source);
    player.media.play();
    QVERIFY(QTest::qWaitFor([&] { return player.hasSound(); }, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(player.media.itemStatus(), MediaPlayer::ItemStatus::ReadyToPlay, 10000);
    const double target = *player.media.itemDuration() * 0.9;

    bool landed = false;
    player.media.seek(target, 0, 0, [&landed](bool finished) { landed = finished; });
    QVERIFY(QTest::qWaitFor([&] { return landed && player.media.currentTime() > target + 0.2; }, 60000));

    const qint64 size = m_files.value(u"song.flac"_s).size();
    const QList<TestHttpRequest> asked = files.rangeRequests(u"song.flac"_s);
    const bool farRange = std::any_of(asked.cbegin(), asked.cend(), [size](const TestHttpRequest &request) {
        return request.header("range").mid(6).split('-').constFirst().toLongLong() > size * 8 / 10;
    });
    QVERIFY2(farRange, "no Range request near the seek's place");
    if (ranges == Ranges::Served)
        QVERIFY2(!download.ended, "the seek waited for the download");
    else // The first refusal is the last request: the stream then waits for the download.
        QCOMPARE(asked.size(), 1);
}

QTEST_MAIN(TestStreamingWhileDownloading)
#include "tst_streamingwhiledownloading.moc"
