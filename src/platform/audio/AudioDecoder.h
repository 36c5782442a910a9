#pragma once

#include "platform/audio/AudioBlock.h"
#include "platform/audio/ByteSource.h"

#include <QString>

#include <memory>
#include <optional>

// Turns the bytes of one audio file into AudioBlocks: interleaved float, stereo, at the file's own
// sample rate. FFmpeg reads only through the given ByteSource (no protocol of its own is allowed)
// and only audio container formats are probed.
//
// A decoder is used by one thread at a time (the decode thread of a pipeline, or a worker that
// measures a file). Errors are Chinese texts fit for the user.
class AudioDecoder
{
public:
    enum class ReadResult { Block, EndOfStream, Failed };

    // Probes the source and prepares its best audio stream; nullptr with a reason on failure.
    static std::unique_ptr<AudioDecoder> open(std::shared_ptr<ByteSource> source, QString *errorText);
    static std::unique_ptr<AudioDecoder> openFile(const QString &path, QString *errorText);
    ~AudioDecoder();

    AudioFormat format() const;
    // Exact for local files (counted from the packets when the container only estimates it);
    // the container's own figure for network input; nothing when neither is known.
    std::optional<qint64> durationFrames() const;
    std::optional<double> durationSeconds() const;

    // The next block; Failed after too many undecodable packets in a row or a read error.
    ReadResult read(AudioBlock &block);
    // Positions the decoder so that the next block starts exactly at the frame (clamped to 0).
    bool seek(qint64 frame);
    QString errorText() const;

private:
    struct State;
    explicit AudioDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};
