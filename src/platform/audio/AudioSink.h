#pragma once

#include "platform/audio/AudioFormat.h"
#include "platform/audio/SampleRing.h"
#include "platform/audio/ServerRequest.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Where decoded samples go. A producer (one decode thread at a time) writes frames into the sink's
// single-producer/single-consumer ring; the sink's own output thread takes them out at the pace of
// its device. The output never waits: when the ring runs dry it plays silence and raises the
// underrun flag. Pause and volume are atomics the output thread reads once per period; a paused
// output is suspended (the device corked, the output thread asleep), so a paused or idle player
// costs no processor time.
//
// The implementations are picked at run time by create(): PulseAudioSink (a PulseAudio or
// PipeWire desktop; it comes back by itself after the server restarts), QtAudioSink (any other
// sound system, through QAudioSink), NullSink (no device: consumes in real time) and WavSink
// (writes a WAV file as fast as the disk takes it, for tests).
//
// open() and close() are called by one thread at a time and never while another thread writes.
class AudioSink
{
public:
    virtual ~AudioSink();
    AudioSink(const AudioSink &) = delete;
    AudioSink &operator=(const AudioSink &) = delete;

    // LYRABOX_AUDIO_SINK=default|null|wav:PATH; the default is PulseAudioSink when a PulseAudio
    // server is there to connect to (it is not waited for), else QtAudioSink, and falls back to the null sink, with one console line,
    // when the machine has no output device. Main thread.
    static std::unique_ptr<AudioSink> create();

    // Starts (or keeps) the output for the format and drops whatever was queued. Stays paused
    // until setPaused(false).
    bool open(const AudioFormat &format, QString *errorText);
    void close();
    bool isOpen() const { return m_ring != nullptr; }
    AudioFormat format() const { return m_format; }

    // Producer side.
    qsizetype write(const float *frames, qsizetype count);
    qsizetype freeFrames() const;
    // Frames in the ring that will still be played (a pending discard excluded).
    qsizetype audibleFrames() const;
    quint64 writePosition() const;
    void discardQueued();

    // Controlling thread: suspends or resumes the output.
    void setPaused(bool paused);
    // Any thread.
    bool isPaused() const { return m_paused.load(std::memory_order_relaxed); }
    void setVolume(float volume) { m_volume.store(volume, std::memory_order_relaxed); }
    // Controlling thread: sends the output to the device with this id from now on, an empty id to
    // the desktop's default output. An open output moves at once and goes on from the ring where
    // it was; what the old device still held is not heard. Sinks without a device ignore it.
    virtual void setOutputDevice(const QByteArray &deviceId) { Q_UNUSED(deviceId) }
    // Ring position of the next frame the output takes; frames before it have left the ring.
    quint64 playedPosition() const;
    // Ring position of the frame being heard: what left the ring less what the device still holds.
    quint64 heardPosition() const;
    // Any thread: false while the output has no way to the sound (the sound server went away);
    // the ring keeps its place meanwhile.
    virtual bool isOutputAvailable() const { return true; }
    // True once after the output found the ring empty while playing.
    bool takeUnderrun() { return m_underrun.exchange(false, std::memory_order_relaxed); }
    // Before open(): what hears the sound server's requests (only outputs to a server that makes
    // any pass them on). Called on the output's own thread, so it only hands the request over.
    using RequestHandler = std::function<void(ServerRequest request)>;
    void setRequestHandler(RequestHandler handler) { m_requestHandler = std::move(handler); }

protected:
    AudioSink() = default;

    virtual bool startOutput(const AudioFormat &format, QString *errorText) = 0;
    virtual void stopOutput() = 0;
    // Controlling thread, after the paused flag changed: suspend or resume the device.
    virtual void applyPaused() {}
    // Any thread: frames of the ring that the device took and has not played yet.
    virtual qint64 deviceQueuedFrames() const { return 0; }

    // Output thread: fills all frames, with silence where the ring has nothing (an underrun while
    // playing) or while paused; returns how many came from the ring.
    qsizetype pullPadded(float *out, qsizetype frames);
    // Output thread: only what the ring holds, nothing while paused.
    qsizetype pullAvailable(float *out, qsizetype maxFrames);
    // Output thread of a sink without a device clock: sleeps while paused and running; true when
    // it slept.
    bool waitWhilePaused(const std::atomic<bool> &running);
    // Controlling thread: wakes waitWhilePaused() after running was cleared.
    void wakeOutput();
    // Output thread: passes a request of the sound server on.
    void passOn(ServerRequest request) const
    {
        if (m_requestHandler)
            m_requestHandler(request);
    }

private:
    void applyVolume(float *samples, qsizetype frames) const;

    // Immutable while open.
    RequestHandler m_requestHandler;

    // Written by open()/close() while the output is stopped; read by the output thread.
    std::unique_ptr<SampleRing> m_ring;
    AudioFormat m_format;
    // Atomic: written by the controlling threads, read by the output thread.
    std::atomic<bool> m_paused{true};
    std::atomic<float> m_volume{1.0f};
    // Atomic: raised by the output thread, taken by the controlling thread.
    std::atomic<bool> m_underrun{false};
    // Wakes an output thread asleep in waitWhilePaused(); never touched on the sample path.
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseChanged;
};
