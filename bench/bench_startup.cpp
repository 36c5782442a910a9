// The application's start-up and its merged library lists on a library of 20,000 songs:
//  - start-up to the first frame of the window, measured from the start of the process, and the
//    resident memory once the song index is in (each run is a fresh process: this program starts
//    itself again with "--child", and the child runs the real composition root under the
//    display it finds, e.g. Xvfb);
//  - start-up with a music folder of 20,000 tagged files and nothing imported, the first time
//    (no kept index: every tag is read) and again with nothing changed (the kept index is shown,
//    then the folder checked): the first frame, the moment the whole list is there to draw
//    (list_ms), the end of the folder check (settled_ms), all from the start of the process, and
//    the CPU time the process spent until then (cpu_ms, every thread);
//  - the view model's merged song, album and artist lists rebuilt after a change of the import
//    store.
// "bench_startup --imported-library COUNT" only lays COUNT imported songs into the home that
// LYRABOX_HOME names, for timing the real executable against other players (bench/first-frame.sh).
#include "support/GeneratedMusicFolder.h"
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
#include "viewmodels/root/LyraboxViewModel.h"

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

#include <ctime>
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

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// The child: the real composition root on the prepared home; prints its figures and quits.
int runChild(int argc, char **argv)
{
    const qsizetype songs = QByteArray(argv[2]).toLongLong();
    QGuiApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    LyraboxApp app;
    if (!app.start())
        return 1;
    double firstFrame = -1;
    double listShown = -1;
    QObject::connect(
        app.window(), &QQuickWindow::frameSwapped, &app, [&firstFrame] { firstFrame = msSinceProcessStart(); },
        Qt::SingleShotConnection);
    QTimer::singleShot(0, &app, [&] {
        // Wait for the first frame, the whole list and the end of the music folder's check, then
        // let the window settle.
        QTimer *poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, &app, [&, poll] {
            if (listShown < 0 && LyraboxViewModel::shared().catalog().allSongs().size() >= songs)
                listShown = msSinceProcessStart();
            if (firstFrame < 0 || listShown < 0 || MediaLibraryService::shared().isLoading())
                return;
            poll->stop();
            const double settled = msSinceProcessStart();
            const double cpu = processCpuMs();
            QTimer::singleShot(1000, &app, [&, settled, cpu] {
                std::printf("%.1f %.1f %.1f %.1f %.1f\n", firstFrame, listShown, settled, cpu, residentMegabytes());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        });
        poll->start(10);
    });
    return QGuiApplication::exec();
}

// One start of the application in a fresh process on the prepared home.
struct StartFigures
{
    double firstFrameMs = 0;
    double listMs = 0;
    double settledMs = 0;
    double cpuMs = 0;
    double residentMB = 0;
};

// songs: how many songs the library lists once it is loaded.
std::optional<StartFigures> startOnce(qsizetype songs)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::number(songs)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    return StartFigures{figures.value(0).toDouble(), figures.value(1).toDouble(), figures.value(2).toDouble(),
                        figures.value(3).toDouble(), figures.value(4).toDouble()};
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
        const std::optional<StartFigures> figures = startOnce(songCount);
        if (!figures) {
            state.SkipWithError("the application did not start");
            return;
        }
        frames += figures->firstFrameMs;
        memory += figures->residentMB;
        ++runs;
    }
    state.counters["first_frame_ms"] = frames / runs;
    state.counters["rss_MB"] = memory / runs;
}

// The music folder alone: a first start that reads every file and writes the index, then starts
// with nothing changed.
void startWithMusicFolder(benchmark::State &state)
{
    QTemporaryDir home;
    const QString music = home.filePath(QStringLiteral("Music"));
    qputenv("LYRABOX_HOME", QFile::encodeName(home.path()));
    qputenv("LYRABOX_MUSIC_DIR", QFile::encodeName(music));
    qputenv("LYRABOX_AUDIO_SINK", "null");
    QDir().mkpath(music);
    // The same start with an empty folder: what the program costs without the music folder.
    const std::optional<StartFigures> empty = startOnce(0);
    if (!empty || !GeneratedMusicFolder::write(music, int(songCount))) {
        state.SkipWithError("cannot start, or write the music folder");
        return;
    }
    const QString index = QDir(AppPaths::applicationSupportDirectory()).filePath(QStringLiteral("music-folder.index"));
    const auto report = [&state](const char *name, const StartFigures &figures) {
        const std::string prefix(name);
        state.counters[prefix + "_first_frame_ms"] = figures.firstFrameMs;
        state.counters[prefix + "_list_ms"] = figures.listMs;
        state.counters[prefix + "_settled_ms"] = figures.settledMs;
        state.counters[prefix + "_cpu_ms"] = figures.cpuMs;
        state.counters[prefix + "_rss_MB"] = figures.residentMB;
    };
    for (auto _ : state) {
        QFile::remove(index);
        const std::optional<StartFigures> first = startOnce(songCount);
        const std::optional<StartFigures> second = startOnce(songCount);
        if (!first || !second || !QFile::exists(index)) {
            state.SkipWithError("the application did not start, or kept no index");
            return;
        }
        report("empty", *empty);
        report("first", *first);
        report("unchanged", *second);
    }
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
        benchmark::DoNotOptimize(viewModel.catalog().allSongs().size());
        benchmark::DoNotOptimize(viewModel.catalog().allAlbums().size());
        benchmark::DoNotOptimize(viewModel.catalog().allArtists().size());
    }
    state.counters["songs"] = double(viewModel.catalog().allSongs().size());
    state.counters["albums"] = double(viewModel.catalog().allAlbums().size());
    state.counters["artists"] = double(viewModel.catalog().allArtists().size());
}

} // namespace

BENCHMARK(startupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(startWithMusicFolder)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(mergedListsRebuilt)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--imported-library") == 0)
        return ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                             ImportedLibraryFixture::generated(QByteArray(argv[2]).toLongLong()))
            ? 0
            : 1;
    QGuiApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
