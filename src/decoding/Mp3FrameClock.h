#pragma once

#include <cstdint>
#include <memory>
#include <optional>

class ByteSource;

// The index of an MP3 frame from the byte it starts at. Sought fast, FFmpeg places a far time at a
// byte by the table of contents of a VBR header or by the bit rate, and gives the frame it lands on
// the time it asked for, off by up to a step of the table. The frame's own time is its index:
// in a constant-bit-rate file every frame spans the same bytes up to its padding byte, so the
// offset tells the index at once; in any file it is the count of the frames before it, read from
// their headers once those bytes are at hand.
class Mp3FrameClock
{
public:
    // reader: a reader of the file's bytes of its own; firstFrame: where the first audio frame
    // starts (after the tags and the VBR header frame). Nothing when the start is no MP3.
    static std::optional<Mp3FrameClock> start(std::shared_ptr<ByteSource> reader, int64_t firstFrame);

    // The index of the frame that starts at position, opened by header (its first four bytes);
    // nothing while the bytes before it are not at hand in a file of varying bit rate.
    std::optional<int64_t> frameIndexAt(int64_t position, const uint8_t *header) const;
    // Whether the file keeps one bit rate (as far as its header says), so that FFmpeg places a
    // time by it, within a frame; a varying one is placed by the table of contents.
    bool constantBitRate() const { return m_constantBitRate; }

private:
    Mp3FrameClock(std::shared_ptr<ByteSource> reader, int64_t firstFrame, bool constantBitRate, int bitRate);
    std::optional<int64_t> countFramesTo(int64_t position) const;

    std::shared_ptr<ByteSource> m_reader;
    int64_t m_firstFrame;
    // An "Info" header, or none at all (where FFmpeg takes the first frame's bit rate for the
    // file's): the bit rate is the first frame's throughout.
    bool m_constantBitRate;
    int m_bitRate;
};
