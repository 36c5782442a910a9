#pragma once

#include "platform/RequestPolicy.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <functional>
#include <memory>

// HTTP requests on connections kept alive between them, for a client that sends many small
// requests to one server in a row (a WebDAV scan lists every folder). libcurl does the protocol on a
// thread of the session's own: connections and TLS sessions are reused from one request to the
// next, several requests run at once (on one HTTP/2 connection where the server offers it, else on
// a few HTTP/1.1 ones), and each request takes the desktop's proxy as DesktopProxy decides it, as
// the downloads of the same server do. Certificates are verified against the system's authorities and those in Qt's default
// TLS configuration, the same set every other request of the program trusts.
//
// A reply is bounded as it arrives: a body past the policy's maxBytes is dropped there (tooLarge),
// a head past kMaxHeadSize is malformed, and a transfer that makes no progress for the policy's
// stallTimeout ends with a time-out. Redirects are not followed and no credentials are added:
// where a redirect may lead and what answers a challenge stay with the caller. Transport failures
// are told in QNetworkReply's terms, so callers keep one set of texts for them; a request that
// goes by a proxy connects only to the proxy, so a connection refused then is the proxy's.
//
// Thread of its creation (with an event loop). done runs there, once, later than send(), unless
// the request is cancelled or the session deleted first. Deleting the session ends its requests
// and closes its connections.
class HttpSession : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxHeadSize = 64 * 1024;
    // Connections kept open between requests.
    static constexpr int kMaxIdleConnections = 16;

    struct Request
    {
        QByteArray method;
        QUrl address;
        // Sent as given, besides Host, Content-Length and Accept.
        QList<QPair<QByteArray, QByteArray>> fields;
        QByteArray body;
    };

    struct Outcome
    {
        // Why no whole response arrived; NoError when one did, or when it was too large.
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        // The body passed the policy's maxBytes; the reply was dropped there.
        bool tooLarge = false;
        int status = 0;
        // The header fields of the final response, in the order sent, names as sent.
        QList<QPair<QByteArray, QByteArray>> fields;
        QByteArray body;
        // The status a proxy answered CONNECT with when it would not open the way to an "https"
        // server (403, 407, 502 …), or 407 as the answer to a request itself, a status only a
        // proxy sends; 0 otherwise. The error is then a proxy's.
        int proxyStatus = 0;

        // Every value of the field (names compared without case) joined by ", "; empty when absent.
        QByteArray value(QByteArrayView name) const;
    };

    explicit HttpSession(const RequestPolicy &policy, QObject *parent = nullptr);
    ~HttpSession() override;

    // Gives the request's number, for cancel().
    quint64 send(Request request, std::function<void(Outcome)> done);
    // Ends the request; its done is not called. Unknown or finished numbers are ignored.
    void cancel(quint64 id);

private:
    class Worker;

    void finished(quint64 id, Outcome outcome);

    std::unique_ptr<Worker> m_worker;
    QHash<quint64, std::function<void(Outcome)>> m_waiting;
    quint64 m_lastId = 0;
};
