/*
 * Implements a loopback HTTP proxy. The server hands each accepted client to a Connection, which
 * buffers the request head, records it in the proxy's list, then refuses it, opens a CONNECT
 * tunnel, or rewrites an absolute-form request to origin form with "Connection: close". Upstream
 * bytes flow back; a plain reply has its head rewritten the same way before the body passes. The
 * refusal status is read as each head completes, so setting it affects only requests whose heads
 * finish afterwards.
 */
#include "TestHttpProxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

namespace {

// Limit for an unfinished request head: a client that sends more than this without the blank line
// is answered 400.
constexpr qsizetype kMaxHead = 64 * 1024;

// Only the literal loopback address or the name localhost, in any case, pass; the upstream is
// always dialled at QHostAddress::LocalHost, whichever of the two matched.
bool isThisMachine(const QString &host)
{
    return host == QLatin1String("127.0.0.1") || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// The head with its hop-by-hop fields replaced by "Connection: close"; lines without "\r\n".
QByteArray closingHead(const QByteArray &firstLine, const QList<QByteArray> &fieldLines)
{
    QByteArray head = firstLine + "\r\n";
    for (const QByteArray &line : fieldLines) {
        // A line without a colon gives indexOf -1, and left(-1) yields the whole line, so such a
        // line is dropped only if all of it equals one of the names below.
        const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
        // Proxy-Authorization is removed as well, so credentials sent for the proxy are not passed
        // to the server.
        if (name == "connection" || name == "proxy-connection" || name == "keep-alive" || name == "proxy-authorization")
            continue;
        head += line + "\r\n";
    }
    return head + "Connection: close\r\n\r\n";
}

// The lines of a head that ends before `end`, "\r" taken off.
QList<QByteArray> headLines(const QByteArray &bytes, qsizetype end)
{
    // E.g. "GET / HTTP/1.1\r\nHost: a" gives "GET / HTTP/1.1" and "Host: a"; the first entry is
    // always the request or status line.
    QList<QByteArray> lines = bytes.left(end).split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

// One client connection: its request head is read and passed on (rewritten to origin form), or a
// tunnel is opened; after that the bytes flow both ways as they come.
class TestHttpProxy::Connection : public QObject
{
public:
    // Parented to the proxy and adopting the client socket, so the connection and both its sockets
    // go together on deleteLater or with the proxy.
    Connection(QTcpSocket *client, TestHttpProxy &proxy)
        : QObject(&proxy)
        , m_proxy(proxy)
        , m_client(client)
    {
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, &Connection::fromClient);
        connect(client, &QTcpSocket::disconnected, this, [this] {
            if (m_upstream)
                m_upstream->abort();
            deleteLater();
        });
        // Reads whatever arrived before the readyRead connection was made.
        fromClient();
    }

private:
    void fromClient()
    {
        // Read even when refused so the socket is drained; those bytes are then dropped.
        const QByteArray bytes = m_client->readAll();
        if (m_refused)
            return;
        // Once an upstream exists, client bytes are body or tunnel data: written straight through
        // when connected, otherwise queued for the connected handler to send.
        if (m_upstream) {
            if (m_upstream->state() == QAbstractSocket::ConnectedState)
                m_upstream->write(bytes);
            else
                m_toUpstream += bytes;
            return;
        }
        m_head += bytes;
        const qsizetype end = m_head.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_head.size() > kMaxHead)
                refuse("400 Bad Request");
            return;
        }
        const QList<QByteArray> lines = headLines(m_head, end);
        const QList<QByteArray> requestLine = lines.first().split(' ');
        const QByteArray rest = m_head.mid(end + 4);
        // A request line must be exactly method, target and version; a doubled space gives more
        // parts and is refused.
        if (requestLine.size() != 3) {
            refuse("400 Bad Request");
            return;
        }
        const QByteArray &method = requestLine.at(0);
        const QByteArray &target = requestLine.at(1);
        // Recorded before the refusal check, so refused requests appear in requests() too.
        m_proxy.m_requests.append(Request{method, target});
        if (!m_proxy.m_refusal.isEmpty()) {
            refuse(m_proxy.m_refusal);
            return;
        }
        if (method == "CONNECT") {
            const QUrl authority(QStringLiteral("//") + QString::fromLatin1(target));
            if (!isThisMachine(authority.host()) || authority.port() <= 0) {
                refuse("502 Bad Gateway");
                return;
            }
            m_tunnel = true;
            // Bytes that followed the CONNECT head already belong to the tunnel and go out first
            // once connected.
            m_toUpstream = rest;
            open(quint16(authority.port()));
            return;
        }
        const QUrl address(QString::fromLatin1(target));
        if (address.scheme() != QLatin1String("http") || !isThisMachine(address.host())) {
            refuse("502 Bad Gateway");
            return;
        }
        // The path and query exactly as the client encoded them.
        const qsizetype pathStart = target.indexOf('/', target.indexOf("://") + 3);
        const QByteArray originForm = pathStart < 0 ? QByteArray("/") : target.mid(pathStart);
        // Any body bytes that came with the head follow the rewritten head.
        m_toUpstream = closingHead(method + ' ' + originForm + ' ' + requestLine.at(2), lines.mid(1)) + rest;
        // Port 80 when the address names none.
        open(quint16(address.port(80)));
    }

    void open(quint16 port)
    {
        m_upstream = new QTcpSocket(this);
        connect(m_upstream, &QTcpSocket::connected, this, [this] {
            // Marks that the upstream was reached, so a later error no longer turns into a 502 for
            // the client.
            m_connected = true;
            if (m_tunnel)
                m_client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            // std::exchange empties the queue as it is written, so nothing is sent twice.
            m_upstream->write(std::exchange(m_toUpstream, {}));
        });
        connect(m_upstream, &QTcpSocket::readyRead, this, &Connection::fromUpstream);
        connect(m_upstream, &QTcpSocket::disconnected, this, [this] {
            // Passes on any bytes still readable before closing the client side.
            fromUpstream();
            m_client->disconnectFromHost();
        });
        connect(m_upstream, &QTcpSocket::errorOccurred, this, [this] {
            // Before connecting, a failure answers the client 502; afterwards an error such as the
            // server closing is left to the disconnected handler.
            if (!m_connected && !m_refused)
                refuse("502 Bad Gateway");
        });
        m_upstream->connectToHost(QHostAddress::LocalHost, port);
    }

    void fromUpstream()
    {
        const QByteArray bytes = m_upstream->readAll();
        if (bytes.isEmpty())
            return;
        // Tunnel bytes, and reply bytes after the head, pass untouched.
        if (m_tunnel || m_answerHeadPassed) {
            m_client->write(bytes);
            return;
        }
        // The reply head is gathered until its blank line, then sent with its hop-by-hop fields
        // replaced, followed by any body bytes that came with it.
        m_answerHead += bytes;
        const qsizetype end = m_answerHead.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = headLines(m_answerHead, end);
        m_client->write(closingHead(lines.first(), lines.mid(1)) + m_answerHead.mid(end + 4));
        m_answerHeadPassed = true;
    }

    // Sends an empty-bodied answer and closes; m_refused makes fromClient drop everything after it
    // and keeps a later upstream error from answering again.
    void refuse(const QByteArray &status)
    {
        m_refused = true;
        // A proxy that wants an account says which kind, as a real one does.
        const QByteArray challenge = status.startsWith("407") ? "Proxy-Authenticate: Basic realm=\"proxy\"\r\n" : "";
        m_client->write("HTTP/1.1 " + status + "\r\n" + challenge + "Content-Length: 0\r\nConnection: close\r\n\r\n");
        m_client->disconnectFromHost();
    }

    TestHttpProxy &m_proxy;
    QTcpSocket *m_client;
    QTcpSocket *m_upstream = nullptr;
    QByteArray m_head;
    QByteArray m_toUpstream;
    QByteArray m_answerHead;
    bool m_tunnel = false;
    bool m_refused = false;
    bool m_connected = false;
    bool m_answerHeadPassed = false;
};

TestHttpProxy::TestHttpProxy(QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<QTcpServer>())
{
    connect(m_server.get(), &QTcpServer::newConnection, this, &TestHttpProxy::accept);
}

TestHttpProxy::~TestHttpProxy() = default;

bool TestHttpProxy::listen()
{
    // Port 0 lets the system choose a free port; address() reads it back.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl TestHttpProxy::address() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()));
}

void TestHttpProxy::accept()
{
    // Takes every pending client; each Connection has the proxy as its Qt parent.
    while (QTcpSocket *client = m_server->nextPendingConnection())
        new Connection(client, *this);
}
