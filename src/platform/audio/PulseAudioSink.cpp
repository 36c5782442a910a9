#include "platform/audio/PulseAudioSink.h"

#include "platform/LogCategories.h"

#include <QDebug>

#include <pulse/error.h>
#include <pulse/simple.h>
#include <pthread.h>

#include <algorithm>
#include <vector>

namespace {
// One write: short enough for a quick pause, long enough to cost little.
constexpr int kChunksPerSecond = 50;
// What the server is asked to hold ahead of what is heard.
constexpr double kBufferSeconds = 0.1;

pa_sample_spec sampleSpec(const AudioFormat &format)
{
    pa_sample_spec pulseFormat = {};
    pulseFormat.format = PA_SAMPLE_FLOAT32NE;
    pulseFormat.rate = uint32_t(format.sampleRate);
    pulseFormat.channels = uint8_t(format.channelCount);
    return pulseFormat;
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
    const pa_sample_spec pulseFormat = sampleSpec(AudioFormat{44100, 2});
    int error = 0;
    pa_simple *probe =
        pa_simple_new(nullptr, "Lyrabox", PA_STREAM_PLAYBACK, nullptr, "probe", &pulseFormat, nullptr, nullptr, &error);
    if (!probe)
        return false;
    pa_simple_free(probe);
    return true;
}

void PulseAudioSink::setOutputDevice(const QByteArray &deviceId)
{
    {
        const std::lock_guard lock(m_deviceMutex);
        m_deviceId = deviceId;
    }
    m_deviceGeneration.fetch_add(1, std::memory_order_relaxed);
}

bool PulseAudioSink::startOutput(const AudioFormat &format, QString *)
{
    m_available.store(true, std::memory_order_relaxed);
    m_running.store(true);
    m_thread = std::thread([this, format] {
        pthread_setname_np(pthread_self(), "audio output");
        run(format);
    });
    return true;
}

void PulseAudioSink::stopOutput()
{
    m_running.store(false);
    wakeOutput();
    {
        const std::lock_guard lock(m_sleepMutex);
        m_woken = true;
    }
    m_sleepWake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_latencyFrames.store(0, std::memory_order_relaxed);
}

void PulseAudioSink::applyPaused()
{
    // A resume also ends a back-off wait: the user asked for sound now.
    if (!isPaused()) {
        {
            const std::lock_guard lock(m_sleepMutex);
            m_woken = true;
        }
        m_sleepWake.notify_all();
    }
}

void PulseAudioSink::sleepFor(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_sleepMutex);
    m_sleepWake.wait_for(lock, wait, [this] { return m_woken; });
    m_woken = false;
}

pa_simple *PulseAudioSink::connectStream(const AudioFormat &format, int *error)
{
    QByteArray device;
    {
        const std::lock_guard lock(m_deviceMutex);
        device = m_deviceId;
    }
    const pa_sample_spec pulseFormat = sampleSpec(format);
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(kBufferSeconds * 1e6), &pulseFormat));
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = uint32_t(-1);
    return pa_simple_new(nullptr, "Lyrabox", PA_STREAM_PLAYBACK, device.isEmpty() ? nullptr : device.constData(),
                         "Music", &pulseFormat, nullptr, &attributes, error);
}

// What the server holds, less the silence padded in after the ring ran dry: that silence sits at
// its end and is no part of the ring.
void PulseAudioSink::measureLatency(pa_simple *stream, const AudioFormat &format, qint64 trailingSilence)
{
    int error = 0;
    const pa_usec_t latency = pa_simple_get_latency(stream, &error);
    if (latency == pa_usec_t(-1))
        return;
    const qint64 held = qint64(latency * pa_usec_t(format.sampleRate) / 1'000'000);
    m_latencyFrames.store(std::max<qint64>(0, held - trailingSilence), std::memory_order_relaxed);
}

void PulseAudioSink::run(AudioFormat format)
{
    const qsizetype chunkFrames = format.sampleRate / kChunksPerSecond;
    std::vector<float> chunk(size_t(chunkFrames) * size_t(format.channelCount));
    // Frames taken from the ring that no stream has taken yet: written first to the next one.
    bool chunkPending = false;
    qint64 trailingSilence = 0;
    pa_simple *stream = nullptr;
    quint64 streamGeneration = 0;
    bool lost = false;
    ReconnectBackoff backoff;
    const auto dropStream = [&stream] {
        if (stream)
            pa_simple_free(stream);
        stream = nullptr;
    };

    while (m_running.load(std::memory_order_relaxed)) {
        if (isPaused()) {
            // What the stream holds is played out, so the heard position catches up before sleeping.
            if (stream && !lost) {
                int error = 0;
                pa_simple_drain(stream, &error);
                m_latencyFrames.store(0, std::memory_order_relaxed);
            }
            waitWhilePaused(m_running);
            continue;
        }
        if (stream && streamGeneration != m_deviceGeneration.load(std::memory_order_relaxed))
            dropStream();
        if (!stream) {
            streamGeneration = m_deviceGeneration.load(std::memory_order_relaxed);
            int error = 0;
            stream = connectStream(format, &error);
            if (!stream) {
                if (!lost) {
                    qCInfo(lcPlayer).noquote() << QStringLiteral("🔇 Audio output unavailable (%1): trying again with back-off")
                                                      .arg(QString::fromUtf8(pa_strerror(error)));
                    lost = true;
                    m_available.store(false, std::memory_order_relaxed);
                }
                m_latencyFrames.store(0, std::memory_order_relaxed);
                sleepFor(backoff.next());
                continue;
            }
            backoff.reset();
            if (lost) {
                qCInfo(lcPlayer) << "🔊 Audio output is back: playback goes on";
                lost = false;
            }
            m_available.store(true, std::memory_order_relaxed);
        }
        if (!chunkPending) {
            const qsizetype silence = chunkFrames - pullPadded(chunk.data(), chunkFrames);
            trailingSilence = silence < chunkFrames ? silence : trailingSilence + silence;
            chunkPending = true;
        }
        int error = 0;
        if (pa_simple_write(stream, chunk.data(), chunk.size() * sizeof(float), &error) < 0) {
            qCInfo(lcPlayer).noquote() << QStringLiteral("🔇 Audio output lost (%1): reconnecting")
                                              .arg(QString::fromUtf8(pa_strerror(error)));
            dropStream();
            lost = true;
            m_available.store(false, std::memory_order_relaxed);
            continue;
        }
        chunkPending = false;
        measureLatency(stream, format, trailingSilence);
    }
    dropStream();
}
