#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>

// A file that a download is still writing, shared between the writer (main thread) and the
// GrowingFileByteSources reading it on decode threads. The writer says how many bytes lie on
// disk after each write and finally that the file is complete or failed; readers wait for the
// bytes they want. Nothing of the file is held in memory.
//
// The lock guards only the counters; file reads and writes happen outside it, and it is never
// taken on the output thread.
class GrowingFile
{
public:
    // expectedSize: the announced length, or -1.
    GrowingFile(QString path, qint64 expectedSize);

    const QString &path() const { return m_path; }

    // Writer side.
    void setExpectedSize(qint64 size);
    void grew(qint64 bytesOnDisk);
    void finish();
    void fail();

    // Reader side.
    enum class Wait { Ready, End, Failed, Aborted };
    // Blocks until bytes past position are on disk (Ready, *available = how many there are),
    // the file ended before position (End), the download failed (Failed), or stopWaiting()
    // returns true after a wake (Aborted).
    template <typename Stop>
    Wait waitFor(qint64 position, qint64 *available, Stop stopWaiting)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (stopWaiting())
                return Wait::Aborted;
            if (m_failed)
                return Wait::Failed;
            if (m_bytesOnDisk > position) {
                *available = m_bytesOnDisk - position;
                return Wait::Ready;
            }
            if (m_finished)
                return Wait::End;
            m_changed.wait(lock);
        }
    }
    qint64 expectedSize() const;
    // Wakes every waiting reader so it can check its own stop condition.
    void wakeReaders();

private:
    const QString m_path;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_expectedSize;
    qint64 m_bytesOnDisk = 0;
    bool m_finished = false;
    bool m_failed = false;
};
