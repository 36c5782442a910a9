// Resident memory of the whole application once it is idle, each state in a fresh process running
// the real composition root under the display it finds (e.g. Xvfb) with software GL, as the desktop
// players it is compared with were measured:
//  - 20,000 imported songs and an empty music folder;
//  - a music folder of 20,000 tagged files and nothing imported, the first start (every tag read)
//    and a start from the kept index;
//  - one imported song playing (a two-minute 44.1 kHz stereo tone through the null sink).
// Each state reports VmRSS and Pss and, by group of mappings, where the resident memory lies (also
// the malloc heap in use and held free); the child prints the breakdown and the largest files.
#include "support/GeneratedMusicFolder.h"
#include "support/ImportedLibraryFixture.h"
#include "support/ProcessMemory.h"

#include "app/LyraboxApp.h"
#include "platform/AppPaths.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

namespace {

constexpr qsizetype songCount = 20000;
// The resident size counts as settled once it moved less than this over one check interval.
constexpr double settledMB = 0.5;
constexpr int settleCheckMs = 2000;

// The child's figures, one "name value" line each on its standard output.
void printFigures(const ResidentMemory &memory)
{
    const struct mallinfo2 heap = mallinfo2();
    std::printf("rss_MB %.1f\npss_MB %.1f\n", memory.rssMB, memory.pssMB);
    std::printf("malloc_in_use_MB %.1f\nmalloc_free_MB %.1f\n", double(heap.uordblks + heap.hblkhd) / 1048576.0,
                double(heap.fordblks) / 1048576.0);
    std::printf("threads %lld\n", qlonglong(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()));
    for (const ResidentMemory::Share &group : memory.groups)
        if (group.rssMB >= 0.1)
            std::printf("rss_%s_MB %.1f\n", qPrintable(QString(group.name).replace(QLatin1Char(' '), QLatin1Char('_'))),
                    group.rssMB);
    std::fflush(stdout);
    std::fprintf(stderr, "  largest files:");
    for (qsizetype i = 0; i < std::min<qsizetype>(memory.files.size(), 60); ++i)
        std::fprintf(stderr, "\n    %7.1f MB rss %7.1f MB pss  %s", memory.files.at(i).rssMB,
                     memory.files.at(i).pssMB, qPrintable(memory.files.at(i).name));
    std::fprintf(stderr, "\n");
}

// The child: the real application on the prepared home, idle once its songs are listed (and, when
// asked, the first one plays); prints its figures and quits.
int runChild(int argc, char **argv)
{
    const qsizetype songs = QByteArray(argv[2]).toLongLong();
    const bool play = QByteArray(argv[3]) == "play";
    QGuiApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    LyraboxApp app;
    if (!app.start())
        return 1;
    bool shown = false;
    QObject::connect(
        app.window(), &QQuickWindow::frameSwapped, &app, [&shown] { shown = true; }, Qt::SingleShotConnection);
    double lastRss = -1;
    bool asked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        LyraboxViewModel &viewModel = LyraboxViewModel::shared();
        if (!shown || viewModel.catalog().allSongs().size() < songs || MediaLibraryService::shared().isLoading()
            || !viewModel.importService().isIndexLoaded())
            return;
        if (play && !asked) {
            asked = true;
            AudioPlayerService::shared().playSong(viewModel.catalog().allSongs().first(), viewModel.catalog().allSongs());
        }
        if (play && !AudioPlayerService::shared().isPlaying())
            return;
        poll.setInterval(settleCheckMs);
        const double rss = residentMegabytes();
        const bool settled = lastRss >= 0 && std::abs(rss - lastRss) < settledMB;
        lastRss = rss;
        if (!settled)
            return;
        poll.stop();
        printFigures(ResidentMemory::ofThisProcess());
        QCoreApplication::exit(0);
    });
    poll.start(50);
    return QGuiApplication::exec();
}

using Figures = QHash<QByteArray, double>;

// One start of the application in a fresh process on the prepared home.
std::optional<Figures> measureOnce(qsizetype songs, bool play)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QString::number(songs), play ? QStringLiteral("play") : QStringLiteral("idle")});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return std::nullopt;
    Figures figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            figures.insert(fields.first(), fields.last().toDouble());
    }
    return figures;
}

void report(benchmark::State &state, const Figures &figures)
{
    for (auto figure = figures.cbegin(); figure != figures.cend(); ++figure)
        state.counters[figure.key().toStdString()] = figure.value();
}

// A fresh home with an empty music folder, for the rest of this process.
struct Home
{
    Home()
    {
        qputenv("LYRABOX_HOME", QFile::encodeName(folder.path()));
        qputenv("LYRABOX_MUSIC_DIR", QFile::encodeName(music()));
        QDir().mkpath(music());
    }
    QString music() const { return folder.filePath(QStringLiteral("Music")); }

    QTemporaryDir folder;
};

void measureState(benchmark::State &state, qsizetype songs, bool play, const char *name)
{
    for (auto _ : state) {
        std::fprintf(stderr, "%s:\n", name);
        const std::optional<Figures> figures = measureOnce(songs, play);
        if (!figures) {
            state.SkipWithError("the application did not start");
            return;
        }
        report(state, *figures);
    }
}

void importedSongs(benchmark::State &state)
{
    Home home;
    if (!ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                       ImportedLibraryFixture::generated(songCount))) {
        state.SkipWithError("cannot write the library");
        return;
    }
    measureState(state, songCount, false, "20,000 imported songs");
}

void musicFolderFirstStart(benchmark::State &state)
{
    Home home;
    if (!GeneratedMusicFolder::write(home.music(), int(songCount))) {
        state.SkipWithError("cannot write the music folder");
        return;
    }
    measureState(state, songCount, false, "20,000-file music folder, first start");
}

void musicFolderKeptIndex(benchmark::State &state)
{
    Home home;
    if (!GeneratedMusicFolder::write(home.music(), int(songCount)) || !measureOnce(songCount, false)) {
        state.SkipWithError("cannot write the music folder or index it");
        return;
    }
    measureState(state, songCount, false, "20,000-file music folder, from its kept index");
}

// The one song becomes two minutes of a 44.1 kHz stereo tone, as music is.
bool writeOneAudibleSong()
{
    const QList<ImportedLibraryFixture::Entry> entries = ImportedLibraryFixture::generated(1);
    if (!ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(), entries))
        return false;
    const QStringList files = QDir(AppPaths::documentsDirectory()).entryList({QStringLiteral("*.wav")}, QDir::Files);
    if (files.size() != 1)
        return false;
    const QString path = QDir(AppPaths::documentsDirectory()).filePath(files.first());
    QFile::remove(path);
    return QProcess::execute(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:duration=120:sample_rate=44100"),
                              QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-f"), QStringLiteral("wav"),
                              path})
           == 0;
}

void playingOneSong(benchmark::State &state)
{
    Home home;
    if (!writeOneAudibleSong()) {
        state.SkipWithError("cannot write the song");
        return;
    }
    measureState(state, 1, true, "one song playing");
}

} // namespace

BENCHMARK(importedSongs)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(musicFolderFirstStart)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(musicFolderKeptIndex)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(playingOneSong)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    if (argc > 3 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    // Software GL, as the players it is compared with were measured.
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    qputenv("LYRABOX_AUDIO_SINK", "null");
    QGuiApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
