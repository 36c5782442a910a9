#include "decoding/Mp3FrameClock.h"

#include "decoding/MpegAudioFrame.h"
#include "platform/audio/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kHeaderSize = 4;
// A VBR header's tag lies after the frame header and its side information (at most 32 bytes).
constexpr int kTagSearch = kHeaderSize + 32 + 4;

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

std::optional<MpegAudioFrame> frameAt(ByteSource &reader, int64_t position)
{
    uint8_t header[kHeaderSize];
    return readAt(reader, position, header, kHeaderSize) ? MpegAudioFrame::read(header) : std::nullopt;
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

Mp3FrameClock::Mp3FrameClock(std::shared_ptr<ByteSource> reader, int64_t firstFrame, bool constantBitRate, int bitRate)
    : m_reader(std::move(reader))
    , m_firstFrame(firstFrame)
    , m_constantBitRate(constantBitRate)
    , m_bitRate(bitRate)
{
}

std::optional<Mp3FrameClock> Mp3FrameClock::start(std::shared_ptr<ByteSource> reader, int64_t firstFrame)
{
    if (!reader)
        return std::nullopt;
    const std::optional<MpegAudioFrame> audio = frameAt(*reader, firstFrame);
    if (!audio)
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
    return Mp3FrameClock(std::move(reader), firstFrame, constantBitRate, audio->bitRate);
}

std::optional<int64_t> Mp3FrameClock::frameIndexAt(int64_t position, const uint8_t *header) const
{
    const std::optional<MpegAudioFrame> landed = MpegAudioFrame::read(header);
    if (!landed || position < m_firstFrame)
        return std::nullopt;
    if (m_constantBitRate && landed->bitRate == m_bitRate) {
        // Frames span samplesPerFrame × bitRate / (8 × sampleRate) bytes on average, each within a
        // byte of it: the nearest whole count is the index.
        const int64_t bitsPerFrame = int64_t(landed->samplesPerFrame) * landed->bitRate;
        return ((position - m_firstFrame) * 8 * landed->sampleRate + bitsPerFrame / 2) / bitsPerFrame;
    }
    if (m_reader->bytesAtHand() < position)
        return std::nullopt;
    return countFramesTo(position);
}

std::optional<int64_t> Mp3FrameClock::countFramesTo(int64_t position) const
{
    int64_t index = 0;
    for (int64_t at = m_firstFrame; at < position; ++index) {
        const std::optional<MpegAudioFrame> frame = frameAt(*m_reader, at);
        if (!frame)
            return std::nullopt;
        at += frame->length;
        if (at > position)
            return std::nullopt;
    }
    return index;
}
