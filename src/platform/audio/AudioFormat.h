#pragma once

// How the source stored its samples. The samples travel as float whatever this says; an output
// may hand them to the device in this encoding (see SampleEncoding.h), so that a server need not
// convert them, and integers come out exactly as the source held them.
enum class SampleEncoding { Float32, Int16, Int32 };

// The shape of the samples that travel from the decoder through a processing stage to a sink:
// always interleaved 32-bit float in [-1, 1], at this rate and channel count.
struct AudioFormat
{
    int sampleRate = 0;
    int channelCount = 0;
    SampleEncoding sourceEncoding = SampleEncoding::Float32;

    bool isValid() const { return sampleRate > 0 && channelCount > 0; }
    bool operator==(const AudioFormat &) const = default;
};
