#pragma once

#include "support/MonitorRecording.h"

#include <QString>

#include <chrono>
#include <optional>

class PrivateSoundServer;

// Brings a private server that went away back with a recording of its null sink already listening
// when it answers players again, so that how long a player's sound takes to come back is counted
// from the moment the server answers it: neither the server's own start nor the recording's is in
// the figure, however busy the machine.
class SoundServerReturn
{
public:
    SoundServerReturn(PrivateSoundServer &server, QString sink);

    // Starts the server closed to players, sets up the recording, then lets players in. False,
    // with the step that failed in `failure`, if the server or the recording did not come.
    bool bringBack(QString *failure);
    // How long after the server answered again the first sound was played, once it has arrived.
    std::optional<std::chrono::milliseconds> heardAfterAnswer() const;
    const MonitorRecording &recording() const { return *m_recording; }

private:
    // What pactl prints when it succeeds on the server's tools address.
    std::optional<QString> tool(const QStringList &arguments) const;

    PrivateSoundServer &m_server;
    QString m_sink;
    // A null sink that had no client since its server started renders silence two seconds at a
    // time and takes a new client's latency only at the end of such a block: the first recording
    // is there to be that client while the sink's clock is restarted, so that the second, which
    // is measured, hears each frame as it is played, from its first one on.
    std::optional<MonitorRecording> m_primer;
    std::optional<MonitorRecording> m_recording;
    std::chrono::steady_clock::time_point m_answeredAt;
};
