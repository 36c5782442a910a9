#pragma once

#include "platform/audio/AudioFormat.h"

#include <QtGlobal>

#include <vector>

// One run of decoded audio: interleaved float samples and the position of its first frame in the
// item, counted in frames from the item's start. Blocks are made on the decode thread and handed
// on by value; nothing in them is shared.
struct AudioBlock
{
    AudioFormat format;
    qint64 firstFrame = 0;
    std::vector<float> samples;

    qsizetype frameCount() const
    {
        return format.channelCount > 0 ? qsizetype(samples.size()) / format.channelCount : 0;
    }
    float *frameData(qsizetype frame) { return samples.data() + frame * format.channelCount; }
};
