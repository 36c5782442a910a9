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

// A seek, then a few blocks from there: the first starts at the frame asked for or later (what
// lies before it is dropped), never before.
inline void seekAndDecode(AudioDecoder &decoder, qint64 frame)
{
    if (!decoder.seek(frame))
        return;
    AudioBlock block;
    for (int i = 0; i < 8 && decoder.read(block) == AudioDecoder::ReadResult::Block; ++i) {
        requireSoundBlock(decoder, block);
        if (i == 0)
            FuzzSupport::require(block.firstFrame >= frame);
    }
}

// Decodes what the decoder gives, then seeks far ahead, back into what was read and back to the
// start, decoding a little after each: the paths a played song takes (a streamed MP3 places a
// far seek by its bit rate or table of contents, and what it placed by the frames before). A
// tiny input may claim hours of silence, so the blocks are bounded.
inline void decodeThrough(AudioDecoder &decoder)
{
    requireSoundOutput(decoder);
    AudioBlock block;
    for (int i = 0; i < 2000 && decoder.read(block) == AudioDecoder::ReadResult::Block; ++i)
        requireSoundBlock(decoder, block);
    const qint64 length = decoder.durationFrames().value_or(qint64(decoder.format().sampleRate) * 600);
    for (const double part : {0.9, 0.3, 0.0})
        seekAndDecode(decoder, qint64(double(length) * part));
}

// Where the first block after a seek starts; nothing when the seek fails or gives no sound.
inline std::optional<qint64> landingAfter(AudioDecoder &decoder, qint64 frame)
{
    AudioBlock block;
    if (!decoder.seek(frame) || decoder.read(block) != AudioDecoder::ReadResult::Block)
        return std::nullopt;
    return block.firstFrame;
}

// A seek lands on the frame asked for wherever the same seek in a reference decoder of the same
// bytes does (a local file of them, once every byte is at hand), give or take a few of the
// longest MP3 frames (1152 samples at 8 kHz): the first frames decoded after a seek may give no
// sound (their bit reservoir went with the frames before, or they are damaged), and where the two
// landed differs. Frames counted wrongly (a tag's bytes taken for frames) or a landing placed by
// the bit rate and never counted again lie further; a seek refused, or one that gives no sound,
// lands nowhere.
inline void requireSameLanding(AudioDecoder &decoder, AudioDecoder &reference, qint64 frame)
{
    if (landingAfter(reference, frame) != frame)
        return;
    AudioBlock block;
    const bool sounded = decoder.seek(frame) && decoder.read(block) == AudioDecoder::ReadResult::Block;
    const qint64 slack = 4 * qint64(decoder.format().sampleRate) * 1152 / 8000;
    FuzzSupport::require(sounded && block.firstFrame >= frame && block.firstFrame <= frame + slack);
}

// The sound from a seek to the end of the stream: where it starts, how many frames it holds and
// the frame after its last; nothing when the seek fails, gives no sound or runs too long to read.
struct Tail
{
    qint64 first = 0;
    qint64 count = 0;
    qint64 end = 0;
};

inline std::optional<Tail> tailAfter(AudioDecoder &decoder, qint64 frame)
{
    if (!decoder.seek(frame))
        return std::nullopt;
    AudioBlock block;
    std::optional<Tail> tail;
    for (int blocks = 0; decoder.read(block) == AudioDecoder::ReadResult::Block; ++blocks) {
        if (blocks == 4000)
            return std::nullopt;
        if (!tail)
            tail = Tail{block.firstFrame, 0, 0};
        tail->count += block.frameCount();
        tail->end = block.firstFrame + block.frameCount();
    }
    return tail;
}

// From a seek, the sound ends where it ends in the reference (the encoder's end padding cut alike,
// no frame dropped or repeated), and holds as many frames when both landed on the same one.
inline void requireSameTail(AudioDecoder &decoder, AudioDecoder &reference, qint64 frame)
{
    const std::optional<Tail> expected = tailAfter(reference, frame);
    if (!expected || expected->first != frame)
        return;
    const std::optional<Tail> tail = tailAfter(decoder, frame);
    FuzzSupport::require(tail && tail->end == expected->end);
    if (tail->first == expected->first)
        FuzzSupport::require(tail->count == expected->count);
}
