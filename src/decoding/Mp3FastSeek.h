#pragma once

#include "decoding/Mp3FrameClock.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

struct AVFormatContext;
struct AVPacket;
class ByteSource;

// Seeking in an MP3, and the time of its packets. MP3 keeps no index of its own: FFmpeg finds a
// time by reading every frame from the last one it has seen, which over the network waits for the
// download to get there. Sought fast (a network file), it goes straight to the byte the time lies
// at (from the table of contents of a VBR header, else from the bit rate), which a range fetch
// brings at once, and gives the frame it lands on the time it asked for. Reading on, the demuxer
// takes bytes shaped like frame headers inside a tag between two joined files for frames. This
// gives every packet whose bytes are at hand its own frame's time (see Mp3FrameClock), passes over
// the packets that hold no frame, and moves the timestamps of the packets past the bytes at hand
// by what the last one counted was off. A landing past the bytes at hand, placed by the bit rate
// or by the table of contents, is counted again once the bytes before it arrive.
//
// The decoder reads every packet of an MP3 through read() and seeks through seek(); it owns the
// format context and the source, which outlive this. A network file's context must have been
// opened with AVFMT_FLAG_FAST_SEEK; a local file's seeks read forward, as FFmpeg's do. Decode
// thread only.
class Mp3FastSeek
{
public:
    // Reads the stream's first packet (to learn where its frames start), which read() hands on
    // first. When the frames cannot be placed (that packet tells no position, time or length),
    // seeks go where FFmpeg lands them.
    static std::unique_ptr<Mp3FastSeek> start(AVFormatContext *context, int streamIndex, const ByteSource &source);
    ~Mp3FastSeek();

    // The next packet of the file, its timestamps those of its own frames; an FFmpeg error code.
    int read(AVPacket *packet);
    // Lands before timestamp (in the stream's time base): the caller drops the sound up to it.
    bool seek(int64_t timestamp);
    // Whether a landing was counted again since the last call (the bytes before it arrived): the
    // packets read since carry their own frames' time, where those before had the bit rate's or
    // the demuxer's.
    bool takeLandingCounted();
    // Whether the frames are counted (the source has a second reader, the first packet tells where
    // the frames start); if not, packets and seeks are FFmpeg's own.
    bool countsFrames() const { return m_clock.has_value(); }
    // The length of the whole file's frames (in the stream's time base), once every byte is at
    // hand; counting goes on by at most mostBytes a call (see Mp3FrameClock::frameCount).
    std::optional<int64_t> countedDuration(int64_t mostBytes = std::numeric_limits<int64_t>::max());

private:
    Mp3FastSeek(AVFormatContext *context, int streamIndex, const ByteSource &source, AVPacket *firstPacket);
    // The first frame in a packet that counting from the start finds (the demuxer hands bytes that
    // open no frame on with the frame after them): where it lies and what the count says of it.
    struct FoundFrame
    {
        int offset = 0;
        Mp3FrameClock::Count count;
    };

    int64_t landingMargin() const;
    bool seekBefore(int64_t timestamp, int64_t margin);
    int64_t furtherBack(int64_t margin) const;
    FoundFrame findFrame(const AVPacket &packet);
    // Ticks of the frame clock in the stream's time base; from the first frame's time.
    int64_t inTimeBase(int64_t ticks) const;
    int64_t timeOf(int64_t ticks) const { return m_firstTimestamp + inTimeBase(ticks); }
    int nextPacket(AVPacket *packet);
    int takeRest(AVPacket *packet);
    // The next packet of the stream that may hold a frame: those that hold none are passed over.
    int readFrame(AVPacket *packet, FoundFrame *found);
    std::optional<int64_t> placeLanding(const AVPacket &landed, const FoundFrame &found);
    void placeLater(const AVPacket &packet, const FoundFrame &found);
    int64_t timeOfPacket(const AVPacket &packet, const FoundFrame &found) const;
    int skipToTarget(AVPacket *packet, FoundFrame *found);
    void takeFrame(AVPacket *packet, const FoundFrame &found);
    void retime(AVPacket *packet, const FoundFrame &found);
    void cutEndPadding(AVPacket *packet) const;

    AVFormatContext *m_context;
    int m_streamIndex;
    // The decoder's; outlives this.
    const ByteSource &m_source;
    // Read at start; handed on by the first read().
    AVPacket *m_firstPacket;
    // The bytes of a packet after its frame, read next; the demuxer's packet read after them when
    // it does not continue their bytes (see takeRest).
    AVPacket *m_rest;
    AVPacket *m_following;
    std::optional<Mp3FrameClock> m_clock;
    int64_t m_firstTimestamp = 0;
    int64_t m_frameDuration = 0;
    // The time the last seek went for, until its landing is read.
    std::optional<int64_t> m_landingTarget;
    int64_t m_timestampShift = 0;
    // A landing whose time waits for the bytes before it: where it lies, and the time its packet
    // was given (by the bit rate, or the demuxer's).
    struct Unplaced
    {
        int64_t position;
        int64_t timestamp;
    };
    std::optional<Unplaced> m_unplaced;
    bool m_landingCounted = false;
    // Packets that start before this time are not decoded: the landing lay far before the target.
    std::optional<int64_t> m_skipBefore;
};
