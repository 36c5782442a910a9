#pragma once

#include "decoding/Mp3FrameClock.h"

#include <cstdint>
#include <memory>
#include <optional>

struct AVFormatContext;
struct AVPacket;
class ByteSource;

// Seeking in an MP3 that arrives over the network. MP3 keeps no index of its own: FFmpeg finds a
// time by reading every frame from the last one it has seen, which over the network waits for the
// download to get there. Sought fast, it goes straight to the byte the time lies at (from the
// table of contents of a VBR header, else from the bit rate), which a range fetch brings at once,
// and gives the frame it lands on the time it asked for. This gives that frame its own time (see
// Mp3FrameClock) and moves the timestamps of the packets that follow by what it was off.
//
// The decoder reads every packet through read() and seeks through seek(); it owns the format
// context and the source, which outlive this; the context must have been opened with
// AVFMT_FLAG_FAST_SEEK. Decode thread only.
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
    // The time (in the stream's time base) by which the sound since the seek lies later than its
    // timestamps said, learnt once the bytes before a landing arrived; taken once.
    int64_t takeLandingCorrection();

private:
    Mp3FastSeek(AVFormatContext *context, int streamIndex, const ByteSource &source, AVPacket *firstPacket);
    int64_t landingMargin() const;
    bool seekBefore(int64_t timestamp, int64_t margin);
    std::optional<int64_t> placeLanding(const AVPacket &landed);
    void placeLater();
    int skipToTarget(AVPacket *packet);

    AVFormatContext *m_context;
    int m_streamIndex;
    // The decoder's; outlives this.
    const ByteSource &m_source;
    // Read at start; handed on by the first read().
    AVPacket *m_firstPacket;
    std::optional<Mp3FrameClock> m_clock;
    int64_t m_firstTimestamp = 0;
    int64_t m_frameDuration = 0;
    // The time the last seek went for, until its landing is read.
    std::optional<int64_t> m_landingTarget;
    int64_t m_timestampShift = 0;
    // A landing whose time waits for the bytes before it: where it lies, its header, and the
    // time the demuxer gave it.
    struct Unplaced
    {
        int64_t position;
        uint8_t header[4];
        int64_t timestamp;
    };
    std::optional<Unplaced> m_unplaced;
    int64_t m_landingCorrection = 0;
    // Packets that start before this time are not decoded: the landing lay far before the target.
    std::optional<int64_t> m_skipBefore;
};
