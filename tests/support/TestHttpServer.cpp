/*
 * Implements the test HTTP server with its request and response helpers. accept() gives each
 * socket a Connection, which buffers bytes until the head and its Content-Length body are
 * complete, then asks answer() for a response; answer() records the request, emits requestReceived
 * and tries routes in registration order, then the fallback, then a 404. The Connection writes
 * head and body as the response's delay, ending, rate and chunking ask, emits responseSent as the
 * last body byte is handed over, and closes. Connections are Qt children of the server, which is
 * how close() and openConnections() find them.
 */
#include "TestHttpServer.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// Requests of the tests are small; anything larger is a client fault worth seeing as a failure.
constexpr qsizetype kMaximumRequestSize = 16 * 1024 * 1024;
// Throttled bodies are written in steps this many milliseconds apart.
constexpr qint64 kTrickleTick = 20; // ms

// A status not listed here still goes out, with the phrase "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

QString TestHttpRequest::path() const
{
    // Everything before the first '?' is the path: "/a%20b?x=1" gives "/a b".
    const qsizetype question = target.indexOf('?');
    return QUrl::fromPercentEncoding(question < 0 ? target : target.left(question));
}

QList<QPair<QString, QString>> TestHttpRequest::queryItems() const
{
    QList<QPair<QString, QString>> items;
    const qsizetype question = target.indexOf('?');
    if (question < 0)
        return items;
    // Empty pieces from "&&" or a trailing '&' are skipped; a piece without '=' has an empty
    // value, so "a=1&b" gives (a, 1) and (b, "").
    for (const QByteArray &pair : target.mid(question + 1).split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        items.append({QUrl::fromPercentEncoding(equals < 0 ? pair : pair.left(equals)),
                      QUrl::fromPercentEncoding(equals < 0 ? QByteArray() : pair.mid(equals + 1))});
    }
    return items;
}

QString TestHttpRequest::queryValue(const QString &key) const
{
    return queryValues(key).value(0);
}

QStringList TestHttpRequest::queryValues(const QString &key) const
{
    QStringList values;
    for (const auto &[itemKey, value] : queryItems()) {
        if (itemKey == key)
            values.append(value);
    }
    return values;
}

TestHttpResponse TestHttpResponse::text(int status, const QByteArray &body, const QByteArray &contentType)
{
    TestHttpResponse response;
    response.status = status;
    response.body = body;
    response.headers.emplaceBack("Content-Type", contentType);
    return response;
}

TestHttpResponse TestHttpResponse::json(const QByteArray &body, int status)
{
    return text(status, body, "application/json; charset=utf-8");
}

TestHttpResponse TestHttpResponse::file(const TestHttpRequest &request, const QByteArray &data,
                                        const QByteArray &contentType)
{
    TestHttpResponse response;
    response.headers.emplaceBack("Content-Type", contentType);
    response.headers.emplaceBack("Accept-Ranges", "bytes");
    const QByteArray range = request.header("range");
    // Only one range with a start is understood, as "bytes=10-19" or "bytes=10-"; a suffix range
    // like "bytes=-5", a list or no Range header sends the whole file with status 200.
    static const QRegularExpression rangePattern(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    const QRegularExpressionMatch match = rangePattern.match(QString::fromLatin1(range));
    if (!match.hasMatch()) {
        response.body = data;
        return response;
    }
    const qint64 first = match.captured(1).toLongLong();
    // An open end means the last byte: 100 bytes and "bytes=10-" give last 99.
    qint64 last = match.captured(2).isEmpty() ? data.size() - 1 : match.captured(2).toLongLong();
    // A start at or past the end has no bytes to give: 416 with the total length and no body.
    if (first >= data.size()) {
        response.status = 416;
        response.headers.emplaceBack("Content-Range", "bytes */" + QByteArray::number(data.size()));
        return response;
    }
    // An end past the data is clamped: "bytes=90-200" on 100 bytes sends "bytes 90-99/100", 10
    // bytes.
    last = std::min<qint64>(last, data.size() - 1);
    response.status = 206;
    response.body = data.mid(first, last - first + 1);
    response.headers.emplaceBack("Content-Range", "bytes " + QByteArray::number(first) + '-'
                                                  + QByteArray::number(last) + '/'
                                                  + QByteArray::number(data.size()));
    return response;
}

TestHttpResponse TestHttpResponse::redirect(const QUrl &location, int status)
{
    TestHttpResponse response;
    response.status = status;
    // The URL goes out percent-encoded; the response has no body.
    response.headers.emplaceBack("Location", location.toEncoded());
    return response;
}

// One accepted connection: reads one request, has the server answer it and sends the answer the way
// the response asks for.
class TestHttpServer::Connection : public QObject
{
public:
    // Socket and connection are owned through Qt parents under the server; a disconnect deletes
    // the connection later, and read() runs once for bytes that came before readyRead was
    // connected.
    Connection(TestHttpServer *server, QTcpSocket *socket)
        : QObject(server), m_server(server), m_socket(socket)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::read);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        read();
    }

    bool isOpen() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

private:
    void read()
    {
        // One request per connection: once answered, further bytes are left unread.
        if (m_answered)
            return;
        m_buffer += m_socket->readAll();
        // Past 16 MiB buffered, the socket is aborted with no answer.
        if (m_buffer.size() > kMaximumRequestSize) {
            m_socket->abort();
            return;
        }
        const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        TestHttpRequest request;
        // Lines keep their trailing '\r'; trimmed() on the request line and on each header name
        // and value removes it.
        const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // A repeated header keeps only its last value, since insert replaces.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing or unparsable Content-Length reads as 0, giving an empty body; a chunked
        // request body is not decoded.
        const qsizetype bodyLength = request.header("content-length").toLongLong();
        // Waits until the whole announced body is buffered.
        if (m_buffer.size() - (headerEnd + 4) < bodyLength)
            return;
        request.body = m_buffer.mid(headerEnd + 4, bodyLength);
        // Set before answer() runs, so any later read() returns at once.
        m_answered = true;
        m_request = request;
        m_response = m_server->answer(request);
        // A stalled answer sends nothing and leaves the socket open; only the client closing it
        // ends the connection.
        if (m_response.ending == TestHttpResponse::Ending::Stall)
            return;
        // The delay counts from when the request was complete; even zero defers start() to the
        // event loop.
        QTimer::singleShot(m_response.delay, this, &Connection::start);
    }

    void start()
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(m_response.status) + ' '
                          + reasonPhrase(m_response.status) + "\r\n";
        bool hasLength = false;
        for (const auto &[name, value] : std::as_const(m_response.headers)) {
            head += name + ": " + value + "\r\n";
            // A Content-Length set by the route is kept and none is added, so a route can announce
            // a length other than its body's.
            hasLength = hasLength || name.compare("content-length", Qt::CaseInsensitive) == 0;
        }
        // Chunked bodies get no Content-Length; an endless body gets neither, so only the closing
        // connection could mark its end.
        if (m_response.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (!hasLength && m_response.ending != TestHttpResponse::Ending::Endless)
            head += "Content-Length: " + QByteArray::number(m_response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        m_socket->write(head);

        m_pending = m_response.body;
        // CutShort keeps half, rounded down: a 101-byte body sends 50 bytes while Content-Length
        // still says 101. Hang keeps the first hangAfter bytes.
        if (m_response.ending == TestHttpResponse::Ending::CutShort)
            m_pending.truncate(m_pending.size() / 2);
        if (m_response.ending == TestHttpResponse::Ending::Hang)
            m_pending.truncate(m_response.hangAfter);
        if (m_response.bytesPerSecond > 0) {
            // A throttled body advances only with this timer; the socket's progress is ignored.
            auto *trickle = new QTimer(this);
            // E.g. 1000 bytes per second with 20 ms ticks gives 20 bytes per tick; at least 1, so
            // a very low rate still moves.
            const qint64 perTick = std::max<qint64>(1, m_response.bytesPerSecond * kTrickleTick / 1000);
            connect(trickle, &QTimer::timeout, this, [this, perTick] { writeMore(perTick); });
            trickle->start(kTrickleTick);
        } else {
            // An unthrottled body is topped up each time the socket reports bytes written.
            connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { writeMore(kUnthrottled); });
        }
        // A throttled body starts with a budget of 0, which writes nothing, so its first bytes
        // wait for the first tick; an empty complete body is still closed here.
        writeMore(m_response.bytesPerSecond > 0 ? 0 : kUnthrottled);
    }

    // Writes at most budget bytes of what is left; closes the connection once the body is out.
    void writeMore(qint64 budget)
    {
        // Does nothing once closing or after the client has gone; a trickle timer keeps firing but
        // stops here.
        if (m_closing || m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        // Keep a modest amount queued so an endless or trickled body follows the client's pace.
        if (m_socket->bytesToWrite() > 256 * 1024)
            return;
        // An endless body is refilled each time it runs out, with the route's body or 64 KiB of
        // 'x' when that is empty.
        if (m_pending.isEmpty() && m_response.ending == TestHttpResponse::Ending::Endless)
            m_pending = m_response.body.isEmpty() ? QByteArray(64 * 1024, 'x') : m_response.body;
        // Hang stops after its bytes without closing.
        if (m_pending.isEmpty() && m_response.ending == TestHttpResponse::Ending::Hang)
            return;
        // The final zero-size chunk goes only with a complete chunked body, so a cut chunked body
        // ends mid-stream; disconnectFromHost closes after queued bytes are written.
        if (m_pending.isEmpty()) {
            m_closing = true;
            if (m_response.chunked && m_response.ending == TestHttpResponse::Ending::Complete)
                m_socket->write("0\r\n\r\n");
            m_socket->disconnectFromHost();
            return;
        }
        // Unthrottled, the whole remainder goes in one write, which when chunked is one chunk.
        const qint64 chunk = std::min<qint64>(budget, m_pending.size());
        if (chunk == 0)
            return; // an empty chunk would end the body
        // Chunk size in hex: 300 bytes give "12c\r\n", the bytes, then "\r\n".
        if (m_response.chunked)
            m_socket->write(QByteArray::number(chunk, 16) + "\r\n" + m_pending.left(chunk) + "\r\n");
        else
            m_socket->write(m_pending.left(chunk));
        m_pending.remove(0, chunk);
        // Told as the last byte is handed over, before the client can have read it.
        if (m_pending.isEmpty() && m_response.ending != TestHttpResponse::Ending::Endless
            && m_response.ending != TestHttpResponse::Ending::Hang)
            emit m_server->responseSent(m_request);
    }

    // A budget limited only by what is left.
    static constexpr qint64 kUnthrottled = std::numeric_limits<qint64>::max();

    TestHttpServer *m_server;
    QTcpSocket *m_socket;
    QByteArray m_buffer;
    bool m_answered = false;
    bool m_closing = false;
    TestHttpRequest m_request;
    TestHttpResponse m_response;
    QByteArray m_pending;
};

TestHttpServer::TestHttpServer(QObject *parent)
    : QObject(parent)
{
}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::listen()
{
    m_tls = false;
    // Each call replaces any earlier server; listen() with no port picks a free one.
    m_server = std::make_unique<QTcpServer>();
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::accept);
    return m_server->listen(QHostAddress::LocalHost);
}

bool TestHttpServer::listenTls(const QSslConfiguration &configuration)
{
    m_tls = true;
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    // QSslServer raises pendingConnectionAvailable only after a TLS handshake completes, so both
    // modes connect the same signal.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::accept);
    m_server = std::move(server);
    return m_server->listen(QHostAddress::LocalHost);
}

// Stops listening and deletes every connection at once, whatever its state; routes and recorded
// requests stay.
void TestHttpServer::close()
{
    if (m_server)
        m_server->close();
    for (Connection *connection : findChildren<Connection *>(Qt::FindDirectChildrenOnly))
        delete connection;
}

quint16 TestHttpServer::port() const
{
    // 0 before listen() or listenTls().
    return m_server ? m_server->serverPort() : 0;
}

QUrl TestHttpServer::baseUrl() const
{
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    // No path is set, so the URL has no trailing slash.
    url.setPort(port());
    return url;
}

QUrl TestHttpServer::url(const QString &path) const
{
    QUrl url = baseUrl();
    url.setPath(path);
    return url;
}

void TestHttpServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    // Routes are tried in registration order, so the first match wins.
    m_routes.append({method, path, std::move(handler)});
}

void TestHttpServer::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

QList<TestHttpRequest> TestHttpServer::requests(const QString &path) const
{
    QList<TestHttpRequest> matching;
    // Compares the decoded path, so the query is ignored.
    std::copy_if(m_requests.cbegin(), m_requests.cend(), std::back_inserter(matching),
                 [&path](const TestHttpRequest &request) { return request.path() == path; });
    return matching;
}

int TestHttpServer::openConnections() const
{
    // Connections whose socket closed but are not yet deleted are still children, hence the isOpen
    // filter.
    const QList<Connection *> connections = findChildren<Connection *>(Qt::FindDirectChildrenOnly);
    return int(std::count_if(connections.cbegin(), connections.cend(),
                             [](const Connection *connection) { return connection->isOpen(); }));
}

void TestHttpServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection())
        new Connection(this, socket);
}

TestHttpResponse TestHttpServer::answer(const TestHttpRequest &request)
{
    // Recorded and signalled before routing, so even a request answered 404 is listed.
    m_requests.append(request);
    emit requestReceived(request);
    const QString path = request.path();
    for (const Route &route : std::as_const(m_routes)) {
        if (route.method != "*" && route.method != request.method)
            continue;
        const bool matches = route.path.endsWith(QLatin1Char('*'))
                                 ? path.startsWith(route.path.chopped(1))
                                 : path == route.path;
        if (matches)
            return route.handler(request);
    }
    if (m_fallback)
        return m_fallback(request);
    // Used when neither a route nor a fallback answers.
    return TestHttpResponse::text(404, "not found");
}
