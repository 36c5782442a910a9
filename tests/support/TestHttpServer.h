#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QUrl>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

// One request as the test server read it off the wire.
struct TestHttpRequest
{
    QByteArray method;
    // The request target as sent (path and query, still percent-encoded).
    QByteArray target;
    // Header names in lower case.
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;

    // The path, percent-decoded once.
    QString path() const;
    // The query items in order, each key and value percent-decoded once as a server reads them
    // ("+" stays a plus).
    QList<QPair<QString, QString>> queryItems() const;
    // The first value of the key; empty when absent.
    QString queryValue(const QString &key) const;
    QStringList queryValues(const QString &key) const;
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

// What a route answers. Besides a plain reply, a test can ask for the misbehaviour real servers show
// now and then: a late answer, no answer at all, a body that never ends, a connection dropped halfway.
struct TestHttpResponse
{
    enum class Ending {
        Complete,   // headers and the whole body, then the connection closes
        Stall,      // nothing is ever sent; the connection stays open
        Endless,    // headers, then the body repeated forever (until the client goes away)
        CutShort,   // headers announcing the whole body, half of it, then the connection closes
        Hang,       // headers announcing the whole body, the first hangAfter bytes, then nothing;
                    // the connection stays open
    };

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Ending ending = Ending::Complete;
    // With Ending::Hang: how much of the body goes out.
    qint64 hangAfter = 0;
    // Time before anything is sent.
    std::chrono::milliseconds delay{0};
    // 0 = as fast as the socket takes it; otherwise the body trickles out at about this rate.
    qint64 bytesPerSecond = 0;
    // The body goes out with "Transfer-Encoding: chunked", one chunk per write, instead of a
    // Content-Length (a complete body ends with the last, empty chunk; a cut one without it).
    bool chunked = false;

    static TestHttpResponse text(int status, const QByteArray &body,
                                 const QByteArray &contentType = "text/plain; charset=utf-8");
    static TestHttpResponse json(const QByteArray &body, int status = 200);
    // Serves bytes as a file server does: the whole file, or one "bytes=" range as 206 with
    // Content-Range, or 416 for a range that starts past the end.
    static TestHttpResponse file(const TestHttpRequest &request, const QByteArray &data,
                                 const QByteArray &contentType);
    static TestHttpResponse redirect(const QUrl &location, int status = 302);
};

// A small HTTP/1.1 server on the loopback address for the clients' tests, where no real server of the
// kind is packaged. Routes are matched on the decoded path: exactly, or by prefix when the registered
// path ends in "*". Every request is recorded. With a TLS configuration it speaks HTTPS only.
//
// Main thread only; it answers from the event loop, so a test must let the loop run (QSignalSpy::wait,
// QTRY_*) while its client talks to it. Each connection carries one request and is closed after the
// answer, which every HTTP client handles.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<TestHttpResponse(const TestHttpRequest &request)>;

    explicit TestHttpServer(QObject *parent = nullptr);
    ~TestHttpServer() override;

    // Listens on 127.0.0.1 on a free port.
    bool listen();
    bool listenTls(const QSslConfiguration &configuration);
    void close();

    quint16 port() const;
    // "http://127.0.0.1:<port>" (https with TLS), without a trailing slash.
    QUrl baseUrl() const;
    QUrl url(const QString &path) const;

    // method "*" matches every method.
    void route(const QByteArray &method, const QString &path, Handler handler);
    // Answers what no route matches; by default 404.
    void setFallback(Handler handler);

    QList<TestHttpRequest> requests() const { return m_requests; }
    QList<TestHttpRequest> requests(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    // Connections that are open right now (a client that stopped reading an endless body closes its).
    int openConnections() const;

signals:
    void requestReceived(const TestHttpRequest &request);
    // The last byte of the answer's body to this request was handed to the connection (an endless
    // or stalled body never is); the client has not read it yet.
    void responseSent(const TestHttpRequest &request);

private:
    struct Route
    {
        QByteArray method;
        QString path;
        Handler handler;
    };
    class Connection;

    void accept();
    TestHttpResponse answer(const TestHttpRequest &request);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QList<Route> m_routes;
    Handler m_fallback;
    QList<TestHttpRequest> m_requests;
};
