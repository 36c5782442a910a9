#pragma once

#include "platform/audio/AudioDecoder.h"

// Decodes what the decoder gives, then seeks back and decodes once more: the paths a played song
// takes. A tiny input may claim hours of silence, so the blocks are bounded.
inline void decodeThrough(AudioDecoder &decoder)
{
    AudioBlock block;
    for (int i = 0; i < 2000 && decoder.read(block) == AudioDecoder::ReadResult::Block; ++i) {
    }
    decoder.seek(0);
    decoder.read(block);
}
