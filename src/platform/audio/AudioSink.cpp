/*
 * Chooses an output implementation at run time and holds the shared producer/consumer machinery
 * that every output uses. open() builds a SampleRing sized for the format before the subclass
 * starts its device. Producers write into that ring, and the output thread drains it through
 * pullPadded() or pullAvailable(), which apply the volume as they go. Pause is an atomic guarded
 * by a mutex and condition variable, so an output without a device clock can sleep until it is
 * resumed or stopped.
 */
#include "platform/audio/AudioSink.h"

#include "platform/LogCategories.h"
#include "platform/audio/NullSink.h"
#include "platform/audio/PulseAudioSink.h"
#include "platform/audio/PulseServer.h"
#include "platform/audio/QtAudioSink.h"
#include "platform/audio/WavSink.h"

#include <QDebug>
#include <QAudioDevice>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>

namespace {
// Enough to ride over a busy moment of the decode thread, short enough that a seek or a new song
// is heard at once (both discard what is queued anyway).
constexpr double kRingSeconds = 0.25;
} // namespace

AudioSink::~AudioSink() = default;

std::unique_ptr<AudioSink> AudioSink::create()
{
    const QString choice = qEnvironmentVariable("LYRABOX_AUDIO_SINK");
    // The environment variable is checked first, then PulseServer; the sink falls back to the null
    // sink only when Qt sees no output device at all.
    if (choice == QLatin1String("null"))
        return std::make_unique<NullSink>();
    if (choice.startsWith(QLatin1String("wav:")))
        return std::make_unique<WavSink>(choice.mid(4));
    if (PulseServer::isThere())
        return std::make_unique<PulseAudioSink>();
    if (QMediaDevices::audioOutputs().isEmpty()) {
        qCInfo(lcPlayer) << "🔇 No audio output device: playing to the null sink";
        return std::make_unique<NullSink>();
    }
    return std::make_unique<QtAudioSink>();
}

bool AudioSink::open(const AudioFormat &format, QString *errorText)
{
    // Reopening with the same format keeps the running device and only drops what is queued, so a
    // seek or a new song does not restart the output.
    if (m_ring && format == m_format) {
        m_ring->discardQueued();
        return true;
    }
    close();
    m_format = format;
    // The ring holds a quarter second of frames, for example 12000 at 48000 Hz.
    m_ring = std::make_unique<SampleRing>(qsizetype(format.sampleRate * kRingSeconds), format.channelCount);
    if (!startOutput(format, errorText)) {
        // Without the ring, isOpen() is false and every producer call returns 0.
        m_ring.reset();
        return false;
    }
    return true;
}

void AudioSink::close()
{
    if (!m_ring)
        return;
    stopOutput();
    m_ring.reset();
}

qsizetype AudioSink::write(const float *frames, qsizetype count)
{
    return m_ring ? m_ring->write(frames, count) : 0;
}

qsizetype AudioSink::freeFrames() const
{
    return m_ring ? m_ring->freeFrames() : 0;
}

qsizetype AudioSink::audibleFrames() const
{
    return m_ring ? m_ring->audibleFrames() : 0;
}

quint64 AudioSink::writePosition() const
{
    return m_ring ? m_ring->writePosition() : 0;
}

void AudioSink::discardQueued()
{
    if (m_ring)
        m_ring->discardQueued();
}

quint64 AudioSink::playedPosition() const
{
    return m_ring ? m_ring->readPosition() : 0;
}

quint64 AudioSink::heardPosition() const
{
    const quint64 played = playedPosition();
    const qint64 queued = deviceQueuedFrames();
    // Frames still held by the device are subtracted from those that left the ring: 10000 played
    // with 2048 queued gives 7952. When more frames are queued than have been played, the result
    // stays at 0 instead of wrapping.
    return quint64(queued) < played ? played - quint64(queued) : 0;
}

void AudioSink::setPaused(bool paused)
{
    {
        // The flag is stored under the mutex, so a thread in waitWhilePaused() cannot test it and
        // then miss this notify.
        const std::lock_guard lock(m_pauseMutex);
        m_paused.store(paused, std::memory_order_relaxed);
    }
    m_pauseChanged.notify_all();
    applyPaused();
}

bool AudioSink::waitWhilePaused(const std::atomic<bool> &running)
{
    std::unique_lock lock(m_pauseMutex);
    if (!isPaused() || !running.load(std::memory_order_relaxed))
        return false;
    m_pauseChanged.wait(lock, [&] { return !isPaused() || !running.load(std::memory_order_relaxed); });
    return true;
}

void AudioSink::wakeOutput()
{
    {
        // An empty lock/unlock ensures that a waiter which saw running still set has reached
        // wait() before the notify.
        const std::lock_guard lock(m_pauseMutex);
    }
    m_pauseChanged.notify_all();
}

qsizetype AudioSink::pullPadded(float *out, qsizetype frames)
{
    const int channels = m_format.channelCount;
    qsizetype got = 0;
    // While paused, nothing is read, so the ring keeps its place and no underrun is reported.
    if (!isPaused()) {
        got = m_ring->read(out, frames);
        applyVolume(out, got);
        if (got < frames)
            m_underrun.store(true, std::memory_order_relaxed);
    }
    // The missing frames are zeroed: with 512 asked, 300 got and 2 channels, 424 floats from
    // out+600 are cleared.
    std::memset(out + got * channels, 0, size_t((frames - got) * channels) * sizeof(float));
    return got;
}

qsizetype AudioSink::pullAvailable(float *out, qsizetype maxFrames)
{
    if (isPaused())
        return 0;
    const qsizetype got = m_ring->read(out, maxFrames);
    applyVolume(out, got);
    return got;
}

void AudioSink::applyVolume(float *samples, qsizetype frames) const
{
    const float volume = m_volume.load(std::memory_order_relaxed);
    // At unity volume the samples are left untouched.
    if (volume == 1.0f)
        return;
    std::transform(samples, samples + frames * m_format.channelCount, samples,
                   [volume](float sample) { return sample * volume; });
}
