/*
 * Runs parec on the sink's monitor source and appends its raw interleaved stereo float32 bytes to
 * m_bytes. With each piece it also stores the frame count reached and the steady-clock time it
 * arrived. The queries read frames from that growing buffer, and sample() uses only the first
 * channel. Frame-to-time conversion relies on firstFramePlayedBy(), which uses the soonest arrival
 * plus the latency. The buffer and arrivals change only when the process's readyRead is delivered,
 * so a test must run the event loop before it sees new audio.
 */
#include "MonitorRecording.h"

#include <algorithm>
#include <cmath>
#include <cstring>

MonitorRecording::MonitorRecording(const QString &sink, int latencyMs, const QString &server)
    : m_latency(latencyMs)
{
    QStringList arguments{QStringLiteral("--device=") + sink + QStringLiteral(".monitor"),
                          QStringLiteral("--format=float32le"),
                          QStringLiteral("--rate=%1").arg(rate), QStringLiteral("--channels=2"),
                          QStringLiteral("--latency-msec=%1").arg(latencyMs), QStringLiteral("--raw")};
    if (!server.isEmpty())
        arguments << QStringLiteral("--server=") + server;
    m_parec.start(QStringLiteral("parec"), arguments);
    QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, [this] {
        m_bytes += m_parec.readAllStandardOutput();
        // The stamp is the frame count after this piece is appended, with any trailing partial
        // frame left out by the division. It marks the end frame of what has arrived so far.
        m_arrivals.append({recordedFrames(), std::chrono::steady_clock::now()});
    });
}

MonitorRecording::~MonitorRecording()
{
    // The process is killed and waited for, so the QProcess is never destroyed while parec is
    // still running.
    m_parec.kill();
    m_parec.waitForFinished();
}

bool MonitorRecording::started()
{
    return m_parec.waitForStarted();
}

std::vector<float> MonitorRecording::last(double seconds) const
{
    // For example, 0.5 s gives 22050 frames × 2 channels × 4 bytes, or 176400 bytes. `whole` drops
    // a trailing partial frame, and the copy is taken from the end of what has fully arrived.
    const qsizetype wanted = qsizetype(seconds * rate) * 2 * qsizetype(sizeof(float));
    const qsizetype whole = m_bytes.size() - m_bytes.size() % qsizetype(2 * sizeof(float));
    const qsizetype count = std::min(wanted, whole);
    std::vector<float> samples(size_t(count) / sizeof(float));
    std::memcpy(samples.data(), m_bytes.constData() + whole - count, size_t(count));
    return samples;
}

std::optional<std::chrono::steady_clock::time_point> MonitorRecording::firstLoudFrameTime(float threshold) const
{
    for (qsizetype frame = 0; frame < recordedFrames(); ++frame) {
        if (std::abs(sample(frame)) < threshold)
            continue;
        // The first arrival whose end frame lies past the frame is the piece that brought it.
        for (const auto &[endFrame, time] : m_arrivals) {
            if (endFrame > frame)
                return time - std::chrono::microseconds((endFrame - frame) * 1'000'000 / rate);
        }
    }
    return std::nullopt;
}

float MonitorRecording::sample(qsizetype frame) const
{
    float value;
    std::memcpy(&value, m_bytes.constData() + frame * qsizetype(2 * sizeof(float)), sizeof(float));
    return value;
}

std::optional<qsizetype> MonitorRecording::firstAudibleFrame(qsizetype from) const
{
    for (qsizetype frame = std::max<qsizetype>(0, from); frame < recordedFrames(); ++frame) {
        if (std::abs(sample(frame)) >= audible)
            return frame;
    }
    return std::nullopt;
}

std::optional<MonitorRecording::Silence> MonitorRecording::firstSilence(qsizetype from, qsizetype frames) const
{
    qsizetype quiet = 0;
    for (qsizetype frame = std::max<qsizetype>(0, from); frame < recordedFrames(); ++frame) {
        if (std::abs(sample(frame)) < audible) {
            ++quiet;
            continue;
        }
        // A quiet run counts only once an audible frame ends it, so trailing quiet at the end of
        // the buffer gives nothing. With frames 4410, 5000 quiet frames from 0 and then a loud one
        // give Silence{0, 5000}.
        if (quiet >= frames)
            return Silence{frame - quiet, frame};
        quiet = 0;
    }
    return std::nullopt;
}

std::optional<std::vector<float>> MonitorRecording::span(qsizetype from, double seconds) const
{
    const qsizetype frames = qsizetype(seconds * rate);
    // Nothing is returned until every frame of the span has arrived.
    if (from < 0 || from + frames > recordedFrames())
        return std::nullopt;
    // Both channels are copied, so the vector holds two floats per frame.
    std::vector<float> samples(size_t(frames) * 2);
    std::memcpy(samples.data(), m_bytes.constData() + from * qsizetype(2 * sizeof(float)), samples.size() * sizeof(float));
    return samples;
}

std::chrono::steady_clock::time_point MonitorRecording::firstFramePlayedBy() const
{
    auto soonest = std::chrono::steady_clock::time_point::max();
    for (const auto &[endFrame, time] : m_arrivals)
        soonest = std::min(soonest, time - std::chrono::microseconds(endFrame * 1'000'000 / rate));
    return soonest + m_latency;
}

std::chrono::steady_clock::time_point MonitorRecording::playedAt(qsizetype frame) const
{
    return firstFramePlayedBy() + std::chrono::microseconds(frame * 1'000'000 / rate);
}

qsizetype MonitorRecording::frameAt(std::chrono::steady_clock::time_point moment) const
{
    const auto sinceFirst = std::chrono::duration_cast<std::chrono::microseconds>(moment - firstFramePlayedBy());
    // Moments before the first frame clamp to frame 0, and 0.5 s after it gives frame 22050.
    return std::max<qsizetype>(0, qsizetype(sinceFirst.count() * rate / 1'000'000));
}
