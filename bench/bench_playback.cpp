#include "platform/audio/AudioDecoder.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/audio/NullSink.h"
#include "platform/audio/PulseAudioSink.h"
#include "support/PrivateSoundServer.h"
#include "support/SoundServerReturn.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>

// Decoding speed, the time from asking for a song to its first samples reaching the sink, the
// processor time of playing to the null sink, on generated 44.1 kHz stereo files, and how soon a
// song is heard again once a sound server that went away answers.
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

// Processor ticks a process used so far (utime and stime, fields 14 and 15 of its stat line).
double processTicks(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toDouble() + fields.value(12).toDouble();
}

// The share of a core the sound server spends on this player, over 25 s of a 44.1 kHz 16-bit
// stereo FLAC played through PulseAudioSink (the output on PulseAudio and PipeWire desktops). The
// server is the one of $XDG_RUNTIME_DIR (its pid file); run it with nothing else playing, and the
// same file in another player for comparison.
void BM_SoundServerCpuShare(benchmark::State &state)
{
    QFile pidFile(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/pid"));
    if (!PulseAudioSink::serverAnswers() || !pidFile.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no PulseAudio server with a pid file in $XDG_RUNTIME_DIR/pulse");
        return;
    }
    const QString server = QString::fromLatin1(pidFile.readAll().trimmed());
    const QString path = fixture(QStringLiteral("server.flac"), 40.0);
    const auto playFor = [](std::chrono::seconds length) {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < length) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    for (auto _ : state) {
        MediaPlayer player([] { return std::make_unique<PulseAudioSink>(); });
        player.replaceCurrentItem(path);
        player.play();
        playFor(std::chrono::seconds(3));
        const double ticksStart = processTicks(server);
        const auto wallStart = std::chrono::steady_clock::now();
        playFor(std::chrono::seconds(25));
        const double seconds = (processTicks(server) - ticksStart) / double(sysconf(_SC_CLK_TCK));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.counters["server_cpu_percent_of_one_core"] = 100.0 * seconds / wall;
    }
}
BENCHMARK(BM_SoundServerCpuShare)->Unit(benchmark::kSecond)->Iterations(1);

// How long after a sound server that died answers again (started anew, as a user does) the song
// that was playing through PulseAudioSink is heard again, on a private server of its own after
// an outage of 4.2 s, long enough for the output's tries to have spread out. It should stay under
// half a second on a machine that is not busy.
void BM_HeardAfterServerAnswers(benchmark::State &state)
{
    const QString path = fixture(QStringLiteral("outage.flac"), 60.0);
    const QString serverSink = QStringLiteral("private_null");
    for (auto _ : state) {
        PrivateSoundServer server;
        const PrivateSoundServer::Selection selected = server.select();
        MediaPlayer player([&serverSink] { return std::make_unique<PulseAudioSink>(serverSink.toUtf8()); });
        if (!QTest::qWaitFor([&server] { return server.answers(); }, 20000)) {
            state.SkipWithError("the private PulseAudio server did not start");
            return;
        }
        player.replaceCurrentItem(path);
        player.play();
        if (!QTest::qWaitFor([&player] { return player.currentTime() > 1.0; }, 10000)) {
            state.SkipWithError("the song did not play");
            return;
        }
        server.kill();
        QTest::qWait(4200);
        SoundServerReturn comeback(server, serverSink);
        QString failure;
        std::optional<std::chrono::milliseconds> heard;
        if (!comeback.bringBack(&failure)
            || !QTest::qWaitFor([&] { return (heard = comeback.heardAfterAnswer()).has_value(); }, 15000)) {
            state.SkipWithError(failure.isEmpty() ? "the song was not heard again" : qPrintable(failure));
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*heard).count());
    }
}
BENCHMARK(BM_HeardAfterServerAnswers)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
