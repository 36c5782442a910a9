/*
 * Decodes audio after a seek and compares it against a reference. run and runAt each pass a
 * frame-choosing function to one private run. On the thread pool, that run may first decode part
 * of the source on another reader, then opens a fresh decoder, seeks, and collects the left
 * channel through from. offset then finds how far two such captures are shifted from each other.
 */
#include "support/HeardSeek.h"

#include "platform/audio/AudioDecoder.h"

#include <QtConcurrent>

#include <cmath>

std::vector<float> HeardSeek::from(AudioDecoder &decoder, qint64 frame, qint64 count)
{
    std::vector<float> left;
    if (!decoder.seek(frame))
        return left;
    AudioBlock block;
    while (qint64(left.size()) < count && decoder.read(block) == AudioDecoder::ReadResult::Block) {
        // Samples are interleaved, so the first sample of each frame is the left channel.
        for (qsizetype i = 0; i < block.frameCount(); ++i)
            left.push_back(block.samples[size_t(i * block.format.channelCount)]);
    }
    // Whole blocks are read, so the surplus of the last one is cut: a count of 1000 with
    // 1152-frame blocks keeps 1000 of the 1152.
    left.resize(size_t(std::min<qint64>(count, qint64(left.size()))));
    return left;
}

QFuture<HeardSeek> HeardSeek::run(std::shared_ptr<ByteSource> source, double readTo, double seekTo, qint64 count)
{
    // seekTo is a fraction of the length in frames: 441000 frames at 0.5 seeks to frame 220500.
    return run(std::move(source), readTo, [seekTo](qint64 length) { return qint64(double(length) * seekTo); }, count);
}

QFuture<HeardSeek> HeardSeek::runAt(std::shared_ptr<ByteSource> source, double readTo, qint64 frame, qint64 count)
{
    return run(std::move(source), readTo, [frame](qint64) { return frame; }, count);
}

QFuture<HeardSeek> HeardSeek::run(std::shared_ptr<ByteSource> source, double readTo,
                                  std::function<qint64(qint64 length)> target, qint64 count)
{
    return QtConcurrent::run([source = std::move(source), readTo, target = std::move(target), count] {
        QString error;
        if (readTo > 0) {
            const std::unique_ptr<AudioDecoder> reader = AudioDecoder::open(source->anotherReader(), &error);
            AudioBlock block;
            // The decoded blocks are thrown away. The loop only drives reading until a block's
            // start passes readTo of the duration, or reading stops.
            while (reader && reader->durationFrames() && block.firstFrame < *reader->durationFrames() * readTo
                   && reader->read(block) == AudioDecoder::ReadResult::Block) {
            }
        }
        const std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(source, &error);
        // Returns a default HeardSeek, with target 0 and no samples, when the source does not open
        // or has no known duration.
        if (!decoder || !decoder->durationFrames())
            return HeardSeek();
        HeardSeek heard;
        heard.target = target(*decoder->durationFrames());
        heard.left = from(*decoder, heard.target, count);
        return heard;
    });
}

std::optional<qint64> HeardSeek::offset(const std::vector<float> &reference, const std::vector<float> &heard)
{
    constexpr qint64 kWindowStart = 44100;
    constexpr qint64 kWindow = 1024;
    constexpr qint64 kMaxOffset = kWindowStart / 2;
    // These size checks keep heard's largest index, 44100 + 22050 + 1023, within bounds.
    if (qint64(reference.size()) < kWindowStart + kWindow || qint64(heard.size()) < kWindowStart + kMaxOffset + kWindow)
        return std::nullopt;
    // Offsets are tried from the most negative upward, and the first full match wins. If heard
    // starts 100 frames later in the file, heard[44000 + k] equals reference[44100 + k], which
    // gives 100.
    for (qint64 offset = -kMaxOffset; offset <= kMaxOffset; ++offset) {
        qint64 same = 0;
        while (same < kWindow
               && std::abs(reference[size_t(kWindowStart + same)] - heard[size_t(kWindowStart - offset + same)]) < 1e-3f)
            ++same;
        if (same == kWindow)
            return offset;
    }
    return std::nullopt;
}
