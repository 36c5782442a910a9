#include "decoding/Mp3FastSeek.h"

#include "decoding/MpegAudioFrame.h"
#include "platform/audio/ByteSource.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Seeks from which a landing past its target may be left for another before the last is kept.
constexpr int kMaxLandings = 3;
// Frames before its target a file of constant bit rate seeks: placed by the bit rate, a time
// lands within a frame either way. (A table of contents lands at or before its step's time.)
constexpr int kLandingMargin = 2;

} // namespace

Mp3FastSeek::Mp3FastSeek(AVFormatContext *context, int streamIndex, const ByteSource &source, AVPacket *firstPacket)
    : m_context(context)
    , m_streamIndex(streamIndex)
    , m_source(source)
    , m_firstPacket(firstPacket)
    , m_rest(av_packet_alloc())
    , m_following(av_packet_alloc())
{
}

Mp3FastSeek::~Mp3FastSeek()
{
    av_packet_free(&m_firstPacket);
    av_packet_free(&m_rest);
    av_packet_free(&m_following);
}

std::unique_ptr<Mp3FastSeek> Mp3FastSeek::start(AVFormatContext *context, int streamIndex, const ByteSource &source)
{
    AVPacket *first = av_packet_alloc();
    if (!first)
        return nullptr;
    std::unique_ptr<Mp3FastSeek> seek(new Mp3FastSeek(context, streamIndex, source, first));
    if (!seek->m_rest || !seek->m_following)
        return nullptr;
    int read = 0;
    while ((read = av_read_frame(context, first)) == 0 && first->stream_index != streamIndex)
        av_packet_unref(first);
    // A failure comes again on the next read().
    if (read < 0 || first->pos < 0 || first->dts == AV_NOPTS_VALUE)
        return seek;
    seek->m_firstTimestamp = first->dts;
    seek->m_frameDuration = first->duration;
    if (seek->m_frameDuration > 0)
        seek->m_clock = Mp3FrameClock::start(source.anotherReader(), first->pos);
    return seek;
}

int64_t Mp3FastSeek::landingMargin() const
{
    return m_clock->constantBitRate() ? kLandingMargin * m_frameDuration : 0;
}

bool Mp3FastSeek::seek(int64_t timestamp)
{
    av_packet_unref(m_firstPacket);
    if (!m_clock)
        return av_seek_frame(m_context, m_streamIndex, timestamp, AVSEEK_FLAG_BACKWARD) >= 0;
    return seekBefore(timestamp, landingMargin());
}

bool Mp3FastSeek::takeLandingCounted()
{
    return std::exchange(m_landingCounted, false);
}

int64_t Mp3FastSeek::inTimeBase(int64_t ticks) const
{
    return av_rescale_q(ticks, AVRational{1, Mp3FrameClock::kTicksPerSecond}, m_context->streams[m_streamIndex]->time_base);
}

std::optional<int64_t> Mp3FastSeek::countedDuration(int64_t mostBytes)
{
    if (!m_clock)
        return std::nullopt;
    const std::optional<Mp3FrameClock::Count> frames = m_clock->frameCount(mostBytes);
    return frames ? std::optional<int64_t>(inTimeBase(frames->time)) : std::nullopt;
}

// A fast seek may land on either side of the time asked for: asking a little earlier leaves the
// landing before the target, from where the sound up to it is dropped. Where FFmpeg places the
// time, it checks three frames in a row before it lands: near the end of the file (or where
// header-shaped bytes claim a frame that runs past it) the check reads past the end, and the seek
// is refused, or FFmpeg's fallback lands past every frame. Asked from further before, it lands.
bool Mp3FastSeek::seekBefore(int64_t timestamp, int64_t margin)
{
    m_landingTarget = timestamp;
    av_packet_unref(m_rest);
    av_packet_unref(m_following);
    m_timestampShift = 0;
    m_unplaced.reset();
    m_landingCounted = false;
    for (;;) {
        const int64_t from = std::max<int64_t>(timestamp - margin, 0);
        if (av_seek_frame(m_context, m_streamIndex, from, AVSEEK_FLAG_BACKWARD) >= 0)
            return true;
        if (from == 0)
            return false;
        margin = furtherBack(margin);
    }
}

int64_t Mp3FastSeek::furtherBack(int64_t margin) const
{
    return 2 * margin + m_frameDuration;
}

Mp3FastSeek::FoundFrame Mp3FastSeek::findFrame(const AVPacket &packet)
{
    if (packet.pos < 0 || packet.dts == AV_NOPTS_VALUE)
        return {};
    for (int offset = 0; offset + 4 <= packet.size; ++offset) {
        if (!MpegAudioFrame::read(packet.data + offset))
            continue;
        // Header-shaped bytes in a tag are no frame: a real one may follow them.
        const Mp3FrameClock::Count count = m_clock->countAt(packet.pos + offset);
        if (count.is != Mp3FrameClock::Count::Is::NoFrame)
            return {offset, count};
    }
    return {0, {Mp3FrameClock::Count::Is::NoFrame}};
}

int Mp3FastSeek::nextPacket(AVPacket *packet)
{
    if (m_rest->data)
        return takeRest(packet);
    if (m_following->data) {
        av_packet_move_ref(packet, m_following);
        return 0;
    }
    return av_read_frame(m_context, packet);
}

// The rest of a packet the demuxer joined from several frames ends where the header-shaped bytes
// it synced on said, seldom where a frame does, and the demuxer's next packet starts there: read
// as one with it, the frame across that border is found (its header may straddle it) and reaches
// the codec whole.
int Mp3FastSeek::takeRest(AVPacket *packet)
{
    av_packet_move_ref(packet, m_rest);
    // The end of the file, or a failure: the next read meets it again.
    if (av_read_frame(m_context, m_following) < 0)
        return 0;
    if (m_following->stream_index != m_streamIndex || m_following->pos != packet->pos + packet->size
        || av_new_packet(m_rest, packet->size + m_following->size) < 0)
        return 0;
    av_packet_copy_props(m_rest, packet);
    std::memcpy(m_rest->data, packet->data, size_t(packet->size));
    std::memcpy(m_rest->data + packet->size, m_following->data, size_t(m_following->size));
    av_packet_unref(m_following);
    av_packet_unref(packet);
    av_packet_move_ref(packet, m_rest);
    return 0;
}

int Mp3FastSeek::readFrame(AVPacket *packet, FoundFrame *found)
{
    for (;;) {
        if (const int result = nextPacket(packet); result < 0)
            return result;
        if (packet->stream_index == m_streamIndex) {
            *found = findFrame(*packet);
            if (found->count.is != Mp3FrameClock::Count::Is::NoFrame)
                return 0;
        }
        av_packet_unref(packet);
    }
}

// The packet is the frame a fast seek landed on: its time is its own frame's, which is returned;
// nothing when that is not known yet (see placeLater). Past the bytes at hand, a file of one bit
// rate is placed by it, for now.
std::optional<int64_t> Mp3FastSeek::placeLanding(const AVPacket &landed, const FoundFrame &found)
{
    if (found.count.is == Mp3FrameClock::Count::Is::Frame) {
        m_timestampShift = timeOf(found.count.time) - landed.dts;
        return timeOf(found.count.time);
    }
    if (landed.pos < 0 || landed.dts == AV_NOPTS_VALUE || found.offset + 4 > landed.size)
        return std::nullopt;
    const int64_t position = landed.pos + found.offset;
    const std::optional<Mp3FrameClock::Count> guess = m_clock->guessByBitRate(position, landed.data + found.offset);
    const int64_t given = guess ? timeOf(guess->time) : landed.dts;
    m_unplaced = Unplaced{position, given};
    m_timestampShift = given - landed.dts;
    return guess ? std::optional<int64_t>(given) : std::nullopt;
}

// A landing past the download has only the time the bit rate or a table of contents gives; the
// download brings the bytes before it later (after the rest of the file from there). Once they
// are at hand the landing gets its own time, and the sound since the seek is known to lie that
// much off. A landing among bytes that are no frame (a picture in a tag, where the demuxer took
// header-shaped bytes for frames) has no time of its own: the first packet counted since tells.
void Mp3FastSeek::placeLater(const AVPacket &packet, const FoundFrame &found)
{
    if (!m_unplaced)
        return;
    int64_t late = 0;
    if (found.count.is == Mp3FrameClock::Count::Is::Frame) {
        late = timeOf(found.count.time) - (packet.dts + m_timestampShift);
    } else {
        if (m_source.bytesAtHand() < m_unplaced->position)
            return;
        const Mp3FrameClock::Count count = m_clock->countAt(m_unplaced->position);
        if (count.is != Mp3FrameClock::Count::Is::Frame)
            return;
        late = timeOf(count.time) - m_unplaced->timestamp;
    }
    m_timestampShift += late;
    m_landingCounted = true;
    m_unplaced.reset();
}

// A counted frame's own time; the demuxer steps its timestamps by the length of the frame it
// started on, so past frames of another sample rate (joined files, header-shaped bytes of another
// rate) only a count tells where a packet lies.
int64_t Mp3FastSeek::timeOfPacket(const AVPacket &packet, const FoundFrame &found) const
{
    return found.count.is == Mp3FrameClock::Count::Is::Frame ? timeOf(found.count.time) : packet.dts + m_timestampShift;
}

// A landing placed far before its target (a table of contents' step, bytes that are no frames
// before it) would have the decoder decode all the way there only to drop the sound: the packets
// before the last few frames ahead of the target are passed over undecoded (those few fill the
// decoder's bit reservoir, as after a local seek).
int Mp3FastSeek::skipToTarget(AVPacket *packet, FoundFrame *found)
{
    const std::optional<int64_t> before = std::exchange(m_skipBefore, std::nullopt);
    while (before && packet->dts != AV_NOPTS_VALUE && timeOfPacket(*packet, *found) < *before) {
        // Only the frame is passed over: the frames the demuxer joined to it may lie past the target.
        takeFrame(packet, *found);
        av_packet_unref(packet);
        if (const int result = readFrame(packet, found); result < 0)
            return result;
    }
    return 0;
}

// A counted frame's packet is that frame alone (bytes that are no frame around it make the codec
// give up on it). Synced on header-shaped bytes before a landing, the demuxer may hand on the
// frames that follow them as one packet: what follows the frame is read next.
void Mp3FastSeek::takeFrame(AVPacket *packet, const FoundFrame &found)
{
    if (found.count.is != Mp3FrameClock::Count::Is::Frame)
        return;
    packet->data += found.offset;
    packet->pos += found.offset;
    packet->size -= found.offset;
    const int length = MpegAudioFrame::read(packet->data)->length;
    if (packet->size > length && av_packet_ref(m_rest, packet) == 0) {
        m_rest->data += length;
        m_rest->size -= length;
        m_rest->pos += length;
        m_rest->dts += m_frameDuration;
        m_rest->pts = m_rest->dts;
        packet->size = length;
        // The encoder's start padding is the first frame's to drop: carried on, it would silence
        // the start of every frame after it.
        size_t size = 0;
        if (uint8_t *skip = av_packet_get_side_data(m_rest, AV_PKT_DATA_SKIP_SAMPLES, &size); skip && size >= 4)
            AV_WL32(skip, 0);
    }
}

// A counted frame carries its own time; one past the bytes at hand moves by what the last counted
// one was off.
void Mp3FastSeek::retime(AVPacket *packet, const FoundFrame &found)
{
    takeFrame(packet, found);
    if (found.count.is == Mp3FrameClock::Count::Is::Frame)
        m_timestampShift = timeOf(found.count.time) - packet->dts;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts += m_timestampShift;
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += m_timestampShift;
    if (m_timestampShift != 0)
        cutEndPadding(packet);
}

// The demuxer marks the samples of the encoder's end padding for the codec to cut by its own
// timestamps, which a fast seek left off from the counted ones: the mark it gave, or left out, is
// made again by the packet's counted time, as the demuxer makes it.
void Mp3FastSeek::cutEndPadding(AVPacket *packet) const
{
    const std::optional<Mp3FrameClock::EndPadding> &padding = m_clock->endPadding();
    if (!padding || packet->pts == AV_NOPTS_VALUE || packet->duration <= 0)
        return;
    const AVRational timeBase = m_context->streams[m_streamIndex]->time_base;
    const int64_t first = av_rescale(packet->pts, int64_t(timeBase.num) * padding->sampleRate, timeBase.den);
    const int64_t duration = av_rescale(packet->duration, int64_t(timeBase.num) * padding->sampleRate, timeBase.den);
    const int64_t end = first + duration;
    const int64_t cut = duration > 0 && end >= padding->firstSample && first < padding->endSample
                            ? std::min(end - padding->firstSample, duration)
                            : 0;
    size_t size = 0;
    uint8_t *skip = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    if (skip && size < 10)
        return;
    if (!skip && cut > 0)
        skip = av_packet_new_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, 10);
    if (skip)
        AV_WL32(skip + 4, uint32_t(cut));
}

int Mp3FastSeek::read(AVPacket *packet)
{
    if (m_firstPacket->data) {
        av_packet_move_ref(packet, m_firstPacket);
        return 0;
    }
    if (!m_clock)
        return av_read_frame(m_context, packet);
    FoundFrame found;
    int result = readFrame(packet, &found);
    int64_t margin = landingMargin();
    for (int landings = 1; m_landingTarget; ++landings) {
        if (result == AVERROR_EOF && *m_landingTarget > margin) {
            // Landed past every frame (see seekBefore).
            margin = furtherBack(margin);
        } else if (result < 0) {
            break;
        } else {
            const std::optional<int64_t> placed = placeLanding(*packet, found);
            if (!placed || *placed <= *m_landingTarget || landings >= kMaxLandings) {
                m_skipBefore =
                    placed ? std::optional<int64_t>(*m_landingTarget - kLandingMargin * m_frameDuration) : std::nullopt;
                m_landingTarget.reset();
                break;
            }
            // Landed past the target (the bytes a table step names begin later than its time, or
            // FFmpeg's fallback landed on the step for a time it refused): once more, from
            // further before it.
            av_packet_unref(packet);
            margin = std::max(margin + 2 * (*placed - *m_landingTarget), furtherBack(margin));
        }
        if (!seekBefore(*m_landingTarget, margin))
            return AVERROR(EIO);
        result = readFrame(packet, &found);
    }
    if (result < 0)
        return result;
    result = skipToTarget(packet, &found);
    if (result < 0)
        return result;
    placeLater(*packet, found);
    retime(packet, found);
    return 0;
}
