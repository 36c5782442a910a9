#pragma once

#include "platform/audio/ByteSource.h"

#include <QByteArray>

#include <condition_variable>
#include <memory>
#include <mutex>

// Bytes handed over in memory as decoder input, for a feeder that appends what it has and finally
// calls finish() or fail(): how the decoder's tests and its stream fuzz target stand in for a
// download. The application itself never uses it (network playback spills to disk, see
// GrowingFile). The decoder reads on its own thread and waits while the bytes it wants have not
// arrived yet. Everything is kept in memory so the decoder can seek back; seeking ahead waits for
// the bytes as a read does. Another reader reads the same bytes from a position of its own, as a
// second reader of a download does.
//
// The lock guards the bytes between the feeding thread and the reading threads; it is never
// taken on the output thread.
class StreamByteBuffer : public ByteSource
{
public:
    // expectedSize: the announced length, or -1.
    explicit StreamByteBuffer(qint64 expectedSize = -1);

    // The length the server announced, before the bytes arrive: the decoder estimates a song's
    // duration from it while the download is still under way.
    void setExpectedSize(qint64 size);
    void append(const QByteArray &bytes);
    void finish();
    void fail();

    qint64 read(char *data, qint64 maxSize) override;
    bool seek(qint64 position) override;
    qint64 size() const override;
    bool isLocalFile() const override { return false; }
    qint64 bytesAtHand() const override;
    void abort() override;
    std::shared_ptr<ByteSource> anotherReader() const override;

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable arrived;
        QByteArray bytes;
        qint64 expectedSize = -1;
        bool finished = false;
        bool failed = false;
    };

    explicit StreamByteBuffer(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    // Guarded by the shared lock.
    qint64 m_readPosition = 0;
    bool m_aborted = false;
};
