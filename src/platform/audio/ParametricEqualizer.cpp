#include "platform/audio/ParametricEqualizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr std::uint8_t kFreshFlag = 0x4;
constexpr std::uint8_t kSlotMask = 0x3;
// A peaking filter this close to Nyquist warps into something else entirely (and at exactly
// Nyquist its poles leave the unit circle), so such bands are left out.
constexpr double kHighestUsableFraction = 0.45;
// Filter history decaying in silence would otherwise sink into subnormal numbers, which are
// slow on most processors; anything this small is inaudible.
constexpr double kFlushBelow = 1e-30;
// A band being switched off is dropped once its output is this close to its input (-120 dBFS).
constexpr double kSettledWithin = 1e-6;
// How many bands one pass over a block carries. The bands of a pass are computed frame by frame
// so the processor overlaps the recursions of neighbouring bands; more bands than this would no
// longer keep their state in registers.
constexpr int kBandsPerPass = 5;

// Two channels side by side in one SSE register: a stereo frame is one vector.
using Pair = double __attribute__((vector_size(16)));
using FloatPair = float __attribute__((vector_size(8)));

struct StereoLane
{
    using Value = Pair;
    static Value load(const float *frame) { return Value{frame[0], frame[1]}; }
    static void store(float *frame, Value value)
    {
        frame[0] = static_cast<float>(value[0]);
        frame[1] = static_cast<float>(value[1]);
    }
    static Value splat(double value) { return Value{value, value}; }
    // Converted as whole vectors: GCC 12's SLP vectoriser drops the round trip through float
    // when it is written element by element.
    static Value asFloat(Value value)
    {
        return __builtin_convertvector(__builtin_convertvector(value, FloatPair), Value);
    }
    static Value fromHistory(const std::array<double, ParametricEqualizer::kMaxChannels> &z, int)
    {
        return Value{z[0], z[1]};
    }
    static void toHistory(std::array<double, ParametricEqualizer::kMaxChannels> &z, int, Value value)
    {
        z[0] = value[0];
        z[1] = value[1];
    }
};

struct ChannelLane
{
    using Value = double;
    static Value load(const float *sample) { return *sample; }
    static void store(float *sample, Value value) { *sample = static_cast<float>(value); }
    static Value splat(double value) { return value; }
    static Value asFloat(Value value) { return static_cast<float>(value); }
    static Value fromHistory(const std::array<double, ParametricEqualizer::kMaxChannels> &z, int channel)
    {
        return z[channel];
    }
    static void toHistory(std::array<double, ParametricEqualizer::kMaxChannels> &z, int channel, Value value)
    {
        z[channel] = value;
    }
};

} // namespace

// One pass of `Count` consecutive active bands over a block, for one lane (a stereo pair or a
// single channel). Direct form I on shared nodes: node 0 is the pass input, node g + 1 the output
// of its band g, and each band reads the history of the node before it as its input history.
// Direct form I keeps only signal values as state, so new coefficients take over smoothly.
// The pass input is what the buffer held, float, so its history is read as float; node 0 is
// written back only by the first pass, to which it belongs (later passes would otherwise round
// the previous band's own state). The result then does not depend on where blocks begin.
template <int Count, typename Lane, typename Coefficients, typename History>
static void runPass(float *data, std::size_t frameCount, std::size_t stride, int channel,
                    const Coefficients *const *coefficients, History *const *nodes, bool ownsInput)
{
    using V = typename Lane::Value;
    V b0[Count], b1[Count], b2[Count], a1[Count], a2[Count];
    V h1[Count + 1], h2[Count + 1];
#pragma GCC unroll 16
    for (int g = 0; g < Count; ++g) {
        b0[g] = Lane::splat(coefficients[g]->b0);
        b1[g] = Lane::splat(coefficients[g]->b1);
        b2[g] = Lane::splat(coefficients[g]->b2);
        a1[g] = Lane::splat(coefficients[g]->a1);
        a2[g] = Lane::splat(coefficients[g]->a2);
    }
    h1[0] = Lane::asFloat(Lane::fromHistory(nodes[0]->z1, channel));
    h2[0] = Lane::asFloat(Lane::fromHistory(nodes[0]->z2, channel));
#pragma GCC unroll 16
    for (int g = 1; g <= Count; ++g) {
        h1[g] = Lane::fromHistory(nodes[g]->z1, channel);
        h2[g] = Lane::fromHistory(nodes[g]->z2, channel);
    }

    float *frame = data + channel;
    for (std::size_t n = 0; n < frameCount; ++n, frame += stride) {
        const V x = Lane::load(frame);
        V out[Count];
        V in = x;
#pragma GCC unroll 16
        for (int g = 0; g < Count; ++g) {
            // The part known from earlier frames first, so only b0 · in waits on this frame.
            const V known = b1[g] * h1[g] + b2[g] * h2[g] - a1[g] * h1[g + 1] - a2[g] * h2[g + 1];
            out[g] = known + b0[g] * in;
            in = out[g];
        }
        h2[0] = h1[0];
        h1[0] = x;
#pragma GCC unroll 16
        for (int g = 0; g < Count; ++g) {
            h2[g + 1] = h1[g + 1];
            h1[g + 1] = out[g];
        }
        Lane::store(frame, in);
    }

    if (ownsInput) {
        Lane::toHistory(nodes[0]->z1, channel, h1[0]);
        Lane::toHistory(nodes[0]->z2, channel, h2[0]);
    }
#pragma GCC unroll 16
    for (int g = 1; g <= Count; ++g) {
        Lane::toHistory(nodes[g]->z1, channel, h1[g]);
        Lane::toHistory(nodes[g]->z2, channel, h2[g]);
    }
}

template <typename Lane, typename Coefficients, typename History>
static void runPassOf(int count, float *data, std::size_t frameCount, std::size_t stride, int channel,
                      const Coefficients *const *coefficients, History *const *nodes, bool ownsInput)
{
    static_assert(kBandsPerPass == 5, "the dispatch below lists every pass size");
    switch (count) {
    case 1: return runPass<1, Lane>(data, frameCount, stride, channel, coefficients, nodes, ownsInput);
    case 2: return runPass<2, Lane>(data, frameCount, stride, channel, coefficients, nodes, ownsInput);
    case 3: return runPass<3, Lane>(data, frameCount, stride, channel, coefficients, nodes, ownsInput);
    case 4: return runPass<4, Lane>(data, frameCount, stride, channel, coefficients, nodes, ownsInput);
    case 5: return runPass<5, Lane>(data, frameCount, stride, channel, coefficients, nodes, ownsInput);
    default: return;
    }
}

ParametricEqualizer::ParametricEqualizer() = default;

ParametricEqualizer::~ParametricEqualizer() = default;

bool ParametricEqualizer::setParameters(const Parameters &parameters)
{
    const auto finite = [](const Band &band) {
        return std::isfinite(band.frequencyHz) && std::isfinite(band.bandwidthOctaves) && std::isfinite(band.gainDb);
    };
    if (!std::isfinite(parameters.globalGainDb)
        || !std::all_of(parameters.bands.begin(), parameters.bands.end(), finite))
        return false;
    m_slots[m_writeSlot] = parameters;
    const std::uint8_t previous =
        m_sharedSlot.exchange(static_cast<std::uint8_t>(m_writeSlot | kFreshFlag), std::memory_order_acq_rel);
    m_writeSlot = previous & kSlotMask;
    return true;
}

void ParametricEqualizer::prepare(const AudioFormat &format)
{
    m_sampleRate = format.sampleRate > 0 ? format.sampleRate : 44100.0;
    m_channelCount = std::max(1, format.channelCount);
    m_coefficientsStale = true;
    reset();
}

void ParametricEqualizer::reset()
{
    m_inputHistory = History{};
    m_outputHistory.fill(History{});
    m_settling.fill(false);
    m_snapGlobalGain = true;
    m_coefficientsStale = true;
}

void ParametricEqualizer::process(AudioBlock &block)
{
    if (block.format.sampleRate != static_cast<int>(m_sampleRate) || block.format.channelCount != m_channelCount)
        prepare(block.format);
    process(block.samples.data(), static_cast<std::size_t>(block.frameCount()));
}

void ParametricEqualizer::process(float *interleaved, std::size_t frameCount)
{
    takeNewParameters();
    if (m_coefficientsStale)
        recomputeCoefficients();
    if (frameCount == 0)
        return;

    if (m_activeCount > 0)
        filterChannels(interleaved, frameCount);
    updateHistories(m_activeCount == 0 ? interleaved : nullptr, frameCount);
    applyGlobalGain(interleaved, frameCount);
}

void ParametricEqualizer::takeNewParameters()
{
    if (!(m_sharedSlot.load(std::memory_order_relaxed) & kFreshFlag))
        return;
    m_readSlot = m_sharedSlot.exchange(m_readSlot, std::memory_order_acq_rel) & kSlotMask;
    m_coefficientsStale = true;
}

void ParametricEqualizer::recomputeCoefficients()
{
    m_coefficientsStale = false;
    const Parameters &parameters = m_slots[m_readSlot];
    m_targetGlobalGain = std::pow(10.0, parameters.globalGainDb / 20.0);
    if (m_snapGlobalGain) {
        m_globalGain = m_targetGlobalGain;
        m_snapGlobalGain = false;
    }

    std::array<bool, kBandCount> wasActive{};
    for (int i = 0; i < m_activeCount; ++i)
        wasActive[m_activeBands[i]] = true;

    m_activeCount = 0;
    for (int b = 0; b < kBandCount; ++b) {
        const Band &band = parameters.bands[b];
        const double frequency = band.frequencyHz;
        const bool usable = frequency > 0 && frequency < kHighestUsableFraction * m_sampleRate
            && band.bandwidthOctaves > 0 && std::isfinite(band.gainDb);
        const bool wanted = usable && !band.bypass && band.gainDb != 0.0f;
        // A band that is switched off while it sounds goes on as a 0 dB filter until its ringing
        // has died away; dropping it at once would cut its output from one sample to the next.
        m_settling[b] = !wanted && usable && wasActive[b];
        if (!wanted && !m_settling[b])
            continue;

        const double amplitude = wanted ? std::pow(10.0, band.gainDb / 40.0) : 1.0;
        const double w0 = 2.0 * std::numbers::pi * frequency / m_sampleRate;
        const double sinW0 = std::sin(w0);
        const double cosW0 = std::cos(w0);
        const double alpha = sinW0 * std::sinh(std::numbers::ln2 / 2.0 * band.bandwidthOctaves * w0 / sinW0);
        const double a0 = 1.0 + alpha / amplitude;
        Coefficients &c = m_coefficients[b];
        c.b0 = (1.0 + alpha * amplitude) / a0;
        c.b1 = -2.0 * cosW0 / a0;
        c.b2 = (1.0 - alpha * amplitude) / a0;
        c.a1 = c.b1;
        c.a2 = (1.0 - alpha / amplitude) / a0;
        m_activeBands[m_activeCount++] = b;
    }
}

void ParametricEqualizer::filterChannels(float *interleaved, std::size_t frameCount)
{
    const auto stride = static_cast<std::size_t>(m_channelCount);
    const int filteredChannels = std::min(m_channelCount, kMaxChannels);

    // A later pass starts from the history its input had before this block, but the pass before
    // it updates that history to the block's end first: keep a copy.
    std::array<History, (kBandCount + kBandsPerPass - 1) / kBandsPerPass> passInputs;
    for (int first = kBandsPerPass; first < m_activeCount; first += kBandsPerPass)
        passInputs[first / kBandsPerPass] = m_outputHistory[m_activeBands[first - 1]];

    for (int first = 0; first < m_activeCount; first += kBandsPerPass) {
        const int count = std::min(kBandsPerPass, m_activeCount - first);
        const Coefficients *coefficients[kBandsPerPass];
        History *nodes[kBandsPerPass + 1];
        nodes[0] = first == 0 ? &m_inputHistory : &passInputs[first / kBandsPerPass];
        for (int g = 0; g < count; ++g) {
            coefficients[g] = &m_coefficients[m_activeBands[first + g]];
            nodes[g + 1] = &m_outputHistory[m_activeBands[first + g]];
        }

        if (m_channelCount == 2) {
            runPassOf<StereoLane>(count, interleaved, frameCount, stride, 0, coefficients, nodes, first == 0);
            continue;
        }
        for (int channel = 0; channel < filteredChannels; ++channel)
            runPassOf<ChannelLane>(count, interleaved, frameCount, stride, channel, coefficients, nodes, first == 0);
    }
}

void ParametricEqualizer::updateHistories(const float *input, std::size_t frameCount)
{
    // Without any band computed, the input history is all the state there is to keep current;
    // otherwise the first pass has kept it.
    if (input) {
        const int channels = std::min(m_channelCount, kMaxChannels);
        const auto stride = static_cast<std::size_t>(m_channelCount);
        for (int c = 0; c < channels; ++c) {
            const double last = input[(frameCount - 1) * stride + c];
            m_inputHistory.z2[c] = frameCount > 1 ? input[(frameCount - 2) * stride + c] : m_inputHistory.z1[c];
            m_inputHistory.z1[c] = last;
        }
    }

    const History *before = &m_inputHistory;
    int nextActive = 0;
    int kept = 0;
    for (int b = 0; b < kBandCount; ++b) {
        History &history = m_outputHistory[b];
        bool active = nextActive < m_activeCount && m_activeBands[nextActive] == b;
        if (active)
            ++nextActive;
        if (active && m_settling[b] && matches(history, *before)) {
            active = false;
            m_settling[b] = false;
        }
        if (active) {
            for (double &v : history.z1)
                v = std::abs(v) < kFlushBelow ? 0.0 : v;
            for (double &v : history.z2)
                v = std::abs(v) < kFlushBelow ? 0.0 : v;
            m_activeBands[kept++] = b;
        } else {
            history = *before;
        }
        before = &history;
    }
    m_activeCount = kept;
}

bool ParametricEqualizer::matches(const History &a, const History &b) const
{
    const int channels = std::min(m_channelCount, kMaxChannels);
    for (int c = 0; c < channels; ++c) {
        if (std::abs(a.z1[c] - b.z1[c]) > kSettledWithin || std::abs(a.z2[c] - b.z2[c]) > kSettledWithin)
            return false;
    }
    return true;
}

void ParametricEqualizer::applyGlobalGain(float *interleaved, std::size_t frameCount)
{
    const auto channels = static_cast<std::size_t>(m_channelCount);
    if (m_globalGain == m_targetGlobalGain) {
        if (m_globalGain == 1.0)
            return;
        const auto gain = static_cast<float>(m_globalGain);
        for (std::size_t i = 0; i < frameCount * channels; ++i)
            interleaved[i] *= gain;
        return;
    }
    // A changed preamp glides over one block instead of stepping, which would click.
    const double step = (m_targetGlobalGain - m_globalGain) / static_cast<double>(frameCount);
    double gain = m_globalGain;
    for (std::size_t n = 0; n < frameCount; ++n) {
        gain += step;
        for (std::size_t c = 0; c < channels; ++c)
            interleaved[n * channels + c] = static_cast<float>(interleaved[n * channels + c] * gain);
    }
    m_globalGain = m_targetGlobalGain;
}
