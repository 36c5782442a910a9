#pragma once

#include <QList>
#include <QNetworkProxy>
#include <QUrl>

class QNetworkAccessManager;

// The desktop's proxy settings, read from the environment as libcurl reads them, and the one
// decision every request of the program takes from them: the WebDAV listings (libcurl, which is
// handed the decision instead of reading the variables itself) and the downloads and streams
// (QNetworkAccessManager, which asks this factory), so that a server reached for its listing is
// reached the same way for its songs.
//
// The rules are libcurl's: the proxy of a scheme is "<scheme>_proxy", then "<SCHEME>_PROXY"
// (never "HTTP_PROXY", which a web server's CGI environment lets a request set), then
// "all_proxy" and "ALL_PROXY"; an empty variable counts as unset. "no_proxy" (else "NO_PROXY")
// lists the hosts reached directly, separated by commas or blanks: "*" alone means every host; a
// name matches itself and the names below it at a dot (".example.org" and "example.org" alike,
// case and a trailing dot aside); an address matches an address, or a network written with
// "/bits". A proxy without a scheme is an HTTP proxy, without a port it is on 1080. HTTP and
// SOCKS 5 proxies are spoken; any other kind leaves the request direct and says so once.
//
// Unlike Qt's own application-wide proxy, which never proxies the loopback address, this factory
// is set on each network manager (use()), so a proxy named for every host is taken for every host,
// as libcurl takes it. The variables are read at each request. Any thread.
class DesktopProxy : public QNetworkProxyFactory
{
public:
    // The proxy for a request to the address: NoProxy to connect directly.
    static QNetworkProxy proxyFor(const QUrl &address);
    // The manager asks this factory for each of its requests from now on (and owns it); gives the
    // manager back.
    static QNetworkAccessManager &use(QNetworkAccessManager &network);

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override;
};
