#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

// A PulseAudio of the test's own with a null sink ("private_null"), so that stopping or killing it
// leaves the session's server alone. Whatever the test does, the server is let go on
// and killed when the object goes.
class PrivateSoundServer
{
public:
    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // What PULSE_SERVER names it as.
    QString address() const;
    // A second address the test's own tools reach it by, open whenever the server runs.
    QString toolsAddress() const;
    bool answers() const;
    // Stops the server as SIGSTOP does: it keeps its socket but answers nothing.
    void hang();
    // Kills the server as a crash would (SIGKILL: its streams end, its socket stays behind, dead);
    // start() brings it back on the same address.
    void kill();
    void start();
    // Starts it answering on toolsAddress() alone, so that what a test sets up on it is in place
    // before a player can reach it; open() then makes it answer on address() as well, and says
    // when it began to.
    void startClosed();
    std::optional<std::chrono::steady_clock::time_point> open();

    // While it lives, connections of this process go to the private server.
    class Selection
    {
    public:
        explicit Selection(const QString &address);
        ~Selection();
        Selection(const Selection &) = delete;
        Selection &operator=(const Selection &) = delete;

    private:
        QByteArray m_previous;
    };
    Selection select() const { return Selection(address()); }

private:
    void launch(bool answeringPlayers);

    QTemporaryDir m_runtime;
    QProcess m_server;
};
