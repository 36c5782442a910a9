#pragma once

#include "platform/audio/AudioBlock.h"
#include "platform/audio/ByteSource.h"

#include <QString>

#include <memory>
#include <optional>

// Turns the bytes of one audio file into AudioBlocks: interleaved float, stereo, at the file's own
// sample rate, every sample finite (a NaN or an infinity in the file comes out as silence). FFmpeg reads only through the given ByteSource (no protocol of its own is allowed)
// and only audio container formats are probed.
//
// The decoders live in the decoding library (FFmpeg and the many libraries it links), which
// DecodingLibrary loads on the first open rather than at start: browsing the library never maps
// them. When it cannot be loaded, every open fails with the reason.
//
// A decoder is used by one thread at a time (the decode thread of a pipeline, or a worker that
// measures a file). Errors are Chinese texts fit for the user.
class AudioDecoder
{
public:
    enum class ReadResult { Block, EndOfStream, Failed };
    // When the length is learnt: while opening, or later by measureDurationFrames() on another
    // reader (see open()).
    enum class Length { AtOpen, Later };

    // Probes the source and prepares its best audio stream; nullptr with a reason on failure.
    // Network bytes in a container that reads its end only for the length (Ogg Vorbis, Opus) are
    // opened from their start alone: the first sound need not wait for the end to arrive, and
    // lengthComesLater() says that measureDurationFrames() on another reader finds the length.
    static std::unique_ptr<AudioDecoder> open(std::shared_ptr<ByteSource> source, QString *errorText);
    // The length of the bytes in frames, reading their end if need be (which may wait for it to
    // arrive); nothing when they do not open or tell no length.
    static std::optional<qint64> measureDurationFrames(std::shared_ptr<ByteSource> source);
    static std::unique_ptr<AudioDecoder> openFile(const QString &path, QString *errorText);
    virtual ~AudioDecoder() = default;

    virtual AudioFormat format() const = 0;
    // Exact for local files (counted from the packets when the container only estimates it);
    // the container's own figure for network input, except that a network MP3's estimate (by the
    // bit rate) becomes its counted frames' length once read() has counted them to the end of its
    // bytes; nothing when neither is known.
    virtual std::optional<qint64> durationFrames() const = 0;
    std::optional<double> durationSeconds() const;
    virtual bool lengthComesLater() const = 0;

    // The next block; Failed after too many undecodable packets in a row or a read error.
    virtual ReadResult read(AudioBlock &block) = 0;
    // Positions the decoder so that the next block starts exactly at the frame (clamped to 0).
    virtual bool seek(qint64 frame) = 0;
    virtual QString errorText() const = 0;
    // Frames by which the sound since the last seek lies later in the file than the seek's target,
    // learnt after the seek (a streamed MP3 of varying bit rate lands by its table of contents and
    // learns where it landed once the bytes before that place arrive); taken once, 0 when nothing
    // new is known.
    virtual qint64 takeLandingCorrection() { return 0; }

private:
    static std::unique_ptr<AudioDecoder> open(std::shared_ptr<ByteSource> source, QString *errorText, Length length);
};
