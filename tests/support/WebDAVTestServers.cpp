/*
 * Runs a real WebDAV server as a child process for tests. start() picks a port, then either
 * launches rclone directly or writes a lighttpd user file and config into a private temporary
 * folder and launches lighttpd on it. It then polls the port until the server accepts. The port
 * and any TLS arguments set before start() also shape address(). The QProcess owned here is ended
 * by stop() or by the destructor, and its merged output goes to server.log, which is printed when
 * the server does not come up.
 */
#include "WebDAVTestServers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

int freePort()
{
    // Binding port 0 lets the system pick a free port; the probe closes when it goes out of scope,
    // before the server binds the port.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool accepts(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    // A connection completed within 200 ms is the sign of readiness; the socket closes on return.
    return socket.waitForConnected(200);
}

} // namespace

WebDAVTestServer::WebDAVTestServer(Kind kind, QString root, QString user, QString password)
    : m_kind(kind)
    , m_root(std::move(root))
    , m_user(std::move(user))
    , m_password(std::move(password))
{
}

WebDAVTestServer::~WebDAVTestServer()
{
    stop();
}

QString WebDAVTestServer::address() const
{
    // The scheme follows whether useTls() was called; only rclone receives the TLS arguments.
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tlsArguments.isEmpty() ? QStringLiteral("http") : QStringLiteral("https")).arg(m_port);
}

void WebDAVTestServer::useTls(const QString &certificate, const QString &key)
{
    // Only stored here; start() appends them to rclone's arguments.
    m_tlsArguments = {QStringLiteral("--cert"), certificate, QStringLiteral("--key"), key};
}

QString WebDAVTestServer::basePath() const
{
    return m_kind == Kind::Rclone ? QStringLiteral("/") : QStringLiteral("/dav");
}

bool WebDAVTestServer::start(const QStringList &extraArguments)
{
    // Picks a new port on every start.
    m_port = freePort();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Truncates server.log; with merged channels it captures both stdout and stderr.
    m_process->setStandardOutputFile(m_work.filePath(QStringLiteral("server.log")));
    if (m_kind == Kind::Rclone) {
        m_process->start(QStringLiteral("rclone"),
                         QStringList{QStringLiteral("serve"), QStringLiteral("webdav"), m_root, QStringLiteral("--addr"),
                          QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("--user"), m_user,
                          QStringLiteral("--pass"), m_password, QStringLiteral("--config"), QStringLiteral("/dev/null")}
                             + m_tlsArguments + extraArguments);
    } else {
        const bool digest = m_kind == Kind::LighttpdDigest;
        const QString realm = QStringLiteral("lyrabox");
        QFile users(m_work.filePath(QStringLiteral("users")));
        users.open(QIODevice::WriteOnly);
        if (digest) {
            // htdigest lines, one per algorithm the server offers.
            const QByteArray secret = (m_user + QLatin1Char(':') + realm + QLatin1Char(':') + m_password).toUtf8();
            // Writes two lines for the same user, MD5 then SHA-256, so each offered algorithm
            // finds its hash.
            for (const auto algorithm : {QCryptographicHash::Md5, QCryptographicHash::Sha256})
                users.write((m_user + QLatin1Char(':') + realm + QLatin1Char(':')).toUtf8()
                            + QCryptographicHash::hash(secret, algorithm).toHex() + '\n');
        } else {
            // The plain backend reads user:password in clear text.
            users.write((m_user + QLatin1Char(':') + m_password + QLatin1Char('\n')).toUtf8());
        }
        users.close();
        const QString authentication =
            digest ? QStringLiteral("auth.backend = \"htdigest\"\n"
                                    "auth.backend.htdigest.userfile = \"%1/users\"\n"
                                    "auth.require = (\"/dav\" => (\"method\" => \"digest\", \"algorithm\" => "
                                    "\"SHA-256|MD5\", \"realm\" => \"%2\", \"require\" => \"valid-user\"))\n")
                   : QStringLiteral("auth.backend = \"plain\"\n"
                                    "auth.backend.plain.userfile = \"%1/users\"\n"
                                    "auth.require = (\"/dav\" => (\"method\" => \"basic\", \"realm\" => \"%2\", "
                                    "\"require\" => \"valid-user\"))\n");
        QFile config(m_work.filePath(QStringLiteral("lighttpd.conf")));
        config.open(QIODevice::WriteOnly);
        // The alias maps /dav/ onto the root and WebDAV is enabled only under /dav, which is why
        // basePath() is "/dav" here.
        config.write(QStringLiteral(
                         "server.modules = (\"mod_alias\", \"mod_auth\", \"mod_authn_file\", \"mod_webdav\")\n"
                         "server.document-root = \"%1\"\n"
                         "server.bind = \"127.0.0.1\"\n"
                         "server.port = %2\n"
                         "server.errorlog = \"%3/error.log\"\n"
                         "alias.url = (\"/dav/\" => \"%1/\")\n"
                         "$HTTP[\"url\"] =~ \"^/dav($|/)\" { webdav.activate = \"enable\" }\n")
                         .arg(m_root, QString::number(m_port), m_work.path())
                         .toUtf8()
                     + authentication.arg(m_work.path(), realm).toUtf8());
        config.close();
        // -D keeps lighttpd in the foreground so QProcess tracks it; -m names the module folder.
        m_process->start(QStringLiteral("/usr/sbin/lighttpd"),
                         {QStringLiteral("-D"), QStringLiteral("-f"), config.fileName(), QStringLiteral("-m"),
                          QStringLiteral("/usr/lib/lighttpd")});
    }
    // Fails here when the program cannot be launched, for example when it is missing.
    if (!m_process->waitForStarted(5000)) {
        qWarning("WebDAV test server did not start");
        return false;
    }
    // The server says nothing when it is ready: its port accepting is the sign.
    if (QTest::qWaitFor([&] { return accepts(m_port) || m_process->state() != QProcess::Running; }, 15000)
        && m_process->state() == QProcess::Running)
        return true;
    // Reached on timeout or when the process exited early; the log shows why.
    QFile log(m_work.filePath(QStringLiteral("server.log")));
    log.open(QIODevice::ReadOnly);
    qWarning("WebDAV test server did not come up: %s", log.readAll().constData());
    return false;
}

void WebDAVTestServer::stop()
{
    // Returns at once before start() or after the process has ended, so stop() and the destructor
    // can both call it.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // Asks the process to end first, and kills it only if it is still running after 5 s.
    m_process->terminate();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}
