// What one settings change costs the main thread when the store is large: 20,000 WebDAV songs
// stored (their list is one settings value of several megabytes, in the form the WebDAV service
// writes), then the changes of a pause (the forced save of the resume point under
// "lastPlaybackState") and of a step of an appearance slider (one double under its key, or two
// keys set together). Each iteration is one change and the event-loop turn after it, which starts
// the file's write; the time is the main thread's, wall clock, while the writes run beside it.
// Figures: mean per change, and the slowest change ("max_ms").
#include "platform/DefaultsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kWebDAVSongs = 20000;

// The stored list with the fields and sizes of the WebDAV service's songs.
QByteArray storedWebDAVSongs()
{
    QJsonArray songs;
    for (int index = 0; index < kWebDAVSongs; ++index) {
        const QString path = QStringLiteral("/音乐/歌手 %1/专辑 %2/%3 - 歌曲名称.flac").arg(index / 200).arg(index / 20).arg(index);
        songs.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("webdav_0f2c6a1e-5b7d-4e0a-9c1f-3d2b8a6e4f10_") + path},
            {QStringLiteral("title"), QStringLiteral("歌曲 %1").arg(index)},
            {QStringLiteral("artist"), QStringLiteral("歌手 %1").arg(index / 200)},
            {QStringLiteral("album"), QStringLiteral("专辑 %1").arg(index / 20)},
            {QStringLiteral("albumId"), QStringLiteral("album_%1").arg(index / 20)},
            {QStringLiteral("duration"), 241.5},
            {QStringLiteral("trackNumber"), index % 20 + 1},
            {QStringLiteral("dateAdded"), 756000000.25 + index},
            {QStringLiteral("assetURL"), QStringLiteral("https://dav.example.invalid/remote.php/dav/files/me") + path},
        });
    }
    return QJsonDocument(songs).toJson(QJsonDocument::Compact);
}

// A store in a fresh folder holding the WebDAV songs, already on disk.
struct LargeStore
{
    LargeStore()
        : defaults(home.filePath(QStringLiteral("defaults.dat")))
    {
        defaults.setValue(QStringLiteral("webdav_songs"), storedWebDAVSongs());
        defaults.setValue(QStringLiteral("selectedTheme"), QStringLiteral("classic"));
        defaults.flush();
    }
    ~LargeStore() { defaults.flush(); }

    QTemporaryDir home;
    DefaultsStore defaults;
};

// Times each change with the turn that follows it.
template <typename Change>
void timeChanges(benchmark::State &state, Change change)
{
    double slowest = 0;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        change(step++);
        QCoreApplication::processEvents();
        slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["max_ms"] = slowest;
}

void pauseWithWebDAVSongsStored(benchmark::State &state)
{
    LargeStore store;
    timeChanges(state, [&](int step) {
        const QByteArray snapshot =
            QByteArrayLiteral("{\"songId\":\"imported_5d1c\",\"title\":\"晴天\",\"artist\":\"周杰伦\",\"album\":\"叶惠美\","
                              "\"filePath\":\"/home/me/.local/share/Lyrabox/Documents/晴天.flac\",\"position\":")
            + QByteArray::number(10.0 + step * 0.25)
            + QByteArrayLiteral(",\"duration\":269.2,\"savedAt\":")
            + QByteArray::number(QDateTime::currentSecsSinceEpoch()) + '}';
        store.defaults.setValue(QStringLiteral("lastPlaybackState"), snapshot);
    });
}

void sliderStepWithWebDAVSongsStored(benchmark::State &state)
{
    LargeStore store;
    timeChanges(state, [&](int step) {
        store.defaults.setValue(QStringLiteral("lyricsFontSize"), 14.0 + step % 15);
    });
}

void twoKeySliderStepWithWebDAVSongsStored(benchmark::State &state)
{
    LargeStore store;
    timeChanges(state, [&](int step) {
        store.defaults.setValue(QStringLiteral("customBackgroundBlur_classic"), 2.0 + step % 30);
        store.defaults.setValue(QStringLiteral("customBackgroundOpacity_classic"), 0.3 + (step % 7) / 10.0);
    });
}

} // namespace

BENCHMARK(pauseWithWebDAVSongsStored)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);
BENCHMARK(sliderStepWithWebDAVSongsStored)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);
BENCHMARK(twoKeySliderStepWithWebDAVSongsStored)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
