// The library tab and the local search on a library of 20,000 imported songs, in this process on
// the display it finds (e.g. Xvfb):
//  - the library screen made and drawn: from creating it to its first frame with the song list;
//  - frame times while the song list scrolls 40 points per frame, from each step to the frame
//    that shows it (mean and 95th percentile; under 60 fps a frame takes more than 16.7 ms);
//  - a local search as the search screen runs it at each keystroke;
//  - the main-thread work a play/pause or a volume step causes with the library screen and a
//    search of the whole library open (none of it should depend on the library's size).
#include "support/ImportedLibraryFixture.h"
#include "support/QuickItemSearch.h"

#include "app/AppServices.h"
#include "app/LyraboxApp.h"
#include "platform/AppPaths.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/root/LyraboxViewModel.h"
#include "viewmodels/search/SearchViewModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

namespace {

constexpr qsizetype songCount = 20000;

// Waits for the next frame the window shows, returning as soon as it is shown: a polling wait
// (QTest::qWaitFor sleeps 10 ms between looks) would round every frame up to its own steps.
bool waitForFrame(QQuickWindow &window)
{
    QEventLoop loop;
    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&swapped, &loop] {
        swapped = true;
        loop.quit();
    }, Qt::SingleShotConnection);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    window.update();
    loop.exec();
    return swapped;
}

struct Screen
{
    Screen()
    {
        LyraboxApp::prepareEngine(engine);
        window.resize(430, 900);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }

    // Makes the library screen and waits for its first frame; the time it took in ms.
    double open()
    {
        if (!exposed)
            return -1;
        QElapsedTimer timer;
        timer.start();
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Lyrabox/qml/views/library/LibraryView.qml")));
        library.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!library)
            return -1;
        library->setParentItem(window.contentItem());
        library->setSize(window.size());
        if (!waitForFrame(window))
            return -1;
        return double(timer.nsecsElapsed()) / 1e6;
    }

    QQmlEngine engine;
    QQuickWindow window;
    bool exposed = false;
    std::unique_ptr<QQuickItem> library;
};

void songListOpens(benchmark::State &state)
{
    Screen screen;
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const double ms = screen.open();
        if (ms < 0 || !QuickItemSearch::find(screen.library.get(), QStringLiteral("songList"))) {
            state.SkipWithError("the library screen did not open");
            return;
        }
        total += ms;
        ++runs;
        screen.library.reset();
    }
    state.counters["open_ms"] = total / runs;
}

void songListScrolls(benchmark::State &state)
{
    Screen screen;
    if (screen.open() < 0) {
        state.SkipWithError("the library screen did not open");
        return;
    }
    QQuickItem *list = QuickItemSearch::find(screen.library.get(), QStringLiteral("songList"));
    QList<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int frame = 0; frame < 300; ++frame) {
            // A frame's cost starts with the step itself: the list makes the rows coming into
            // view as it moves.
            const qint64 before = timer.nsecsElapsed();
            list->setProperty("contentY", list->property("contentY").toDouble() + 40);
            if (!waitForFrame(screen.window)) {
                state.SkipWithError("no frame");
                return;
            }
            frames.append(double(timer.nsecsElapsed() - before) / 1e6);
        }
    }
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double ms : std::as_const(frames))
        sum += ms;
    state.counters["frame_mean_ms"] = sum / double(frames.size());
    state.counters["frame_p95_ms"] = frames.at(qsizetype(double(frames.size()) * 0.95));
    state.counters["rows_passed"] = list->property("contentY").toDouble() / 80;
}

void localSearch(benchmark::State &state)
{
    SearchViewModel search;
    int keystroke = 0;
    for (auto _ : state) {
        search.setSearchText(keystroke++ % 2 ? QStringLiteral("歌曲 123") : QStringLiteral("歌曲 1234"));
        benchmark::DoNotOptimize(search.localSongs()->count());
    }
    state.counters["hits"] = double(search.localSongs()->count());
}

void playerStepCost(benchmark::State &state)
{
    Screen screen;
    if (screen.open() < 0) {
        state.SkipWithError("the library screen did not open");
        return;
    }
    SearchViewModel search;
    search.setSearchText(QStringLiteral("歌曲"));
    AudioPlayerService &player = AudioPlayerService::shared();
    int step = 0;
    double total = 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        if (step % 2)
            player.setVolume(player.volume() > 0.5f ? 0.4f : 0.6f);
        else
            player.setIsPlaying(!player.isPlaying());
        ++step;
        // What the change left for the event loop (queued notices, relayouts) is its cost too.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["step_ms"] = total / double(step);
    state.counters["search_hits"] = double(search.localSongs()->count());
}

} // namespace

BENCHMARK(songListOpens)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(songListScrolls)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(localSearch)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(playerStepCost)->Unit(benchmark::kMillisecond)->Iterations(100);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("LYRABOX_HOME", QFile::encodeName(home.path()));
    qputenv("LYRABOX_MUSIC_DIR", QFile::encodeName(home.filePath(QStringLiteral("Music"))));
    qputenv("LYRABOX_AUDIO_SINK", "null");
    QGuiApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QDir().mkpath(home.filePath(QStringLiteral("Music")));
    if (!ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                       ImportedLibraryFixture::generated(songCount)))
        return 1;
    const AppServices services;
    if (!QTest::qWaitFor([] { return LyraboxViewModel::shared().catalog().allSongs().size() == songCount; }, 60000))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
