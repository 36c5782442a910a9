#include "decoding/Mp3FrameClock.h"

#include "platform/audio/ByteSource.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kHeaderSize = 4;
constexpr int kTagHeaderSize = 10;
// A VBR header's tag lies after the frame header and its side information (at most 32 bytes).
constexpr int kTagSearch = kHeaderSize + 32 + 4;
// One frame in so many counted is kept: a question about a frame counted before walks at most
// this many frames.
constexpr int64_t kMarkSpacing = 64;
// Zero bytes after the tags are looked over this far, so many at a time (FFmpeg looks as far for
// the first frame after bytes that are none).
constexpr int64_t kZeroPaddingSearch = 64 * 1024;
constexpr int64_t kZeroReadSize = 4096;
// Bytes read at once while counting: the headers of about a hundred frames in one read.
constexpr int64_t kWindowSize = 64 * 1024;

// Reads up to size bytes at position: how many there were.
int64_t readUpTo(ByteSource &reader, int64_t position, uint8_t *data, int64_t size)
{
    if (!reader.seek(position))
        return 0;
    int64_t done = 0;
    while (done < size) {
        const qint64 got = reader.read(reinterpret_cast<char *>(data) + done, size - done);
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

bool readAt(ByteSource &reader, int64_t position, uint8_t *data, int64_t size)
{
    return readUpTo(reader, position, data, size) == size;
}

// The bytes an ID3v2 tag opened by these ten spans, header and footer included; nothing when
// they open no tag.
std::optional<int64_t> id3v2Size(const uint8_t *tag)
{
    if (std::memcmp(tag, "ID3", 3) != 0 || tag[3] == 0xFF || tag[4] == 0xFF || ((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80))
        return std::nullopt;
    const int64_t size = (int64_t(tag[6]) << 21) | (int64_t(tag[7]) << 14) | (int64_t(tag[8]) << 7) | tag[9];
    const bool footer = tag[5] & 0x10;
    return kTagHeaderSize + size + (footer ? kTagHeaderSize : 0);
}

int64_t ticks(const MpegAudioFrame &frame)
{
    return int64_t(frame.samplesPerFrame) * (Mp3FrameClock::kTicksPerSecond / frame.sampleRate);
}

// Where the frames start: after the ID3v2 tags the file opens with, which FFmpeg reads one after
// another.
int64_t afterId3v2(ByteSource &reader)
{
    int64_t position = 0;
    uint8_t tag[kTagHeaderSize];
    while (readAt(reader, position, tag, sizeof tag)) {
        const std::optional<int64_t> size = id3v2Size(tag);
        if (!size)
            break;
        position += *size;
    }
    return position;
}

uint32_t bigEndian(const uint8_t *bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// The encoder's padding at the end of the file, as a "Xing" or "Info" header with a LAME, Lavf or
// Lavc extension declares it, read where and as FFmpeg reads it when it opens the file: the local
// read cuts it by the demuxer's timestamps. bytesAfter: the bytes of the file from the header on.
std::optional<Mp3FrameClock::EndPadding> endPaddingOf(const uint8_t *frame, size_t size, const MpegAudioFrame &header,
                                                      int64_t bytesAfter)
{
    const bool mpeg1 = frame[1] & 0x08;
    const bool mono = (frame[3] >> 6) == 3;
    size_t at = kHeaderSize + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    const auto has = [&at, size](size_t count) { return at + count <= size; };
    if (!has(8) || (std::memcmp(frame + at, "Xing", 4) != 0 && std::memcmp(frame + at, "Info", 4) != 0))
        return std::nullopt;
    const uint32_t flags = bigEndian(frame + at + 4, 4);
    at += 8;
    uint32_t frames = 0;
    uint32_t declaredSize = 0;
    if (flags & 1) {
        if (!has(4))
            return std::nullopt;
        frames = bigEndian(frame + at, 4);
        at += 4;
    }
    if (flags & 2) {
        if (!has(4))
            return std::nullopt;
        declaredSize = bigEndian(frame + at, 4);
        at += 4;
    }
    // A file much longer than its header says is files joined: FFmpeg then times it by the bit
    // rate and cuts nothing.
    const uint64_t fileSize = uint64_t(std::max<int64_t>(bytesAfter - kHeaderSize, 0));
    if (declaredSize && fileSize > declaredSize && fileSize - declaredSize > declaredSize >> 4)
        frames = 0;
    at += ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    // The encoder's version, then 12 bytes of its settings before the two paddings, 12 bits each.
    if (frames == 0 || !has(9 + 12 + 3))
        return std::nullopt;
    const uint8_t *version = frame + at;
    if (std::memcmp(version, "LAME", 4) != 0 && std::memcmp(version, "Lavf", 4) != 0 && std::memcmp(version, "Lavc", 4) != 0)
        return std::nullopt;
    const int endPad = int(bigEndian(frame + at + 9 + 12, 3) & 0xFFF);
    // The decoder delays the sound by 529 samples, which FFmpeg counts in.
    const int64_t end = int64_t(frames) * header.samplesPerFrame;
    return Mp3FrameClock::EndPadding{end - endPad + 529, end, header.sampleRate};
}

// The frame where FFmpeg reads the VBR header, if it is one and lies before the first audio frame,
// holds it: "Info" is what encoders write for a constant bit rate, "Xing" and "VBRI" for a varying
// one; none at all leaves FFmpeg the first frame's bit rate.
struct VbrHeader
{
    bool constantBitRate = true;
    std::optional<Mp3FrameClock::EndPadding> endPadding;
};

std::optional<VbrHeader> readVbrHeader(ByteSource &reader, int64_t firstFrame)
{
    const int64_t at = Mp3FrameClock::headerFrame(reader).position;
    uint8_t header[kHeaderSize];
    if (at >= firstFrame || !readAt(reader, at, header, kHeaderSize))
        return VbrHeader{};
    const std::optional<MpegAudioFrame> frame = MpegAudioFrame::read(header);
    if (!frame || at + frame->length > firstFrame)
        return VbrHeader{};
    std::vector<uint8_t> bytes(size_t(frame->length));
    if (!readAt(reader, at, bytes.data(), frame->length))
        return std::nullopt;
    const uint8_t *head = bytes.data();
    const uint8_t *end = head + std::min<size_t>(kTagSearch, bytes.size());
    const auto tagged = [head, end](const char *tag) { return std::search(head, end, tag, tag + 4) != end; };
    return VbrHeader{!tagged("Xing") && !tagged("VBRI"), endPaddingOf(head, bytes.size(), *frame, reader.size() - at)};
}

} // namespace

Mp3FrameClock::HeaderFrame Mp3FrameClock::headerFrame(ByteSource &reader)
{
    const int64_t tags = afterId3v2(reader);
    uint8_t bytes[kZeroReadSize];
    // A file without zeros there is told by its first bytes: nothing past its first frame is read.
    for (int64_t zeros = 0, size = kHeaderSize; zeros < kZeroPaddingSearch; size = kZeroReadSize) {
        const int64_t got = readUpTo(reader, tags + zeros, bytes, size);
        const uint8_t *nonZero = std::find_if(bytes, bytes + got, [](uint8_t byte) { return byte != 0; });
        zeros += nonZero - bytes;
        if (nonZero == bytes + got && got == size)
            continue;
        uint8_t header[kHeaderSize];
        if (zeros > 0 && readAt(reader, tags + zeros, header, kHeaderSize) && MpegAudioFrame::read(header))
            return HeaderFrame{tags + zeros, true};
        break;
    }
    return HeaderFrame{tags, false};
}

Mp3FrameClock::Mp3FrameClock(std::shared_ptr<ByteSource> reader, int64_t firstFrame, bool constantBitRate,
                             std::optional<EndPadding> endPadding)
    : m_reader(std::move(reader))
    , m_firstFrame(firstFrame)
    , m_constantBitRate(constantBitRate)
    , m_endPadding(endPadding)
    , m_marks{{0, firstFrame, 0}}
    , m_frontier{0, firstFrame, 0}
    , m_lastAnswer{0, firstFrame, 0}
{
}

std::optional<Mp3FrameClock> Mp3FrameClock::start(std::shared_ptr<ByteSource> reader, int64_t firstFrame)
{
    uint8_t header[kHeaderSize];
    if (!reader || !readAt(*reader, firstFrame, header, kHeaderSize) || !MpegAudioFrame::read(header))
        return std::nullopt;
    const std::optional<VbrHeader> vbrHeader = readVbrHeader(*reader, firstFrame);
    if (!vbrHeader)
        return std::nullopt;
    return Mp3FrameClock(std::move(reader), firstFrame, vbrHeader->constantBitRate, vbrHeader->endPadding);
}

const uint8_t *Mp3FrameClock::bytesAt(int64_t position, int64_t count, int64_t limit)
{
    if (position < 0 || position + count > limit)
        return nullptr;
    if (position < m_windowStart || position + count > m_windowStart + int64_t(m_window.size())) {
        m_window.resize(size_t(std::min(std::max(kWindowSize, count), limit - position)));
        m_windowStart = position;
        if (!readAt(*m_reader, position, m_window.data(), int64_t(m_window.size()))) {
            m_window.clear();
            return nullptr;
        }
    }
    return m_window.data() + (position - m_windowStart);
}

std::optional<MpegAudioFrame> Mp3FrameClock::frameAt(int64_t position, int64_t limit)
{
    const uint8_t *header = bytesAt(position, kHeaderSize, limit);
    return header ? MpegAudioFrame::read(header) : std::nullopt;
}

std::optional<int64_t> Mp3FrameClock::pastTags(int64_t position, int64_t limit, bool whole)
{
    for (;;) {
        const uint8_t *tag = bytesAt(position, kTagHeaderSize, limit);
        // Too few bytes for a tag's header: the end of the file, or of what is at hand.
        if (!tag)
            return whole ? std::optional<int64_t>(position) : std::nullopt;
        const std::optional<int64_t> size = id3v2Size(tag);
        if (!size)
            return position;
        position += *size;
    }
}

Mp3FrameClock::Next Mp3FrameClock::next(const Counted &at, int64_t limit)
{
    const qint64 size = m_reader->size();
    const bool whole = size > 0 && limit >= size;
    const Next notYet{whole ? Next::Is::End : Next::Is::NotYet};
    const std::optional<MpegAudioFrame> frame = frameAt(at.position, limit);
    const std::optional<int64_t> after = frame ? pastTags(at.position + frame->length, limit, whole) : std::nullopt;
    if (!after)
        return notYet;
    const Counted following{at.index + 1, 0, at.time + ticks(*frame)};
    if (frameAt(*after, limit))
        return Next{Next::Is::Found, {following.index, *after, following.time}};
    // Bytes that are no frame: the next frame is a header whose frame another header (or a tag)
    // follows. A header inside a picture's or a damaged stretch's bytes seldom has one.
    for (int64_t position = *after; position + kHeaderSize <= limit; ++position) {
        const std::optional<int64_t> past = pastTags(position, limit, whole);
        if (!past)
            return notYet;
        if (*past != position) {
            position = *past - 1;
            continue;
        }
        const std::optional<MpegAudioFrame> candidate = frameAt(position, limit);
        if (!candidate)
            continue;
        const int64_t end = position + candidate->length;
        if (end + kHeaderSize > limit) {
            if (!whole)
                return notYet;
            if (end == limit)
                return Next{Next::Is::Found, {following.index, position, following.time}};
            continue;
        }
        const std::optional<int64_t> pastEnd = pastTags(end, limit, whole);
        if (frameAt(end, limit) || (pastEnd && *pastEnd != end))
            return Next{Next::Is::Found, {following.index, position, following.time}};
    }
    return notYet;
}

bool Mp3FrameClock::advanceFrontier(int64_t position, int64_t limit)
{
    while (m_frontier.position < position) {
        const Next after = next(m_frontier, limit);
        if (after.is != Next::Is::Found)
            return after.is == Next::Is::End;
        m_frontier = after.frame;
        if (m_frontier.index % kMarkSpacing == 0)
            m_marks.push_back(m_frontier);
    }
    return true;
}

Mp3FrameClock::Count Mp3FrameClock::countAt(int64_t position)
{
    // Before the audio lie the tags and the VBR header frame: no sound, though a seek may land
    // there.
    if (position < m_firstFrame)
        return {Count::Is::NoFrame};
    const int64_t limit = m_reader->bytesAtHand();
    if (!advanceFrontier(position, limit))
        return {};
    if (m_frontier.position < position)
        return {Count::Is::NoFrame};
    const auto nearest = std::upper_bound(m_marks.cbegin(), m_marks.cend(), position,
                                          [](int64_t wanted, const Counted &mark) { return wanted < mark.position; });
    Counted at = *std::prev(nearest);
    if (m_lastAnswer.position <= position && m_lastAnswer.position > at.position)
        at = m_lastAnswer;
    while (at.position < position) {
        const Next after = next(at, limit);
        if (after.is != Next::Is::Found)
            return {};
        at = after.frame;
    }
    m_lastAnswer = at;
    return at.position == position ? Count{Count::Is::Frame, at.index, at.time} : Count{Count::Is::NoFrame};
}

std::optional<Mp3FrameClock::Count> Mp3FrameClock::frameCount(int64_t mostBytes)
{
    const qint64 size = m_reader->size();
    if (size <= 0)
        return std::nullopt;
    const int64_t limit = m_reader->bytesAtHand();
    const int64_t upTo = mostBytes >= size - m_frontier.position ? size : m_frontier.position + mostBytes;
    // Frames start before the end: a frontier at upTo is short of it, one short of upTo is the last.
    if (!advanceFrontier(upTo, limit) || m_frontier.position >= upTo)
        return std::nullopt;
    const std::optional<MpegAudioFrame> last = frameAt(m_frontier.position, limit);
    if (!last)
        return std::nullopt;
    return Count{Count::Is::Frame, m_frontier.index + 1, m_frontier.time + ticks(*last)};
}

// Frames span samplesPerFrame × bitRate / (8 × sampleRate) bytes on average, each within one
// padding unit of it: from the last frame counted, the nearest whole count is the index, if the
// landing lies where such a frame starts.
std::optional<Mp3FrameClock::Count> Mp3FrameClock::guessByBitRate(int64_t position, const uint8_t *header)
{
    const std::optional<MpegAudioFrame> landed = MpegAudioFrame::read(header);
    if (!m_constantBitRate || !landed || position <= m_frontier.position)
        return std::nullopt;
    const std::optional<MpegAudioFrame> counted = frameAt(m_frontier.position, m_reader->bytesAtHand());
    if (!counted || counted->bitRate != landed->bitRate || counted->sampleRate != landed->sampleRate
        || counted->samplesPerFrame != landed->samplesPerFrame)
        return std::nullopt;
    const int64_t bits = (position - m_frontier.position) * 8 * landed->sampleRate;
    const int64_t bitsPerFrame = int64_t(landed->samplesPerFrame) * landed->bitRate;
    const int64_t frames = (bits + bitsPerFrame / 2) / bitsPerFrame;
    // Layer I pads by a slot of four bytes.
    const int64_t paddingBits = (landed->samplesPerFrame == 384 ? 4 : 1) * 8 * int64_t(landed->sampleRate);
    if (std::abs(bits - frames * bitsPerFrame) > paddingBits)
        return std::nullopt;
    return Count{Count::Is::Frame, m_frontier.index + frames, m_frontier.time + frames * ticks(*landed)};
}
