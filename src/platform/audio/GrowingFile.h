#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

// A file that a download is still writing, shared between the writers (main thread) and the
// GrowingFileByteSources reading it on decode threads. Nothing of the file is held in memory.
//
// The download writes from the start; a range fetch may write a piece further on (the end of a
// file whose index sits there, the place a seek went to), so what lies on disk is a set of filled
// spans. A reader that wants bytes far ahead of every running writer does not wait for the
// download to get there: it asks the range requester (set by the owner of the download) for a
// fetch from that position, once, and waits for that piece instead. One fetch runs at a time: a
// reader may replace its own, or one whose reader has its bytes, but a fetch another reader
// still waits for runs on and the newcomer asks after it. Without a requester, or once ranges are
// refused (a server that ignores them), readers wait for the download.
//
// The lock guards only the counters; file reads and writes happen outside it, and it is never
// taken on the output thread.
class GrowingFile
{
public:
    // Called with the lock held, on the reader's thread: it must only post the request to the
    // requester's own thread and return.
    using RangeRequester = std::function<void(qint64 position)>;

    // expectedSize: the announced length, or -1.
    GrowingFile(QString path, qint64 expectedSize);

    const QString &path() const { return m_path; }

    // Download side.
    void setExpectedSize(qint64 size);
    void grew(qint64 bytesOnDisk);
    void finish();
    // Wakes the readers, which fail with this reason (Chinese, shown to the user).
    void fail(const QString &reason);
    QString failureReason() const;

    // Range side. The requester is cleared (set to nothing) before its object goes away.
    void setRangeRequester(RangeRequester requester);
    // A piece [start, end) of the file lies on disk. False once the bytes after it are on disk
    // already: the piece's fetch is no longer needed.
    bool filled(qint64 start, qint64 end);
    // The fetch asked for at position stopped; refused: do not ask for ranges again.
    void rangeEnded(qint64 position, bool refused);
    // The range side would fetch from start on its own (the rest of a download it took over);
    // false while a reader's range is asked for, which goes first.
    bool startFill(qint64 start);
    // The first byte not on disk (the expected size once all are).
    qint64 firstMissing() const;

    // Reader side.
    enum class Wait { Ready, End, Failed, Aborted };
    // Blocks until bytes at position are on disk (Ready, *available = how many follow in one
    // span), position lies at or past the end (End), the download failed (Failed), or
    // stopWaiting() returns true after a wake (Aborted). reader tells the readers apart.
    template <typename Stop>
    Wait waitFor(qint64 position, qint64 *available, Stop stopWaiting, const void *reader)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (stopWaiting())
                return Wait::Aborted;
            if (m_failed)
                return Wait::Failed;
            if (const qint64 count = filledAfter(position); count > 0) {
                if (m_range && m_range->reader == reader)
                    m_range->readerWaits = false;
                *available = count;
                return Wait::Ready;
            }
            if (m_finished || (m_expectedSize >= 0 && position >= m_expectedSize))
                return Wait::End;
            askForRangeIfFar(position, reader);
            m_changed.wait(lock);
        }
    }
    qint64 expectedSize() const;
    // Wakes every waiting reader so it can check its own stop condition.
    void wakeReaders();

private:
    // With the lock held.
    qint64 filledAfter(qint64 position) const;
    // Returns the end of the span that now holds [start, end).
    qint64 addSpan(qint64 start, qint64 end);
    void askForRangeIfFar(qint64 position, const void *reader);

    const QString m_path;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_expectedSize;
    // Filled spans, start → end, never touching each other.
    std::map<qint64, qint64> m_spans;
    qint64 m_downloaded = 0;
    bool m_finished = false;
    bool m_failed = false;
    QString m_failureReason;
    RangeRequester m_rangeRequester;
    // The running (or asked for) range fetch: where it started, where it writes next, the reader
    // that asked for it and whether that reader is waiting for its bytes.
    struct Range
    {
        qint64 start;
        qint64 frontier;
        const void *reader;
        bool readerWaits;
    };
    std::optional<Range> m_range;
    // The reader that asked for the latest range (compared, never followed).
    const void *m_lastAsker = nullptr;
    bool m_rangesRefused = false;
};
