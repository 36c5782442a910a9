#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QLocalServer>
#include <QString>
#include <QTemporaryDir>

#include <chrono>

// A socket where a PulseAudio server would listen, taken by something that is no sound server:
// it takes every connection and either holds it without a word (a server that hangs) or closes it
// at once (one that turns every client away). It notes when each connection came.
class SoundServerStandIn
{
public:
    enum class Manner { NeverAnswers, ClosesAtOnce };

    // At `socketPath` (a dead server's socket is taken over), else in a folder of its own.
    explicit SoundServerStandIn(Manner manner, const QString &socketPath = {});

    bool listening() const { return m_server.isListening(); }
    // What PULSE_SERVER names it as.
    QString address() const { return QStringLiteral("unix:") + m_server.fullServerName(); }
    // When each connection came, counted from when it began to listen.
    const QList<std::chrono::milliseconds> &connections() const { return m_connections; }
    int connectionsHeld() const { return int(m_held.size()); }

private:
    Manner m_manner;
    QTemporaryDir m_folder;
    QLocalServer m_server;
    QElapsedTimer m_since;
    QList<std::chrono::milliseconds> m_connections;
    QList<QLocalSocket *> m_held;
};
