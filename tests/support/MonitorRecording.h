#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

// Records what the sound server plays on a sink, from its monitor source, as 44.1 kHz stereo.
class MonitorRecording
{
public:
    static constexpr int rate = 44100;

    // Each piece of the recording is stamped with the time it arrived; with a short latency that
    // is, within a few milliseconds, when the server played it.
    explicit MonitorRecording(const QString &sink, int latencyMs = 100);
    ~MonitorRecording();

    bool started();
    // The samples of the last `seconds` recorded.
    std::vector<float> last(double seconds) const;
    qsizetype recordedFrames() const { return m_bytes.size() / qsizetype(2 * sizeof(float)); }
    // When the first frame louder than the threshold was played, if it has arrived.
    std::optional<std::chrono::steady_clock::time_point> firstLoudFrameTime(float threshold) const;

private:
    QProcess m_parec;
    QByteArray m_bytes;
    QList<std::pair<qsizetype, std::chrono::steady_clock::time_point>> m_arrivals;
};
