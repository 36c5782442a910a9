#include "support/PrivateSoundServer.h"

#include <QProcessEnvironment>

#include <csignal>

PrivateSoundServer::PrivateSoundServer()
{
    start();
}

void PrivateSoundServer::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // Off every bus: the session's own server holds PulseAudio's name on the session bus, and without
    // an address libdbus would start one for the display, shared by every private server of the run.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + m_runtime.filePath(QStringLiteral("no-bus")));
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--log-level=error"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=%1")
                        .arg(m_runtime.filePath(QStringLiteral("native"))),
                    QStringLiteral("--load=module-null-sink sink_name=private_null rate=44100 channels=2"),
                    QStringLiteral("--load=module-always-sink")});
}

PrivateSoundServer::~PrivateSoundServer()
{
    kill();
}

void PrivateSoundServer::kill()
{
    if (m_server.processId() > 0)
        ::kill(pid_t(m_server.processId()), SIGCONT);
    m_server.kill();
    m_server.waitForFinished();
}

QString PrivateSoundServer::address() const
{
    return QStringLiteral("unix:") + m_runtime.filePath(QStringLiteral("native"));
}

bool PrivateSoundServer::answers() const
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("--server=") + address(), QStringLiteral("info")});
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
    if (m_previous.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", m_previous);
}
