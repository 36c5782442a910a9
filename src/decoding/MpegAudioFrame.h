#pragma once

#include <cstdint>
#include <optional>

// The facts an MPEG audio frame header (the four bytes that open every MP3 frame) gives about its
// frame: how many bytes it spans and how many samples it carries.
struct MpegAudioFrame
{
    int bitRate = 0;
    int sampleRate = 0;
    int samplesPerFrame = 0;
    int length = 0;

    // Nothing for bytes that are no frame header, or one of a free-format frame (whose length no
    // header tells).
    static std::optional<MpegAudioFrame> read(const uint8_t *header);
};
