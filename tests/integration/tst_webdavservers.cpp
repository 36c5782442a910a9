/*
 * Drives WebDAVService, WebDAVStreamingService and WebDAVPlaybackRoad against real WebDAV servers
 * started by WebDAVTestServer: rclone, and lighttpd with Basic or Digest authentication. Some runs
 * use TLS or sit behind a DelayRelay. initTestCase builds one shared tree of awkwardly named audio
 * and other files, which most tests serve. Each test makes its own TestHome, DefaultsStore and
 * MemoryKeychain, so stored songs and passwords stay within that test. Passwords live only in
 * MemoryKeychain, whose locked flag makes every store and read fail. A test finishes on the scan
 * or download callbacks by spinning the event loop with qWaitFor and QTRY.
 */
#include "platform/DefaultsStore.h"
#include "platform/audio/NullSink.h"
#include "services/player/AudioPlayerService.h"
#include "services/player/WebDAVPlaybackRoad.h"
#include "platform/audio/ByteSource.h"
#include "services/webdav/WebDAVCache.h"
#include "services/webdav/WebDAVSongIds.h"
#include "services/webdav/WebDAVService.h"
#include "services/webdav/WebDAVStreamingService.h"
#include "support/AudioFixtures.h"
#include "support/DelayRelay.h"
#include "support/TaggedAudioFixtures.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestHome.h"
#include "support/WebDAVTestServers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtConcurrent>

using namespace Qt::Literals::StringLiterals;

// Lets Kind be a QTest data column.
Q_DECLARE_METATYPE(WebDAVTestServer::Kind)

namespace {

// A non-ASCII user name, and a password containing '@', ':', '/', a space and '%'. The scan test
// checks that each asset URL decodes back to this exact password.
const QString kUser = u"歌迷 fan"_s;
const QString kPassword = u"p@ss:w/rd 100%"_s;

// Names real servers must carry through: nested folders, Chinese and emoji, "#", "?", "%" and
// spaces, a name that looks like an escape, files of the same name in two folders.
const QStringList kAudioFiles = {
    u"专辑 一/01 晴天.flac"_s,
    u"专辑 一/cd 2/02 a #1?.mp3"_s,
    u"Emoji 🎵/100% live.mp3"_s,
    u"Emoji 🎵/%20literal.mp3"_s,
    u"a/b/c/d/e/deep.mp3"_s,
    u"same/x.mp3"_s,
    u"other/x.mp3"_s,
    u"top.MP3"_s,
};
// Not audio: the scan must leave these out, so every song count is compared with kAudioFiles
// alone.
const QStringList kOtherFiles = {u"专辑 一/cover.jpg"_s, u"notes.txt"_s};

struct MemoryKeychain
{
    QHash<QString, QString> items;
    // While true, every store and read fails, as with a locked system keychain.
    bool locked = false;

    // Three callables, in the order Dependencies expects: store (password, key), read (key) and
    // remove (key). They capture this, so the MemoryKeychain must outlive every service made from
    // it. Each test declares the keychain before the service for that reason. Read gives nullopt
    // for an unknown key. Remove reports success even when locked or when the key is absent.
    WebDAVService::Keychain keychain()
    {
        return WebDAVService::Keychain{
            [this](const QString &password, const QString &key) {
                if (locked)
                    return false;
                items.insert(key, password);
                return true;
            },
            [this](const QString &key) -> std::optional<QString> {
                if (locked || !items.contains(key))
                    return std::nullopt;
                return items.value(key);
            },
            [this](const QString &key) {
                items.remove(key);
                return true;
            },
        };
    }
};

// A fresh home with a WebDAV service on it, its passwords in memory.
struct FreshService
{
    TestHome home;
    // Members are initialised in declaration order: home opens defaults, then the service receives
    // defaults.get() and callables bound to keychain, so this order must stay.
    std::unique_ptr<DefaultsStore> defaults = home.openDefaults();
    MemoryKeychain keychain;
    std::unique_ptr<WebDAVService> service =
        std::make_unique<WebDAVService>(WebDAVService::Dependencies{defaults.get(), keychain.keychain()});
};

// Scans the server and waits for the scan to end; false when it did not end in time.
bool scanToTheEnd(WebDAVService &service, const WebDAVConfig &config, int timeoutMs)
{
    bool scanned = false;
    service.scanMusic(config, [&] { scanned = true; });
    // qWaitFor turns the event loop, which is what lets the scan run and call back.
    return QTest::qWaitFor([&] { return scanned; }, timeoutMs);
}

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the whole file into a SHA-256 digest, so two copies compare by content alone.
    hash.addData(&file);
    return hash.result();
}

} // namespace

class TestWebDAVServers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectionTestScanAndStream_data();
    void connectionTestScanAndStream();
    void songsSurviveALockedKeychain();
    void tapOnASongWithoutItsPasswordAsksTheKeychainAgain();
    void scanOfAMissingFolderKeepsTheSongs();
    void streamedSongPlaysWhileItDownloadsAndThenFromTheCache();
    void scanKeepsItsConnections_data();
    void scanKeepsItsConnections();
    void scanOfAHugeFolderLeavesTheWindowFree();

private:
    std::unique_ptr<WebDAVService> makeService(DefaultsStore &defaults, MemoryKeychain &keychain);
    // A first run: the server saved and scanned (every song of the tree), its songs stored in the home.
    void storeScannedServer(const TestHome &home, MemoryKeychain &keychain, const WebDAVConfig &config);

    // One tree shared by every test that serves it; it is built once in initTestCase and removed
    // when the test object goes.
    QTemporaryDir m_tree;
    AudioFixtures m_audio;
    QNetworkAccessManager m_network;
};

void TestWebDAVServers::initTestCase()
{
    // One 440 Hz tone of one second is copied to every .mp3. "top.MP3" matches through the
    // case-insensitive check. The .flac gets the tagged fixture, and the other files are created
    // empty.
    const QString tone = m_audio.tone(u"tone.mp3"_s, 440, 1.0);
    QVERIFY(!tone.isEmpty());
    for (const QString &relative : kAudioFiles + kOtherFiles) {
        const QString target = m_tree.filePath(relative);
        // Creates each file's folders first, such as a/b/c/d/e for deep.mp3.
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        if (relative.endsWith(u".flac"_s))
            QVERIFY(QFile::copy(TaggedAudioFixtures::path(u"tagged.flac"_s), target));
        else if (relative.endsWith(u".mp3"_s, Qt::CaseInsensitive))
            QVERIFY(QFile::copy(tone, target));
        else
            QVERIFY(QFile(target).open(QIODevice::WriteOnly));
    }
}

std::unique_ptr<WebDAVService> TestWebDAVServers::makeService(DefaultsStore &defaults, MemoryKeychain &keychain)
{
    return std::make_unique<WebDAVService>(WebDAVService::Dependencies{&defaults, keychain.keychain()});
}

// Opens its own defaults and service, both destroyed on return. A later service on the same home
// then loads the songs as after a restart. Its QVERIFYs return only from this helper, so callers
// check currentTestFailed.
void TestWebDAVServers::storeScannedServer(const TestHome &home, MemoryKeychain &keychain, const WebDAVConfig &config)
{
    const auto defaults = home.openDefaults();
    auto service = makeService(*defaults, keychain);
    // saveConfig returns an optional error message; an empty one means the server and password
    // were saved.
    QVERIFY(!service->saveConfig(config, kPassword));
    bool scanned = false;
    service->scanMusic(config, [&] { scanned = true; });
    QVERIFY(QTest::qWaitFor([&] { return scanned; }, 60000));
    QCOMPARE(service->webDAVSongs().size(), kAudioFiles.size());
}

void TestWebDAVServers::connectionTestScanAndStream_data()
{
    QTest::addColumn<WebDAVTestServer::Kind>("kind");
    QTest::addRow("rclone") << WebDAVTestServer::Kind::Rclone;
    QTest::addRow("lighttpd") << WebDAVTestServer::Kind::Lighttpd;
    // Digest only, SHA-256 offered before MD5.
    QTest::addRow("lighttpd, Digest") << WebDAVTestServer::Kind::LighttpdDigest;
}

void TestWebDAVServers::connectionTestScanAndStream()
{
    QFETCH(WebDAVTestServer::Kind, kind);
    WebDAVTestServer server(kind, m_tree.path(), kUser, kPassword);
    QVERIFY(server.start());
    TestHome home;
    const auto defaults = home.openDefaults();
    MemoryKeychain keychain;
    auto service = makeService(*defaults, keychain);
    const WebDAVConfig config(QUuid::createUuid(), u"测试服务器"_s, server.address(), std::nullopt, kUser,
                              server.basePath());

    // The connection test: wrong password, then the right one.
    std::optional<std::optional<WebDAVError>> outcome;
    service->testConnection(config, u"wrong"_s, [&](std::optional<WebDAVError> error) { outcome = error; });
    QVERIFY(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    QVERIFY(*outcome);
    QCOMPARE((*outcome)->kind(), WebDAVError::Kind::AuthenticationFailed);
    // Testing is over by the time the callback has run.
    QVERIFY(!service->isTesting());
    outcome.reset();
    service->testConnection(config, kPassword, [&](std::optional<WebDAVError> error) { outcome = error; });
    QVERIFY(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
    QVERIFY2(!*outcome, qPrintable((*outcome)->errorDescription()));

    // The scan finds exactly the audio files of the tree.
    QVERIFY(!service->saveConfig(config, kPassword));
    bool scanned = false;
    service->scanMusic(config, [&] { scanned = true; });
    QVERIFY(QTest::qWaitFor([&] { return scanned; }, 60000));
    QVERIFY2(!service->error(), qPrintable(service->error().value_or(QString())));
    QCOMPARE(service->scanProgress(), 1.0);
    QSet<QString> found;
    for (const Song &song : service->webDAVSongs()) {
        QVERIFY(song.assetURL());
        const QString path = *WebDAVSongIds::filePath(song.id());
        // With base path "/" the base becomes empty and the prefix checked is "/". With "/dav",
        // for example, "/dav/same/x.mp3" must start with "/dav/", and mid drops five characters to
        // leave "same/x.mp3".
        const QString base = server.basePath() == u"/"_s ? QString() : server.basePath();
        QVERIFY2(path.startsWith(base + u'/'), qPrintable(path));
        found.insert(path.mid(base.size() + 1));
        // The decoded URL path equals the server path, so '#', '?', '%' and spaces were escaped
        // and not read as URL syntax.
        QCOMPARE(song.assetURL()->path(QUrl::FullyDecoded), path);
        QCOMPARE(song.assetURL()->password(QUrl::FullyDecoded), kPassword);
    }
    QCOMPARE(found, QSet<QString>(kAudioFiles.cbegin(), kAudioFiles.cend()));
    QVERIFY(service->configs().constFirst().lastSyncDate());

    // Every hostile name streams into the cache, byte for byte, each to a file of its own.
    WebDAVStreamingService streaming(m_network, WebDAVCache());
    QSignalSpy completed(&streaming, &WebDAVStreamingService::downloadCompleted);
    QSignalSpy failed(&streaming, &WebDAVStreamingService::downloadFailed);
    QSet<QString> cacheFiles;
    for (const Song &song : service->webDAVSongs()) {
        const auto asset = streaming.createStreamingAsset(*song.assetURL());
        QVERIFY(asset);
        QCOMPARE(asset->streamingURL.scheme(), u"webdavstream"_s);
        // The decoder's side: read the whole stream while it downloads.
        QByteArray streamed;
        // Reads on a pool thread so the test thread can keep turning its event loop for the
        // download. The source pointer is copied into the lambda. The last read's result is
        // returned: 0 is the end of the stream, and a negative value stops with an error.
        auto reading = QtConcurrent::run([source = asset->source, &streamed] {
            char chunk[4096];
            for (;;) {
                const qint64 got = source->read(chunk, sizeof chunk);
                if (got <= 0)
                    return got;
                streamed.append(chunk, got);
            }
        });
        QVERIFY(QTest::qWaitFor([&] { return reading.isFinished(); }, 20000));
        QCOMPARE(reading.result(), 0);
        // Each song adds exactly one completed or failed emission. Before the n-th song cacheFiles
        // holds n-1 paths, so the spies must total n.
        QVERIFY(QTest::qWaitFor([&] { return completed.size() + failed.size() == cacheFiles.size() + 1; }, 20000));
        QCOMPARE(failed.size(), 0);
        // downloadCompleted's second argument is the path of the cached file.
        const QString cachePath = completed.constLast().at(1).toString();
        const QString serverPath = *WebDAVSongIds::filePath(song.id());
        // Maps the server path back to the tree. With base "/" nothing is cut; otherwise the base
        // path's length is dropped from the front.
        const QString local = m_tree.path() + serverPath.mid(server.basePath() == u"/"_s ? 0 : server.basePath().size());
        QCOMPARE(digestOf(cachePath), digestOf(local));
        QCOMPARE(QCryptographicHash::hash(streamed, QCryptographicHash::Sha256), digestOf(local));
        // Every cached file lands in the default cache directory. The set size checked below shows
        // that same/x.mp3 and other/x.mp3 got files of their own.
        QCOMPARE(QFileInfo(cachePath).absolutePath(), QDir(WebDAVCache::defaultDirectory()).absolutePath());
        cacheFiles.insert(cachePath);
    }
    QCOMPARE(cacheFiles.size(), kAudioFiles.size());
    // No partial download files are left once every download has completed.
    QVERIFY(QDir(WebDAVCache::defaultDirectory()).entryList({u"*.part"_s}, QDir::Files).isEmpty());

    // A wrong password streams nothing into the cache.
    QUrl wrong = *service->webDAVSongs().constFirst().assetURL();
    wrong.setPassword(u"wrong"_s);
    // Clears any cached copy for this URL first, so the final check sees only what the failed
    // download left.
    QFile::remove(*WebDAVCache().filePath(wrong));
    QVERIFY(streaming.createStreamingAsset(wrong));
    QVERIFY(failed.wait(20000));
    // downloadFailed carries a message for the user, which ends with the HTTP status.
    QCOMPARE(failed.constLast().at(1).toString(), u"服务器要求身份验证，请检查用户名和密码（HTTP 401）"_s);
    QVERIFY(!WebDAVCache().cachedFile(wrong));
}

void TestWebDAVServers::songsSurviveALockedKeychain()
{
    WebDAVTestServer server(WebDAVTestServer::Kind::Rclone, m_tree.path(), kUser, kPassword);
    QVERIFY(server.start());
    TestHome home;
    MemoryKeychain keychain;
    const WebDAVConfig config(QUuid::createUuid(), u"NAS"_s, server.address(), std::nullopt, kUser, u"/"_s);
    storeScannedServer(home, keychain, config);
    // storeScannedServer's QVERIFY returns only from the helper, so a failure there must stop this
    // test here.
    if (QTest::currentTestFailed())
        return;
    // A restart with the keychain locked keeps every song, without its address.
    keychain.locked = true;
    const auto defaults = home.openDefaults();
    auto service = makeService(*defaults, keychain);
    // The songs load from the defaults even though their passwords cannot be read; only the asset
    // URLs are missing.
    QCOMPARE(service->webDAVSongs().size(), kAudioFiles.size());
    for (const Song &song : service->webDAVSongs())
        QVERIFY(!song.assetURL());
    // Saving needs the keychain to store the password, so a locked keychain refuses the server
    // with a message.
    QCOMPARE(service->saveConfig(config, kPassword).value_or(QString()), u"无法把密码保存到系统钥匙串，服务器未保存"_s);
    QSignalSpy stored(defaults.get(), &DefaultsStore::valueChanged);
    service->updateSongMetadata(service->webDAVSongs().constFirst());
    // A metadata update makes the service write "webdav_songs". The spy waits for that key's
    // valueChanged.
    QVERIFY(QTest::qWaitFor([&] { return stored.contains(QVariantList{u"webdav_songs"_s}); }));
    // A fresh DefaultsStore on the same home reads what was written. Counting "id" keys shows no
    // song was dropped for lacking a URL.
    QCOMPARE(home.openDefaults()->value(u"webdav_songs"_s).toByteArray().count("\"id\""), kAudioFiles.size());
    // Unlocked, the addresses come back.
    keychain.locked = false;
    // The loop below checks without waiting, so refreshMissingSongURLs must rebuild the URLs
    // before it returns.
    service->refreshMissingSongURLs();
    for (const Song &song : service->webDAVSongs())
        QVERIFY(song.assetURL());
}

void TestWebDAVServers::tapOnASongWithoutItsPasswordAsksTheKeychainAgain()
{
    WebDAVTestServer server(WebDAVTestServer::Kind::Rclone, m_tree.path(), kUser, kPassword);
    QVERIFY(server.start());
    TestHome home;
    MemoryKeychain keychain;
    const WebDAVConfig config(QUuid::createUuid(), u"NAS"_s, server.address(), std::nullopt, kUser, u"/"_s);
    storeScannedServer(home, keychain, config);
    if (QTest::currentTestFailed())
        return;
    // Started with the keychain locked: the songs have no addresses.
    keychain.locked = true;
    const auto defaults = home.openDefaults();
    auto service = makeService(*defaults, keychain);
    const Song song = service->webDAVSongs().constFirst();
    QVERIFY(!song.assetURL());

    QNetworkAccessManager network;
    AudioPlayerService::Dependencies dependencies;
    dependencies.defaults = defaults.get();
    dependencies.network = &network;
    dependencies.sinkFactory = [] { return std::make_unique<NullSink>(); };
    dependencies.artworkCacheDirectory = home.filePath(u"covers"_s);
    dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
    AudioPlayerService player(dependencies);
    WebDAVStreamingService streaming(network, WebDAVCache());
    WebDAVPlaybackRoad road(player, streaming, *service);
    // Only the first road is set: it sends each tapped song to the WebDAV playback road.
    player.setRoads({[&road](const Song &tapped) { road.playWebDAVSong(tapped); }, {}});

    // Still locked: the tap says why nothing plays.
    player.playSong(song, service->webDAVSongs());
    // The tap reads the keychain; locked, it reports the reason and does not start.
    QCOMPARE(player.playError().value_or(QString()), u"无法读取服务器密码，请解锁系统钥匙串"_s);
    QVERIFY(!player.isPlaying());
    // Unlocked meanwhile: the same tap reads the password and plays.
    keychain.locked = false;
    // The same Song still has no URL; the road reads the now unlocked keychain at tap time.
    player.playSong(song, service->webDAVSongs());
    QVERIFY(!player.playError());
    QVERIFY(player.currentSong()->assetURL());
    QCOMPARE(player.currentSong()->assetURL()->password(QUrl::FullyDecoded), kPassword);
    // Checked right after playSong returns: the download has already started by then.
    QVERIFY(streaming.isDownloading(*player.currentSong()->assetURL()));
    QTRY_VERIFY_WITH_TIMEOUT(player.currentTime() > 0.1, 20000);
}

void TestWebDAVServers::scanOfAMissingFolderKeepsTheSongs()
{
    WebDAVTestServer server(WebDAVTestServer::Kind::Lighttpd, m_tree.path(), kUser, kPassword);
    QVERIFY(server.start());
    FreshService fresh;
    WebDAVService *service = fresh.service.get();
    // Only x.mp3 lies under /dav/same, so the first scan finds one song.
    WebDAVConfig config(QUuid::createUuid(), u"NAS"_s, server.address(), std::nullopt, kUser, u"/dav/same"_s);
    QVERIFY(!service->saveConfig(config, kPassword));
    QVERIFY(scanToTheEnd(*service, config, 20000));
    QCOMPARE(service->webDAVSongs().size(), 1);
    config.setBasePath(u"/dav/没有这个文件夹"_s);
    QVERIFY(!service->saveConfig(config, kPassword));
    QVERIFY(scanToTheEnd(*service, config, 20000));
    // A scan of a folder that does not exist ends with the server's not-found error and leaves the
    // earlier song in the list.
    QCOMPARE(service->error().value_or(QString()), u"文件不存在"_s);
    QCOMPARE(service->webDAVSongs().size(), 1);
    QVERIFY(!service->isScanning());
}

void TestWebDAVServers::streamedSongPlaysWhileItDownloadsAndThenFromTheCache()
{
    QTemporaryDir tree;
    QVERIFY(QDir().mkpath(tree.filePath(u"歌 #1"_s)));
    // About 3.5 MB of noise, served at 1 MB/s: the download takes seconds, the first samples must not.
    QCOMPARE(QProcess::execute(u"sox"_s, {u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"2"_s, u"-b"_s, u"16"_s,
                                          tree.filePath(u"歌 #1/noise 100%.flac"_s), u"synth"_s, u"20"_s,
                                          u"whitenoise"_s, u"vol"_s, u"0.3"_s}),
             0);
    QVERIFY(QFile::copy(TaggedAudioFixtures::path(u"tagged.flac"_s), tree.filePath(u"歌 #1/tagged 🎵.flac"_s)));
    WebDAVTestServer server(WebDAVTestServer::Kind::Rclone, tree.path(), kUser, kPassword);
    // The rate limit makes the download last seconds, so a player that waited for the whole file
    // would be caught.
    QVERIFY(server.start({u"--bwlimit"_s, u"1M"_s}));

    TestHome home;
    const auto defaults = home.openDefaults();
    MemoryKeychain keychain;
    auto service = makeService(*defaults, keychain);
    const WebDAVConfig config(QUuid::createUuid(), u"NAS"_s, server.address(), std::nullopt, kUser, u"/"_s);
    QVERIFY(!service->saveConfig(config, kPassword));
    bool scanned = false;
    service->scanMusic(config, [&] { scanned = true; });
    QVERIFY(QTest::qWaitFor([&] { return scanned; }, 20000));
    QCOMPARE(service->webDAVSongs().size(), 2);
    // The titles come from the file names without extension; find_if is dereferenced on the count
    // of two checked above.
    const Song noise = *std::find_if(service->webDAVSongs().cbegin(), service->webDAVSongs().cend(),
                                     [](const Song &s) { return s.title() == u"noise 100%"_s; });
    const Song tagged = *std::find_if(service->webDAVSongs().cbegin(), service->webDAVSongs().cend(),
                                      [](const Song &s) { return s.title() == u"tagged 🎵"_s; });

    QNetworkAccessManager network;
    NullSink *sink = nullptr;
    AudioPlayerService::Dependencies dependencies;
    dependencies.defaults = defaults.get();
    dependencies.network = &network;
    // The player owns each sink it asks for; the raw pointer lets the test watch writePosition of
    // the newest one.
    dependencies.sinkFactory = [&sink] {
        auto made = std::make_unique<NullSink>();
        sink = made.get();
        return made;
    };
    dependencies.artworkCacheDirectory = home.filePath(u"covers"_s);
    dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
    AudioPlayerService player(dependencies);
    WebDAVStreamingService streaming(network, WebDAVCache());
    WebDAVPlaybackRoad road(player, streaming, *service);
    player.setRoads({[&road](const Song &song) { road.playWebDAVSong(song); }, {}});
    QSignalSpy completed(&streaming, &WebDAVStreamingService::downloadCompleted);

    player.playSong(noise, service->webDAVSongs());
    QVERIFY(!player.playError());
    QVERIFY(QTest::qWaitFor([&] { return sink && sink->writePosition() > 0; }, 10000));
    // Samples were written while the download is still running, so playback did not wait for the
    // whole file.
    QVERIFY2(streaming.isDownloading(*noise.assetURL()), "the first samples came only after the whole download");
    QVERIFY(completed.wait(30000));

    // The tagged file streams, and its cached copy's tags and cover reach the song and the list.
    player.playSong(tagged, service->webDAVSongs());
    // The title changes from the file-name title to the tag once the cached copy is read. The
    // service's list is updated too, and noise keeps its file-name title.
    QVERIFY(QTest::qWaitFor([&] { return player.currentSong()->title() == u"春日 Spring"_s; }, 30000));
    QCOMPARE(player.currentSong()->artist(), u"弦乐组"_s);
    QVERIFY(player.currentSong()->artworkData());
    QVERIFY(player.currentSong()->embeddedLyrics());
    QCOMPARE(service->song(tagged.id())->title(), u"春日 Spring"_s);
    QCOMPARE(service->song(noise.id())->title(), u"noise 100%"_s);

    // With the server gone, both play from the cache.
    server.stop();
    for (const Song &song : {noise, tagged}) {
        player.playSong(*service->song(song.id()), service->webDAVSongs());
        QVERIFY(!player.playError());
        QCOMPARE(player.currentTime(), 0.0);
        QVERIFY(QTest::qWaitFor([&] { return player.currentTime() > 0.2; }, 10000));
        QCOMPARE(player.currentSong()->id(), song.id());
    }
}

void TestWebDAVServers::scanKeepsItsConnections_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("albums");
    QTest::addColumn<int>("oneWayMs");
    // The one-way relay delay is in milliseconds; albums 0 serves the shared tree.
    QTest::addRow("http") << false << 0 << 2;
    QTest::addRow("https") << true << 0 << 2;
    // Listings answer in waves on a distant link; the lulls between them close no connection.
    QTest::addRow("http, 120 album folders far away") << false << 120 << 25;
}

void TestWebDAVServers::scanKeepsItsConnections()
{
    QFETCH(bool, tls);
    QFETCH(int, albums);
    QFETCH(int, oneWayMs);
    QTemporaryDir albumTree;
    for (int album = 0; album < albums; ++album) {
        // Ten albums per artist folder. Album 37, for example, goes under artist folder 3, so 120
        // albums span 12 artist folders, each album holding one empty .mp3.
        const QString folder = albumTree.filePath(u"歌手 %1/专辑 %2"_s.arg(album / 10).arg(album));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile(folder + u"/01 歌.mp3"_s).open(QIODevice::WriteOnly));
    }
    TestCertificateAuthority authority;
    WebDAVTestServer server(WebDAVTestServer::Kind::Rclone, albums > 0 ? albumTree.path() : m_tree.path(), kUser, kPassword);
    if (tls) {
        QVERIFY(authority.isValid());
        const TestCertificateAuthority::ServerFiles files = authority.serverFiles();
        QVERIFY(!files.certificate.isEmpty());
        server.useTls(files.certificate, files.key);
        // Trusts the test authority in this process before the scan, so the HTTPS run can complete
        // its handshakes.
        authority.trustInThisProcess();
    }
    QVERIFY(server.start());
    // The scan goes through a relay that counts the connections it carries.
    DelayRelay relay(quint16(server.port()), std::chrono::milliseconds(oneWayMs));
    QVERIFY(relay.port() != 0);
    QUrl address(server.address());
    // The configured address points at the relay, so every scan request passes through it and is
    // counted.
    address.setPort(relay.port());
    FreshService fresh;
    WebDAVService *service = fresh.service.get();
    const WebDAVConfig config(QUuid::createUuid(), u"NAS"_s, address.toString(), std::nullopt, kUser, u"/"_s);
    QVERIFY(!service->saveConfig(config, kPassword));
    QVERIFY(scanToTheEnd(*service, config, 60000));
    QVERIFY2(!service->error(), qPrintable(service->error().value_or(QString())));
    // Empty .mp3 files still count as songs, so the scan finds one song per album folder.
    QCOMPARE(service->webDAVSongs().size(), albums > 0 ? albums : kAudioFiles.size());
    // Every folder listed several at once on kept connections (one with HTTP/2); a connection of
    // their own each would be a handshake per folder.
    QVERIFY2(relay.connections() <= WebDAVScan::kMaxListingsAtOnce, qPrintable(QString::number(relay.connections())));
}

// One folder of 30,000 songs: reading the listing, making the songs and writing the list for the
// settings (seconds of work) all happen away from the window, whose event loop keeps turning
// throughout. A timer asks for a turn every 10 ms and notes the longest wait; the bound leaves a
// loaded machine room, while storing the list on the window's thread took over a second.
void TestWebDAVServers::scanOfAHugeFolderLeavesTheWindowFree()
{
    constexpr int kFiles = 30000;
    QTemporaryDir tree;
    QVERIFY(QDir().mkpath(tree.filePath(u"歌曲"_s)));
    for (int file = 0; file < kFiles; ++file)
        QVERIFY(QFile(tree.filePath(u"歌曲/%1 第 %2 首.mp3"_s.arg(file, 5, 10, QLatin1Char('0')).arg(file))).open(QIODevice::WriteOnly));
    WebDAVTestServer server(WebDAVTestServer::Kind::Rclone, tree.path(), kUser, kPassword);
    QVERIFY(server.start());
    FreshService fresh;
    WebDAVService *service = fresh.service.get();
    DefaultsStore *defaults = fresh.defaults.get();
    const WebDAVConfig config(QUuid::createUuid(), u"NAS"_s, server.address(), std::nullopt, kUser, u"/歌曲"_s);
    QVERIFY(!service->saveConfig(config, kPassword));

    QElapsedTimer clock;
    qint64 lastTurn = 0;
    qint64 longestWait = 0;
    int turns = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    // Each tick records the gap since the previous one. A blocked event loop shows up as one long
    // gap.
    connect(&heartbeat, &QTimer::timeout, this, [&] {
        const qint64 now = clock.elapsed();
        longestWait = std::max(longestWait, now - lastTurn);
        lastTurn = now;
        ++turns;
    });
    clock.start();
    heartbeat.start(10);
    // Created before the scan so the settings write cannot be missed while scanToTheEnd waits.
    QSignalSpy stored(defaults, &DefaultsStore::valueChanged);
    QVERIFY(scanToTheEnd(*service, config, 120000));
    // The turn that finished the scan is measured once the next one came.
    const int turnsAtEnd = turns;
    // A block that ended the scan would be measured only when the next tick lands, so the test
    // waits for one more tick.
    QVERIFY(QTest::qWaitFor([&] { return turns > turnsAtEnd; }));
    QVERIFY2(!service->error(), qPrintable(service->error().value_or(QString())));
    QCOMPARE(service->webDAVSongs().size(), kFiles);
    QVERIFY2(longestWait < 400, qPrintable(u"the window waited %1 ms"_s.arg(longestWait)));
    // The list reaches the settings all the same.
    QVERIFY(QTest::qWaitFor([&] { return stored.contains(QVariantList{u"webdav_songs"_s}); }, 60000));
    // The stored list holds one "id" key per song, all 30,000 of them.
    QCOMPARE(defaults->value(u"webdav_songs"_s).toByteArray().count("\"id\""), kFiles);
}

QTEST_MAIN(TestWebDAVServers)
#include "tst_webdavservers.moc"
