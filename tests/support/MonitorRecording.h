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
//
// The recording reaches the test late on a busy machine (a second and more behind the server), so
// what was heard after an event is read from the recording's own frames, not from how many had
// arrived when the test saw the event.
class MonitorRecording
{
public:
    static constexpr int rate = 44100;
    // Quieter than this is silence: a tone played at a tenth of full scale is well above it.
    static constexpr float audible = 0.01f;

    // A silent stretch: its first frame, and the first audible frame after it.
    struct Silence
    {
        qsizetype start = 0;
        qsizetype end = 0;
        std::chrono::milliseconds length() const { return std::chrono::milliseconds((end - start) * 1000 / rate); }
    };

    // Each piece of the recording is stamped with the time it arrived; with a short latency that
    // is, within a few milliseconds, when the server played it. The server is PULSE_SERVER's
    // unless another address is given.
    explicit MonitorRecording(const QString &sink, int latencyMs = 100, const QString &server = {});
    ~MonitorRecording();

    bool started();
    // The samples of the last `seconds` recorded.
    std::vector<float> last(double seconds) const;
    qsizetype recordedFrames() const { return m_bytes.size() / qsizetype(2 * sizeof(float)); }
    // When the first frame louder than the threshold was played, if it has arrived.
    std::optional<std::chrono::steady_clock::time_point> firstLoudFrameTime(float threshold) const;

    // The first audible frame from `from` on, if it has arrived.
    std::optional<qsizetype> firstAudibleFrame(qsizetype from) const;
    // The first silence of at least `frames` from `from` on that has ended, if it has arrived.
    std::optional<Silence> firstSilence(qsizetype from, qsizetype frames) const;
    // `seconds` of the recording from a frame on, once they have arrived.
    std::optional<std::vector<float>> span(qsizetype from, double seconds) const;
    // The recording's frames on the test's clock. The server hands a piece over at most the
    // recording's latency before it plays the piece's last frame, so the piece that came soonest
    // places them all; on a busy machine pieces come later, which only widens the margin.
    // Once something has arrived: when a frame was played, never earlier than it was.
    std::chrono::steady_clock::time_point playedAt(qsizetype frame) const;
    // Once something has arrived: the frame played at a moment, never one played after it.
    qsizetype frameAt(std::chrono::steady_clock::time_point moment) const;

private:
    float sample(qsizetype frame) const;
    // The latest moment the first frame can have been played.
    std::chrono::steady_clock::time_point firstFramePlayedBy() const;

    std::chrono::milliseconds m_latency;

    QProcess m_parec;
    QByteArray m_bytes;
    QList<std::pair<qsizetype, std::chrono::steady_clock::time_point>> m_arrivals;
};
