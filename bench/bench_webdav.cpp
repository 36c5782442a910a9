#include "platform/DefaultsStore.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/audio/NullSink.h"
#include "services/webdav/WebDAVCache.h"
#include "services/webdav/WebDAVService.h"
#include "services/webdav/WebDAVStreamingService.h"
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

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

// The WebDAV figures on a real rclone server over loopback:
//   - a recursive scan of 5,000 files in 250 folders, wall and processor time, against
//     `rclone lsjson -R` over the same server in the same run;
//   - the time from asking for a 100 MB FLAC to its first samples reaching the null sink while it
//     downloads, and the resident memory after streaming a 10 MB and a 100 MB file.
// Not a timed test: it prints its figures. Run it from the build folder: build/bench/bench_webdav.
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

void benchScan(QNetworkAccessManager &network, const WebDAVTestServer &server)
{
    QTemporaryDir home;
    DefaultsStore defaults(home.filePath(QStringLiteral("defaults.json")));
    WebDAVService::Keychain keychain{
        [](const QString &, const QString &) { return true; },
        [](const QString &) { return std::optional<QString>(kPassword); },
        [](const QString &) { return true; },
    };
    WebDAVService service(WebDAVService::Dependencies{&defaults, &network, keychain});
    const WebDAVConfig config(QUuid::createUuid(), QStringLiteral("bench"), server.address(), std::nullopt, kUser);
    service.saveConfig(config, kPassword);

    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    // A real event loop, as the window's: processEvents() with a time limit never sleeps and
    // would bill its spinning to the scan.
    QEventLoop loop;
    service.scanMusic(config, [&loop] { loop.quit(); });
    loop.exec();
    const double ourWall = double(wall.nsecsElapsed()) / 1e9;
    const double ourCpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    qInstallMessageHandler(previous);

    QProcess obscure;
    obscure.start(QStringLiteral("rclone"), {QStringLiteral("obscure"), kPassword});
    obscure.waitForFinished();
    const QString obscured = QString::fromUtf8(obscure.readAllStandardOutput()).trimmed();
    const double childCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    wall.restart();
    QProcess rclone;
    rclone.start(QStringLiteral("rclone"),
                 {QStringLiteral("lsjson"), QStringLiteral("-R"), QStringLiteral(":webdav:"),
                  QStringLiteral("--webdav-url"), server.address(), QStringLiteral("--webdav-user"), kUser,
                  QStringLiteral("--webdav-pass"), obscured, QStringLiteral("--config"), QStringLiteral("/dev/null")});
    rclone.waitForFinished(300000);
    const double rcloneWall = double(wall.nsecsElapsed()) / 1e9;
    const double rcloneCpu = cpuSeconds(RUSAGE_CHILDREN) - childCpuBefore;
    const int rcloneEntries = int(rclone.readAllStandardOutput().count("\"Path\""));

    std::printf("scan: %lld songs, error \"%s\"\n", qint64(service.webDAVSongs().size()),
                qPrintable(service.error().value_or(QString())));
    std::printf("scan wall %.3f s, cpu %.3f s | rclone lsjson -R (%d entries) wall %.3f s, cpu %.3f s\n", ourWall,
                ourCpu, rcloneEntries, rcloneWall, rcloneCpu);
    std::printf("ratio (ours / rclone): wall %.2f, cpu %.2f\n", ourWall / rcloneWall, ourCpu / rcloneCpu);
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QNetworkAccessManager network;

    QTemporaryDir tree;
    makeTree(tree.path());
    WebDAVTestServer listing(WebDAVTestServer::Kind::Rclone, tree.path(), kUser, kPassword);
    if (!listing.start())
        return 1;
    benchScan(network, listing);
    listing.stop();

    QTemporaryDir media;
    makeFlac(media.path(), QStringLiteral("ten.flac"), 114);
    makeFlac(media.path(), QStringLiteral("hundred.flac"), 1140);
    std::printf("sizes: %.1f MB and %.1f MB\n", double(QFileInfo(media.filePath(QStringLiteral("ten.flac"))).size()) / 1e6,
                double(QFileInfo(media.filePath(QStringLiteral("hundred.flac"))).size()) / 1e6);
    WebDAVTestServer files(WebDAVTestServer::Kind::Rclone, media.path(), kUser, kPassword);
    if (!files.start())
        return 1;
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchStream(network, files, QStringLiteral("ten.flac"), 10);
    benchStream(network, files, QStringLiteral("hundred.flac"), 100);
    qInstallMessageHandler(previous);
    return 0;
}
