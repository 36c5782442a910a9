#pragma once

#include "platform/http/HttpExchange.h"
#include "services/webdav/PropfindResult.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

// One PROPFIND of depth 1 for one folder, from the request to the parsed entries.
//
// Each request is one HttpExchange rather than a QNetworkAccessManager reply: Qt's HTTP thread
// reads a reply with no flow control, so an endless listing sent flat out piled up far more
// than the cap before it could be stopped; the exchange reads no faster than the listing takes.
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

    explicit WebDAVListing(Request request, QObject *parent = nullptr);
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
    void exchangeFinished(const QUrl &address, HttpExchange::Outcome outcome);
    void parse(const QUrl &address, QByteArray body);
    void finish(PropfindResult result);
    void dropExchange();

    Request m_request;
    std::function<void(PropfindResult)> m_done;
    HttpExchange *m_exchange = nullptr;
    // Basic at first; the answer to a Digest challenge once one came.
    QByteArray m_authorization;
    bool m_digestSent = false;
    int m_redirects = 0;
    QUrl m_listedURL;
    QTimer m_deadline;
};
