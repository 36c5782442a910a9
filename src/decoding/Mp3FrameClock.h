#pragma once

#include "decoding/MpegAudioFrame.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class ByteSource;

// The index of an MP3 frame from the byte it starts at, and its time: the count of the frames
// before it, read from the file's start, and the sum of their lengths (frames of joined files may
// differ in sample rate). That is the frame's own time, whatever the demuxer stamped on it:
// sought fast, FFmpeg places a far time at a byte by the table of contents of a VBR header or by
// the bit rate, and gives the frame it lands on the time it asked for; reading on, it takes bytes
// shaped like frame headers inside a tag between two joined files for frames and stamps them too.
//
// Counting steps over an ID3v2 tag by the size it declares, wherever it lies. Other bytes that are
// no frame (a damaged or zeroed stretch) are passed over up to the next header that a second
// header right after its frame confirms; a frame right after the one before needs no such proof.
// Counting reads the headers from the file's start, which over a long file costs a read of every
// byte: what was counted is kept (every few frames, as the file grows), so a later question counts
// only from the nearest frame known before it.
//
// Past the bytes at hand, a file of one bit rate lets the bit rate place a frame from the last one
// counted, if the frame sits where the bit rate says frames start: a guess, to be counted again
// once the bytes before it arrive (bytes that are no frame may lie in between). Used on the decode
// thread only.
class Mp3FrameClock
{
public:
    // Times count in ticks of 1/14112000 s, a whole number for every MPEG audio sample rate.
    static constexpr int kTicksPerSecond = 14112000;

    // What counting from the start tells of a position.
    struct Count
    {
        enum class Is { Frame, NoFrame, NotYet };
        Is is = Is::NotYet;
        int64_t index = 0;
        int64_t time = 0;
    };

    // reader: a reader of the file's bytes of its own; firstFrame: where the first audio frame
    // starts (after the tags and the VBR header frame). Nothing when the start is no MP3.
    static std::optional<Mp3FrameClock> start(std::shared_ptr<ByteSource> reader, int64_t firstFrame);

    // Where the frame that may hold the file's VBR header starts: right after the ID3v2 tags that
    // open the file, or past zero bytes some taggers leave after them (pastZeros). FFmpeg reads
    // the header only right after the tags: past zeros, the decoder has it start at the frame,
    // so that it reads the same header whichever way the bytes come.
    struct HeaderFrame
    {
        int64_t position = 0;
        bool pastZeros = false;
    };
    static HeaderFrame headerFrame(ByteSource &reader);

    // Whether a frame starts at position, and its index and time; NotYet while the bytes that
    // tell are not at hand.
    Count countAt(int64_t position);
    // The index and time the bit rate gives the frame that starts at position, opened by header
    // (its first four bytes), past the bytes at hand; nothing where it cannot tell (see above).
    std::optional<Count> guessByBitRate(int64_t position, const uint8_t *header);
    // The frames of the whole file and their length, once every byte is at hand. Counting goes on
    // by at most mostBytes past the last frame counted (spread over calls, a long file costs no
    // long pause), counting what is at hand meanwhile; nothing until it reached the end.
    std::optional<Count> frameCount(int64_t mostBytes = std::numeric_limits<int64_t>::max());
    // Whether the file keeps one bit rate (as far as its header says), so that FFmpeg places a
    // time by it, within a frame; a varying one is placed by the table of contents.
    bool constantBitRate() const { return m_constantBitRate; }

    // The silence the encoder padded the last frame with, as the file's header declares it: the
    // decoded samples from firstSample up to endSample (counted from the first audio frame, at
    // sampleRate) are none of the song's.
    struct EndPadding
    {
        int64_t firstSample;
        int64_t endSample;
        int sampleRate;
    };
    const std::optional<EndPadding> &endPadding() const { return m_endPadding; }

private:
    struct Counted
    {
        int64_t index;
        int64_t position;
        int64_t time;
    };
    // The frame after a counted one: found, none before the end of the file, or not told yet.
    struct Next
    {
        enum class Is { Found, End, NotYet };
        Is is;
        Counted frame{};
    };

    Mp3FrameClock(std::shared_ptr<ByteSource> reader, int64_t firstFrame, bool constantBitRate,
                  std::optional<EndPadding> endPadding);
    Next next(const Counted &at, int64_t limit);
    // Steps over the ID3v2 tags that start at position; nothing while a tag's header is not at
    // hand (whole: every byte of the file is).
    std::optional<int64_t> pastTags(int64_t position, int64_t limit, bool whole);
    const uint8_t *bytesAt(int64_t position, int64_t count, int64_t limit);
    std::optional<MpegAudioFrame> frameAt(int64_t position, int64_t limit);
    bool advanceFrontier(int64_t position, int64_t limit);

    std::shared_ptr<ByteSource> m_reader;
    int64_t m_firstFrame;
    // An "Info" header, or none at all (where FFmpeg takes the first frame's bit rate for the
    // file's).
    bool m_constantBitRate;
    std::optional<EndPadding> m_endPadding;
    // Every kMarkSpacing-th frame counted, from the first; the last frame counted; the frame the
    // last question was about (a file played through asks frame after frame).
    std::vector<Counted> m_marks;
    Counted m_frontier;
    Counted m_lastAnswer;
    // The bytes last read, so that the headers of a run of frames cost one read.
    std::vector<uint8_t> m_window;
    int64_t m_windowStart = 0;
};
