#pragma once

#include <QNetworkRequest>
#include <QtGlobal>

#include <chrono>

class QUrl;

// How one kind of HTTP request goes out, and how much of its reply is taken: where a redirect may
// lead, how long the transfer may stand still, whether a cache, cookies or credentials Qt
// remembered may take part, and the most bytes read. Every request the program sends is built
// from one of the kinds below, so its limits can be read in one place; a client builds the
// request with request() (or applyTo() on one it already has) and checks what arrives with
// isTooLarge(); HttpSession, the libcurl client of the WebDAV listings, reads the stall time-out
// and the byte limit itself. Time limits of a whole exchange, and what a client does with a
// redirect it is asked about, stay with the client.
struct RequestPolicy
{
    enum class Redirects {
        sameOrSafer, // followed by Qt, never from https to http
        askEachTime, // the client allows each one (QNetworkReply::redirectAllowed) or not
        notFollowed, // the client follows them itself, or not at all
    };

    Redirects redirects = Redirects::sameOrSafer;
    // A transfer that makes no progress this long ends with a time-out; zero: no limit.
    std::chrono::milliseconds stallTimeout{0};
    // The most bytes of a reply the client reads; zero: no limit.
    qint64 maxBytes = 0;
    // The reply never comes from a cache.
    bool alwaysNetwork = false;
    // Cookies are sent and kept as the network manager does.
    bool usesCookies = true;
    // Credentials Qt kept from an earlier challenge may answer a new one.
    bool reusesAuthentication = true;

    // Pictures from the web (covers, artwork): 20 MiB.
    static RequestPolicy picture();
    // A call of a server's API that answers JSON or XML: 8 MiB unless the caller says otherwise.
    static RequestPolicy apiCall(std::chrono::milliseconds stallTimeout, qint64 maxBytes = 8 * 1024 * 1024);
    // A WebDAV folder listing (PROPFIND): 32 MiB, 60 s without progress; the client follows
    // redirects and answers challenges itself.
    static RequestPolicy listing();
    // A whole audio file fetched into the cache: 60 s without progress, each redirect checked; the
    // client answers challenges itself.
    static RequestPolicy download();
    // An audio file played as it arrives.
    static RequestPolicy stream();
    // One range of an audio file being played: a redirect is no piece of the file.
    static RequestPolicy range();

    QNetworkRequest request(const QUrl &address) const;
    void applyTo(QNetworkRequest &request) const;
    bool isTooLarge(qint64 bytes) const { return maxBytes > 0 && bytes > maxBytes; }
};
