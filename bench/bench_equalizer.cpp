// The equalizer's filters against FFmpeg's own ten-band `equalizer` filter chain on the same
// audio: ten minutes of 44.1 kHz stereo float with all ten bands active. Both report a real-time
// factor (seconds of audio per second of work, single thread).

#include "platform/audio/ParametricEqualizer.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// With kSeconds this gives kFrames = 600 × 44,100 = 26,460,000 frames; interleaved stereo doubles
// that to 52,920,000 floats, about 212 MB held in memory for the whole run.
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr double kSeconds = 600.0;
constexpr std::size_t kFrames = static_cast<std::size_t>(kSeconds * kSampleRate);
constexpr std::size_t kBlockFrames = 1024;

constexpr std::array<float, 10> kFrequencies{32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
// No band at 0 dB, so every one of them is computed.
constexpr std::array<float, 10> kGains{5, 4, 3, 1, -1, -2, 2, 3, 4, 4};

// Music-like test material: a few tones under noise, the same every run.
const std::vector<float> &input()
{
    // The static local is built once, on the first call, and then shared by both benchmarks, so
    // the equalizer and the FFmpeg chain filter identical samples.
    static const std::vector<float> samples = [] {
        std::vector<float> s(kFrames * kChannels);
        // A fixed seed makes the noise, and so every run, the same.
        std::uint32_t state = 12345;
        for (std::size_t n = 0; n < kFrames; ++n) {
            const double t = static_cast<double>(n) / kSampleRate;
            const double tones = 0.2 * std::sin(2 * std::numbers::pi * 110 * t)
                + 0.1 * std::sin(2 * std::numbers::pi * 1760 * t);
            for (int c = 0; c < kChannels; ++c) {
                // Linear congruential step: the unsigned arithmetic wraps modulo 2^32, giving a
                // new value for each channel of each frame.
                state = state * 1664525u + 1013904223u;
                // The upper 24 bits divided by 2^24 give [0, 1); shifting and scaling gives noise
                // in [-0.1, 0.1). With tones peaking at 0.3, each sample stays below 0.4 in
                // magnitude.
                const double noise = (static_cast<double>(state >> 8) / (1 << 24) - 0.5) * 0.2;
                // Interleaved layout: channel c of frame n sits at n × kChannels + c.
                s[n * kChannels + c] = static_cast<float>(tones + noise);
            }
        }
        return s;
    }();
    return samples;
}

// The FFmpeg chain below mirrors this: each band's frequency and gain with w=1, and the -3 dB
// global gain as volume=-3dB.
ParametricEqualizer::Parameters allBandsActive()
{
    ParametricEqualizer::Parameters parameters;
    // kFrequencies and kGains hold ten entries each, so this loop relies on kBandCount being at
    // most ten.
    for (int b = 0; b < ParametricEqualizer::kBandCount; ++b)
        parameters.bands[b] = {kFrequencies[b], 1.0f, kGains[b], false};
    parameters.globalGainDb = -3.0f;
    return parameters;
}

void BM_ParametricEqualizer(benchmark::State &state)
{
    const std::vector<float> &source = input();
    std::vector<float> block(kBlockFrames * kChannels);
    ParametricEqualizer equalizer;
    equalizer.setParameters(allBandsActive());
    // The equalizer is configured before the timed loop, so the loop measures only copying and
    // filtering.
    equalizer.prepare(AudioFormat{kSampleRate, kChannels});

    for (auto _ : state) {
        // The block is filled from the source as a decoder would hand it over.
        for (std::size_t first = 0; first < kFrames; first += kBlockFrames) {
            // 26,460,000 is not a multiple of 1024: after 25,839 full blocks the last one holds
            // 864 frames.
            const std::size_t frames = std::min(kBlockFrames, kFrames - first);
            // process gets the block, not the source, so the shared input stays unfiltered for
            // every iteration.
            std::memcpy(block.data(), source.data() + first * kChannels, frames * kChannels * sizeof(float));
            equalizer.process(block.data(), frames);
            // Marks the filtered block as used so the compiler cannot drop the filtering work.
            benchmark::DoNotOptimize(block.data());
        }
        benchmark::ClobberMemory();
    }
    // kIsRate divides by the elapsed time. For example, three iterations of 600 s of audio that
    // take 2 s give a factor of 900.
    state.counters["realtime_factor"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Joins the bands with commas, e.g. "equalizer=f=32:t=o:w=1:g=5,…,volume=-3dB"; t=o gives each
// width in octaves.
QString ffmpegFilterChain()
{
    QStringList filters;
    for (int b = 0; b < ParametricEqualizer::kBandCount; ++b)
        filters << QStringLiteral("equalizer=f=%1:t=o:w=1:g=%2").arg(kFrequencies[b]).arg(kGains[b]);
    filters << QStringLiteral("volume=-3dB");
    return filters.join(u',');
}

void BM_FFmpegEqualizerChain(benchmark::State &state)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // Without ffmpeg on PATH this benchmark is skipped instead of failing.
    if (ffmpeg.isEmpty()) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    QTemporaryDir folder;
    const QString rawPath = folder.filePath(QStringLiteral("input.f32"));
    {
        QFile raw(rawPath);
        const std::vector<float> &source = input();
        // A short write counts as a failure, the same as a failed open.
        if (!raw.open(QIODevice::WriteOnly)
            || raw.write(reinterpret_cast<const char *>(source.data()),
                         static_cast<qint64>(source.size() * sizeof(float)))
                != static_cast<qint64>(source.size() * sizeof(float))) {
            state.SkipWithError("cannot write the input file");
            return;
        }
    }
    // Raw f32le input has no header, so the rate and channel count must be given. Output to the
    // null muxer keeps encoding and writing out of the measurement. -filter_threads 1 keeps
    // filtering on one thread.
    const QStringList arguments{
        QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
        QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("f32le"), QStringLiteral("-ar"),
        QString::number(kSampleRate), QStringLiteral("-ac"), QString::number(kChannels), QStringLiteral("-i"),
        rawPath, QStringLiteral("-filter_threads"), QStringLiteral("1"), QStringLiteral("-af"),
        ffmpegFilterChain(), QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};

    for (auto _ : state) {
        QProcess process;
        QElapsedTimer timer;
        // The timed span also covers starting ffmpeg and reading the raw file, not only filtering.
        timer.start();
        process.start(ffmpeg, arguments);
        // -1 waits with no timeout.
        const bool finished = process.waitForFinished(-1);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            // With -loglevel error, standard error holds only ffmpeg's error text, which becomes
            // the skip message.
            state.SkipWithError(process.readAllStandardError().constData());
            return;
        }
        // With UseManualTime, this figure replaces the benchmark's own clock for the iteration,
        // and the rate counter below is based on it.
        state.SetIterationTime(seconds);
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ParametricEqualizer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FFmpegEqualizerChain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

BENCHMARK_MAIN();
