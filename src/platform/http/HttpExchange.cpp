/*
 * Runs one request by hand over a QTcpSocket or QSslSocket. start checks the address and connects,
 * send writes the head and body once connected (after the handshake for https), readArrived feeds
 * what arrives to the response reader, and socketFailed handles errors and the close. Every path
 * ends in finish, which stops the stall timer, silences and aborts the socket, and hands the
 * outcome to done, clearing it so it runs at most once. Each write progress and each arrival
 * restarts the stall timer.
 */
#include "platform/http/HttpExchange.h"

#include <QSslSocket>
#include <QTcpSocket>

using namespace Qt::Literals::StringLiterals;

namespace {

// The error QNetworkAccessManager reports for the same failure of its connection.
QNetworkReply::NetworkError networkError(QAbstractSocket::SocketError error)
{
    // Errors with no counterpart here become UnknownNetworkError.
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyProtocolError:
        return QNetworkReply::UnknownProxyError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

QByteArray requestHead(const HttpExchange::Request &request)
{
    // The request target is path and query only, or "/" when the address has neither.
    QByteArray target = request.address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray head = request.method + ' ' + target + " HTTP/1.1\r\n";
    // Host carries the port only when the address names one, and never the user info.
    head += "Host: " + request.address.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    for (const auto &[name, value] : request.fields)
        head += name + ": " + value + "\r\n";
    // A body, or any method but GET, gets a Content-Length, so a POST with no body sends
    // "Content-Length: 0".
    if (!request.body.isEmpty() || request.method != "GET")
        head += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    // Asking for identity keeps the body exactly as sent, and Connection: close matches the single
    // request per connection.
    head += "Accept-Encoding: identity\r\nConnection: close\r\n\r\n";
    return head;
}

} // namespace

HttpExchange::HttpExchange(const RequestPolicy &policy, Request request, QObject *parent)
    : QObject(parent)
    , m_policy(policy)
    , m_request(std::move(request))
    , m_reader(policy.maxBytes)
{
    m_stall.setSingleShot(true);
    // A stall is reported as OperationCanceledError, the error an aborted QNetworkReply gives.
    connect(&m_stall, &QTimer::timeout, this, [this] { finish(Outcome{QNetworkReply::OperationCanceledError}); });
}

HttpExchange::~HttpExchange()
{
    if (m_socket) {
        // Disconnecting first keeps any signal that abort emits from reaching an exchange being
        // destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void HttpExchange::start(std::function<void(Outcome)> done)
{
    m_done = std::move(done);
    const QString scheme = m_request.address.scheme().toLower();
    const QString host = m_request.address.host(QUrl::FullyEncoded);
    if ((scheme != u"http"_s && scheme != u"https"_s) || host.isEmpty()) {
        // Queued, so done runs after start returns even when the address is refused at once.
        QMetaObject::invokeMethod(
            this, [this] { finish(Outcome{QNetworkReply::ProtocolUnknownError}); }, Qt::QueuedConnection);
        return;
    }
    const bool tls = scheme == u"https"_s;
    const quint16 port = quint16(m_request.address.port(tls ? 443 : 80));
    // With a zero timeout the timer never starts, and progressed restarts it only while active, so
    // no stall is ever timed.
    if (m_policy.stallTimeout.count() > 0)
        m_stall.start(m_policy.stallTimeout);
    if (tls) {
        auto *socket = new QSslSocket(this);
        m_socket = socket;
        // For https the request waits for encrypted, so nothing is written before the handshake
        // succeeds.
        connect(socket, &QSslSocket::encrypted, this, &HttpExchange::send);
        // The read buffer bounds how far the socket reads ahead of readArrived.
        m_socket->setReadBufferSize(kReadBufferSize);
        socket->connectToHostEncrypted(host, port);
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &HttpExchange::send);
        m_socket->setReadBufferSize(kReadBufferSize);
        m_socket->connectToHost(host, port);
    }
    connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpExchange::progressed);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpExchange::readArrived);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpExchange::socketFailed);
    // Both errors and a plain disconnect go to socketFailed, which tells a close from a failure.
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpExchange::socketFailed);
}

void HttpExchange::send()
{
    progressed();
    m_socket->write(requestHead(m_request) + m_request.body);
}

void HttpExchange::progressed()
{
    if (m_stall.isActive())
        m_stall.start();
}

void HttpExchange::readArrived()
{
    progressed();
    // finish clears m_done, so the loop ends as soon as an outcome is given; each pass takes at
    // most one buffer's worth.
    while (m_done && m_socket->bytesAvailable() > 0) {
        switch (m_reader.feed(m_socket->read(kReadBufferSize))) {
        case HttpResponseReader::State::Head:
        case HttpResponseReader::State::Body:
            break;
        case HttpResponseReader::State::Complete:
            finish(Outcome{QNetworkReply::NoError, false, m_reader.head(), m_reader.takeBody()});
            return;
        case HttpResponseReader::State::Malformed:
            finish(Outcome{QNetworkReply::ProtocolFailure});
            return;
        case HttpResponseReader::State::TooLarge:
            // Too large is no transport error: the outcome is NoError with tooLarge set, and has
            // neither head nor body.
            finish(Outcome{QNetworkReply::NoError, true});
            return;
        // Cut, like Head and Body, keeps reading; only socketFailed gives a result for it, at the
        // close.
        case HttpResponseReader::State::Cut:
            break;
        }
    }
}

void HttpExchange::socketFailed()
{
    if (!m_done)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    // A server closing its side reports RemoteHostClosedError, or UnknownSocketError through
    // disconnected; both may still leave a response to finish.
    if (error != QAbstractSocket::RemoteHostClosedError && error != QAbstractSocket::UnknownSocketError) {
        finish(Outcome{networkError(error)});
        return;
    }
    // The server closed the connection: what it sent before is still to be read.
    readArrived();
    if (!m_done)
        return;
    // Once nothing is left to read, a response is returned only if the reader, told of the close,
    // reports Complete; anything else is a RemoteHostClosedError.
    if (m_reader.closed() == HttpResponseReader::State::Complete)
        finish(Outcome{QNetworkReply::NoError, false, m_reader.head(), m_reader.takeBody()});
    else
        finish(Outcome{QNetworkReply::RemoteHostClosedError});
}

void HttpExchange::finish(Outcome outcome)
{
    m_stall.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    // Taking done out before calling it makes any later finish or handler call return at once, so
    // done runs at most once.
    if (auto done = std::exchange(m_done, nullptr))
        done(std::move(outcome));
}
