#include "MonitorRecording.h"

#include <algorithm>
#include <cmath>
#include <cstring>

MonitorRecording::MonitorRecording(const QString &sink, int latencyMs)
{
    m_parec.start(QStringLiteral("parec"), {QStringLiteral("--device=") + sink + QStringLiteral(".monitor"),
                                            QStringLiteral("--format=float32le"),
                                            QStringLiteral("--rate=%1").arg(rate), QStringLiteral("--channels=2"),
                                            QStringLiteral("--latency-msec=%1").arg(latencyMs), QStringLiteral("--raw")});
    QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, [this] {
        m_bytes += m_parec.readAllStandardOutput();
        m_arrivals.append({recordedFrames(), std::chrono::steady_clock::now()});
    });
}

MonitorRecording::~MonitorRecording()
{
    m_parec.kill();
    m_parec.waitForFinished();
}

bool MonitorRecording::started()
{
    return m_parec.waitForStarted();
}

std::vector<float> MonitorRecording::last(double seconds) const
{
    const qsizetype wanted = qsizetype(seconds * rate) * 2 * qsizetype(sizeof(float));
    const qsizetype whole = m_bytes.size() - m_bytes.size() % qsizetype(2 * sizeof(float));
    const qsizetype count = std::min(wanted, whole);
    std::vector<float> samples(size_t(count) / sizeof(float));
    std::memcpy(samples.data(), m_bytes.constData() + whole - count, size_t(count));
    return samples;
}

std::optional<std::chrono::steady_clock::time_point> MonitorRecording::firstLoudFrameTime(float threshold) const
{
    const auto *samples = reinterpret_cast<const float *>(m_bytes.constData());
    for (qsizetype frame = 0; frame < recordedFrames(); ++frame) {
        if (std::abs(samples[frame * 2]) < threshold)
            continue;
        for (const auto &[endFrame, time] : m_arrivals) {
            if (endFrame > frame)
                return time - std::chrono::microseconds((endFrame - frame) * 1'000'000 / rate);
        }
    }
    return std::nullopt;
}
