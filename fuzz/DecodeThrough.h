#pragma once

#include "FuzzSupport.h"

#include "platform/audio/AudioDecoder.h"

#include <cmath>

// What every decoder gives, whatever the bytes: a length that is not negative, and blocks in the
// format it announced, each a whole number of frames of finite samples (a NaN would poison the
// equalizer's filters for the rest of the song).
inline void requireSoundOutput(const AudioDecoder &decoder)
{
    const AudioFormat format = decoder.format();
    FuzzSupport::require(format.channelCount > 0 && format.sampleRate > 0);
    if (const std::optional<qint64> frames = decoder.durationFrames())
        FuzzSupport::require(*frames >= 0);
}

inline void requireSoundBlock(const AudioDecoder &decoder, const AudioBlock &block)
{
    FuzzSupport::require(block.format.channelCount == decoder.format().channelCount
                         && block.format.sampleRate == decoder.format().sampleRate);
    FuzzSupport::require(block.samples.size() % size_t(block.format.channelCount) == 0);
    for (const float sample : block.samples)
        FuzzSupport::require(std::isfinite(sample));
}

// Decodes what the decoder gives, then seeks back and decodes once more: the paths a played song
// takes. A tiny input may claim hours of silence, so the blocks are bounded.
inline void decodeThrough(AudioDecoder &decoder)
{
    requireSoundOutput(decoder);
    AudioBlock block;
    for (int i = 0; i < 2000 && decoder.read(block) == AudioDecoder::ReadResult::Block; ++i)
        requireSoundBlock(decoder, block);
    decoder.seek(0);
    if (decoder.read(block) == AudioDecoder::ReadResult::Block)
        requireSoundBlock(decoder, block);
}
