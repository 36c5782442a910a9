#pragma once

#include "platform/RequestPolicy.h"
#include "platform/http/HttpResponseHead.h"
#include "platform/http/HttpResponseReader.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QTimer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// One HTTP/1.1 request on a connection of its own, closed after the response: plain TCP for http,
// TLS for https with the certificate checked against the system's authorities as every request
// of the program is (a certificate that does not verify fails the request). It exists for replies
// whose size must be bounded as they arrive: the socket reads at most kReadBufferSize ahead of the
// reader, so a server sending faster than the reply is taken is held back by TCP itself, and the
// reply ends once its body passes the policy's maxBytes. A connection that makes no progress for
// the policy's stallTimeout ends with a time-out. Redirects and challenges are the caller's.
//
// Transport failures are told in QNetworkReply's terms, so callers keep one set of texts for them.
// No proxy settings of its own, no content codings (it asks for none), no keep-alive.
//
// Thread of its creation. done runs once, always later than start(), unless the exchange is deleted
// first (which aborts it); the exchange may be deleted only later than done (deleteLater).
class HttpExchange : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kReadBufferSize = 1024 * 1024;

    struct Request
    {
        QByteArray method;
        QUrl address;
        // Sent as given, besides Host, Content-Length, Accept-Encoding and Connection.
        QList<QPair<QByteArray, QByteArray>> fields;
        QByteArray body;
    };

    struct Outcome
    {
        // Why no whole response arrived; NoError when one did, or when it was too large.
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        // The body passed the policy's maxBytes; the reply was dropped there.
        bool tooLarge = false;
        HttpResponseHead head;
        QByteArray body;
    };

    HttpExchange(const RequestPolicy &policy, Request request, QObject *parent = nullptr);
    ~HttpExchange() override;

    void start(std::function<void(Outcome)> done);

private:
    void send();
    void readArrived();
    void socketFailed();
    void progressed();
    void finish(Outcome outcome);

    const RequestPolicy m_policy;
    const Request m_request;
    std::function<void(Outcome)> m_done;
    QTcpSocket *m_socket = nullptr;
    HttpResponseReader m_reader;
    QTimer m_stall;
};
