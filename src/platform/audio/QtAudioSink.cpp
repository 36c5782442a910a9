#include "platform/audio/QtAudioSink.h"

#include "platform/LogCategories.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QDebug>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <chrono>
#include <limits>

namespace {
constexpr double kDeviceBufferSeconds = 0.1;
// While playing, how often the output checks that the server still takes samples, and how long
// it may go without taking any before the stream counts as dropped. The device holds a tenth of a
// second, so a stream that took nothing for half a second has been silent for most of it: the
// server killed it, or (a stream started on a sink that was not running) QAudioSink stopped
// feeding it after its first writes.
constexpr std::chrono::milliseconds kWatchInterval(100);
constexpr qint64 kStalledNanoseconds = 500'000'000;

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// The QIODevice QAudioSink pulls from: every read is served from the ring, padded with silence.
class RingReader : public QIODevice
{
public:
    RingReader(QtAudioSink *sink, int channelCount)
        : m_sink(sink)
        , m_frameBytes(qint64(channelCount) * qint64(sizeof(float)))
    {
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return std::numeric_limits<int>::max(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 frames = maxSize / m_frameBytes;
        m_sink->pull(reinterpret_cast<float *>(data), frames);
        return frames * m_frameBytes;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QtAudioSink *m_sink;
    qint64 m_frameBytes;
};

QtAudioSink::QtAudioSink(QByteArray deviceId)
    : m_deviceId(std::move(deviceId))
{
    m_thread.setObjectName(QStringLiteral("audio output"));
    m_threadContext.moveToThread(&m_thread);
    m_thread.start(QThread::TimeCriticalPriority);
}

QtAudioSink::~QtAudioSink()
{
    close();
    m_thread.quit();
    m_thread.wait();
}

bool QtAudioSink::openDevice()
{
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    for (const QAudioDevice &output : QMediaDevices::audioOutputs()) {
        if (!m_deviceId.isEmpty() && output.id() == m_deviceId)
            device = output;
    }
    if (device.isNull())
        return false;
    QAudioFormat qtFormat;
    qtFormat.setSampleRate(m_outputFormat.sampleRate);
    qtFormat.setChannelCount(m_outputFormat.channelCount);
    qtFormat.setSampleFormat(QAudioFormat::Float);
    m_output = new QAudioSink(device, qtFormat);
    m_output->setBufferSize(qsizetype(m_outputFormat.sampleRate * kDeviceBufferSeconds) * m_outputFormat.channelCount
                            * qsizetype(sizeof(float)));
    m_reader = new RingReader(this, m_outputFormat.channelCount);
    m_reader->open(QIODevice::ReadOnly);
    m_trailingSilence = 0;
    m_lastPullAt = steadyNanoseconds();
    m_deviceQueued.store(0, std::memory_order_relaxed);
    if (!m_watch) {
        m_watch = new QTimer(&m_threadContext);
        m_watch->setInterval(kWatchInterval);
        QObject::connect(m_watch, &QTimer::timeout, &m_threadContext, [this] { postReopenIfFailed(); });
    }
    QObject::connect(m_output, &QAudioSink::stateChanged, &m_threadContext, [this] { postReopenIfFailed(); });
    m_output->start(m_reader);
    if (m_output->error() != QAudio::NoError)
        return false;
    if (isPaused())
        m_output->suspend();
    else
        m_watch->start();
    return true;
}

// QAudioSink reports a dropped stream as an error, or (PulseAudio killing the stream) only by
// no longer pulling.
bool QtAudioSink::hasFailed() const
{
    if (!m_output)
        return false;
    const bool stalled = !isPaused() && m_output->state() != QAudio::SuspendedState
        && steadyNanoseconds() - m_lastPullAt > kStalledNanoseconds;
    return stalled || (m_output->error() != QAudio::NoError && m_output->error() != QAudio::UnderrunError);
}

// The sound server dropped the stream (it restarted, or killed the stream). QAudioSink either
// stops with an error or keeps pulling and fails every write; without a new stream the output
// would stay silent for good, for this song and every later one.
void QtAudioSink::reopenIfFailed()
{
    m_reopenPosted = false;
    if (m_stopping || !hasFailed())
        return;
    if (!m_lost) {
        qCInfo(lcPlayer) << "🔁 Audio output stopped with an error: reopening it";
        m_lost = true;
        m_available.store(false, std::memory_order_relaxed);
    }
    closeDevice();
    scheduleReopen();
}

// A server that is still away fails a new stream at once: without a wait between attempts that
// would be a busy loop.
void QtAudioSink::scheduleReopen()
{
    if (!m_retry) {
        m_retry = new QTimer(&m_threadContext);
        m_retry->setSingleShot(true);
        QObject::connect(m_retry, &QTimer::timeout, &m_threadContext, [this] {
            if (m_stopping || m_output)
                return;
            m_backoff.attempting();
            if (!openDevice()) {
                if (m_output)
                    closeDevice();
                scheduleReopen();
            }
        });
    }
    m_retry->start(m_backoff.failed());
}

// Called from the QAudioSink's own signal handlers too, so it is deleted later, not here.
void QtAudioSink::closeDevice()
{
    m_output->disconnect(&m_threadContext);
    m_output->stop();
    m_output->deleteLater();
    m_output = nullptr;
    m_reader->deleteLater();
    m_reader = nullptr;
}

void QtAudioSink::setOutputDevice(const QByteArray &deviceId)
{
    QMetaObject::invokeMethod(&m_threadContext, [this, deviceId] {
        m_deviceId = deviceId;
        if (m_stopping || !m_output)
            return;
        // The ring keeps its place: the new stream starts with the next frame the old one had not
        // taken.
        closeDevice();
        if (!openDevice())
            qCInfo(lcPlayer) << "🔇 Audio output could not be reopened";
    });
}

void QtAudioSink::postReopenIfFailed()
{
    if (m_reopenPosted || !hasFailed())
        return;
    m_reopenPosted = true;
    QMetaObject::invokeMethod(&m_threadContext, [this] { reopenIfFailed(); }, Qt::QueuedConnection);
}

bool QtAudioSink::startOutput(const AudioFormat &format, QString *errorText)
{
    bool started = false;
    QMetaObject::invokeMethod(
        &m_threadContext,
        [this, format, &started] {
            m_stopping = false;
            m_outputFormat = format;
            started = openDevice();
        },
        Qt::BlockingQueuedConnection);
    if (!started) {
        stopOutput();
        if (errorText)
            *errorText = QStringLiteral("无法打开音频输出设备");
    }
    return started;
}

void QtAudioSink::stopOutput()
{
    QMetaObject::invokeMethod(
        &m_threadContext,
        [this] {
            m_stopping = true;
            if (m_watch)
                m_watch->stop();
            if (m_retry)
                m_retry->stop();
            m_lost = false;
            m_backoff.reset();
            m_available.store(true, std::memory_order_relaxed);
            if (m_output)
                m_output->stop();
            delete m_output;
            delete m_reader;
            m_output = nullptr;
            m_reader = nullptr;
        },
        Qt::BlockingQueuedConnection);
}

void QtAudioSink::applyPaused()
{
    QMetaObject::invokeMethod(&m_threadContext, [this] {
        if (!m_output)
            return;
        if (isPaused()) {
            m_watch->stop();
            m_output->suspend();
            measureDeviceQueue(0, 0);
        } else {
            m_lastPullAt = steadyNanoseconds();
            m_deviceQueuedAt.store(m_lastPullAt, std::memory_order_relaxed);
            m_output->resume();
            m_watch->start();
        }
    });
}

void QtAudioSink::pull(float *out, qsizetype frames)
{
    m_lastPullAt = steadyNanoseconds();
    if (m_lost) {
        qCInfo(lcPlayer) << "🔊 Audio output is back: playback goes on";
        m_lost = false;
        m_backoff.reset();
        m_available.store(true, std::memory_order_relaxed);
    }
    const qsizetype fromRing = pullPadded(out, frames);
    measureDeviceQueue(frames, frames - fromRing);
    postReopenIfFailed();
}

// What the device holds is what QAudioSink has not handed on (its buffer less the free part),
// plus what is being handed to it now. Silence padded in after the ring ran dry sits at its end
// and is no part of the ring.
void QtAudioSink::measureDeviceQueue(qint64 addedFrames, qint64 addedSilence)
{
    const qint64 frameBytes = qint64(m_outputFormat.channelCount) * qint64(sizeof(float));
    const qint64 held = std::max<qint64>(0, (m_output->bufferSize() - m_output->bytesFree()) / frameBytes);
    m_trailingSilence = addedSilence < addedFrames ? addedSilence : m_trailingSilence + addedSilence;
    const qint64 queued = held + addedFrames;
    m_trailingSilence = std::min(m_trailingSilence, queued);
    m_deviceQueued.store(queued - m_trailingSilence, std::memory_order_relaxed);
    m_deviceQueuedAt.store(steadyNanoseconds(), std::memory_order_relaxed);
}

qint64 QtAudioSink::deviceQueuedFrames() const
{
    const qint64 queued = m_deviceQueued.load(std::memory_order_relaxed);
    if (isPaused())
        return queued;
    // The device plays on between two pulls.
    const qint64 elapsed = steadyNanoseconds() - m_deviceQueuedAt.load(std::memory_order_relaxed);
    const qint64 played = elapsed * format().sampleRate / 1'000'000'000;
    return std::max<qint64>(0, queued - played);
}
