// The application's start-up and its merged library lists on a library of 20,000 imported songs:
//  - start-up to the first frame of the window, measured from the start of the process, and the
//    resident memory once the song index is in (each run is a fresh process: this program starts
//    itself again with "--child", and the child runs the real composition root under the
//    display it finds, e.g. Xvfb);
//  - the view model's merged song, album and artist lists rebuilt after a change of the import
//    store.
#include "support/ImportedLibraryFixture.h"
#include "support/ProcessMemory.h"

#include "app/LyraboxApp.h"
#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/PlaylistService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/LyraboxViewModel.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

namespace {

constexpr qsizetype songCount = 20000;

// Milliseconds since this process started, from the kernel's record of its start (10 ms steps).
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray statLine = stat.readAll();
    // Fields after the command name, which may hold spaces, start after its closing parenthesis.
    const QList<QByteArray> fields = statLine.mid(statLine.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    const double nowSeconds = uptime.readAll().split(' ').first().toDouble();
    return (nowSeconds - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// The child: the real composition root on the prepared home; prints its figures and quits.
int runChild(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    LyraboxApp app;
    if (!app.start())
        return 1;
    double firstFrame = -1;
    QObject::connect(
        app.window(), &QQuickWindow::frameSwapped, &app, [&firstFrame] { firstFrame = msSinceProcessStart(); },
        Qt::SingleShotConnection);
    QTimer::singleShot(0, &app, [&] {
        // Wait for the first frame and the imported songs, then let the window settle.
        QTimer *poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, &app, [&, poll] {
            if (firstFrame < 0 || LyraboxViewModel::shared().allSongs().size() < songCount)
                return;
            poll->stop();
            QTimer::singleShot(1000, &app, [&] {
                std::printf("%.1f %.1f\n", firstFrame, residentMegabytes());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        });
        poll->start(10);
    });
    return QGuiApplication::exec();
}

// Start-up runs in fresh processes on one prepared home; the figures are their averages.
void startupToFirstFrame(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("LYRABOX_HOME", QFile::encodeName(home.path()));
    qputenv("LYRABOX_MUSIC_DIR", QFile::encodeName(home.filePath(QStringLiteral("Music"))));
    qputenv("LYRABOX_AUDIO_SINK", "null");
    QDir().mkpath(home.filePath(QStringLiteral("Music")));
    if (!ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                       ImportedLibraryFixture::generated(songCount))) {
        state.SkipWithError("cannot write the library");
        return;
    }
    double frames = 0;
    double memory = 0;
    int runs = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the application did not start");
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        frames += figures.value(0).toDouble();
        memory += figures.value(1).toDouble();
        ++runs;
    }
    state.counters["first_frame_ms"] = frames / runs;
    state.counters["rss_MB"] = memory / runs;
}

// The merged lists after a change of the import store, as a screen reads them next.
void mergedListsRebuilt(benchmark::State &state)
{
    QTemporaryDir home;
    const QString documents = home.filePath(QStringLiteral("Documents"));
    if (!ImportedLibraryFixture::write(documents, home.path(), ImportedLibraryFixture::generated(songCount))) {
        state.SkipWithError("cannot write the library");
        return;
    }
    DefaultsStore defaults(home.filePath(QStringLiteral("settings.json")));
    QNetworkAccessManager network;
    SystemMusicLibrary music(home.filePath(QStringLiteral("Music")));
    MediaLibraryService mediaLibrary(music);
    LocalMusicImportService importService(documents, home.path());
    PlaylistService playlists(defaults, importService);
    AudioPlayerService::Dependencies dependencies;
    dependencies.defaults = &defaults;
    dependencies.network = &network;
    dependencies.artworkCacheDirectory = home.filePath(QStringLiteral("covers"));
    dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
    dependencies.randomIndex = [](int) { return 0; };
    AudioPlayerService player(dependencies);
    LyraboxViewModel viewModel({player, mediaLibrary, playlists, importService, nullptr});

    for (auto _ : state) {
        emit importService.importedSongsChanged();
        benchmark::DoNotOptimize(viewModel.allSongs().size());
        benchmark::DoNotOptimize(viewModel.allAlbums().size());
        benchmark::DoNotOptimize(viewModel.allArtists().size());
    }
    state.counters["songs"] = double(viewModel.allSongs().size());
    state.counters["albums"] = double(viewModel.allAlbums().size());
    state.counters["artists"] = double(viewModel.allArtists().size());
}

} // namespace

BENCHMARK(startupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(mergedListsRebuilt)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QGuiApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
