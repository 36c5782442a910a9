#pragma once

#include "platform/audio/AudioProcessor.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// Ten peaking filters in series (RBJ cookbook biquads, bandwidth in octaves) followed by a global
// gain, working in place on interleaved float frames.
//
// Threads: setParameters() is called by one controlling thread (the main thread). prepare(),
// reset() and process() belong to the audio thread, or to whoever drives the audio while no
// audio thread runs. A parameter set travels through three preallocated slots: the writer fills
// the slot it owns and swaps it in with one atomic exchange; process() looks at the shared index
// once per block and, when a new set is there, recomputes the coefficients before the block while
// keeping the filter history, so a gain moved during playback does not click. Nothing on the audio
// path locks, allocates or logs.
//
// A band that is bypassed, has a gain of exactly 0 dB, or lies at or above 0.45 × the sample rate
// (where a peaking filter is no longer well-behaved) is not computed at all, and a global gain of
// 0 dB multiplies nothing: with every band off the samples come out bit for bit as they went in.
// A band switched off while it sounds is first run as a 0 dB filter until its ringing has died
// away (a fraction of a second), so switching off does not click either.
// Filters run in double precision; samples stay float and are never clipped here.
class ParametricEqualizer : public AudioProcessor
{
public:
    static constexpr int kBandCount = 10;
    // Channels beyond this many pass through unfiltered.
    static constexpr int kMaxChannels = 8;

    struct Band
    {
        float frequencyHz = 1000.0f;
        float bandwidthOctaves = 1.0f;
        float gainDb = 0.0f;
        bool bypass = false;
    };

    struct Parameters
    {
        std::array<Band, kBandCount> bands{};
        float globalGainDb = 0.0f;
    };

    ParametricEqualizer();
    ~ParametricEqualizer() override;
    ParametricEqualizer(const ParametricEqualizer &) = delete;
    ParametricEqualizer &operator=(const ParametricEqualizer &) = delete;

    // Controlling thread. Takes effect at the start of the next processed block. Parameters with a
    // value that is not a finite number (which would silence or blow up every sample) are refused:
    // false, and the ones in force stay.
    bool setParameters(const Parameters &parameters);

    // Audio side. Sets the stream format and clears the filter history.
    void prepare(const AudioFormat &format) override;
    // Audio side. Clears the filter history (a jump in the stream: seek, new file).
    void reset() override;
    // Audio side. Filters the block in place.
    void process(AudioBlock &block) override;
    // Audio side. Filters frameCount interleaved frames of the prepared format in place.
    void process(float *interleaved, std::size_t frameCount);

    // Audio side: the number of bands the last processed block computed.
    int activeBandCount() const { return m_activeCount; }

private:
    struct Coefficients
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };
    // The last two values of the signal at one point of the cascade, per channel.
    struct History
    {
        std::array<double, kMaxChannels> z1{};
        std::array<double, kMaxChannels> z2{};
    };

    void takeNewParameters();
    void recomputeCoefficients();
    void filterChannels(float *interleaved, std::size_t frameCount);
    void applyGlobalGain(float *interleaved, std::size_t frameCount);
    void updateHistories(const float *input, std::size_t frameCount);
    bool matches(const History &a, const History &b) const;

    // Written by the controlling thread only.
    std::uint8_t m_writeSlot = 0;
    // Shared: index of the newest complete slot, plus kFreshFlag when the audio side has not
    // taken it yet.
    std::atomic<std::uint8_t> m_sharedSlot{1};
    std::array<Parameters, 3> m_slots{};

    // Audio side only.
    std::uint8_t m_readSlot = 2;
    bool m_coefficientsStale = true;
    double m_sampleRate = 44100.0;
    int m_channelCount = 2;
    int m_activeCount = 0;
    std::array<int, kBandCount> m_activeBands{};
    std::array<Coefficients, kBandCount> m_coefficients{};
    // Bands computed as 0 dB filters until the ringing of their last gain has died away.
    std::array<bool, kBandCount> m_settling{};
    // m_inputHistory is the block input; m_outputHistory[b] the output of band b. An idle band's
    // output history is kept equal to its input's, so it can come in without a jump.
    History m_inputHistory;
    std::array<History, kBandCount> m_outputHistory{};
    double m_globalGain = 1.0;
    double m_targetGlobalGain = 1.0;
    // After a jump in the stream the gain starts at its value instead of gliding there.
    bool m_snapGlobalGain = true;
};
