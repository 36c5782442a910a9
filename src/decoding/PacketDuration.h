#pragma once

#include <cstdint>
#include <optional>

struct AVFormatContext;
struct AVPacket;

// The exact length of a stream whose container has no trustworthy one (an MP3 without a Xing
// header, whose length FFmpeg only estimates from its first bitrate): the span from the first
// packet's start to the last packet's end, in the stream's time base. Walks every packet once,
// which costs a demux pass and no decoding, and leaves the reading position at the end: the
// caller seeks back when it goes on reading. Nothing when the stream has no timed packet.
std::optional<int64_t> measurePacketSpan(AVFormatContext *context, int streamIndex, AVPacket *packet,
                                         int64_t *firstTimestamp = nullptr);
