#pragma once

#include <QFuture>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AudioDecoder;
class ByteSource;

// What a decoder gives after a seek, to tell whether two roads to the same file land on the same
// sound: the left channel of the frames from the seek on.
struct HeardSeek
{
    qint64 target = 0;
    std::vector<float> left;

    // The left channel of count frames decoded from a seek to frame.
    static std::vector<float> from(AudioDecoder &decoder, qint64 frame, qint64 count);
    // Decodes the source up to readTo of its length on a reader of its own (that much of a stream
    // is then on disk), opens it afresh, seeks to seekTo of its length and keeps count frames from
    // there. Runs on the pool: a network source needs the caller's event loop meanwhile. Empty
    // when the source gives no sound there.
    static QFuture<HeardSeek> run(std::shared_ptr<ByteSource> source, double readTo, double seekTo, qint64 count);
    // The same with the seek going to frame.
    static QFuture<HeardSeek> runAt(std::shared_ptr<ByteSource> source, double readTo, qint64 frame, qint64 count);
    // How many frames later in the file the sound of heard lies than the same sound of reference:
    // a window a second into the reference is looked for in heard up to half a second either way.
    // Nothing when it is not found (or either is shorter than 1.5 s at 44.1 kHz).
    static std::optional<qint64> offset(const std::vector<float> &reference, const std::vector<float> &heard);

private:
    static QFuture<HeardSeek> run(std::shared_ptr<ByteSource> source, double readTo,
                                  std::function<qint64(qint64 length)> target, qint64 count);
};
