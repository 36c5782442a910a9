#include "decoding/MpegAudioFrame.h"

namespace {

// Kilobits per second by bit-rate index 1–14: MPEG-1 layers I, II, III; MPEG-2 and 2.5 layer I,
// then layers II and III.
constexpr int kBitRates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

constexpr int kMpeg1SampleRates[3] = {44100, 48000, 32000};

} // namespace

std::optional<MpegAudioFrame> MpegAudioFrame::read(const uint8_t *header)
{
    if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (header[1] >> 3) & 3; // 0: MPEG-2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
    const int layerBits = (header[1] >> 1) & 3; // 3: layer I, 2: II, 1: III
    const int bitRateIndex = header[2] >> 4;
    const int sampleRateIndex = (header[2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 || sampleRateIndex == 3)
        return std::nullopt;
    const int layer = 4 - layerBits;
    const bool mpeg1 = version == 3;
    const int table = mpeg1 ? layer - 1 : layer == 1 ? 3 : 4;
    MpegAudioFrame frame;
    frame.bitRate = kBitRates[table][bitRateIndex - 1] * 1000;
    frame.sampleRate = kMpeg1SampleRates[sampleRateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    frame.samplesPerFrame = layer == 1 ? 384 : layer == 3 && !mpeg1 ? 576 : 1152;
    const int padding = (header[2] >> 1) & 1;
    // Layer I counts in slots of four bytes.
    frame.length = layer == 1 ? (12 * frame.bitRate / frame.sampleRate + padding) * 4
                              : frame.samplesPerFrame / 8 * frame.bitRate / frame.sampleRate + padding;
    return frame;
}
