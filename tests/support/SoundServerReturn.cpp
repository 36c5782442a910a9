/*
 * Restarts a private sound server closed to players, starts a first recording of the sink,
 * suspends and resumes the sink, then starts the measured recording before opening the server and
 * noting the moment it began answering. heardAfterAnswer then measures from that moment to the
 * first audible frame of the recording. Each step waits for the one before, and bringBack must
 * succeed before heardAfterAnswer is called.
 */
#include "support/SoundServerReturn.h"

#include "support/PrivateSoundServer.h"

#include <QProcess>
#include <QTest>

namespace {
constexpr int kLatencyMs = 50;
}

SoundServerReturn::SoundServerReturn(PrivateSoundServer &server, QString sink)
    : m_server(server)
    , m_sink(std::move(sink))
{
}

// Runs pactl against the private server's address. Returns none when it runs longer than 10 s,
// crashes or exits with a non-zero code, otherwise its trimmed output.
std::optional<QString> SoundServerReturn::tool(const QStringList &arguments) const
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), QStringList{QStringLiteral("--server=") + m_server.toolsAddress()} + arguments);
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
}

bool SoundServerReturn::bringBack(QString *failure)
{
    // Stores the name of the step that failed in *failure.
    const auto fail = [failure](const char *step) {
        *failure = QString::fromLatin1(step);
        return false;
    };
    m_server.startClosed();
    // The server counts as up once pactl info succeeds, polled for up to 20 s.
    if (!QTest::qWaitFor([this] { return tool({QStringLiteral("info")}).has_value(); }, 20000))
        return fail("the server did not start");
    m_primer.emplace(m_sink, kLatencyMs, m_server.toolsAddress());
    // The first recording counts as attached once the server lists at least one source output.
    if (!m_primer->started()
        || !QTest::qWaitFor([this] { return !tool({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")}).value_or(QString()).isEmpty(); },
                            10000))
        return fail("the first recording did not start");
    // Suspends and then resumes the sink; a failure of either step stops here.
    for (const char *suspended : {"1", "0"}) {
        if (!tool({QStringLiteral("suspend-sink"), m_sink, QString::fromLatin1(suspended)}))
            return fail("the sink's clock could not be restarted");
    }
    m_recording.emplace(m_sink, kLatencyMs, m_server.toolsAddress());
    if (!m_recording->started()
        || !QTest::qWaitFor([this] { return m_recording->recordedFrames() > MonitorRecording::rate / 10; }, 10000))
        return fail("the recording did not start");
    const std::optional<std::chrono::steady_clock::time_point> answering = m_server.open();
    if (!answering)
        return fail("the server did not open to players");
    m_answeredAt = *answering;
    return true;
}

std::optional<std::chrono::milliseconds> SoundServerReturn::heardAfterAnswer() const
{
    // Searches from the frame recorded at the answer moment. The result is that frame's play time
    // minus the answer time, in milliseconds, or none when nothing audible came.
    const std::optional<qsizetype> first = m_recording->firstAudibleFrame(m_recording->frameAt(m_answeredAt));
    if (!first)
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_recording->playedAt(*first) - m_answeredAt);
}
