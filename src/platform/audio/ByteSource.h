#pragma once

#include <QString>

#include <memory>

// The bytes an AudioDecoder reads through its own I/O context. FFmpeg never opens a file or an
// address itself: a local file is read through FileByteSource, network bytes through
// a GrowingFileByteSource, which our own HTTP code fills.
//
// read(), seek() and size() are called on the reading thread only; abort() may come from any thread
// and makes a blocked read() return at once.
class ByteSource
{
public:
    virtual ~ByteSource() = default;

    // Up to maxSize bytes; may block until some arrive. 0 at the end, -1 on failure.
    virtual qint64 read(char *data, qint64 maxSize) = 0;
    virtual bool seek(qint64 position) = 0;
    // The whole length in bytes, or -1 while it is not known.
    virtual qint64 size() const = 0;
    // True for a file on this machine, whose duration is worth measuring exactly.
    virtual bool isLocalFile() const = 0;
    // How many bytes from the start read without waiting (all of a local file); 0 when not known.
    virtual qint64 bytesAtHand() const { return 0; }
    virtual void abort() {}
    // Why the bytes stopped coming (a download's error, Chinese); empty while nothing failed.
    virtual QString failureReason() const { return {}; }
    // A second reader of the same bytes, at their start, for another thread; nothing where the
    // source has none. Aborting one reader leaves the other alone.
    virtual std::shared_ptr<ByteSource> anotherReader() const { return nullptr; }
};
