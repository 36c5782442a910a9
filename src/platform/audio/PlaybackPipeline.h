#pragma once

#include "platform/audio/AudioFormat.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class AudioProcessor;
class AudioSink;
class ByteSource;

// One item on its way to the output: a decode thread opens the source, decodes block after block,
// passes each through the optional processing stage and writes it into the sink's ring, waiting
// (never the output) while the ring is full. The sink's output is opened only when the item is
// first asked to play. While not playing, and once the item ended, the decode thread sleeps until
// woken (a play, a seek, the end of the pipeline): a paused item costs no processor time. The
// pipeline declares the end of the item only when the output has played the last sample written.
//
// Made, driven and destroyed on the main thread; its signals arrive there. Seeks and the playing
// state reach the decode thread through atomics; destroying the pipeline stops the thread and
// aborts a blocked read. A network item opened without its length (see AudioDecoder::open) has
// it measured meanwhile by another reader of its bytes on a thread of its own.
class PlaybackPipeline : public QObject
{
    Q_OBJECT

public:
    PlaybackPipeline(std::shared_ptr<ByteSource> source, std::shared_ptr<AudioSink> sink,
                     std::shared_ptr<AudioProcessor> processor = nullptr, QObject *parent = nullptr);
    ~PlaybackPipeline() override;

    void start();
    // Asks for the next block to start at this frame; returns the serial seekFinished() reports.
    quint64 seek(qint64 frame);
    // Whether the item should reach the output; the first true opens the sink's output.
    void setPlaying(bool playing);

    // After opened(): the format and the frame the output is playing now.
    AudioFormat format() const { return m_format; }
    qint64 playingFrame() const;
    bool hasEnded() const { return m_endReached; }

signals:
    // durationSeconds is negative when the length is not known.
    void opened(double durationSeconds);
    // The length of an item that opened without one, or with an estimate its decoder corrected
    // while reading (a streamed MP3 whose frames were counted once its bytes arrived).
    void lengthLearned(double durationSeconds);
    void failed(const QString &errorText);
    void seekFinished(quint64 serial, qint64 frame);
    void reachedEnd();

private:
    void run();
    void learnLength();
    // Any thread: the length is now known to be so many frames.
    void publishLength(qint64 frames, int sampleRate);
    void post(std::function<void()> step);
    // The item frame that the ring position starts; set when the output opens and at each seek.
    // Without a ring position (the output is not open yet) the item stands at the frame.
    void startSegment(std::optional<quint64> ringPosition, qint64 frame);
    // Decode thread: sleeps until woken, or for at most the timeout when one is given.
    void waitForWake(std::optional<std::chrono::milliseconds> timeout);
    // Decode thread: how long to sleep, while playing, before the rest of a block may fit into a
    // full ring that still holds audibleFrames to play.
    static std::chrono::milliseconds ringFullWait(qsizetype framesToWrite, qsizetype audibleFrames, int sampleRate);
    void wake();

    // Immutable after construction.
    const std::shared_ptr<ByteSource> m_source;
    const std::shared_ptr<AudioSink> m_sink;
    const std::shared_ptr<AudioProcessor> m_processor;
    std::thread m_thread;

    // Atomic: written by the main thread, read by the decode thread.
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_seekTarget{0};
    std::atomic<quint64> m_seekSerial{0};
    std::atomic<bool> m_playing{false};
    // The length in frames once known (-1 before), for the decode thread's seeks; stored by the
    // thread that learns it.
    std::atomic<qint64> m_knownDurationFrames{-1};
    // Wakes the sleeping decode thread; only the main and the decode thread take it.
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCondition;
    bool m_woken = false;

    // Main thread only.
    AudioFormat m_format;
    std::optional<quint64> m_segmentRingStart;
    qint64 m_segmentFrame = 0;
    qint64 m_durationFrames = -1;
    bool m_endReached = false;
    // The second reader that measures the length, and its thread.
    std::shared_ptr<ByteSource> m_lengthReader;
    std::thread m_lengthThread;
};
