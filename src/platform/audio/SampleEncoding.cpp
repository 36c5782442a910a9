/*
 * Turns float samples into the output's byte encoding: integer encodings are scaled by the
 * magnitude of the type's lowest value, rounded and clamped sample by sample, and Float32 is
 * copied unchanged.
 */
#include "platform/audio/SampleEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {
template<typename Integer>
void encodeIntegers(const float *samples, qsizetype count, char *out)
{
    // The scale is 32768 for int16: 0.5 gives 16384, -1.0 gives -32768, and 1.0 gives 32768, which
    // the clamp turns into 32767.
    constexpr double scale = -double(std::numeric_limits<Integer>::min());
    constexpr double lowest = double(std::numeric_limits<Integer>::min());
    constexpr double highest = double(std::numeric_limits<Integer>::max());
    for (qsizetype i = 0; i < count; ++i) {
        const auto value = Integer(std::clamp(std::nearbyint(double(samples[i]) * scale), lowest, highest));
        // memcpy writes each integer in native byte order and makes no alignment demand on out.
        std::memcpy(out + i * qsizetype(sizeof(Integer)), &value, sizeof(Integer));
    }
}
} // namespace

void encodeSamples(const float *samples, qsizetype count, SampleEncoding encoding, char *out)
{
    // An encoding outside these three cases writes nothing.
    switch (encoding) {
    case SampleEncoding::Int16:
        encodeIntegers<std::int16_t>(samples, count, out);
        return;
    case SampleEncoding::Int32:
        encodeIntegers<std::int32_t>(samples, count, out);
        return;
    case SampleEncoding::Float32:
        std::memcpy(out, samples, size_t(count) * sizeof(float));
        return;
    }
}
