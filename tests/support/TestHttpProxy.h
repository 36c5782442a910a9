#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>

class QTcpServer;

// A small HTTP proxy on the loopback address, as a desktop's proxy is: a request for an "http"
// address comes in absolute form ("GET http://host:port/path") and is passed on to that server in
// origin form; "CONNECT host:port" opens a tunnel (what an "https" address takes), through which
// the bytes pass untouched. Every request it carried is recorded. It reaches servers on this
// machine only: any other host is answered with 502, and no byte leaves the machine.
//
// Told to, it refuses every request with a status of its own instead (a proxy whose rules forbid
// the way), recording it all the same.
//
// Each connection carries one request, as the test servers' do: both sides are told
// "Connection: close".
//
// Main thread only; it works from the event loop, so a test must let the loop run while its
// client talks through it.
class TestHttpProxy : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        // As the client sent it: an absolute address, or "host:port" for CONNECT.
        QByteArray target;
    };

    explicit TestHttpProxy(QObject *parent = nullptr);
    ~TestHttpProxy() override;

    // Listens on 127.0.0.1 on a free port.
    bool listen();
    // "http://127.0.0.1:<port>", the value of a proxy variable.
    QUrl address() const;
    QList<Request> requests() const { return m_requests; }
    // From now on every request, CONNECT too, is answered with this status ("403 Forbidden").
    void refuseEveryRequest(const QByteArray &status) { m_refusal = status; }

private:
    class Connection;

    void accept();

    std::unique_ptr<QTcpServer> m_server;
    QList<Request> m_requests;
    QByteArray m_refusal;
};
