/*
 * Makes test audio that is the same on every run, as interleaved float frames (sample n of channel
 * c sits at index n × channelCount + c). channel() splits one channel back out as doubles, and
 * writeWav() stores a buffer as a 32-bit float WAV file. Generators, channel() and writeWav() all
 * rely on that one layout, so the same channelCount must be passed to each of them.
 */
#include "support/TestSignal.h"

#include <QDataStream>
#include <QFile>

#include <array>
#include <cmath>
#include <numbers>
#include <random>

std::vector<float> TestSignal::sine(double frequencyHz, double amplitude, double sampleRate,
                                    std::size_t frameCount, int channelCount)
{
    // Holds frameCount × channelCount samples, zero-filled.
    std::vector<float> samples(frameCount * static_cast<std::size_t>(channelCount));
    for (std::size_t n = 0; n < frameCount; ++n) {
        // Phase is 0 at frame 0; for example, 1000 Hz at 48000 Hz completes one cycle every 48
        // frames.
        const auto value = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * frequencyHz * static_cast<double>(n) / sampleRate));
        for (int c = 0; c < channelCount; ++c)
            samples[n * static_cast<std::size_t>(channelCount) + static_cast<std::size_t>(c)] = value;
    }
    return samples;
}

std::vector<float> TestSignal::pinkNoise(double amplitude, std::size_t frameCount, int channelCount, unsigned seed)
{
    // White noise through Paul Kellet's filter bank: within 0.05 dB of -3 dB per octave across
    // the audible range.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    // Seven filter states per channel, all starting at 0, so each channel runs its own filter.
    std::vector<std::array<double, 7>> state(static_cast<std::size_t>(channelCount));
    std::vector<float> samples(frameCount * static_cast<std::size_t>(channelCount));
    for (std::size_t n = 0; n < frameCount; ++n) {
        for (int c = 0; c < channelCount; ++c) {
            auto &b = state[static_cast<std::size_t>(c)];
            // Channels draw in turn from the one generator, so each channel's stream depends on
            // channelCount as well as on the seed.
            const double w = white(generator);
            b[0] = 0.99886 * b[0] + w * 0.0555179;
            b[1] = 0.99332 * b[1] + w * 0.0750759;
            b[2] = 0.96900 * b[2] + w * 0.1538520;
            b[3] = 0.86650 * b[3] + w * 0.3104856;
            b[4] = 0.55000 * b[4] + w * 0.5329522;
            b[5] = -0.7616 * b[5] - w * 0.0168980;
            // b[6] enters the sum before it is updated, so it carries the previous sample's white
            // value as a one-sample delay term.
            const double pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362;
            b[6] = w * 0.115926;
            // Dividing by 5 scales the filter's sum toward the requested amplitude; peaks are not
            // clamped.
            samples[n * static_cast<std::size_t>(channelCount) + static_cast<std::size_t>(c)] =
                static_cast<float>(amplitude * pink / 5.0);
        }
    }
    return samples;
}

std::vector<double> TestSignal::channel(const std::vector<float> &interleaved, int channelCount, int channel)
{
    std::vector<double> values;
    values.reserve(interleaved.size() / static_cast<std::size_t>(channelCount));
    // Starts at the channel's offset and steps one whole frame at a time.
    for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size(); i += static_cast<std::size_t>(channelCount))
        values.push_back(interleaved[i]);
    return values;
}

bool TestSignal::writeWav(const QString &path, const std::vector<float> &interleaved, int sampleRate, int channelCount)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto dataBytes = static_cast<quint32>(interleaved.size() * sizeof(float));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 4 ("WAVE") + 24 (fmt chunk) + 8 (data
    // header) = 36, plus the sample bytes.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // fmt chunk of 16 bytes: format 3 (IEEE float), channels, rate, byte rate = rate × channels ×
    // 4, block align = channels × 4, 32 bits; stereo at 48000 Hz gives 384000 bytes/s and a block
    // of 8.
    out << quint32(16) << quint16(3) << quint16(channelCount) << quint32(sampleRate)
        << quint32(sampleRate * channelCount * 4) << quint16(channelCount * 4) << quint16(32);
    out.writeRawData("data", 4);
    out << dataBytes;
    // SinglePrecision writes each float as 4 little-endian bytes, matching the header.
    for (float sample : interleaved)
        out << sample;
    // Reports any write failure the stream saw, such as a full disk.
    return out.status() == QDataStream::Ok;
}
