#pragma once

#include "platform/audio/AudioBlock.h"

// A processing stage between the decoder and the sink (an equalizer, for one). The pipeline calls
// every member on its decode thread, in order, one block at a time; an implementation must not
// block, allocate on each block or log there. Parameters reach it from the main thread through
// atomics or preallocated snapshots of its own.
class AudioProcessor
{
public:
    virtual ~AudioProcessor() = default;

    // Before the first block of an item, and again whenever the format changes.
    virtual void prepare(const AudioFormat &format) = 0;
    // Changes the samples in place; leaves the frame count and the format as they are.
    virtual void process(AudioBlock &block) = 0;
    // After a seek: the next block does not follow the previous one, so filter memory goes.
    virtual void reset() = 0;
};
