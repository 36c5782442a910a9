// Loading a music folder of 20,000 tagged tracks by 4,000 artists on 5,000 albums, as the library
// screen does: the figure that matters is the time the main thread spends (the window freezes for
// that long), printed as main_thread_ms (CPU time of the main thread from the call to the
// finished lists; goal: under 16 ms). wall_ms is the whole load, mostly tag reading on the pool.
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/library/MediaLibraryService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

double mainThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

QByteArray syncsafe(quint32 value)
{
    QByteArray bytes;
    for (int shift : {21, 14, 7, 0})
        bytes.append(static_cast<char>((value >> shift) & 0x7f));
    return bytes;
}

// An ID3v2.4 text frame in UTF-8.
QByteArray textFrame(const char *id, const QString &text)
{
    const QByteArray body = '\x03' + text.toUtf8();
    return QByteArray(id) + syncsafe(quint32(body.size())) + QByteArray(2, '\0') + body;
}

QByteArray taggedTrack(const QByteArray &audio, int index)
{
    const QByteArray frames = textFrame("TIT2", QStringLiteral("歌曲 %1").arg(index))
        + textFrame("TPE1", QStringLiteral("歌手 %1").arg((index / 4) % 4000))
        + textFrame("TALB", QStringLiteral("专辑 %1").arg(index / 4))
        + textFrame("TRCK", QString::number(index % 4 + 1));
    return QByteArray("ID3\x04\x00\x00", 6) + syncsafe(quint32(frames.size())) + frames + audio;
}

// A fifth of a second of silence as a small MP3, made by ffmpeg once.
QByteArray silentMp3(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("silence.mp3"));
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-t", "0.2", "-c:a",
                       "libmp3lame", "-b:a", "8k", "-id3v2_version", "0", path});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("ffmpeg made no MP3");
    return file.readAll();
}

void loadMusicFolder(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir work;
    const QByteArray audio = silentMp3(work);
    const QString music = work.filePath(QStringLiteral("music"));
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("%1/歌手 %2").arg(music).arg((i / 4) % 4000);
        QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/%2.mp3").arg(folder).arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(taggedTrack(audio, i)) < 0)
            qFatal("cannot write a track");
    }
    SystemMusicLibrary library(music);
    double mainThreadMs = 0;
    double wallMs = 0;
    for (auto _ : state) {
        MediaLibraryService service(library);
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = mainThreadCpuMs();
        const QFuture<void> loaded = service.loadLibrary();
        // Waiting sleeps in the event loop and costs the main thread nothing (the overload with a
        // time limit would spin). The last step of the load is an event, so the wait always ends.
        while (!loaded.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        mainThreadMs = mainThreadCpuMs() - cpuBefore;
        wallMs = double(wall.nsecsElapsed()) / 1e6;
        if (service.songs().size() != count || service.artists().size() != 4000 || service.albums().size() != count / 4)
            state.SkipWithError("the library was not read whole");
    }
    state.counters["main_thread_ms"] = mainThreadMs;
    state.counters["wall_ms"] = wallMs;
}

} // namespace

BENCHMARK(loadMusicFolder)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
