#include "platform/audio/AudioDecoder.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/audio/NullSink.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

// Decoding speed, the time from asking for a song to its first samples reaching the sink, and
// the processor time of playing to the null sink, on generated 44.1 kHz stereo files.
namespace {

QTemporaryDir &fixtureDirectory()
{
    static QTemporaryDir directory;
    return directory;
}

QString fixture(const QString &name, double seconds)
{
    const QString path = fixtureDirectory().filePath(name);
    if (QFile::exists(path))
        return path;
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                       QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("sine=frequency=440:duration=%1:sample_rate=44100").arg(seconds),
                       QStringLiteral("-ac"), QStringLiteral("2"), path});
    return path;
}

void decodeWholeFile(benchmark::State &state, const QString &name)
{
    const QString path = fixture(name, 60.0);
    double audioSeconds = 0;
    for (auto _ : state) {
        auto decoder = AudioDecoder::openFile(path, nullptr);
        AudioBlock block;
        qint64 frames = 0;
        while (decoder->read(block) == AudioDecoder::ReadResult::Block)
            frames += block.frameCount();
        audioSeconds += double(frames) / 44100.0;
    }
    state.counters["realtime_factor"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}

void BM_DecodeFlac(benchmark::State &state)
{
    decodeWholeFile(state, QStringLiteral("decode.flac"));
}
BENCHMARK(BM_DecodeFlac)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeMp3(benchmark::State &state)
{
    decodeWholeFile(state, QStringLiteral("decode.mp3"));
}
BENCHMARK(BM_DecodeMp3)->Unit(benchmark::kMillisecond)->UseRealTime();

void timeToFirstSamples(benchmark::State &state, const QString &name)
{
    const QString path = fixture(name, 240.0);
    NullSink *sink = nullptr;
    MediaPlayer player([&sink] {
        auto made = std::make_unique<NullSink>();
        sink = made.get();
        return made;
    });
    for (auto _ : state) {
        const quint64 before = sink ? sink->writePosition() : 0;
        const auto start = std::chrono::steady_clock::now();
        player.replaceCurrentItem(path);
        player.play();
        while (sink->writePosition() == before)
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        QCoreApplication::processEvents();
    }
}

void BM_FirstSamplesFlac(benchmark::State &state)
{
    timeToFirstSamples(state, QStringLiteral("long.flac"));
}
BENCHMARK(BM_FirstSamplesFlac)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_FirstSamplesMp3(benchmark::State &state)
{
    timeToFirstSamples(state, QStringLiteral("long.mp3"));
}
BENCHMARK(BM_FirstSamplesMp3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Processor time of the whole process over three seconds of real-time playback to the null sink.
void BM_PlayingCpuShare(benchmark::State &state)
{
    const QString path = fixture(QStringLiteral("play.flac"), 30.0);
    for (auto _ : state) {
        MediaPlayer player([] { return std::make_unique<NullSink>(); });
        player.replaceCurrentItem(path);
        player.play();
        const std::clock_t cpuStart = std::clock();
        const auto wallStart = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - wallStart < std::chrono::seconds(3)) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
    }
}
BENCHMARK(BM_PlayingCpuShare)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
