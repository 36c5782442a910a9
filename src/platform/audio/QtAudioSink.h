#pragma once

#include "platform/audio/AudioSink.h"
#include "platform/audio/ReconnectBackoff.h"

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <memory>

class QAudioSink;
class QIODevice;
class QTimer;

// Output through QAudioSink to a device of the desktop's sound server: the default one, or the
// one with the given id. The QAudioSink lives on a thread of its own and pulls from the ring
// there, so a busy window cannot starve it. While paused the QAudioSink is suspended (the stream
// corked). When the sound server drops the stream (it restarted, or killed the stream) the
// output is opened again on the same ring after a back-off (ReconnectBackoff), with one console
// line when it went and one when it is back; isOutputAvailable() is false meanwhile.
// (PulseAudioSink serves PulseAudio and PipeWire desktops: there Qt's own connection never
// comes back after an outage of more than a few seconds.)
class QtAudioSink : public AudioSink
{
public:
    // An empty id means the default output at the time the output starts.
    explicit QtAudioSink(QByteArray deviceId = {});
    ~QtAudioSink() override;

    void setOutputDevice(const QByteArray &deviceId) override;
    bool isOutputAvailable() const override { return m_available.load(std::memory_order_relaxed); }

protected:
    bool startOutput(const AudioFormat &format, QString *errorText) override;
    void stopOutput() override;
    void applyPaused() override;
    qint64 deviceQueuedFrames() const override;

private:
    friend class RingReader;
    // Audio thread.
    void pull(float *out, qsizetype frames);
    bool openDevice();
    void closeDevice();
    bool hasFailed() const;
    void postReopenIfFailed();
    void reopenIfFailed();
    void scheduleReopen();
    void measureDeviceQueue(qint64 addedFrames, qint64 addedSilence);

    QThread m_thread;
    // Lives on the audio thread; the target of the calls that run there.
    QObject m_threadContext;
    // Audio thread only (created, used and deleted there).
    QByteArray m_deviceId;
    QAudioSink *m_output = nullptr;
    QIODevice *m_reader = nullptr;
    // Runs only while playing: a stream the server stopped pulling from is reopened.
    QTimer *m_watch = nullptr;
    qint64 m_lastPullAt = 0;
    AudioFormat m_outputFormat;
    bool m_stopping = false;
    bool m_reopenPosted = false;
    // Audio thread only: the stream was lost and is not back yet, and the wait before the next
    // attempt.
    bool m_lost = false;
    ReconnectBackoff m_backoff;
    QTimer *m_retry = nullptr;
    std::atomic<bool> m_available{true};
    qint64 m_trailingSilence = 0;
    // Atomic: written by the audio thread, read by any thread. Ring frames the device held when
    // last measured, and when that was (steady clock, ns); while paused the figure stands still.
    std::atomic<qint64> m_deviceQueued{0};
    std::atomic<qint64> m_deviceQueuedAt{0};
};
