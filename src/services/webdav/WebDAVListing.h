#pragma once

#include "platform/http/HttpSession.h"
#include "services/webdav/PropfindResult.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

// One PROPFIND of depth 1 for one folder, from the request to the parsed entries.
//
// The requests go out on the caller's HttpSession, so the listings of one scan share connections
// (and several run at once) rather than paying a connection and a TLS handshake per folder; the
// session drops a reply at the cap as it arrives.
//
// The credentials go pre-emptively as Basic and answer one Digest challenge, always and only to
// the origin of the first address. A redirect on that origin is followed with the same PROPFIND (body,
// Depth, credentials); one to another origin is refused. The reply is aborted once more than
// RequestPolicy::listing() allows have arrived; the whole listing, however slowly the server sends it, ends by the
// deadline. The reply is parsed on the global thread pool, so a large or hostile
// listing never holds up the window.
//
// Main thread. done runs once, later, unless the listing is deleted first (which aborts it).
class WebDAVListing : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxRedirects = 10;

    struct Request
    {
        QUrl address;
        QString username;
        QString password;
        std::chrono::milliseconds deadline;
    };

    // A session deleted first ends the listing's request with it (done is then never called).
    WebDAVListing(HttpSession &session, Request request, QObject *parent = nullptr);
    ~WebDAVListing() override;

    void start(std::function<void(PropfindResult)> done);

private:
    struct Parsed
    {
        bool isListing = false;
        QList<WebDAVFile> files;
    };

    QByteArray basicAuthorization() const;
    void send(const QUrl &address);
    void exchangeFinished(const QUrl &address, HttpSession::Outcome outcome);
    void parse(const QUrl &address, QByteArray body);
    void finish(PropfindResult result);
    void dropExchange();

    QPointer<HttpSession> m_session;
    Request m_request;
    std::function<void(PropfindResult)> m_done;
    // The request in flight on the session; 0 when none.
    quint64 m_exchange = 0;
    // Basic at first; the answer to a Digest challenge once one came.
    QByteArray m_authorization;
    bool m_digestSent = false;
    int m_redirects = 0;
    QUrl m_listedURL;
    QTimer m_deadline;
};
