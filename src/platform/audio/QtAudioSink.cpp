#include "platform/audio/QtAudioSink.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QDebug>
#include <QIODevice>
#include <QMediaDevices>

#include <limits>

namespace {
constexpr double kDeviceBufferSeconds = 0.1;
}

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

bool QtAudioSink::startOutput(const AudioFormat &format, QString *errorText)
{
    bool started = false;
    QMetaObject::invokeMethod(
        &m_threadContext,
        [this, format, &started] {
            QAudioDevice device = QMediaDevices::defaultAudioOutput();
            for (const QAudioDevice &output : QMediaDevices::audioOutputs()) {
                if (!m_deviceId.isEmpty() && output.id() == m_deviceId)
                    device = output;
            }
            QAudioFormat qtFormat;
            qtFormat.setSampleRate(format.sampleRate);
            qtFormat.setChannelCount(format.channelCount);
            qtFormat.setSampleFormat(QAudioFormat::Float);
            if (device.isNull())
                return;
            m_output = new QAudioSink(device, qtFormat);
            m_output->setBufferSize(qsizetype(format.sampleRate * kDeviceBufferSeconds) * format.channelCount
                                    * qsizetype(sizeof(float)));
            m_reader = new RingReader(this, format.channelCount);
            m_reader->open(QIODevice::ReadOnly);
            m_output->start(m_reader);
            started = m_output->error() == QAudio::NoError;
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
            if (m_output)
                m_output->stop();
            delete m_output;
            delete m_reader;
            m_output = nullptr;
            m_reader = nullptr;
        },
        Qt::BlockingQueuedConnection);
}
