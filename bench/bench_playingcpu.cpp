// Processor time of the whole application while it plays, in the real composition root on the
// display it finds (e.g. Xvfb with software GL), on a library of 2,000 imported songs whose first
// song is a 44.1 kHz stereo file played through the null sink. Ten seconds per state:
//  - the window hidden (nothing may be drawn);
//  - the library tab visible with the playing row's level bars and the mini player's turning disc;
//  - the now-playing screen.
// Each state reports the share of one core and the frames drawn a second; the busiest threads of
// the process and their names are printed with each figure so that a busy one can be found.
#include "support/ImportedLibraryFixture.h"
#include "support/QuickItemSearch.h"

#include "app/LyraboxApp.h"
#include "platform/AppPaths.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/root/ContentViewModel.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

namespace {

constexpr qsizetype songCount = 2000;
constexpr int measuredMs = 10000;

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processor ticks of each thread of this process, keyed by thread id, with the thread's name.
std::map<QString, std::pair<QString, double>> threadTicks()
{
    std::map<QString, std::pair<QString, double>> ticks;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
        ticks[tid] = {QString::fromUtf8(line.mid(open + 1, close - open - 1)),
                      fields.value(11).toDouble() + fields.value(12).toDouble()};
    }
    return ticks;
}

void printBusiestThreads(const char *state, const std::map<QString, std::pair<QString, double>> &before,
                         const std::map<QString, std::pair<QString, double>> &after, double wallSeconds)
{
    QList<std::pair<double, QString>> shares;
    for (const auto &[tid, entry] : after) {
        const auto earlier = before.find(tid);
        const double spent = entry.second - (earlier == before.end() ? 0 : earlier->second.second);
        if (spent > 0)
            shares.append({100.0 * spent / double(sysconf(_SC_CLK_TCK)) / wallSeconds, entry.first});
    }
    std::sort(shares.begin(), shares.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::fprintf(stderr, "%s:", state);
    for (qsizetype i = 0; i < std::min<qsizetype>(shares.size(), 6); ++i)
        std::fprintf(stderr, " %s %.1f%%", qPrintable(shares.at(i).second), shares.at(i).first);
    std::fprintf(stderr, "\n");
}

struct App
{
    App()
    {
        started = app.start();
        if (started)
            started = QTest::qWaitForWindowExposed(app.window());
    }

    // Plays the first song again from its start, so every state hears the same audio.
    bool playFirstSong()
    {
        const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
        if (songs.isEmpty())
            return false;
        AudioPlayerService::shared().playSong(songs.first(), songs);
        return QTest::qWaitFor([] { return AudioPlayerService::shared().isPlaying(); }, 10000);
    }

    void measure(benchmark::State &state, const char *name)
    {
        if (!started || !playFirstSong()) {
            state.SkipWithError("the application did not play");
            return;
        }
        // Let the change of state settle before measuring.
        QTest::qWait(1000);
        int frames = 0;
        const auto counter = QObject::connect(app.window(), &QQuickWindow::frameSwapped, [&frames] { ++frames; });
        const auto threadsBefore = threadTicks();
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(measuredMs, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        const double cpu = processCpuSeconds() - cpuBefore;
        QObject::disconnect(counter);
        printBusiestThreads(name, threadsBefore, threadTicks(), seconds);
        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / seconds;
        state.counters["frames_per_second"] = double(frames) / seconds;
    }

    // The root view's tab state, which opens and closes the now-playing screen.
    ContentViewModel *tabs() const
    {
        QQuickItem *root = app.window() ? QuickItemSearch::find(app.window()->contentItem(), QStringLiteral("themedRootView"))
                                        : nullptr;
        return root ? root->findChild<ContentViewModel *>() : nullptr;
    }

    LyraboxApp app;
    bool started = false;
};

// Made by main() after the application object and gone before it.
App *theApp = nullptr;

App &application()
{
    return *theApp;
}

void playingHidden(benchmark::State &state)
{
    App &app = application();
    for (auto _ : state) {
        app.app.window()->hide();
        app.measure(state, "hidden");
    }
}

void playingLibraryVisible(benchmark::State &state)
{
    App &app = application();
    for (auto _ : state) {
        if (ContentViewModel *tabs = app.tabs())
            tabs->setShowNowPlaying(false);
        app.app.window()->show();
        if (!QTest::qWaitForWindowExposed(app.app.window())) {
            state.SkipWithError("the window did not show");
            return;
        }
        app.measure(state, "library");
    }
}

void playingNowPlayingVisible(benchmark::State &state)
{
    App &app = application();
    for (auto _ : state) {
        app.app.window()->show();
        if (!QTest::qWaitForWindowExposed(app.app.window())) {
            state.SkipWithError("the window did not show");
            return;
        }
        ContentViewModel *tabs = app.tabs();
        if (!tabs) {
            state.SkipWithError("no tab state");
            return;
        }
        tabs->setShowNowPlaying(true);
        if (!QTest::qWaitFor([&app] {
                return QuickItemSearch::find(app.app.window()->contentItem(), QStringLiteral("nowPlayingView"));
            })) {
            state.SkipWithError("the now-playing screen did not open");
            return;
        }
        app.measure(state, "now playing");
    }
}

// The first song's file becomes a minute of a 44.1 kHz stereo tone, as music is.
bool makeFirstSongAudible()
{
    const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
    if (songs.isEmpty() || !songs.first().assetURL())
        return false;
    const QString path = songs.first().assetURL()->toLocalFile();
    QFile::remove(path);
    return QProcess::execute(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:duration=60:sample_rate=44100"),
                              QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-f"), QStringLiteral("wav"),
                              path})
           == 0;
}

} // namespace

BENCHMARK(playingHidden)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(playingLibraryVisible)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(playingNowPlayingVisible)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("LYRABOX_HOME", QFile::encodeName(home.path()));
    qputenv("LYRABOX_MUSIC_DIR", QFile::encodeName(home.filePath(QStringLiteral("Music"))));
    qputenv("LYRABOX_AUDIO_SINK", "null");
    QGuiApplication guiApplication(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QDir().mkpath(home.filePath(QStringLiteral("Music")));
    if (!ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                       ImportedLibraryFixture::generated(songCount)))
        return 1;
    App app;
    theApp = &app;
    if (!app.started
        || !QTest::qWaitFor([] { return LyraboxViewModel::shared().catalog().allSongs().size() == songCount; }, 60000)
        || !makeFirstSongAudible())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
