/*
 * Runs a pulseaudio process of its own in a temporary runtime directory, with a null sink and its
 * sockets kept there: "tools" always, and "native" as well when players may reach it. The
 * constructor starts it at once. kill() and start() reuse the same directory, so address() and
 * toolsAddress() stay the same across restarts. startClosed() followed by open() loads the native
 * socket later, through pactl on the tools socket, and times when that socket appeared. Selection
 * points PULSE_SERVER at an address for as long as it lives.
 */
#include "support/PrivateSoundServer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <csignal>
#include <thread>

PrivateSoundServer::PrivateSoundServer()
{
    start();
}

void PrivateSoundServer::start()
{
    launch(true);
}

void PrivateSoundServer::startClosed()
{
    // What a crash left behind would say that the server is there.
    QFile::remove(m_runtime.filePath(QStringLiteral("native")));
    launch(false);
}

std::optional<std::chrono::steady_clock::time_point> PrivateSoundServer::open()
{
    // This is the path launch(true) gives the native socket, so address() reaches the server once
    // the module is loaded.
    const QString socket = m_runtime.filePath(QStringLiteral("native"));
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("--server=") + toolsAddress(), QStringLiteral("load-module"),
                                          QStringLiteral("module-native-protocol-unix"), QStringLiteral("auth-anonymous=1"),
                                          QStringLiteral("socket=") + socket});
    // The socket is there the moment the server listens on it, a while before pactl hears back
    // on a busy machine: a player may be heard before that.
    std::optional<std::chrono::steady_clock::time_point> answering;
    // Polls every millisecond while pactl still runs and stops at the first sight of the socket
    // file; if pactl exits first, answering stays empty.
    while (!answering && pactl.state() != QProcess::NotRunning) {
        if (QFileInfo::exists(socket))
            answering = std::chrono::steady_clock::now();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Waits up to ten seconds; a timeout or a non-zero exit code gives nullopt even when the
    // socket was already seen.
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return std::nullopt;
    // When pactl finished before the loop saw the socket, the time after its success is returned
    // instead.
    return answering ? answering : std::chrono::steady_clock::now();
}

void PrivateSoundServer::launch(bool answeringPlayers)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The server's runtime files and sockets go under the temporary directory, apart from the
    // session's server.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // Off every bus: the session's own server holds PulseAudio's name on the session bus, and without
    // an address libdbus would start one for the display, shared by every private server of the run.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + m_runtime.filePath(QStringLiteral("no-bus")));
    m_server.setProcessEnvironment(environment);
    // The server's error output shows in the test's own output.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // "-n" skips the default script, so only the modules loaded below exist; staying in the
    // foreground keeps m_server's process the server itself for kill(); the idle and exit flags
    // keep it running with no clients.
    QStringList arguments{QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=no"),
                          QStringLiteral("--log-level=error"), QStringLiteral("--exit-idle-time=-1"),
                          QStringLiteral("--disallow-exit")};
    for (const QString &socket : answeringPlayers ? QStringList{QStringLiteral("native"), QStringLiteral("tools")}
                                                  : QStringList{QStringLiteral("tools")}) {
        arguments << QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=%1")
                         .arg(m_runtime.filePath(socket));
    }
    arguments << QStringLiteral("--load=module-null-sink sink_name=private_null rate=44100 channels=2")
              << QStringLiteral("--load=module-always-sink");
    m_server.start(QStringLiteral("pulseaudio"), arguments);
}

PrivateSoundServer::~PrivateSoundServer()
{
    kill();
}

void PrivateSoundServer::kill()
{
    // A server stopped by hang() is sent SIGCONT first; with no process running, processId() is 0
    // and nothing is signalled here.
    if (m_server.processId() > 0)
        ::kill(pid_t(m_server.processId()), SIGCONT);
    m_server.kill();
    m_server.waitForFinished();
}

QString PrivateSoundServer::address() const
{
    return QStringLiteral("unix:") + m_runtime.filePath(QStringLiteral("native"));
}

QString PrivateSoundServer::toolsAddress() const
{
    return QStringLiteral("unix:") + m_runtime.filePath(QStringLiteral("tools"));
}

bool PrivateSoundServer::answers() const
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("--server=") + address(), QStringLiteral("info")});
    // True only when "pactl info" ends within ten seconds, normally and with code 0; a hung server
    // makes this wait the full ten seconds.
    return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

void PrivateSoundServer::hang()
{
    ::kill(pid_t(m_server.processId()), SIGSTOP);
}

PrivateSoundServer::Selection::Selection(const QString &address)
    : m_previous(qgetenv("PULSE_SERVER"))
{
    qputenv("PULSE_SERVER", address.toUtf8());
}

PrivateSoundServer::Selection::~Selection()
{
    // An unset variable and one set to empty both leave m_previous empty, so both end unset.
    if (m_previous.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", m_previous);
}
