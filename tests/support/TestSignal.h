#pragma once

#include <QString>

#include <cstddef>
#include <vector>

// Generated test audio: interleaved float frames, the same on every run.
class TestSignal
{
public:
    // The same sine in every channel.
    static std::vector<float> sine(double frequencyHz, double amplitude, double sampleRate,
                                   std::size_t frameCount, int channelCount = 1);
    // Pink noise (power falling 3 dB per octave), a different stream in each channel.
    static std::vector<float> pinkNoise(double amplitude, std::size_t frameCount, int channelCount = 1,
                                        unsigned seed = 1);
    // Writes the samples as a 32-bit float WAV file; false when it cannot.
    static bool writeWav(const QString &path, const std::vector<float> &interleaved, int sampleRate, int channelCount);
    // One channel of an interleaved buffer, as doubles.
    static std::vector<double> channel(const std::vector<float> &interleaved, int channelCount, int channel);
};
