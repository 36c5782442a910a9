#pragma once

#include "platform/audio/AudioSink.h"
#include "platform/audio/ReconnectBackoff.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

// Output to the desktop's PulseAudio server (or PipeWire's PulseAudio service) through a stream
// of its own connection: the default sink, or the sink with the given name (the device ids
// QMediaDevices lists on such a desktop). The stream asks for samples on the connection's own
// thread ("audio output") and gets them from the ring there, in the source's own sample encoding
// where that is integer (see AudioFormat), so the server need not convert them.
//
// Nothing ever waits on the server: every call is asynchronous, so a server that hangs (stopped,
// or stuck) cannot hold up playback, a pause or closing the output. Paused, the stream is corked:
// what the server holds stays there and is heard first on resume, and the server may suspend the
// device. The heard position comes from the stream's interpolated clock, which stands while
// corked. The stream has the role "music"; the server's requests to cork and uncork it (a call
// began or ended) go to the request handler.
//
// The server may go away (a restart, a crash, an update) or stop answering, and come back. The
// output notices (the connection fails, a connection or stream is not ready within 2 s, or a
// playing stream asks for nothing for 3 s), drops the connection and connects again by itself
// after a back-off (ReconnectBackoff: 100 ms, then 200 ms; not while paused), with one console
// line when the output is lost and one when it is back. Meanwhile the ring keeps its place,
// isOutputAvailable() is false, and playback goes on from the frame it had reached. (Qt's own
// PulseAudio connection tries again only once, 3 s after the server went, and a QAudioSink never
// plays again after that.)
class PulseAudioSink : public AudioSink
{
public:
    explicit PulseAudioSink(QByteArray deviceId = {});
    ~PulseAudioSink() override;

    // Whether a PulseAudio server answers now; gives up after 2 s. For benchmarks and tests that
    // wait for a restarted server: the application never waits for one.
    static bool serverAnswers();

    void setOutputDevice(const QByteArray &deviceId) override;
    bool isOutputAvailable() const override { return m_available.load(std::memory_order_relaxed); }

protected:
    bool startOutput(const AudioFormat &format, QString *errorText) override;
    void stopOutput() override;
    void applyPaused() override;
    qint64 deviceQueuedFrames() const override;

private:
    using Clock = std::chrono::steady_clock;

    // All below run on the connection's thread, or with its lock held.
    void connectToServer();
    void makeStream();
    void dropStream();
    void dropConnection();
    void onContextState();
    void onStreamState();
    void onStreamEvent(const char *name);
    void feed(size_t requestedBytes);
    void onCheck();
    void scheduleCheck();
    void lose(int error);
    bool streamReady() const;

    // The connection's loop is made and ended on the thread that opens the output while the
    // player pauses, resumes, moves the output and asks the heard position from others; each of
    // them holds this while it uses the loop, so none can lock a loop that is being freed. Taken
    // before the connection's lock, never from within the loop.
    mutable std::mutex m_loopMutex;
    pa_threaded_mainloop *m_loop = nullptr;
    AudioFormat m_format;
    // Guarded by the connection's lock.
    QByteArray m_deviceId;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    pa_time_event *m_check = nullptr;
    Clock::time_point m_readyBy;
    Clock::time_point m_lastRequestAt;
    std::optional<Clock::time_point> m_retryAt;
    ReconnectBackoff m_backoff{ReconnectBackoff::kPulseServerLongest};
    // Whether a stream of this output was ready since it was last lost (which line a loss logs).
    bool m_hadStream = false;
    // Frames written to the stream, and the silence padded in after the ring ran dry (it sits at
    // the stream's end and is no part of the ring).
    qint64 m_writtenFrames = 0;
    qint64 m_trailingSilence = 0;
    // The samples of one write as the ring holds them.
    std::vector<float> m_samples;
    // Atomic: written with the connection's lock held, read by any thread; false from a loss until a
    // stream is ready again.
    std::atomic<bool> m_available{true};
};
