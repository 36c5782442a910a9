/*
 * Demuxes to the end of the context, keeping for one stream the first timestamp seen and the
 * furthest packet end; the span is their difference.
 */
#include "decoding/PacketDuration.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

std::optional<int64_t> measurePacketSpan(AVFormatContext *context, int streamIndex, AVPacket *packet,
                                         int64_t *firstTimestamp)
{
    int64_t end = 0;
    int64_t first = AV_NOPTS_VALUE;
    while (av_read_frame(context, packet) >= 0) {
        if (packet->stream_index == streamIndex && packet->pts != AV_NOPTS_VALUE) {
            if (first == AV_NOPTS_VALUE)
                first = packet->pts;
            end = std::max<int64_t>(end, packet->pts + packet->duration);
        }
        av_packet_unref(packet);
    }
    if (firstTimestamp)
        *firstTimestamp = first;
    // A stream with no timed packet, or one whose furthest end never passes its first start, gives
    // nothing.
    if (first == AV_NOPTS_VALUE || end <= first)
        return std::nullopt;
    return end - first;
}
