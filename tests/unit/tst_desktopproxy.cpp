#include "platform/DefaultsStore.h"
#include "platform/DesktopProxy.h"
#include "platform/audio/ByteSource.h"
#include "platform/audio/NetworkAudioStream.h"
#include "services/webdav/WebDAVCache.h"
#include "services/webdav/WebDAVService.h"
#include "services/webdav/WebDAVStreamingService.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestHome.h"
#include "support/TestHttpProxy.h"
#include "support/TestHttpServer.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using Variables = QList<std::pair<QByteArray, QByteArray>>;

// The proxy variables of the environment are the given ones while it lives, every other one
// unset; what was set before comes back after.
class ProxyEnvironment
{
public:
    explicit ProxyEnvironment(const Variables &variables)
    {
        for (const char *name : kNames) {
            if (qEnvironmentVariableIsSet(name))
                m_before.append({name, qgetenv(name)});
            qunsetenv(name);
        }
        for (const auto &[name, value] : variables)
            qputenv(name.constData(), value);
    }
    ~ProxyEnvironment()
    {
        for (const char *name : kNames)
            qunsetenv(name);
        for (const auto &[name, value] : std::as_const(m_before))
            qputenv(name.constData(), value);
    }
    ProxyEnvironment(const ProxyEnvironment &) = delete;
    ProxyEnvironment &operator=(const ProxyEnvironment &) = delete;

private:
    static constexpr const char *kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                             "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    Variables m_before;
};

// "direct", or the proxy as an address ("socks5h://user:pw@host:1080").
QString described(const QNetworkProxy &proxy)
{
    QString scheme;
    switch (proxy.type()) {
    case QNetworkProxy::NoProxy:
        return u"direct"_s;
    case QNetworkProxy::HttpProxy:
        scheme = u"http"_s;
        break;
    case QNetworkProxy::Socks5Proxy:
        scheme = proxy.capabilities().testFlag(QNetworkProxy::HostNameLookupCapability) ? u"socks5h"_s : u"socks5"_s;
        break;
    default:
        return u"another kind"_s;
    }
    const QString credentials = proxy.user().isEmpty() ? QString() : proxy.user() + u':' + proxy.password() + u'@';
    return u"%1://%2%3:%4"_s.arg(scheme, credentials, proxy.hostName()).arg(proxy.port());
}

WebDAVService::Keychain memoryKeychain(QHash<QString, QString> &items)
{
    return WebDAVService::Keychain{
        [&items](const QString &password, const QString &key) {
            items.insert(key, password);
            return true;
        },
        [&items](const QString &key) { return items.contains(key) ? std::optional(items.value(key)) : std::nullopt; },
        [&items](const QString &key) { return items.remove(key) > 0; },
    };
}

const QByteArray kListing = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">"
                            "<D:response><D:href>/dav/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
                            "</D:resourcetype></D:prop></D:propstat></D:response>"
                            "<D:response><D:href>/dav/a.mp3</D:href></D:response></D:multistatus>";

// A loopback address where nothing listens, as a proxy that is not running leaves it.
QUrl addressNobodyListensAt()
{
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost))
        return {};
    return QUrl(u"http://127.0.0.1:%1"_s.arg(closed.serverPort()));
}

// The server listens on loopback, over TLS with a certificate this process trusts when asked.
bool listenAsNas(TestHttpServer &nas, TestCertificateAuthority &authority, bool tls)
{
    if (!tls)
        return nas.listen();
    if (!authority.isValid())
        return false;
    authority.trustInThisProcess();
    return nas.listenTls(authority.serverConfiguration());
}

// Saves the server's folder "/dav" as a configuration of the service and scans it to its end.
bool scanTheNas(WebDAVService &service, const TestHttpServer &nas)
{
    const WebDAVConfig config(QUuid::createUuid(), u"家里"_s, nas.baseUrl().toString(), std::nullopt, u"用户"_s, u"/dav"_s);
    if (service.saveConfig(config, u"pw"_s))
        return false;
    bool scanned = false;
    service.scanMusic(config, [&scanned] { scanned = true; });
    return QTest::qWaitFor([&scanned] { return scanned; }, 20000);
}

} // namespace

class TestDesktopProxy : public QObject
{
    Q_OBJECT

private slots:
    void decisionFollowsTheVariables_data();
    void decisionFollowsTheVariables();
    void listingAndPlaybackTakeTheSameRoad_data();
    void listingAndPlaybackTakeTheSameRoad();
    void failingProxyIsNamedByTheListing_data();
    void failingProxyIsNamedByTheListing();
    void failingProxyIsNamedByTheDownloadAndTheStream_data();
    void failingProxyIsNamedByTheDownloadAndTheStream();
};

void TestDesktopProxy::decisionFollowsTheVariables_data()
{
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("proxy");

    const QByteArray proxy = "http://proxy.lan:3128";
    const QString nas = u"http://nas.example:5005/dav/a.mp3"_s;
    QTest::addRow("http takes http_proxy") << Variables{{"http_proxy", proxy}} << nas << u"http://proxy.lan:3128"_s;
    QTest::addRow("HTTP_PROXY is never read") << Variables{{"HTTP_PROXY", proxy}} << nas << u"direct"_s;
    QTest::addRow("https takes https_proxy, not http_proxy")
        << Variables{{"http_proxy", "http://a.lan:1"}, {"https_proxy", "http://b.lan:2"}} << u"https://nas.example/"_s
        << u"http://b.lan:2"_s;
    QTest::addRow("HTTPS_PROXY where https_proxy is unset")
        << Variables{{"HTTPS_PROXY", "http://b.lan:2"}} << u"https://nas.example/"_s << u"http://b.lan:2"_s;
    QTest::addRow("http_proxy is no https proxy") << Variables{{"http_proxy", proxy}} << u"https://nas.example/"_s
                                                  << u"direct"_s;
    QTest::addRow("all_proxy for any scheme") << Variables{{"all_proxy", "http://c.lan:3"}} << u"https://nas.example/"_s
                                              << u"http://c.lan:3"_s;
    QTest::addRow("ALL_PROXY last") << Variables{{"ALL_PROXY", "http://c.lan:3"}} << nas << u"http://c.lan:3"_s;
    QTest::addRow("an empty variable counts as unset")
        << Variables{{"https_proxy", ""}, {"all_proxy", "http://c.lan:3"}} << u"https://nas.example/"_s
        << u"http://c.lan:3"_s;
    QTest::addRow("no scheme: http on 1080") << Variables{{"http_proxy", "proxy.lan"}} << nas << u"http://proxy.lan:1080"_s;
    QTest::addRow("the proxy's own account")
        << Variables{{"http_proxy", "http://%E7%94%A8%E6%88%B7:p%40ss@proxy.lan:3128"}} << nas
        << u"http://用户:p@ss@proxy.lan:3128"_s;
    QTest::addRow("socks5h leaves names to the proxy") << Variables{{"http_proxy", "socks5h://s.lan:1081"}} << nas
                                                       << u"socks5h://s.lan:1081"_s;
    QTest::addRow("socks5 resolves them here") << Variables{{"http_proxy", "socks5://s.lan"}} << nas
                                               << u"socks5://s.lan:1080"_s;

    const auto listed = [&proxy](const QByteArray &noProxy) {
        return Variables{{"http_proxy", proxy}, {"no_proxy", noProxy}};
    };
    const QString through = u"http://proxy.lan:3128"_s;
    QTest::addRow("no_proxy: the name") << listed("nas.example") << nas << u"direct"_s;
    QTest::addRow("no_proxy: a name above it") << listed("example") << nas << u"direct"_s;
    QTest::addRow("no_proxy: with a leading dot") << listed(".example") << nas << u"direct"_s;
    QTest::addRow("no_proxy: only at a dot") << listed("xample") << nas << through;
    QTest::addRow("no_proxy: case and trailing dots") << listed("NAS.Example.") << u"http://nas.example./"_s
                                                      << u"direct"_s;
    QTest::addRow("no_proxy: commas and blanks") << listed("a.lan,, b.lan\texample") << nas << u"direct"_s;
    QTest::addRow("no_proxy: a port is no part of a name") << listed("nas.example:5005") << nas << through;
    QTest::addRow("no_proxy: * alone is every host") << listed("*") << nas << u"direct"_s;
    QTest::addRow("no_proxy: * among others is a name") << listed("a.lan,*") << nas << through;
    QTest::addRow("no_proxy: no wildcards") << listed("*.example") << nas << through;
    QTest::addRow("NO_PROXY where no_proxy is empty")
        << Variables{{"http_proxy", proxy}, {"no_proxy", ""}, {"NO_PROXY", "nas.example"}} << nas << u"direct"_s;
    const QString lanNas = u"http://192.168.1.20:5005/dav/"_s;
    QTest::addRow("no_proxy: the address") << listed("192.168.1.20") << lanNas << u"direct"_s;
    QTest::addRow("no_proxy: its network") << listed("192.168.0.0/16") << lanNas << u"direct"_s;
    QTest::addRow("no_proxy: another network") << listed("192.168.2.0/24") << lanNas << through;
    QTest::addRow("no_proxy: no bits, the whole address") << listed("192.168.1.0") << lanNas << through;
    QTest::addRow("no_proxy: more bits than an address has") << listed("192.168.1.20/33") << lanNas << through;
    QTest::addRow("no_proxy: a name is no address") << listed("localhost") << u"http://127.0.0.1:8080/"_s << through;
    QTest::addRow("no_proxy: an address is no name") << listed("127.0.0.1") << u"http://localhost:8080/"_s << through;
    QTest::addRow("no_proxy: IPv6") << listed("::1") << u"http://[::1]:8080/"_s << u"direct"_s;
    QTest::addRow("no_proxy: IPv6 in brackets") << listed("[::1]") << u"http://[::1]:8080/"_s << u"direct"_s;
    QTest::addRow("no_proxy: IPv6 network") << listed("fd00::/8") << u"http://[fd12::5]/"_s << u"direct"_s;
    // A proxy named for every host is taken for this machine's too, as libcurl takes it.
    QTest::addRow("the loopback address too") << listed("") << u"http://127.0.0.1:8080/"_s << through;
}

void TestDesktopProxy::decisionFollowsTheVariables()
{
    QFETCH(Variables, variables);
    QFETCH(QString, address);
    QFETCH(QString, proxy);
    const ProxyEnvironment environment(variables);
    QCOMPARE(described(DesktopProxy::proxyFor(QUrl(address))), proxy);
    // What a network manager asks for a request gets the same answer.
    DesktopProxy factory;
    const QList<QNetworkProxy> asked = factory.queryProxy(QNetworkProxyQuery(QUrl(address)));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(described(asked.first()), proxy);
}

void TestDesktopProxy::listingAndPlaybackTakeTheSameRoad_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QByteArray>("noProxy");
    QTest::addColumn<bool>("proxied");
    QTest::addRow("http, no no_proxy") << false << QByteArray() << true;
    QTest::addRow("http, no_proxy names other hosts") << false << QByteArray("nas.example, 10.0.0.0/8") << true;
    QTest::addRow("http, no_proxy names the server") << false << QByteArray("localhost,127.0.0.1") << false;
    QTest::addRow("http, no_proxy holds its network") << false << QByteArray("127.0.0.0/8") << false;
    QTest::addRow("https through a tunnel") << true << QByteArray() << true;
    QTest::addRow("https, no_proxy every host") << true << QByteArray("*") << false;
}

// A server listed through the proxy is played through it: the listing (libcurl) and the song's
// download (Qt's network manager) take one road, whichever it is.
void TestDesktopProxy::listingAndPlaybackTakeTheSameRoad()
{
    QFETCH(bool, tls);
    QFETCH(QByteArray, noProxy);
    QFETCH(bool, proxied);
    TestCertificateAuthority authority;
    TestHttpServer nas;
    QVERIFY(listenAsNas(nas, authority, tls));
    const QByteArray audio(64 * 1024, 'a');
    nas.route("PROPFIND", u"/dav/"_s, [](const TestHttpRequest &) { return TestHttpResponse::text(207, kListing, "application/xml"); });
    nas.route("GET", u"/dav/a.mp3"_s,
              [&audio](const TestHttpRequest &request) { return TestHttpResponse::file(request, audio, "audio/mpeg"); });
    TestHttpProxy proxy;
    QVERIFY(proxy.listen());
    const QByteArray proxyAddress = proxy.address().toEncoded();
    const ProxyEnvironment environment({{"http_proxy", proxyAddress}, {"https_proxy", proxyAddress}, {"no_proxy", noProxy}});

    TestHome home;
    const auto defaults = home.openDefaults();
    QHash<QString, QString> keychain;
    WebDAVService service(WebDAVService::Dependencies{defaults.get(), memoryKeychain(keychain)});
    QVERIFY(scanTheNas(service, nas));
    QCOMPARE(service.error(), std::nullopt);
    QCOMPARE(service.webDAVSongs().size(), 1);
    const qsizetype listingRequests = proxy.requests().size();

    QNetworkAccessManager network;
    DesktopProxy::use(network);
    WebDAVStreamingService streaming(network, WebDAVCache(home.filePath(u"cache"_s)));
    QSignalSpy completed(&streaming, &WebDAVStreamingService::downloadCompleted);
    QVERIFY(streaming.createStreamingAsset(*service.webDAVSongs().constFirst().assetURL()));
    QVERIFY(completed.wait(20000));
    QCOMPARE(nas.requests(u"/dav/a.mp3"_s).size(), 1);

    const QList<TestHttpProxy::Request> carried = proxy.requests();
    if (!proxied) {
        QCOMPARE(carried.size(), 0);
        return;
    }
    // Each road opened its own way through: the download's cannot be the listing's connection.
    QVERIFY(listingRequests >= 1);
    QVERIFY(carried.size() > listingRequests);
    for (qsizetype i = 0; i < carried.size(); ++i) {
        const TestHttpProxy::Request &request = carried.at(i);
        if (tls) {
            QCOMPARE(request.method, "CONNECT");
            QCOMPARE(request.target, "127.0.0.1:" + QByteArray::number(nas.port()));
        } else {
            QCOMPARE(request.method, i < listingRequests ? "PROPFIND" : "GET");
            QCOMPARE(request.target, nas.url(i < listingRequests ? u"/dav/"_s : u"/dav/a.mp3"_s).toEncoded());
        }
    }
}

void TestDesktopProxy::failingProxyIsNamedByTheListing_data()
{
    QTest::addColumn<bool>("tls");
    // What the proxy answers every request with; empty: nothing listens at its address.
    QTest::addColumn<QByteArray>("refusal");
    QTest::addColumn<QString>("error");
    const QString notListening = u"网络错误: 代理服务器拒绝连接，请检查代理设置"_s;
    QTest::addRow("http, nothing listens at the proxy") << false << QByteArray() << notListening;
    QTest::addRow("https, nothing listens at the proxy") << true << QByteArray() << notListening;
    QTest::addRow("https, the proxy forbids the tunnel")
        << true << QByteArray("403 Forbidden") << u"网络错误: 代理服务器拒绝了请求（HTTP 403）"_s;
    QTest::addRow("https, the proxy wants its account") << true << QByteArray("407 Proxy Authentication Required")
                                                        << u"网络错误: 代理服务器要求身份验证，请检查代理设置（HTTP 407）"_s;
    QTest::addRow("https, the proxy cannot reach the server")
        << true << QByteArray("502 Bad Gateway") << u"网络错误: 代理服务器无法连接到服务器（HTTP 502）"_s;
    // A status only a proxy sends, here as the reply to the request itself.
    QTest::addRow("http, the proxy wants its account") << false << QByteArray("407 Proxy Authentication Required")
                                                       << u"网络错误: 代理服务器要求身份验证，请检查代理设置（HTTP 407）"_s;
}

// A proxy that is not there, or that will not open the way to the server, is what the listing
// names, not the server behind it.
void TestDesktopProxy::failingProxyIsNamedByTheListing()
{
    QFETCH(bool, tls);
    QFETCH(QByteArray, refusal);
    QFETCH(QString, error);
    TestCertificateAuthority authority;
    TestHttpServer nas;
    QVERIFY(listenAsNas(nas, authority, tls));
    nas.route("PROPFIND", u"/dav/"_s, [](const TestHttpRequest &) { return TestHttpResponse::text(207, kListing, "application/xml"); });
    TestHttpProxy proxy;
    QVERIFY(proxy.listen());
    proxy.refuseEveryRequest(refusal);
    const QByteArray proxyAddress = (refusal.isEmpty() ? addressNobodyListensAt() : proxy.address()).toEncoded();
    QVERIFY(!proxyAddress.isEmpty());
    const ProxyEnvironment environment({{"http_proxy", proxyAddress}, {"https_proxy", proxyAddress}});

    TestHome home;
    const auto defaults = home.openDefaults();
    QHash<QString, QString> keychain;
    WebDAVService service(WebDAVService::Dependencies{defaults.get(), memoryKeychain(keychain)});
    QVERIFY(scanTheNas(service, nas));
    QCOMPARE(service.error().value_or(u"(none)"_s), error);
    QCOMPARE(proxy.requests().size(), refusal.isEmpty() ? 0 : 1);
    QCOMPARE(nas.requests().size(), 0);
}

void TestDesktopProxy::failingProxyIsNamedByTheDownloadAndTheStream_data()
{
    QTest::addColumn<bool>("tls");
    // What the proxy answers every request with; empty: nothing listens at its address.
    QTest::addColumn<QByteArray>("refusal");
    QTest::addColumn<QString>("error");
    const QString throughFailed = u"代理服务器连接失败"_s;
    // Qt's network manager tells the refusal of an "http" address's proxy as the server's.
    QTest::addRow("http, nothing listens at the proxy") << false << QByteArray() << u"代理服务器拒绝连接，请检查代理设置"_s;
    // For an "https" address it tells these as a network error of no kind.
    QTest::addRow("https, nothing listens at the proxy") << true << QByteArray() << throughFailed;
    QTest::addRow("https, the proxy forbids the tunnel") << true << QByteArray("403 Forbidden") << throughFailed;
    QTest::addRow("https, the proxy cannot reach the server") << true << QByteArray("502 Bad Gateway") << throughFailed;
    QTest::addRow("https, the proxy wants its account")
        << true << QByteArray("407 Proxy Authentication Required") << u"代理服务器要求身份验证，请检查代理设置"_s;
    // An "http" address's request goes to the proxy whole, and its refusal comes back as the reply.
    QTest::addRow("http, the proxy wants its account") << false << QByteArray("407 Proxy Authentication Required")
                                                       << u"代理服务器要求身份验证，请检查代理设置（HTTP 407）"_s;
}

// A song's download (WebDAV) and a stream (an online song) that cannot get through the proxy name
// the proxy, not the server behind it, in the words the listing uses.
void TestDesktopProxy::failingProxyIsNamedByTheDownloadAndTheStream()
{
    QFETCH(bool, tls);
    QFETCH(QByteArray, refusal);
    QFETCH(QString, error);
    TestCertificateAuthority authority;
    TestHttpServer nas;
    QVERIFY(listenAsNas(nas, authority, tls));
    nas.route("GET", u"/dav/a.mp3"_s, [](const TestHttpRequest &request) {
        return TestHttpResponse::file(request, QByteArray(4096, 'a'), "audio/mpeg");
    });
    TestHttpProxy proxy;
    QVERIFY(proxy.listen());
    proxy.refuseEveryRequest(refusal);
    const QByteArray proxyAddress = (refusal.isEmpty() ? addressNobodyListensAt() : proxy.address()).toEncoded();
    QVERIFY(!proxyAddress.isEmpty());
    const ProxyEnvironment environment({{"http_proxy", proxyAddress}, {"https_proxy", proxyAddress}});
    TestHome home;
    QNetworkAccessManager network;
    DesktopProxy::use(network);

    WebDAVStreamingService streaming(network, WebDAVCache(home.filePath(u"cache"_s)));
    QSignalSpy failed(&streaming, &WebDAVStreamingService::downloadFailed);
    QUrl song = nas.url(u"/dav/a.mp3"_s);
    song.setUserName(u"用户"_s);
    song.setPassword(u"pw"_s);
    QVERIFY(streaming.createStreamingAsset(song));
    QVERIFY(failed.wait(20000));
    QCOMPARE(failed.constFirst().at(1).toString(), error);

    NetworkAudioStream stream(network, nas.url(u"/dav/a.mp3"_s), home.filePath(u"streams"_s));
    QVERIFY(QTest::qWaitFor([&stream] { return !stream.source()->failureReason().isEmpty(); }, 20000));
    QCOMPARE(stream.source()->failureReason(), error);
    QCOMPARE(nas.requests().size(), 0);
}

QTEST_GUILESS_MAIN(TestDesktopProxy)
#include "tst_desktopproxy.moc"
