#pragma once

#include "decoding/MpegAudioFrame.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ByteSource;

// The index of an MP3 frame from the byte it starts at. Sought fast, FFmpeg places a far time at a
// byte by the table of contents of a VBR header or by the bit rate, and gives the frame it lands on
// the time it asked for. The frame's own time is its index: the count of the frames before it, as
// the demuxer reading the file from its start would count them.
//
// Counting reads the headers from the file's start, which over a long file costs a read of every
// byte: what was counted is kept (every few frames, as the file grows), so a later question counts
// only from the nearest frame known before it. Bytes that are no frame (a second file's tag, where
// two files were joined) are passed over as the demuxer does: up to the next frame header, which
// then counts as one frame.
//
// Past the bytes at hand, a file of one bit rate is placed by that bit rate from the last frame
// counted, if the landing frame sits where the bit rate says frames start; a frame off that grid,
// or a file of varying bit rate, waits for the bytes before it. Used on the decode thread only.
class Mp3FrameClock
{
public:
    // reader: a reader of the file's bytes of its own; firstFrame: where the first audio frame
    // starts (after the tags and the VBR header frame). Nothing when the start is no MP3.
    static std::optional<Mp3FrameClock> start(std::shared_ptr<ByteSource> reader, int64_t firstFrame);

    // The index of the frame that starts at position, opened by header (its first four bytes);
    // nothing while that cannot be told yet (see above), or when no frame starts there.
    std::optional<int64_t> frameIndexAt(int64_t position, const uint8_t *header);
    // Whether the file keeps one bit rate (as far as its header says), so that FFmpeg places a
    // time by it, within a frame; a varying one is placed by the table of contents.
    bool constantBitRate() const { return m_constantBitRate; }

private:
    struct Counted
    {
        int64_t index;
        int64_t position;
    };

    Mp3FrameClock(std::shared_ptr<ByteSource> reader, int64_t firstFrame, bool constantBitRate);
    // The frame after the one at, found within the first limit bytes.
    std::optional<Counted> next(const Counted &at, int64_t limit);
    std::optional<MpegAudioFrame> frameAt(int64_t position, int64_t limit);
    std::optional<int64_t> countedIndexAt(int64_t position);
    std::optional<int64_t> byBitRate(int64_t position, const MpegAudioFrame &landed);

    std::shared_ptr<ByteSource> m_reader;
    int64_t m_firstFrame;
    // An "Info" header, or none at all (where FFmpeg takes the first frame's bit rate for the
    // file's).
    bool m_constantBitRate;
    // Every kMarkSpacing-th frame counted, from the first; the last frame counted.
    std::vector<Counted> m_marks;
    Counted m_frontier;
    // The bytes last read, so that the headers of a run of frames cost one read.
    std::vector<uint8_t> m_window;
    int64_t m_windowStart = 0;
};
