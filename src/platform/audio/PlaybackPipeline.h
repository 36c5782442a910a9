#pragma once

#include "platform/audio/AudioFormat.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class AudioProcessor;
class AudioSink;
class ByteSource;

// One item on its way to the output: a decode thread opens the source, decodes block after block,
// passes each through the optional processing stage and writes it into the sink's ring, waiting
// (never the output) while the ring is full. The pipeline declares the end of the item only when
// the output has played the last sample written.
//
// Made, driven and destroyed on the main thread; its signals arrive there. Seeks reach the decode
// thread through atomics; destroying the pipeline stops the thread and aborts a blocked read.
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

    // After opened(): the format and the frame the output is playing now.
    AudioFormat format() const { return m_format; }
    qint64 playingFrame() const;
    bool hasEnded() const { return m_endReached; }

signals:
    // durationSeconds is negative when the length is not known.
    void opened(double durationSeconds);
    void failed(const QString &errorText);
    void seekFinished(quint64 serial, qint64 frame);
    void reachedEnd();

private:
    void run();
    void post(std::function<void()> step);
    // The item frame that the ring position starts; set when the item opens and at each seek.
    void startSegment(quint64 ringPosition, qint64 frame);

    // Immutable after construction.
    const std::shared_ptr<ByteSource> m_source;
    const std::shared_ptr<AudioSink> m_sink;
    const std::shared_ptr<AudioProcessor> m_processor;
    std::thread m_thread;

    // Atomic: written by the main thread, read by the decode thread.
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_seekTarget{0};
    std::atomic<quint64> m_seekSerial{0};

    // Main thread only.
    AudioFormat m_format;
    quint64 m_segmentRingStart = 0;
    qint64 m_segmentFrame = 0;
    qint64 m_durationFrames = -1;
    bool m_endReached = false;
};
