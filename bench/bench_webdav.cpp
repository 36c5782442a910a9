#include "platform/DefaultsStore.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/ByteSource.h"
#include "platform/audio/GrowingFile.h"
#include "platform/audio/GrowingFileByteSource.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/audio/NetworkAudioStream.h"
#include "platform/audio/NullSink.h"
#include "services/webdav/WebDAVCache.h"
#include "services/webdav/WebDAVService.h"
#include "services/webdav/WebDAVStreamingService.h"
#include "support/DelayRelay.h"
#include "support/HeardSeek.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestHttpServer.h"
#include "support/WebDAVTestServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <cstdio>
#include <thread>

// The WebDAV figures on a real rclone server:
//   - a recursive scan of 5,000 files in 250 album folders (in 25 artist folders), wall and
//     processor time and connections, against `rclone lsjson -R` of the same server in the same
//     run: over loopback, and through a relay with a 50 ms round trip over http and over https;
//   - the time from asking for a 100 MB FLAC to its first samples reaching the null sink while it
//     downloads, and the resident memory after streaming a 10 MB and a 100 MB file;
//   - on a 400 KB/s link (rclone's bandwidth limit), the time to first audio of each format (mp3,
//     flac, ogg, opus, m4a with its index first and at the end), over WebDAV and as a plain
//     address (the Subsonic and online road);
//   - on a 1 MB/s link (rclone's limit, shared by the download and the Range requests), and on a
//     server that trickles each connection at 1 MB/s, the time from a seek to 90 % of the 100 MB
//     FLAC to sound from there;
//   - the resident memory after a 100 MB plain-address stream (spilled to disk);
//   - on a server that trickles each connection at 400 KB/s, the time from a seek to 90 % of a
//     4.8 MB MP3 (two minutes at a constant 320 kb/s with and without its header, four minutes of
//     VBR with a table of contents) to sound from there, the Range requests it took, and how far
//     the sound from there lies from the sound after the same seek in the local file, and when
//     that is off, how long the heard position takes to move to the sound's place;
//   - in a three-hour VBR MP3 whose download has finished, read as a stream and as a local file,
//     the time from a seek near its end to its first block, for a first seek and a second one
//     near it (the decoder's own time: no link is involved);
//   - one folder of 10,000 and of 50,000 files: the window's longest event-loop turn while the
//     scan walks and while it finishes, the scan's wall and processor time beside `rclone lsjson`.
// Not a timed test: it prints its figures. Run it from the build folder: build/bench/bench_webdav
// [scan] [bigfolder] [stream] [formats] [seek] [mp3seek] [longmp3].
namespace {

const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench-pass");

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

void makeTree(const QString &root)
{
    for (int folder = 0; folder < 250; ++folder) {
        const QString path = QStringLiteral("%1/艺术家 %2/专辑 %3").arg(root).arg(folder / 10).arg(folder);
        QDir().mkpath(path);
        for (int file = 0; file < 20; ++file) {
            QFile f(QStringLiteral("%1/%2 歌曲 #%3.mp3").arg(path).arg(file, 2, 10, QLatin1Char('0')).arg(file));
            f.open(QIODevice::WriteOnly);
        }
    }
}

struct ScanFigures
{
    double wall = 0;
    double cpu = 0;
    qint64 entries = 0;
    int connections = 0;
};

ScanFigures scanWithLyrabox(const QString &address, const DelayRelay *relay)
{
    QTemporaryDir home;
    DefaultsStore defaults(home.filePath(QStringLiteral("defaults.json")));
    WebDAVService::Keychain keychain{
        [](const QString &, const QString &) { return true; },
        [](const QString &) { return std::optional<QString>(kPassword); },
        [](const QString &) { return true; },
    };
    WebDAVService service(WebDAVService::Dependencies{&defaults, keychain});
    const WebDAVConfig config(QUuid::createUuid(), QStringLiteral("bench"), address, std::nullopt, kUser);
    service.saveConfig(config, kPassword);

    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const int connectionsBefore = relay ? relay->connections() : 0;
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    // A real event loop, as the window's: processEvents() with a time limit never sleeps and
    // would bill its spinning to the scan.
    QEventLoop loop;
    service.scanMusic(config, [&loop] { loop.quit(); });
    loop.exec();
    ScanFigures figures{double(wall.nsecsElapsed()) / 1e9, cpuSeconds(RUSAGE_SELF) - cpuBefore,
                        qint64(service.webDAVSongs().size()), relay ? relay->connections() - connectionsBefore : 0};
    qInstallMessageHandler(previous);
    if (service.error())
        std::printf("  (scan error \"%s\")\n", qPrintable(*service.error()));
    return figures;
}

ScanFigures scanWithRclone(const QString &address, const QString &authorityFile, const DelayRelay *relay)
{
    QProcess obscure;
    obscure.start(QStringLiteral("rclone"), {QStringLiteral("obscure"), kPassword});
    obscure.waitForFinished();
    const QString obscured = QString::fromUtf8(obscure.readAllStandardOutput()).trimmed();
    const int connectionsBefore = relay ? relay->connections() : 0;
    const double childCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer wall;
    wall.start();
    QStringList arguments{QStringLiteral("lsjson"), QStringLiteral("-R"), QStringLiteral(":webdav:"),
                          QStringLiteral("--webdav-url"), address, QStringLiteral("--webdav-user"), kUser,
                          QStringLiteral("--webdav-pass"), obscured, QStringLiteral("--config"), QStringLiteral("/dev/null")};
    if (!authorityFile.isEmpty())
        arguments << QStringLiteral("--ca-cert") << authorityFile;
    QProcess rclone;
    rclone.start(QStringLiteral("rclone"), arguments);
    rclone.waitForFinished(300000);
    return {double(wall.nsecsElapsed()) / 1e9, cpuSeconds(RUSAGE_CHILDREN) - childCpuBefore,
            qint64(rclone.readAllStandardOutput().count("\"Path\"")), relay ? relay->connections() - connectionsBefore : 0};
}

// Our scan and `rclone lsjson -R` of the same server, one after the other, directly or through a
// relay that delays each direction by half a round trip.
void benchScan(const char *link, const QString &address, const QString &authorityFile, const DelayRelay *relay)
{
    const ScanFigures ours = scanWithLyrabox(address, relay);
    const ScanFigures rclone = scanWithRclone(address, authorityFile, relay);
    std::printf("%s: scan %lld songs, wall %.3f s, cpu %.3f s, %d connections | rclone lsjson -R (%lld entries) wall "
                "%.3f s, cpu %.3f s, %d connections | ours / rclone: wall %.2f\n",
                link, ours.entries, ours.wall, ours.cpu, ours.connections, rclone.entries, rclone.wall, rclone.cpu,
                rclone.connections, ours.wall / rclone.wall);
}

void benchStream(QNetworkAccessManager &network, const WebDAVTestServer &server, const QString &name, double megabytes)
{
    QTemporaryDir cacheFolder;
    WebDAVStreamingService streaming(network, WebDAVCache(cacheFolder.path()));
    NullSink *sink = nullptr;
    MediaPlayer player([&sink] {
        auto made = std::make_unique<NullSink>();
        sink = made.get();
        return made;
    });
    QUrl address(server.address());
    address.setUserName(kUser);
    address.setPassword(kPassword);
    address.setPath(QLatin1Char('/') + name);
    bool downloaded = false;
    QObject::connect(&streaming, &WebDAVStreamingService::downloadCompleted, [&] { downloaded = true; });

    const qint64 residentBefore = residentKilobytes();
    const auto start = std::chrono::steady_clock::now();
    const auto asset = streaming.createStreamingAsset(address);
    player.replaceCurrentItem(asset->source);
    player.play();
    while (!sink || sink->writePosition() == 0) {
        QCoreApplication::processEvents();
        std::this_thread::yield();
    }
    const double firstAudio = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool downloadEndedFirst = downloaded;
    while (!downloaded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 residentAfter = residentKilobytes();
    std::printf("%.0f MB FLAC: first audio after %.3f s (download %s then), resident %lld kB -> %lld kB (+%lld kB)\n",
                megabytes, firstAudio, downloadEndedFirst ? "had ended" : "still running", residentBefore,
                residentAfter, residentAfter - residentBefore);
}

// A player on the null sink that reports when its first samples arrive.
struct BenchPlayer
{
    BenchPlayer()
        : player([this] {
            auto made = std::make_unique<NullSink>();
            sink = made.get();
            return made;
        })
    {
    }
    NullSink *sink = nullptr;
    MediaPlayer player;
};

template <typename Done>
void runUntil(Done done)
{
    while (!done()) {
        QCoreApplication::processEvents();
        std::this_thread::yield();
    }
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QUrl fileAddress(const WebDAVTestServer &server, const QString &name)
{
    QUrl address(server.address());
    address.setUserName(kUser);
    address.setPassword(kPassword);
    address.setPath(QLatin1Char('/') + name);
    return address;
}

// A source that notes when its first bytes came (the link's latency is not the player's).
class FirstBytesClock : public ByteSource
{
public:
    explicit FirstBytesClock(std::shared_ptr<ByteSource> source)
        : m_source(std::move(source))
    {
    }
    qint64 read(char *data, qint64 maxSize) override
    {
        const qint64 got = m_source->read(data, maxSize);
        if (got > 0 && m_first.load() == std::chrono::steady_clock::time_point())
            m_first.store(std::chrono::steady_clock::now());
        return got;
    }
    bool seek(qint64 position) override { return m_source->seek(position); }
    qint64 size() const override { return m_source->size(); }
    bool isLocalFile() const override { return false; }
    void abort() override { m_source->abort(); }
    std::shared_ptr<ByteSource> anotherReader() const override { return m_source->anotherReader(); }
    std::chrono::steady_clock::time_point first() const { return m_first.load(); }

private:
    std::shared_ptr<ByteSource> m_source;
    std::atomic<std::chrono::steady_clock::time_point> m_first{};
};

struct FirstAudio
{
    double fromRequest = -1;
    double fromFirstBytes = -1;
    // From the request to the length being known.
    double length = -1;
};

// Seconds from asking for the file, and from its first bytes, to its first samples at the sink,
// on either road.
FirstAudio firstAudio(QNetworkAccessManager &network, const QUrl &address, bool webdav)
{
    QTemporaryDir folder;
    WebDAVStreamingService streaming(network, WebDAVCache(folder.path()));
    std::unique_ptr<NetworkAudioStream> plain;
    BenchPlayer bench;
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<ByteSource> source;
    if (webdav) {
        source = streaming.createStreamingAsset(address)->source;
    } else {
        plain = std::make_unique<NetworkAudioStream>(network, address, folder.path());
        source = plain->source();
    }
    auto clock = std::make_shared<FirstBytesClock>(source);
    bench.player.replaceCurrentItem(clock);
    bench.player.play();
    runUntil([&] {
        return (bench.sink && bench.sink->writePosition() > 0) || bench.player.itemStatus() == MediaPlayer::ItemStatus::Failed;
    });
    if (bench.player.itemStatus() == MediaPlayer::ItemStatus::Failed)
        return {};
    const FirstAudio sound{secondsSince(start), secondsSince(clock->first())};
    // A file that tells no length before its end has played (some MP3s) shows none.
    runUntil([&] { return bench.player.itemDuration().has_value() || secondsSince(start) > 10; });
    return {sound.fromRequest, sound.fromFirstBytes, bench.player.itemDuration() ? secondsSince(start) : -1};
}

void benchFormats(QNetworkAccessManager &network, const WebDAVTestServer &server, const QStringList &names)
{
    std::printf("time to first audio on a 400 KB/s link, from the request (from the first bytes) [length known]:\n");
    std::printf("  %-16s %-29s %s\n", "", "WebDAV", "plain address");
    for (const QString &name : names) {
        const FirstAudio webdav = firstAudio(network, fileAddress(server, name), true);
        const FirstAudio plain = firstAudio(network, fileAddress(server, name), false);
        std::printf("  %-16s %.3f s (%.3f s) [%.3f s]    %.3f s (%.3f s) [%.3f s]\n", qPrintable(name),
                    webdav.fromRequest, webdav.fromFirstBytes, webdav.length, plain.fromRequest, plain.fromFirstBytes,
                    plain.length);
    }
}

// Seconds from a seek to 90 % to a tenth of a second of sound from there.
double seekToNinetyPercent(const std::shared_ptr<ByteSource> &source)
{
    BenchPlayer bench;
    bench.player.replaceCurrentItem(source);
    bench.player.play();
    runUntil([&] { return bench.sink && bench.sink->writePosition() > 0 && bench.player.itemDuration(); });
    const double target = *bench.player.itemDuration() * 0.9;
    bool landed = false;
    const auto start = std::chrono::steady_clock::now();
    bench.player.seek(target, 0, 0, [&landed](bool finished) { landed = finished; });
    runUntil([&] { return landed; });
    const quint64 atLanding = bench.sink->writePosition();
    runUntil([&] { return bench.sink->writePosition() > atLanding + 4410; });
    return secondsSince(start);
}

void benchSeek(QNetworkAccessManager &network, const WebDAVTestServer &server, const QString &name)
{
    QTemporaryDir folder;
    WebDAVStreamingService streaming(network, WebDAVCache(folder.path()));
    const double seconds = seekToNinetyPercent(streaming.createStreamingAsset(fileAddress(server, name))->source);
    std::printf("seek to 90 %% of the 100 MB FLAC on a 1 MB/s link: sound after %.3f s (WebDAV)\n", seconds);
}

struct TrickledSeek
{
    double seconds = 0;
    qint64 rangeRequests = 0;
};

// Hands listen a stream of a file served by a server that trickles each connection at its own
// rate, as a plain address (the Subsonic and online road); the Range requests it took.
template <typename Listen>
qint64 onTrickledServer(QNetworkAccessManager &network, const QString &path, qint64 bytesPerSecond, Listen listen)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    const QString name = QLatin1Char('/') + QFileInfo(path).fileName();
    TestHttpServer server;
    server.listen();
    server.route("GET", name, [&data, bytesPerSecond](const TestHttpRequest &request) {
        TestHttpResponse response = TestHttpResponse::file(request, data, "application/octet-stream");
        response.bytesPerSecond = bytesPerSecond;
        return response;
    });
    QTemporaryDir folder;
    NetworkAudioStream stream(network, server.url(name), folder.path());
    listen(stream.source());
    return qint64(server.requests().size()) - 1;
}

// The seek to 90 % of a file on such a server.
TrickledSeek seekOnTrickledServer(QNetworkAccessManager &network, const QString &path, qint64 bytesPerSecond)
{
    TrickledSeek seek;
    seek.rangeRequests = onTrickledServer(network, path, bytesPerSecond, [&seek](const std::shared_ptr<ByteSource> &source) {
        seek.seconds = seekToNinetyPercent(source);
    });
    return seek;
}

void benchSeekPerConnection(QNetworkAccessManager &network, const QString &path)
{
    const TrickledSeek seek = seekOnTrickledServer(network, path, 1000 * 1000);
    std::printf("the same seek, each connection trickled at 1 MB/s (plain address): sound after %.3f s, "
                "%lld Range requests\n",
                seek.seconds, seek.rangeRequests);
}

// Milliseconds by which the sound after a seek to 90 % of the streamed file lies later in the file
// than the sound after the same seek in the local file; nothing when they are over half a second
// apart.
std::optional<double> mp3SeekOffset(QNetworkAccessManager &network, const QString &path)
{
    constexpr qint64 kFrames = 2 * 44100;
    HeardSeek heard;
    onTrickledServer(network, path, 400 * 1000, [&heard](const std::shared_ptr<ByteSource> &source) {
        QFuture<HeardSeek> streamed = HeardSeek::run(source, 0, 0.9, kFrames);
        runUntil([&streamed] { return streamed.isFinished(); });
        heard = streamed.result();
    });
    QString error;
    const std::unique_ptr<AudioDecoder> local = AudioDecoder::openFile(path, &error);
    if (!local)
        return std::nullopt;
    const std::optional<qint64> frames = HeardSeek::offset(HeardSeek::from(*local, heard.target, kFrames), heard.left);
    return frames ? std::optional(*frames * 1000.0 / local->format().sampleRate) : std::nullopt;
}

// Seconds from a seek to 90 % of the streamed file, played in real time, until the heard position
// moves to where the sound is (a VBR landing waits for the bytes before it); nothing when it does
// not move before the song ends.
std::optional<double> secondsToPlace(QNetworkAccessManager &network, const QString &path)
{
    std::optional<double> seconds;
    onTrickledServer(network, path, 400 * 1000, [&seconds](const std::shared_ptr<ByteSource> &source) {
        BenchPlayer bench;
        bench.player.replaceCurrentItem(source);
        bench.player.play();
        runUntil([&] { return bench.sink && bench.sink->writePosition() > 0 && bench.player.itemDuration(); });
        const double length = *bench.player.itemDuration();
        bool landed = false;
        const auto start = std::chrono::steady_clock::now();
        bench.player.seek(length * 0.9, 0, 0, [&landed](bool finished) { landed = finished; });
        runUntil([&] { return landed && bench.player.currentTime() > length * 0.9 + 0.1; });
        // Where the position stands against the frames heard (both read while the output took none).
        const auto placed = [&bench] {
            for (;;) {
                const quint64 heard = bench.sink->heardPosition();
                const double time = bench.player.currentTime();
                if (bench.sink->heardPosition() == heard)
                    return time - double(heard) / bench.player.itemSampleRate();
            }
        };
        const double before = placed();
        runUntil([&] { return std::abs(placed() - before) > 0.001 || bench.player.currentTime() > length - 1; });
        if (std::abs(placed() - before) > 0.001)
            seconds = secondsSince(start);
    });
    return seconds;
}

void benchMp3Seek(QNetworkAccessManager &network, const QStringList &paths)
{
    std::printf("seek to 90 %% of a 4.8 MB MP3, each connection trickled at 400 KB/s (plain address):\n");
    for (const QString &path : paths) {
        const TrickledSeek seek = seekOnTrickledServer(network, path, 400 * 1000);
        const std::optional<double> offset = mp3SeekOffset(network, path);
        std::printf("  %-16s %.1f MB: sound after %.3f s, %lld Range requests; sound %s ms off the local file's\n",
                    qPrintable(QFileInfo(path).fileName()), double(QFileInfo(path).size()) / 1e6, seek.seconds,
                    seek.rangeRequests, offset ? qPrintable(QString::number(*offset, 'f', 1)) : "> 500");
        if (offset != 0.0) {
            const std::optional<double> placed = secondsToPlace(network, path);
            std::printf("  %-16s position moved to the sound's place %s\n", "",
                        placed ? qPrintable(QStringLiteral("%1 s after the seek").arg(*placed, 0, 'f', 1))
                               : "never while it played");
        }
    }
}

void benchPlainMemory(QNetworkAccessManager &network, const WebDAVTestServer &server, const QString &name, qint64 size)
{
    QTemporaryDir folder;
    const qint64 residentBefore = residentKilobytes();
    {
        BenchPlayer bench;
        NetworkAudioStream stream(network, fileAddress(server, name), folder.path());
        bench.player.replaceCurrentItem(stream.source());
        bench.player.play();
        const auto spilled = [&folder] {
            const QFileInfoList found = QDir(folder.path()).entryInfoList({QStringLiteral("*.part")}, QDir::Files);
            return found.isEmpty() ? qint64(0) : found.constFirst().size();
        };
        while (spilled() < size)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const qint64 residentAfter = residentKilobytes();
        std::printf("100 MB plain-address stream (Subsonic/online road): resident %lld kB -> %lld kB (+%lld kB)\n",
                    residentBefore, residentAfter, residentAfter - residentBefore);
    }
}

QString makeNoise(const QString &folder, const QString &name, const QStringList &encoder, int seconds = 60)
{
    const QString path = QDir(folder).filePath(name);
    QProcess::execute(QStringLiteral("ffmpeg"),
                      QStringList{QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                  QStringLiteral("anoisesrc=d=%1:c=white:a=0.5:r=44100").arg(seconds),
                                  QStringLiteral("-ac"), QStringLiteral("2")}
                          + encoder + QStringList{path});
    return path;
}

// Milliseconds from a seek to part of the length to the first block from there; -1 without one.
double msToFirstBlock(AudioDecoder &decoder, double part)
{
    QElapsedTimer timer;
    timer.start();
    AudioBlock block;
    const bool sound = decoder.seek(qint64(double(decoder.durationFrames().value_or(0)) * part))
                       && decoder.read(block) == AudioDecoder::ReadResult::Block;
    return sound ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

void benchLongMp3Seek(const QString &path)
{
    const qint64 size = QFileInfo(path).size();
    auto download = std::make_shared<GrowingFile>(path, size);
    download->grew(size);
    download->finish();
    QString error;
    const std::unique_ptr<AudioDecoder> streamed = AudioDecoder::open(std::make_shared<GrowingFileByteSource>(download), &error);
    const std::unique_ptr<AudioDecoder> local = AudioDecoder::openFile(path, &error);
    if (!streamed || !local || !streamed->durationSeconds()) {
        std::printf("long MP3: %s\n", qPrintable(error));
        return;
    }
    std::printf("seek near the end of a %.0f-minute VBR MP3 (%.0f MB) to its first block:\n",
                *streamed->durationSeconds() / 60, double(size) / 1e6);
    for (const auto &[name, decoder] : {std::pair{"streamed", streamed.get()}, std::pair{"local", local.get()}}) {
        const double first = msToFirstBlock(*decoder, 0.95);
        const double second = msToFirstBlock(*decoder, 0.96);
        std::printf("  %-8s first seek %.1f ms, second seek %.1f ms\n", name, first, second);
    }
}

QString makeFlac(const QString &folder, const QString &name, int seconds)
{
    const QString path = QDir(folder).filePath(name);
    // White noise at half volume compresses to about 5.3 MB per minute of 16-bit stereo at 44.1 kHz.
    QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                              QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                              QStringLiteral("16"), path, QStringLiteral("synth"),
                                              QString::number(seconds), QStringLiteral("whitenoise"),
                                              QStringLiteral("vol"), QStringLiteral("0.5")});
    return path;
}

WebDAVService::Keychain benchKeychain()
{
    return WebDAVService::Keychain{
        [](const QString &, const QString &) { return true; },
        [](const QString &) { return std::optional<QString>(kPassword); },
        [](const QString &) { return true; },
    };
}

struct RcloneListing
{
    double wall = 0;
    double cpu = 0;
    int entries = 0;
};

// `rclone lsjson` of the folder at the address (with -R: and all below it), wall and processor time.
RcloneListing rcloneLsjson(const QString &address, bool recursive)
{
    QProcess obscure;
    obscure.start(QStringLiteral("rclone"), {QStringLiteral("obscure"), kPassword});
    obscure.waitForFinished();
    const QString obscured = QString::fromUtf8(obscure.readAllStandardOutput()).trimmed();
    const double childCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer wall;
    wall.start();
    QStringList arguments{QStringLiteral("lsjson"), QStringLiteral(":webdav:"), QStringLiteral("--webdav-url"), address,
                          QStringLiteral("--webdav-user"), kUser, QStringLiteral("--webdav-pass"), obscured,
                          QStringLiteral("--config"), QStringLiteral("/dev/null")};
    if (recursive)
        arguments.insert(1, QStringLiteral("-R"));
    QProcess rclone;
    rclone.start(QStringLiteral("rclone"), arguments);
    rclone.waitForFinished(600000);
    return RcloneListing{double(wall.nsecsElapsed()) / 1e9, cpuSeconds(RUSAGE_CHILDREN) - childCpuBefore,
                         int(rclone.readAllStandardOutput().count("\"Path\""))};
}

void makeFlatFolder(const QString &root, int files)
{
    QDir().mkpath(root);
    for (int file = 0; file < files; ++file) {
        QFile f(QStringLiteral("%1/%2 歌曲 #%3.mp3").arg(root).arg(file, 5, 10, QLatin1Char('0')).arg(file));
        f.open(QIODevice::WriteOnly);
    }
}

// The turns of the event loop while something runs: a precise timer asks for a turn every 5 ms
// and notes how long each really took.
class EventLoopGaps
{
public:
    EventLoopGaps()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_gaps.append({now, now - m_last});
            m_last = now;
        });
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    qint64 now() const { return m_clock.nsecsElapsed(); }
    // The longest turn, in ms, of those that ended in [from, to).
    double longest(qint64 from, qint64 to) const
    {
        qint64 longest = 0;
        for (const auto &[end, length] : m_gaps) {
            if (end >= from && end < to)
                longest = std::max(longest, length);
        }
        return double(longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    QList<std::pair<qint64, qint64>> m_gaps;
};

// One folder of many files: the window's longest event-loop turn while the scan walks, and from
// the turn that replaces the songs until the song list is stored, beside the scan's wall and
// processor time (storing the list and writing the settings included) and `rclone lsjson` of the
// same folder.
void benchFlatFolder(int files)
{
    QTemporaryDir tree;
    makeFlatFolder(tree.filePath(QStringLiteral("music")), files);
    WebDAVTestServer server(WebDAVTestServer::Kind::Rclone, tree.path(), kUser, kPassword);
    if (!server.start())
        return;
    const QString address = server.address() + QStringLiteral("/music");
    QTemporaryDir home;
    DefaultsStore defaults(home.filePath(QStringLiteral("defaults.json")));
    WebDAVService service(WebDAVService::Dependencies{&defaults, benchKeychain()});
    const WebDAVConfig config(QUuid::createUuid(), QStringLiteral("bench"), server.address(), std::nullopt, kUser,
                              QStringLiteral("/music"));
    service.saveConfig(config, kPassword);

    static EventLoopGaps *gaps = nullptr;
    static qint64 finishing = 0;
    static qint64 lines = 0;
    EventLoopGaps watch;
    gaps = &watch;
    finishing = std::numeric_limits<qint64>::max();
    lines = 0;
    // The finishing turn begins with the file count line.
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        ++lines;
        if (text.startsWith(QStringLiteral("📁 WebDAV: 找到")))
            finishing = gaps->now();
    });
    // The song list reaches the settings after the scan, from the pool; the processor time counts
    // it and the settings file's write.
    qint64 stored = 0;
    QObject::connect(&defaults, &DefaultsStore::valueChanged, [&](const QString &key) {
        if (key == QStringLiteral("webdav_songs"))
            stored = watch.now();
    });

    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const qint64 start = watch.now();
    QEventLoop loop;
    service.scanMusic(config, [&loop] { loop.quit(); });
    loop.exec();
    const qint64 scanned = watch.now();
    const double ourWall = double(scanned - start) / 1e9;
    QEventLoop waitForTheList;
    QObject::connect(&defaults, &DefaultsStore::valueChanged, &waitForTheList,
                     [&waitForTheList] { waitForTheList.quit(); }, Qt::QueuedConnection);
    while (stored == 0)
        waitForTheList.exec();
    // Let the timer see the end of the last turn.
    QEventLoop settle;
    QTimer::singleShot(20, &settle, &QEventLoop::quit);
    settle.exec();
    const double walking = watch.longest(start, finishing);
    const double finishingTurn = watch.longest(finishing, watch.now());
    const double storing = double(stored - scanned) / 1e6;
    // The window would not wait for the settings file; the figure counts its writing all the same.
    defaults.flush();
    const double ourCpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    qInstallMessageHandler(previous);

    const auto [rcloneWall, rcloneCpu, rcloneEntries] = rcloneLsjson(address, false);

    std::printf("folder of %d files: %lld songs, error \"%s\", %lld log lines\n", files,
                qint64(service.webDAVSongs().size()), qPrintable(service.error().value_or(QString())), lines);
    std::printf("  longest event-loop turn: %.1f ms while walking, %.1f ms finishing; the song list stored %.1f ms "
                "after the scan\n",
                walking, finishingTurn, storing);
    std::printf("  scan wall %.3f s, cpu %.3f s (with storing the list and writing the settings) | rclone lsjson (%d entries) wall %.3f s, cpu %.3f s\n", ourWall,
                ourCpu, rcloneEntries, rcloneWall, rcloneCpu);
    std::printf("  ratio (ours / rclone): wall %.2f, cpu %.2f\n", ourWall / rcloneWall, ourCpu / rcloneCpu);
}

} // namespace

// Arguments name the parts to run (scan, bigfolder, stream, formats, seek, mp3seek, longmp3); none runs
// them all.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QNetworkAccessManager network;
    const QStringList parts = app.arguments().mid(1);
    const auto wanted = [&parts](const char *part) { return parts.isEmpty() || parts.contains(QLatin1String(part)); };

    if (wanted("bigfolder")) {
        benchFlatFolder(10000);
        benchFlatFolder(50000);
    }
    if (wanted("scan")) {
        QTemporaryDir tree;
        makeTree(tree.path());
        WebDAVTestServer listing(WebDAVTestServer::Kind::Rclone, tree.path(), kUser, kPassword);
        if (!listing.start())
            return 1;
        benchScan("loopback", listing.address(), QString(), nullptr);
        // A distant server: 50 ms per round trip, over plain HTTP and over HTTPS.
        constexpr std::chrono::milliseconds oneWay(25);
        DelayRelay distant(quint16(listing.port()), oneWay);
        benchScan("50 ms round trip, http", QStringLiteral("http://127.0.0.1:%1").arg(distant.port()), QString(), &distant);
        TestCertificateAuthority authority;
        const TestCertificateAuthority::ServerFiles files = authority.serverFiles();
        authority.trustInThisProcess();
        WebDAVTestServer secure(WebDAVTestServer::Kind::Rclone, tree.path(), kUser, kPassword);
        secure.useTls(files.certificate, files.key);
        if (!secure.start())
            return 1;
        DelayRelay distantSecure(quint16(secure.port()), oneWay);
        benchScan("50 ms round trip, https", QStringLiteral("https://127.0.0.1:%1").arg(distantSecure.port()),
                  authority.certificateFile(), &distantSecure);
    }

    QTemporaryDir media;
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    if (wanted("stream") || wanted("seek")) {
        makeFlac(media.path(), QStringLiteral("ten.flac"), 114);
        makeFlac(media.path(), QStringLiteral("hundred.flac"), 1140);
        std::printf("sizes: %.1f MB and %.1f MB\n", double(QFileInfo(media.filePath(QStringLiteral("ten.flac"))).size()) / 1e6,
                    double(QFileInfo(media.filePath(QStringLiteral("hundred.flac"))).size()) / 1e6);
    }
    if (wanted("stream")) {
        WebDAVTestServer files(WebDAVTestServer::Kind::Rclone, media.path(), kUser, kPassword);
        if (!files.start())
            return 1;
        benchStream(network, files, QStringLiteral("ten.flac"), 10);
        benchStream(network, files, QStringLiteral("hundred.flac"), 100);
        benchPlainMemory(network, files, QStringLiteral("hundred.flac"),
                         QFileInfo(media.filePath(QStringLiteral("hundred.flac"))).size());
    }

    if (wanted("formats")) {
        const QList<std::pair<QString, QStringList>> formats = {
            {QStringLiteral("song.mp3"), {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("320k")}},
            {QStringLiteral("song.flac"), {QStringLiteral("-c:a"), QStringLiteral("flac")}},
            {QStringLiteral("song.ogg"), {QStringLiteral("-c:a"), QStringLiteral("libvorbis"), QStringLiteral("-q:a"), QStringLiteral("8")}},
            {QStringLiteral("song.opus"), {QStringLiteral("-c:a"), QStringLiteral("libopus"), QStringLiteral("-b:a"), QStringLiteral("256k")}},
            {QStringLiteral("faststart.m4a"), {QStringLiteral("-c:a"), QStringLiteral("alac"), QStringLiteral("-movflags"), QStringLiteral("+faststart")}},
            {QStringLiteral("indexatend.m4a"), {QStringLiteral("-c:a"), QStringLiteral("alac")}},
        };
        QStringList names;
        for (const auto &[name, encoder] : formats) {
            makeNoise(media.path(), name, encoder);
            names.append(name);
        }
        WebDAVTestServer slow(WebDAVTestServer::Kind::Rclone, media.path(), kUser, kPassword);
        if (!slow.start({QStringLiteral("--bwlimit"), QStringLiteral("400K")}))
            return 1;
        benchFormats(network, slow, names);
    }

    if (wanted("seek")) {
        WebDAVTestServer megabit(WebDAVTestServer::Kind::Rclone, media.path(), kUser, kPassword);
        if (!megabit.start({QStringLiteral("--bwlimit"), QStringLiteral("1M")}))
            return 1;
        benchSeek(network, megabit, QStringLiteral("hundred.flac"));
        megabit.stop();
        benchSeekPerConnection(network, media.filePath(QStringLiteral("hundred.flac")));
    }
    if (wanted("mp3seek")) {
        const QStringList paths{
            makeNoise(media.path(), QStringLiteral("cbr-header.mp3"),
                      {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("320k")}, 120),
            makeNoise(media.path(), QStringLiteral("cbr-bare.mp3"),
                      {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("320k"),
                       QStringLiteral("-write_xing"), QStringLiteral("0")},
                      120),
            makeNoise(media.path(), QStringLiteral("vbr-toc.mp3"),
                      {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-q:a"), QStringLiteral("0")}, 240),
        };
        benchMp3Seek(network, paths);
    }
    if (wanted("longmp3")) {
        benchLongMp3Seek(makeNoise(media.path(), QStringLiteral("three-hours.mp3"),
                                   {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-q:a"), QStringLiteral("0")},
                                   3 * 3600));
    }
    qInstallMessageHandler(previous);
    return 0;
}
