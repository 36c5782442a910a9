#pragma once

#include "platform/audio/ByteSource.h"

#include <QByteArray>

#include <condition_variable>
#include <mutex>

// Bytes handed over in memory as decoder input, for a feeder that appends what it has and finally
// calls finish() or fail(): how the decoder's tests and its stream fuzz target stand in for a
// download. The application itself never uses it (network playback spills to disk, see
// GrowingFile). The decoder reads on its own thread and waits while the bytes it wants have not
// arrived yet. Everything is kept in memory so the decoder can seek back; seeking ahead waits for
// the bytes as a read does.
//
// The lock guards the bytes between the feeding thread and the decode thread; it is never taken
// on the output thread.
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
    void abort() override;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    QByteArray m_bytes;
    qint64 m_expectedSize;
    qint64 m_readPosition = 0;
    bool m_finished = false;
    bool m_failed = false;
    bool m_aborted = false;
};
