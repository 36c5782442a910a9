#include "platform/audio/PulseAudioSink.h"

#include "platform/LogCategories.h"
#include "platform/audio/PulseServer.h"
#include "platform/audio/SampleEncoding.h"

#include <QDebug>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <cstring>

namespace {
// What the server is asked to hold ahead of what is heard: enough that the device wakes for it
// about as seldom as for other players (it wakes when the part beyond a request is left), little
// enough that a seek is heard at once.
constexpr double kBufferSeconds = 0.15;
// A connection and its stream are ready within this on any machine with a server that answers.
constexpr std::chrono::seconds kReadyWithin(2);
// How often a playing stream is checked, and how long it may ask for nothing before the server
// counts as stuck: longer than an idle device takes to start (a sink that slept with a long
// period plays the first samples of a new stream only when that period ends, up to 2 s later).
constexpr std::chrono::milliseconds kCheckInterval(250);
constexpr std::chrono::milliseconds kStalledAfter(3000);
// The most taken from the ring for one write: more than the server asks for at a time.
constexpr double kMostSecondsPerWrite = 0.25;

pa_sample_spec sampleSpec(const AudioFormat &format)
{
    pa_sample_spec wanted = {};
    switch (format.sourceEncoding) {
    case SampleEncoding::Int16:
        wanted.format = PA_SAMPLE_S16NE;
        break;
    case SampleEncoding::Int32:
        wanted.format = PA_SAMPLE_S32NE;
        break;
    case SampleEncoding::Float32:
        wanted.format = PA_SAMPLE_FLOAT32NE;
        break;
    }
    wanted.rate = uint32_t(format.sampleRate);
    wanted.channels = uint8_t(format.channelCount);
    return wanted;
}

void dropOperation(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}
} // namespace

PulseAudioSink::PulseAudioSink(QByteArray deviceId)
    : m_deviceId(std::move(deviceId))
{
}

PulseAudioSink::~PulseAudioSink()
{
    close();
}

bool PulseAudioSink::serverAnswers()
{
    pa_mainloop *loop = pa_mainloop_new();
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "Lyrabox");
    bool ready = false;
    if (context && PulseServer::beginConnect(context)) {
        const auto giveUpAt = Clock::now() + kReadyWithin;
        while (PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
            ready = pa_context_get_state(context) == PA_CONTEXT_READY;
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(giveUpAt - Clock::now());
            if (ready || left.count() <= 0)
                break;
            if (pa_mainloop_prepare(loop, int(left.count())) < 0 || pa_mainloop_poll(loop) < 0
                || pa_mainloop_dispatch(loop) < 0)
                break;
        }
    }
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    return ready;
}

void PulseAudioSink::setOutputDevice(const QByteArray &deviceId)
{
    const std::lock_guard loopGuard(m_loopMutex);
    if (!m_loop) {
        m_deviceId = deviceId;
        return;
    }
    pa_threaded_mainloop_lock(m_loop);
    m_deviceId = deviceId;
    // The ring keeps its place: the new stream starts with the next frame the old one had not
    // taken.
    if (m_stream && pa_context_get_state(m_context) == PA_CONTEXT_READY) {
        dropStream();
        makeStream();
        scheduleCheck();
    }
    pa_threaded_mainloop_unlock(m_loop);
}

bool PulseAudioSink::startOutput(const AudioFormat &format, QString *errorText)
{
    const std::lock_guard loopGuard(m_loopMutex);
    m_format = format;
    m_samples.assign(size_t(format.sampleRate * kMostSecondsPerWrite) * size_t(format.channelCount), 0.0f);
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0) {
        if (m_loop)
            pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        if (errorText)
            *errorText = QStringLiteral("无法打开音频输出设备");
        return false;
    }
    pa_threaded_mainloop_set_name(m_loop, "audio output");
    pa_threaded_mainloop_lock(m_loop);
    m_backoff.reset();
    m_retryAt.reset();
    m_hadStream = false;
    m_available.store(true, std::memory_order_relaxed);
    connectToServer();
    pa_threaded_mainloop_unlock(m_loop);
    return true;
}

void PulseAudioSink::stopOutput()
{
    const std::lock_guard loopGuard(m_loopMutex);
    pa_threaded_mainloop_lock(m_loop);
    dropConnection();
    if (m_check) {
        pa_threaded_mainloop_get_api(m_loop)->time_free(m_check);
        m_check = nullptr;
    }
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
    m_available.store(true, std::memory_order_relaxed);
}

void PulseAudioSink::applyPaused()
{
    const std::lock_guard loopGuard(m_loopMutex);
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    if (streamReady()) {
        // Written first, so the stream has its samples the moment it runs again.
        if (!isPaused()) {
            m_lastRequestAt = Clock::now();
            feed(pa_stream_writable_size(m_stream));
        }
        dropOperation(pa_stream_cork(m_stream, isPaused() ? 1 : 0, nullptr, nullptr));
    }
    // A resume also ends a back-off wait: the user asked for sound now.
    if (!isPaused() && m_retryAt)
        m_retryAt = Clock::now();
    scheduleCheck();
    pa_threaded_mainloop_unlock(m_loop);
}

// What the server holds of the ring: what was written less what its last timing report says was
// played, carried on by the time since while the stream plays, less the silence at the end. (The
// stream's own interpolated clock runs from the moment the stream is made, before anything was
// written, and never goes back: it would run ahead of the sound for good.)
qint64 PulseAudioSink::deviceQueuedFrames() const
{
    const std::lock_guard loopGuard(m_loopMutex);
    if (!m_loop)
        return 0;
    pa_threaded_mainloop_lock(m_loop);
    qint64 queued = 0;
    const pa_timing_info *timing = streamReady() ? pa_stream_get_timing_info(m_stream) : nullptr;
    if (timing) {
        const auto frameBytes = qint64(pa_frame_size(pa_stream_get_sample_spec(m_stream)));
        qint64 playedUsec = -qint64(timing->sink_usec);
        if (timing->playing && pa_stream_is_corked(m_stream) == 0)
            playedUsec += qint64(pa_timeval_age(&timing->timestamp) + timing->transport_usec);
        const qint64 played = timing->read_index / frameBytes + playedUsec * m_format.sampleRate / qint64(PA_USEC_PER_SEC);
        queued = std::clamp<qint64>(m_writtenFrames - played - m_trailingSilence, 0, m_writtenFrames);
    } else if (streamReady()) {
        queued = m_writtenFrames - m_trailingSilence;
    }
    pa_threaded_mainloop_unlock(m_loop);
    return queued;
}

bool PulseAudioSink::streamReady() const
{
    return m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

void PulseAudioSink::connectToServer()
{
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Lyrabox");
    pa_context_set_state_callback(
        m_context,
        [](pa_context *context, void *sink) {
            if (context == static_cast<PulseAudioSink *>(sink)->m_context)
                static_cast<PulseAudioSink *>(sink)->onContextState();
        },
        this);
    m_readyBy = Clock::now() + kReadyWithin;
    m_backoff.attempting();
    if (!PulseServer::beginConnect(m_context)) {
        // A server that is not there fails the connection from within the call, and the state
        // change has already dropped it.
        if (m_context)
            lose(pa_context_errno(m_context));
        return;
    }
    scheduleCheck();
}

void PulseAudioSink::onContextState()
{
    const pa_context_state_t state = pa_context_get_state(m_context);
    if (state == PA_CONTEXT_READY)
        makeStream();
    else if (!PA_CONTEXT_IS_GOOD(state))
        lose(pa_context_errno(m_context));
}

void PulseAudioSink::makeStream()
{
    const pa_sample_spec streamFormat = sampleSpec(m_format);
    // Music, for the server's policies: the desktop's default one asks it to pause for a call.
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    m_stream = pa_stream_new_with_proplist(m_context, "Music", &streamFormat, nullptr, properties);
    pa_proplist_free(properties);
    if (!m_stream) {
        lose(pa_context_errno(m_context));
        return;
    }
    m_writtenFrames = 0;
    m_trailingSilence = 0;
    m_readyBy = Clock::now() + kReadyWithin;
    pa_stream_set_state_callback(
        m_stream,
        [](pa_stream *stream, void *sink) {
            if (stream == static_cast<PulseAudioSink *>(sink)->m_stream)
                static_cast<PulseAudioSink *>(sink)->onStreamState();
        },
        this);
    pa_stream_set_write_callback(
        m_stream,
        [](pa_stream *stream, size_t bytes, void *sink) {
            if (stream == static_cast<PulseAudioSink *>(sink)->m_stream)
                static_cast<PulseAudioSink *>(sink)->feed(bytes);
        },
        this);
    pa_stream_set_event_callback(
        m_stream,
        [](pa_stream *stream, const char *name, pa_proplist *, void *sink) {
            if (stream == static_cast<PulseAudioSink *>(sink)->m_stream)
                static_cast<PulseAudioSink *>(sink)->onStreamEvent(name);
        },
        this);
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(kBufferSeconds * PA_USEC_PER_SEC), &streamFormat));
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = uint32_t(-1);
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE
                                         | (isPaused() ? PA_STREAM_START_CORKED : 0));
    if (pa_stream_connect_playback(m_stream, m_deviceId.isEmpty() ? nullptr : m_deviceId.constData(), &attributes,
                                   flags, nullptr, nullptr)
        < 0)
        lose(pa_context_errno(m_context));
}

void PulseAudioSink::onStreamState()
{
    const pa_stream_state_t state = pa_stream_get_state(m_stream);
    if (state == PA_STREAM_READY) {
        if (!m_available.load(std::memory_order_relaxed))
            qCInfo(lcPlayer) << "🔊 Audio output is back: playback goes on";
        m_hadStream = true;
        m_backoff.reset();
        m_available.store(true, std::memory_order_relaxed);
        // A pause or resume asked for while the stream was being made.
        if (pa_stream_is_corked(m_stream) != int(isPaused()))
            dropOperation(pa_stream_cork(m_stream, isPaused() ? 1 : 0, nullptr, nullptr));
        m_lastRequestAt = Clock::now();
        feed(pa_stream_writable_size(m_stream));
        scheduleCheck();
    } else if (!PA_STREAM_IS_GOOD(state)) {
        lose(pa_context_errno(m_context));
    }
}

// The server's cork and uncork requests are passed on, not obeyed: the player pauses the output
// (which corks it) when it takes the request.
void PulseAudioSink::onStreamEvent(const char *name)
{
    if (std::strcmp(name, PA_STREAM_EVENT_REQUEST_CORK) == 0)
        passOn(ServerRequest::Pause);
    else if (std::strcmp(name, PA_STREAM_EVENT_REQUEST_UNCORK) == 0)
        passOn(ServerRequest::Resume);
}

// Paused, nothing is written: the next samples wait in the ring for the resume. A request is
// answered with as few writes as the server's buffers allow, each one message it has to handle,
// with the samples encoded straight into its memory.
void PulseAudioSink::feed(size_t requestedBytes)
{
    if (!streamReady() || isPaused())
        return;
    m_lastRequestAt = Clock::now();
    const int channels = m_format.channelCount;
    const size_t frameBytes = pa_frame_size(pa_stream_get_sample_spec(m_stream));
    const qsizetype mostFrames = qsizetype(m_samples.size()) / channels;
    qsizetype frames = qsizetype(std::min(requestedBytes, pa_stream_writable_size(m_stream)) / frameBytes);
    while (frames > 0) {
        void *buffer = nullptr;
        size_t bufferBytes = size_t(frames) * frameBytes;
        if (pa_stream_begin_write(m_stream, &buffer, &bufferBytes) < 0 || !buffer) {
            lose(pa_context_errno(m_context));
            return;
        }
        const qsizetype count = std::min({frames, mostFrames, qsizetype(bufferBytes / frameBytes)});
        const qsizetype silence = count - pullPadded(m_samples.data(), count);
        m_trailingSilence = silence < count ? silence : m_trailingSilence + silence;
        encodeSamples(m_samples.data(), count * channels, m_format.sourceEncoding, static_cast<char *>(buffer));
        if (pa_stream_write(m_stream, buffer, size_t(count) * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            lose(pa_context_errno(m_context));
            return;
        }
        m_writtenFrames += count;
        frames -= count;
    }
}

void PulseAudioSink::onCheck()
{
    const Clock::time_point now = Clock::now();
    if (m_retryAt) {
        if (now >= *m_retryAt) {
            m_retryAt.reset();
            connectToServer();
            return;
        }
    } else if (!streamReady() && now >= m_readyBy) {
        lose(PA_ERR_TIMEOUT);
        return;
    } else if (streamReady() && !isPaused() && now - m_lastRequestAt > kStalledAfter) {
        lose(PA_ERR_TIMEOUT);
        return;
    }
    scheduleCheck();
}

// The check wakes only when there is something to look at: never while a connected stream is
// paused, nor while paused and waiting to connect again.
void PulseAudioSink::scheduleCheck()
{
    std::optional<Clock::time_point> when;
    if (m_retryAt) {
        if (!isPaused())
            when = *m_retryAt;
    } else if (!streamReady()) {
        when = m_readyBy;
    } else if (!isPaused()) {
        when = Clock::now() + kCheckInterval;
    }
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    if (!when) {
        if (m_check)
            api->time_restart(m_check, nullptr);
        return;
    }
    timeval at;
    pa_gettimeofday(&at);
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(*when - Clock::now());
    pa_timeval_add(&at, pa_usec_t(std::max<qint64>(0, wait.count())));
    if (m_check) {
        api->time_restart(m_check, &at);
        return;
    }
    m_check = api->time_new(
        api, &at, [](pa_mainloop_api *, pa_time_event *, const timeval *, void *sink) {
            static_cast<PulseAudioSink *>(sink)->onCheck();
        },
        this);
}

void PulseAudioSink::lose(int error)
{
    if (m_available.load(std::memory_order_relaxed)) {
        const QString reason = QString::fromUtf8(pa_strerror(error));
        if (m_hadStream)
            qCInfo(lcPlayer).noquote() << QStringLiteral("🔇 Audio output lost (%1): reconnecting").arg(reason);
        else
            qCInfo(lcPlayer).noquote()
                << QStringLiteral("🔇 Audio output unavailable (%1): trying again with back-off").arg(reason);
        m_hadStream = false;
        m_available.store(false, std::memory_order_relaxed);
    }
    dropConnection();
    m_retryAt = Clock::now() + m_backoff.failed();
    scheduleCheck();
}

void PulseAudioSink::dropStream()
{
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_event_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    m_writtenFrames = 0;
    m_trailingSilence = 0;
}

void PulseAudioSink::dropConnection()
{
    dropStream();
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}
