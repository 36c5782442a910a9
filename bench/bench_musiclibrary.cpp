// Loading a music folder of 20,000 tagged tracks by 4,000 artists on 5,000 albums, as the library
// screen does: the figure that matters is the time the main thread spends (the window freezes for
// that long), printed as main_thread_ms (CPU time of the main thread from the call to the
// finished lists; goal: under 16 ms). wall_ms is the whole load, mostly tag reading on the pool.
// longest_block_ms is the most main-thread CPU time that one event, or the call that starts the
// load, took before the event loop ran again (goal: none over 16 ms, a frame).
//
// Then the same folder loaded again by a new library and service with the index the first load
// kept, nothing changed: list_ms (wall time until the songs are published, from the index),
// wall_ms (until the folder check is done), cpu_ms (CPU time of every thread of the process
// meanwhile), main_thread_ms and longest_block_ms.
#include "support/GeneratedMusicFolder.h"

#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/library/MediaLibraryService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <utility>

namespace {

double mainThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Times every event the main thread handles: the longest is what the window would freeze for.
class TimedApplication : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const double before = mainThreadCpuMs();
        const bool handled = QCoreApplication::notify(receiver, event);
        noteBlock(mainThreadCpuMs() - before);
        return handled;
    }
    void noteBlock(double ms) { m_longestBlockMs = std::max(m_longestBlockMs, ms); }
    double takeLongestBlockMs() { return std::exchange(m_longestBlockMs, 0.0); }

private:
    double m_longestBlockMs = 0;
};

TimedApplication &application()
{
    return *static_cast<TimedApplication *>(QCoreApplication::instance());
}

// Starts the load (timed as one block) and waits for its end without spinning.
void loadAndWait(MediaLibraryService &service)
{
    const double before = mainThreadCpuMs();
    const QFuture<void> loaded = service.loadLibrary();
    application().noteBlock(mainThreadCpuMs() - before);
    // Waiting sleeps in the event loop and costs the main thread nothing (the overload with a
    // time limit would spin). The last step of the load is an event, so the wait always ends.
    while (!loaded.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void loadMusicFolder(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir work;
    const QString music = work.filePath(QStringLiteral("music"));
    if (!GeneratedMusicFolder::write(music, count)) {
        state.SkipWithError("cannot write the music folder");
        return;
    }
    SystemMusicLibrary library(music);
    double mainThreadMs = 0;
    double wallMs = 0;
    double longestBlockMs = 0;
    for (auto _ : state) {
        MediaLibraryService service(library);
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = mainThreadCpuMs();
        application().takeLongestBlockMs();
        loadAndWait(service);
        mainThreadMs = mainThreadCpuMs() - cpuBefore;
        longestBlockMs = application().takeLongestBlockMs();
        wallMs = double(wall.nsecsElapsed()) / 1e6;
        if (service.songs().size() != count || service.artists().size() != 4000 || service.albums().size() != count / 4)
            state.SkipWithError("the library was not read whole");
    }
    state.counters["main_thread_ms"] = mainThreadMs;
    state.counters["longest_block_ms"] = longestBlockMs;
    state.counters["wall_ms"] = wallMs;
}

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

void reloadUnchangedMusicFolder(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir work;
    const QString music = work.filePath(QStringLiteral("music"));
    const QString index = work.filePath(QStringLiteral("music-folder.index"));
    if (!GeneratedMusicFolder::write(music, count)) {
        state.SkipWithError("cannot write the music folder");
        return;
    }
    {
        SystemMusicLibrary first(music, SystemMusicLibrary::Setup{index, nullptr, {}});
        MediaLibraryService service(first);
        loadAndWait(service);
    }
    double listMs = 0;
    double wallMs = 0;
    double cpuMs = 0;
    double mainThreadMs = 0;
    double longestBlockMs = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = processCpuMs();
        const double mainBefore = mainThreadCpuMs();
        application().takeLongestBlockMs();
        SystemMusicLibrary library(music, SystemMusicLibrary::Setup{index, nullptr, {}});
        MediaLibraryService service(library);
        QObject::connect(&service, &MediaLibraryService::songsChanged, &service,
                         [&] { listMs = double(wall.nsecsElapsed()) / 1e6; }, Qt::SingleShotConnection);
        loadAndWait(service);
        wallMs = double(wall.nsecsElapsed()) / 1e6;
        cpuMs = processCpuMs() - cpuBefore;
        mainThreadMs = mainThreadCpuMs() - mainBefore;
        longestBlockMs = application().takeLongestBlockMs();
        if (service.songs().size() != count)
            state.SkipWithError("the library was not read whole");
    }
    state.counters["list_ms"] = listMs;
    state.counters["wall_ms"] = wallMs;
    state.counters["cpu_ms"] = cpuMs;
    state.counters["main_thread_ms"] = mainThreadMs;
    state.counters["longest_block_ms"] = longestBlockMs;
}

} // namespace

BENCHMARK(reloadUnchangedMusicFolder)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(loadMusicFolder)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    TimedApplication timed(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
