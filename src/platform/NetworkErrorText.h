#pragma once

#include <QNetworkReply>
#include <QString>

// What the user reads when a request fails in transport: a short Chinese text for each kind of
// network error, never Qt's English error string (which may also carry the address, and with it
// a token). Errors of the HTTP layer (404, 500, …) have texts here too, for callers that report
// them through the reply's error rather than its status code.
class NetworkErrorText
{
public:
    NetworkErrorText() = delete;

    static QString text(QNetworkReply::NetworkError error);
    // The reply's error. A request that goes by the desktop's proxy connects to the proxy alone, so
    // a failure before any answer came back is the proxy's: Qt tells a refused connection as the
    // server's for an "http" address, and a proxy not there or refusing the tunnel to an "https"
    // one as an error of no kind.
    static QString text(const QNetworkReply &reply);
    // A reply whose status says the request failed (a download that got an error page). 407 is
    // sent by a proxy only, and is named as the proxy's.
    static QString httpStatusText(int status);
    // A proxy that answered the request for a way to the server (CONNECT) with this status.
    static QString proxyStatusText(int status);
};
