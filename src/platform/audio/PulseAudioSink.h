#pragma once

#include "platform/audio/AudioSink.h"
#include "platform/audio/ReconnectBackoff.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct pa_simple;

// Output to the desktop's PulseAudio server (or PipeWire's PulseAudio service) through a stream
// of its own connection: the default sink, or the sink with the given name (the device ids
// QMediaDevices lists on such a desktop). An output thread takes 20 ms of the ring at a time and
// writes it to the stream, which paces it. While paused the thread lets the stream play what it
// holds and then sleeps.
//
// The server may go away (a restart, a crash, an update) and come back. Each connection is its
// own, so the output connects again by itself: the first attempt at once, then after a back-off
// (ReconnectBackoff: 100 ms doubling to 2 s), with one console line when the output is lost and
// one when it is back. Meanwhile the ring keeps its place, isOutputAvailable() is false, and
// playback goes on from the frame it had reached. (Qt's own PulseAudio connection tries again
// only once, 3 s after the server went, and a QAudioSink never plays again after that.)
class PulseAudioSink : public AudioSink
{
public:
    explicit PulseAudioSink(QByteArray deviceId = {});
    ~PulseAudioSink() override;

    // Whether a PulseAudio server answers now.
    static bool serverAnswers();

    void setOutputDevice(const QByteArray &deviceId) override;
    bool isOutputAvailable() const override { return m_available.load(std::memory_order_relaxed); }

protected:
    bool startOutput(const AudioFormat &format, QString *errorText) override;
    void stopOutput() override;
    void applyPaused() override;
    qint64 deviceQueuedFrames() const override { return m_latencyFrames.load(std::memory_order_relaxed); }

private:
    void run(AudioFormat format);
    pa_simple *connectStream(const AudioFormat &format, int *error);
    // Output thread: sleeps for the wait unless the output stops or is woken first.
    void sleepFor(std::chrono::milliseconds wait);
    void measureLatency(pa_simple *stream, const AudioFormat &format, qint64 trailingSilence);

    std::thread m_thread;
    // Atomic: written by the controlling thread, read by the output thread.
    std::atomic<bool> m_running{false};
    std::atomic<quint64> m_deviceGeneration{0};
    // Atomic: written by the output thread, read by any thread.
    std::atomic<bool> m_available{true};
    std::atomic<qint64> m_latencyFrames{0};
    // The device to connect to; taken only when a stream is made, never on the sample path.
    std::mutex m_deviceMutex;
    QByteArray m_deviceId;
    // Wakes the output thread from a back-off wait.
    std::mutex m_sleepMutex;
    std::condition_variable m_sleepWake;
    bool m_woken = false;
};
