/*
 * Builds each request kind from designated initialisers over the header's defaults, then turns a
 * policy into QNetworkRequest attributes. request() makes a new request for an address and passes
 * it to applyTo(). applyTo() always sets the redirect policy. Every other attribute is set only
 * when its field departs from its default, so those fields otherwise leave the request as Qt made
 * it.
 */
#include "platform/RequestPolicy.h"

#include <QUrl>

using namespace std::chrono_literals;

RequestPolicy RequestPolicy::picture()
{
    // stallTimeout stays zero, so applyTo() sets no transfer time-out.
    return {.redirects = Redirects::sameOrSafer, .maxBytes = 20 * 1024 * 1024};
}

RequestPolicy RequestPolicy::apiCall(std::chrono::milliseconds stallTimeout, qint64 maxBytes)
{
    return {.redirects = Redirects::sameOrSafer, .stallTimeout = stallTimeout, .maxBytes = maxBytes};
}

RequestPolicy RequestPolicy::listing()
{
    return {.redirects = Redirects::notFollowed,
            .stallTimeout = 60s,
            .maxBytes = 32 * 1024 * 1024,
            .reusesAuthentication = false};
}

RequestPolicy RequestPolicy::download()
{
    return {.redirects = Redirects::askEachTime, .stallTimeout = 60s, .alwaysNetwork = true, .reusesAuthentication = false};
}

RequestPolicy RequestPolicy::stream()
{
    // Only the redirect rule: no stall limit, no byte cap, and the cache and stored credentials
    // are allowed.
    return {.redirects = Redirects::sameOrSafer};
}

RequestPolicy RequestPolicy::range()
{
    return {.redirects = Redirects::notFollowed, .alwaysNetwork = true};
}

QNetworkRequest RequestPolicy::request(const QUrl &address) const
{
    QNetworkRequest request(address);
    applyTo(request);
    return request;
}

void RequestPolicy::applyTo(QNetworkRequest &request) const
{
    switch (redirects) {
    case Redirects::sameOrSafer:
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        break;
    case Redirects::askEachTime:
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        break;
    case Redirects::notFollowed:
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        break;
    }
    // Zero sets nothing, leaving whatever transfer time-out Qt gives the request by default.
    if (stallTimeout.count() > 0)
        request.setTransferTimeout(int(stallTimeout.count()));
    if (alwaysNetwork)
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Manual keeps the network manager's cookie jar from adding cookies to the request or taking
    // them from the reply.
    if (!usesCookies) {
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    if (!reusesAuthentication)
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
}
