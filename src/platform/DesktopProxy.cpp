/*
 * Picks a proxy for each request from the proxy environment variables. proxyFor first rules out
 * hosts that no_proxy matches: IP hosts are compared as addresses or networks, names as domain
 * suffixes. It then takes the scheme's own variable, falling back to all_proxy, and parses it into
 * an HTTP or SOCKS5 proxy. A value that cannot be used means a direct connection, with one warning
 * per process. use installs a DesktopProxy as a network manager's factory, and queryProxy rebuilds
 * a URL for queries that lack one before asking proxyFor.
 */
#include "platform/DesktopProxy.h"

#include "platform/AddressRedaction.h"
#include "platform/LogCategories.h"

#include <QByteArrayList>
#include <QDebug>
#include <QHostAddress>
#include <QNetworkAccessManager>

#include <atomic>
#include <cstdlib>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A variable of the environment; an empty one counts as unset, as libcurl reads them.
std::optional<QByteArray> variable(const QByteArray &name)
{
    QByteArray value = qgetenv(name.constData());
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

std::optional<QByteArray> proxyVariable(const QString &scheme)
{
    // The scheme is lower-cased first, so "HTTPS" reads https_proxy, then HTTPS_PROXY.
    const QByteArray name = scheme.toLower().toLatin1() + "_proxy";
    if (std::optional<QByteArray> value = variable(name))
        return value;
    // A CGI environment hands a request's "Proxy:" header in as HTTP_PROXY: never read it.
    if (name != "http_proxy") {
        if (std::optional<QByteArray> value = variable(name.toUpper()))
            return value;
    }
    // all_proxy serves any scheme without a variable of its own, lower case before upper case.
    if (std::optional<QByteArray> value = variable("all_proxy"))
        return value;
    return variable("ALL_PROXY");
}

std::optional<QByteArray> noProxyVariable()
{
    if (std::optional<QByteArray> value = variable("no_proxy"))
        return value;
    return variable("NO_PROXY");
}

// Four decimal parts of 0 to 255 without leading zeros, as inet_pton reads an IPv4 address.
std::optional<QHostAddress> ipv4Address(QByteArrayView text)
{
    const QByteArrayList parts = text.toByteArray().split('.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QByteArray &part : parts) {
        // At most three digits keep each value below 1000, so the sum cannot overflow before the
        // check against 255.
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.front() == '0'))
            return std::nullopt;
        int value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        if (value > 255)
            return std::nullopt;
        address = (address << 8) | quint32(value);
    }
    return QHostAddress(address);
}

std::optional<QHostAddress> ipv6Address(QByteArrayView text)
{
    // A bracketed form as written in URLs, "[::1]", is unwrapped before parsing.
    if (text.startsWith('[') && text.endsWith(']'))
        text = text.sliced(1, text.size() - 2);
    QHostAddress address;
    // The colon check and the protocol test keep IPv4 text, which setAddress also accepts, out of
    // the IPv6 path.
    if (!text.contains(':') || !address.setAddress(QString::fromLatin1(text))
        || address.protocol() != QAbstractSocket::IPv6Protocol)
        return std::nullopt;
    return address;
}

// Whether a no_proxy entry of an address or a network ("10.0.0.0/8") holds the address. No bits,
// or 0, compare the whole address, as libcurl does.
bool entryHoldsAddress(QByteArrayView entry, const QHostAddress &address)
{
    long bits = 0;
    if (const qsizetype slash = entry.indexOf('/'); slash >= 0) {
        // strtol reads leading digits only, so a prefix that is not a number gives 0 and compares
        // the whole address.
        bits = std::strtol(entry.sliced(slash + 1).toByteArray().constData(), nullptr, 10);
        entry = entry.first(slash);
    }
    const bool ipv4 = address.protocol() == QAbstractSocket::IPv4Protocol;
    // The entry is parsed in the host's own family, so an IPv4 entry never matches an IPv6 host.
    const std::optional<QHostAddress> network = ipv4 ? ipv4Address(entry) : ipv6Address(entry);
    const long width = ipv4 ? 32 : 128;
    if (!network || bits < 0 || bits > width)
        return false;
    if (bits == 0 || bits == width)
        return *network == address;
    return address.isInSubnet(*network, int(bits));
}

// Whether a no_proxy entry names the host (without its trailing dot): the same name, or a name
// it ends in at a dot; a leading or trailing dot of the entry aside.
bool entryNamesHost(QByteArrayView entry, QByteArrayView host)
{
    if (entry.endsWith('.'))
        entry.chop(1);
    if (entry.startsWith('.'))
        entry = entry.sliced(1);
    if (entry.isEmpty() || entry.size() > host.size())
        return false;
    if (entry.size() < host.size() && host.at(host.size() - entry.size() - 1) != '.')
        return false;
    return host.sliced(host.size() - entry.size()).compare(entry, Qt::CaseInsensitive) == 0;
}

bool listsHost(const QByteArray &noProxy, const QString &host)
{
    // Only a lone "*" disables the proxy for every host; a star inside a list is an ordinary entry
    // that matches no real name.
    if (noProxy == "*")
        return true;
    QByteArray name = host.toUtf8();
    // A host with a colon is tried as IPv6 and any other as IPv4; a host that parses is matched as
    // an address, the rest as names.
    std::optional<QHostAddress> address = host.contains(u':') ? ipv6Address(name) : ipv4Address(name);
    if (!address && name.endsWith('.'))
        name.chop(1);
    qsizetype at = 0;
    while (at < noProxy.size()) {
        const auto separates = [&noProxy](qsizetype i) {
            const char c = noProxy.at(i);
            return c == ',' || c == ' ' || c == '\t';
        };
        // Commas, spaces and tabs all separate entries, and a run of them makes no empty entry.
        while (at < noProxy.size() && separates(at))
            ++at;
        qsizetype end = at;
        while (end < noProxy.size() && !separates(end))
            ++end;
        const QByteArrayView entry = QByteArrayView(noProxy).sliced(at, end - at);
        if (!entry.isEmpty() && (address ? entryHoldsAddress(entry, *address) : entryNamesHost(entry, name)))
            return true;
        at = end;
    }
    return false;
}

// The proxy a variable names; nothing for one that is no address, or of a kind not spoken here.
std::optional<QNetworkProxy> proxyNamed(const QByteArray &value)
{
    QByteArray text = value.trimmed();
    // A bare "host:port" is read as an HTTP proxy.
    if (!text.contains("://"))
        text.prepend("http://");
    // Strict mode rejects a malformed address rather than correcting it, so a bad value takes the
    // warning path below.
    const QUrl address(QString::fromUtf8(text), QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return std::nullopt;
    const QString scheme = address.scheme().toLower();
    QNetworkProxy proxy;
    if (scheme == u"http"_s) {
        proxy.setType(QNetworkProxy::HttpProxy);
    } else if (scheme == u"socks5h"_s) {
        proxy.setType(QNetworkProxy::Socks5Proxy);
    } else if (scheme == u"socks5"_s) {
        // Plain socks5 resolves names here; socks5h leaves them to the proxy.
        proxy.setType(QNetworkProxy::Socks5Proxy);
        // Without this capability, Qt resolves the destination name locally and hands the proxy an
        // address.
        proxy.setCapabilities(proxy.capabilities() & ~QNetworkProxy::HostNameLookupCapability);
    } else {
        return std::nullopt;
    }
    proxy.setHostName(address.host());
    // A missing port gives 1080 for every scheme, HTTP included.
    proxy.setPort(quint16(address.port(1080)));
    // User and password are taken decoded, so percent-escapes in the variable become their
    // characters.
    proxy.setUser(address.userName(QUrl::FullyDecoded));
    proxy.setPassword(address.password(QUrl::FullyDecoded));
    return proxy;
}

} // namespace

QNetworkProxy DesktopProxy::proxyFor(const QUrl &address)
{
    const QString host = address.host();
    // A URL with no host, such as a local file, goes direct.
    if (host.isEmpty())
        return QNetworkProxy::NoProxy;
    if (const std::optional<QByteArray> noProxy = noProxyVariable(); noProxy && listsHost(*noProxy, host))
        return QNetworkProxy::NoProxy;
    const std::optional<QByteArray> value = proxyVariable(address.scheme());
    if (!value)
        return QNetworkProxy::NoProxy;
    if (std::optional<QNetworkProxy> proxy = proxyNamed(*value))
        return *proxy;
    // Shared by every caller on every thread; exchange lets exactly one of them log.
    static std::atomic<bool> told = false;
    if (!told.exchange(true)) {
        // The value can carry a user name and password, as proxyNamed reads them, so it is logged
        // only through AddressRedaction::forDisplay.
        qCWarning(lcPlatform).noquote() << u"⚠️ 无法使用代理设置，将直接连接: "_s
                                               + AddressRedaction::forDisplay(QString::fromUtf8(*value));
    }
    return QNetworkProxy::NoProxy;
}

QNetworkAccessManager &DesktopProxy::use(QNetworkAccessManager &network)
{
    // setProxyFactory takes ownership of the factory, so each manager gets its own new one.
    network.setProxyFactory(new DesktopProxy);
    return network;
}

QList<QNetworkProxy> DesktopProxy::queryProxy(const QNetworkProxyQuery &query)
{
    QUrl address = query.url();
    // Socket queries carry no URL, so scheme, host and port are rebuilt from the protocol tag and
    // the peer.
    if (address.isEmpty()) {
        address.setScheme(query.protocolTag());
        address.setHost(query.peerHostName());
        address.setPort(query.peerPort());
    }
    // The list always holds exactly one entry, NoProxy when the connection goes direct.
    return {proxyFor(address)};
}
