#include "decoding/Mp3FrameClock.h"

#include "platform/audio/ByteSource.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kHeaderSize = 4;
// A VBR header's tag lies after the frame header and its side information (at most 32 bytes).
constexpr int kTagSearch = kHeaderSize + 32 + 4;
// One frame in so many counted is kept: a question about a frame counted before walks at most
// this many frames.
constexpr int64_t kMarkSpacing = 64;
// Bytes read at once while counting: the headers of about a hundred frames in one read.
constexpr int64_t kWindowSize = 64 * 1024;

bool readAt(ByteSource &reader, int64_t position, uint8_t *data, int64_t size)
{
    if (!reader.seek(position))
        return false;
    for (int64_t done = 0; done < size;) {
        const qint64 got = reader.read(reinterpret_cast<char *>(data) + done, size - done);
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

// Where the frames start: after an ID3v2 tag, if the file opens with one.
int64_t afterId3v2(ByteSource &reader)
{
    uint8_t tag[10];
    if (!readAt(reader, 0, tag, sizeof tag) || std::memcmp(tag, "ID3", 3) != 0)
        return 0;
    const int64_t size = (int64_t(tag[6] & 0x7F) << 21) | (int64_t(tag[7] & 0x7F) << 14) | (int64_t(tag[8] & 0x7F) << 7)
                         | (tag[9] & 0x7F);
    const bool footer = tag[5] & 0x10;
    return 10 + size + (footer ? 10 : 0);
}

} // namespace

Mp3FrameClock::Mp3FrameClock(std::shared_ptr<ByteSource> reader, int64_t firstFrame, bool constantBitRate)
    : m_reader(std::move(reader))
    , m_firstFrame(firstFrame)
    , m_constantBitRate(constantBitRate)
    , m_marks{{0, firstFrame}}
    , m_frontier{0, firstFrame}
{
}

std::optional<Mp3FrameClock> Mp3FrameClock::start(std::shared_ptr<ByteSource> reader, int64_t firstFrame)
{
    uint8_t header[kHeaderSize];
    if (!reader || !readAt(*reader, firstFrame, header, kHeaderSize) || !MpegAudioFrame::read(header))
        return std::nullopt;
    // The frame before the first audio frame, if any, holds the VBR header: "Info" is what
    // encoders write for a constant bit rate, "Xing" and "VBRI" for a varying one.
    bool constantBitRate = true;
    const int64_t frames = afterId3v2(*reader);
    if (frames < firstFrame) {
        uint8_t head[kTagSearch];
        const int64_t size = std::min<int64_t>(kTagSearch, firstFrame - frames);
        if (!readAt(*reader, frames, head, size))
            return std::nullopt;
        const auto tagged = [&head, size](const char *tag) {
            return std::search(head, head + size, tag, tag + 4) != head + size;
        };
        constantBitRate = tagged("Info") && !tagged("Xing") && !tagged("VBRI");
    }
    return Mp3FrameClock(std::move(reader), firstFrame, constantBitRate);
}

std::optional<int64_t> Mp3FrameClock::frameIndexAt(int64_t position, const uint8_t *header)
{
    const std::optional<MpegAudioFrame> landed = MpegAudioFrame::read(header);
    if (!landed || position < m_firstFrame)
        return std::nullopt;
    if (const std::optional<int64_t> counted = countedIndexAt(position))
        return counted;
    // The bytes before it are at hand, and no frame starts there.
    if (position <= m_frontier.position)
        return std::nullopt;
    return m_constantBitRate ? byBitRate(position, *landed) : std::nullopt;
}

std::optional<MpegAudioFrame> Mp3FrameClock::frameAt(int64_t position, int64_t limit)
{
    if (position < 0 || position + kHeaderSize > limit)
        return std::nullopt;
    if (position < m_windowStart || position + kHeaderSize > m_windowStart + int64_t(m_window.size())) {
        m_window.resize(size_t(std::min(kWindowSize, limit - position)));
        m_windowStart = position;
        if (!readAt(*m_reader, position, m_window.data(), int64_t(m_window.size()))) {
            m_window.clear();
            return std::nullopt;
        }
    }
    return MpegAudioFrame::read(m_window.data() + (position - m_windowStart));
}

std::optional<Mp3FrameClock::Counted> Mp3FrameClock::next(const Counted &at, int64_t limit)
{
    const std::optional<MpegAudioFrame> frame = frameAt(at.position, limit);
    if (!frame)
        return std::nullopt;
    // The demuxer hands bytes that open no frame on together with the frame after them, as one:
    // that frame is the next, wherever its header lies.
    for (int64_t position = at.position + frame->length; position + kHeaderSize <= limit; ++position) {
        if (frameAt(position, limit))
            return Counted{at.index + 1, position};
    }
    return std::nullopt;
}

std::optional<int64_t> Mp3FrameClock::countedIndexAt(int64_t position)
{
    const int64_t limit = m_reader->bytesAtHand();
    while (m_frontier.position < position) {
        const std::optional<Counted> after = next(m_frontier, limit);
        if (!after)
            return std::nullopt;
        m_frontier = *after;
        if (m_frontier.index % kMarkSpacing == 0)
            m_marks.push_back(m_frontier);
    }
    const auto nearest = std::upper_bound(m_marks.cbegin(), m_marks.cend(), position,
                                          [](int64_t wanted, const Counted &mark) { return wanted < mark.position; });
    Counted at = *std::prev(nearest);
    while (at.position < position) {
        const std::optional<Counted> after = next(at, limit);
        if (!after)
            return std::nullopt;
        at = *after;
    }
    return at.position == position ? std::optional<int64_t>(at.index) : std::nullopt;
}

// Frames span samplesPerFrame × bitRate / (8 × sampleRate) bytes on average, each within one
// padding unit of it: from the last frame counted, the nearest whole count is the index, if the
// landing lies where such a frame starts.
std::optional<int64_t> Mp3FrameClock::byBitRate(int64_t position, const MpegAudioFrame &landed)
{
    const std::optional<MpegAudioFrame> counted = frameAt(m_frontier.position, m_reader->bytesAtHand());
    if (!counted || counted->bitRate != landed.bitRate || counted->sampleRate != landed.sampleRate
        || counted->samplesPerFrame != landed.samplesPerFrame)
        return std::nullopt;
    const int64_t bits = (position - m_frontier.position) * 8 * landed.sampleRate;
    const int64_t bitsPerFrame = int64_t(landed.samplesPerFrame) * landed.bitRate;
    const int64_t frames = (bits + bitsPerFrame / 2) / bitsPerFrame;
    // Layer I pads by a slot of four bytes.
    const int64_t paddingBits = (landed.samplesPerFrame == 384 ? 4 : 1) * 8 * int64_t(landed.sampleRate);
    if (std::abs(bits - frames * bitsPerFrame) > paddingBits)
        return std::nullopt;
    return m_frontier.index + frames;
}
