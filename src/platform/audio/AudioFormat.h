#pragma once

// The shape of the samples that travel from the decoder through a processing stage to a sink:
// always interleaved 32-bit float in [-1, 1], at this rate and channel count.
struct AudioFormat
{
    int sampleRate = 0;
    int channelCount = 0;

    bool isValid() const { return sampleRate > 0 && channelCount > 0; }
    bool operator==(const AudioFormat &) const = default;
};
