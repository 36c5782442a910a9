#include "platform/DefaultsStore.h"
#include "platform/audio/ByteSource.h"
#include "services/webdav/WebDAVCache.h"
#include "services/webdav/WebDAVService.h"
#include "services/webdav/WebDAVSongIds.h"
#include "services/webdav/WebDAVStreamingService.h"
#include "support/TestHome.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(TestHttpResponse)

namespace {

const QByteArray kListing = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">"
                            "<D:response><D:href>/dav/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
                            "</D:resourcetype></D:prop></D:propstat></D:response>"
                            "<D:response><D:href>/dav/a.mp3</D:href></D:response>"
                            "<D:response><D:href>/dav/b.flac</D:href></D:response></D:multistatus>";

WebDAVService::Keychain memoryKeychain(QHash<QString, QString> &items)
{
    return WebDAVService::Keychain{
        [&items](const QString &password, const QString &key) {
            items.insert(key, password);
            return true;
        },
        [&items](const QString &key) -> std::optional<QString> {
            if (!items.contains(key))
                return std::nullopt;
            return items.value(key);
        },
        [&items](const QString &key) { return items.remove(key) > 0; },
    };
}

} // namespace

class TestWebDAVOddReplies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void requestCarriesTheExactPropfind();
    void listingReplies_data();
    void listingReplies();
    void scanKeepsSongsWhenAReplyIsNoListing();
    void redirectToAnotherOriginCarriesNoCredentials();
    void onlyCompleteDownloadsBecomeCacheEntries_data();
    void onlyCompleteDownloadsBecomeCacheEntries();

private:
    std::optional<WebDAVError> test(const QString &password = u"pw"_s);

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<DefaultsStore> m_defaults;
    QHash<QString, QString> m_keychain;
    QNetworkAccessManager m_network;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<WebDAVService> m_service;
    WebDAVConfig m_config;
};

void TestWebDAVOddReplies::init()
{
    m_home = std::make_unique<TestHome>();
    m_defaults = m_home->openDefaults();
    m_keychain.clear();
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->listen());
    m_service = std::make_unique<WebDAVService>(
        WebDAVService::Dependencies{m_defaults.get(), &m_network, memoryKeychain(m_keychain)});
    m_config = WebDAVConfig(QUuid::createUuid(), u"测试"_s, m_server->baseUrl().toString(), std::nullopt, u"用户"_s,
                            u"/dav"_s);
}

void TestWebDAVOddReplies::cleanup()
{
    m_service.reset();
    m_server.reset();
    m_defaults.reset();
    m_home.reset();
}

std::optional<WebDAVError> TestWebDAVOddReplies::test(const QString &password)
{
    std::optional<std::optional<WebDAVError>> outcome;
    m_service->testConnection(m_config, password, [&](std::optional<WebDAVError> error) { outcome = error; });
    if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 20000))
        qFatal("the connection test did not end");
    return *outcome;
}

void TestWebDAVOddReplies::requestCarriesTheExactPropfind()
{
    m_server->route("PROPFIND", u"/dav/"_s, [](const TestHttpRequest &) {
        return TestHttpResponse::text(207, kListing, "application/xml");
    });
    QVERIFY(!test(u"p:w 密"_s));
    const TestHttpRequest request = m_server->requests().constFirst();
    QCOMPARE(request.method, "PROPFIND");
    QCOMPARE(request.header("depth"), "1");
    QCOMPARE(request.header("content-type"), "application/xml");
    QCOMPARE(request.header("authorization"), "Basic " + u"用户:p:w 密"_s.toUtf8().toBase64());
    QCOMPARE(request.body.size(), 246);
    QVERIFY(request.body.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<D:propfind xmlns:D=\"DAV:\">"));
    QVERIFY(request.body.endsWith("    </D:prop>\n</D:propfind>"));
}

void TestWebDAVOddReplies::listingReplies_data()
{
    QTest::addColumn<TestHttpResponse>("reply");
    QTest::addColumn<int>("error"); // -1: none, else a WebDAVError::Kind
    QTest::addRow("listing") << TestHttpResponse::text(207, kListing, "application/xml") << -1;
    QByteArray broken = kListing;
    broken.replace("</D:multistatus>", "<D:response><D:href>");
    QTest::addRow("malformed XML falls back") << TestHttpResponse::text(207, broken, "application/xml") << -1;
    QTest::addRow("HTML page with 200")
        << TestHttpResponse::text(200, "<html><body><form>登录</form></body></html>", "text/html") << int(WebDAVError::Kind::ParseError);
    QTest::addRow("empty 207") << TestHttpResponse::text(207, "", "application/xml") << int(WebDAVError::Kind::ParseError);
    QTest::addRow("401") << TestHttpResponse::text(401, "<d:multistatus/>") << int(WebDAVError::Kind::AuthenticationFailed);
    QTest::addRow("403") << TestHttpResponse::text(403, "") << int(WebDAVError::Kind::AccessDenied);
    QTest::addRow("500") << TestHttpResponse::text(500, "") << int(WebDAVError::Kind::ServerError);
    TestHttpResponse endless = TestHttpResponse::text(
        207, "<D:multistatus xmlns:D=\"DAV:\">" + QByteArray(1024 * 1024, ' '), "application/xml");
    endless.ending = TestHttpResponse::Ending::Endless;
    QTest::addRow("endless reply") << endless << int(WebDAVError::Kind::ParseError);
}

void TestWebDAVOddReplies::listingReplies()
{
    QFETCH(TestHttpResponse, reply);
    QFETCH(int, error);
    m_server->route("PROPFIND", u"/dav/"_s, [reply](const TestHttpRequest &) { return reply; });
    const std::optional<WebDAVError> outcome = test();
    QCOMPARE(outcome ? int(outcome->kind()) : -1, error);
    QVERIFY(!m_service->isTesting());
    if (outcome && outcome->kind() == WebDAVError::Kind::ServerError)
        QCOMPARE(outcome->statusCode(), 500);
}

void TestWebDAVOddReplies::scanKeepsSongsWhenAReplyIsNoListing()
{
    bool html = false;
    m_server->route("PROPFIND", u"/dav/"_s, [&html](const TestHttpRequest &) {
        return html ? TestHttpResponse::text(200, "<html></html>", "text/html")
                    : TestHttpResponse::text(207, kListing, "application/xml");
    });
    QVERIFY(!m_service->saveConfig(m_config, u"pw"_s));
    bool done = false;
    m_service->scanMusic(m_config, [&] { done = true; });
    QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
    QCOMPARE(m_service->webDAVSongs().size(), 2);
    html = true;
    done = false;
    m_service->scanMusic(m_config, [&] { done = true; });
    QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
    QCOMPARE(m_service->error(), u"响应解析失败"_s);
    QCOMPARE(m_service->webDAVSongs().size(), 2);
}

void TestWebDAVOddReplies::redirectToAnotherOriginCarriesNoCredentials()
{
    TestHttpServer elsewhere;
    QVERIFY(elsewhere.listen());
    elsewhere.setFallback([](const TestHttpRequest &) { return TestHttpResponse::text(207, kListing, "application/xml"); });
    m_server->route("*", u"/*"_s, [&elsewhere](const TestHttpRequest &request) {
        return TestHttpResponse::redirect(elsewhere.url(request.path()), 307);
    });
    const std::optional<WebDAVError> outcome = test();
    QVERIFY(outcome);
    QCOMPARE(outcome->kind(), WebDAVError::Kind::NetworkError);
    QVERIFY(elsewhere.requests().isEmpty());

    WebDAVStreamingService streaming(m_network, WebDAVCache(m_home->filePath(u"cache"_s)));
    QSignalSpy failed(&streaming, &WebDAVStreamingService::downloadFailed);
    QUrl song = m_server->url(u"/dav/a.mp3"_s);
    song.setUserName(u"用户"_s);
    song.setPassword(u"pw"_s);
    QVERIFY(streaming.createStreamingAsset(song));
    QVERIFY(failed.wait(20000));
    QVERIFY(elsewhere.requests().isEmpty());
}

void TestWebDAVOddReplies::onlyCompleteDownloadsBecomeCacheEntries_data()
{
    QTest::addColumn<TestHttpResponse>("reply");
    QTest::addColumn<bool>("cached");
    const QByteArray song(200000, 'a');
    QTest::addRow("whole file") << TestHttpResponse::text(200, song, "audio/flac") << true;
    QTest::addRow("error page") << TestHttpResponse::text(404, "<html>not found</html>", "text/html") << false;
    QTest::addRow("partial content") << TestHttpResponse::text(206, song, "audio/flac") << false;
    TestHttpResponse cut = TestHttpResponse::text(200, song, "audio/flac");
    cut.ending = TestHttpResponse::Ending::CutShort;
    QTest::addRow("cut short") << cut << false;
    QTest::addRow("empty") << TestHttpResponse::text(200, "", "audio/flac") << false;
}

void TestWebDAVOddReplies::onlyCompleteDownloadsBecomeCacheEntries()
{
    QFETCH(TestHttpResponse, reply);
    QFETCH(bool, cached);
    m_server->route("GET", u"/dav/a.mp3"_s, [reply](const TestHttpRequest &) { return reply; });
    const WebDAVCache cache(m_home->filePath(u"cache"_s));
    WebDAVStreamingService streaming(m_network, cache);
    QSignalSpy completed(&streaming, &WebDAVStreamingService::downloadCompleted);
    QSignalSpy failed(&streaming, &WebDAVStreamingService::downloadFailed);
    QUrl song = m_server->url(u"/dav/a.mp3"_s);
    song.setUserName(u"用户"_s);
    song.setPassword(u"p@ss"_s);
    const auto asset = streaming.createStreamingAsset(song);
    QVERIFY(asset);
    QVERIFY(QTest::qWaitFor([&] { return completed.size() + failed.size() == 1; }, 20000));
    QCOMPARE(completed.size(), cached ? 1 : 0);
    QCOMPARE(cache.cachedFile(song).has_value(), cached);
    QVERIFY(QDir(cache.directory()).entryList({u"*.part"_s}, QDir::Files).isEmpty());
    const TestHttpRequest request = m_server->requests().constFirst();
    QCOMPARE(request.header("authorization"), "Basic " + u"用户:p@ss"_s.toUtf8().toBase64());
    // The decoder never reads an error page as audio.
    char byte = 0;
    if (!cached)
        QCOMPARE(asset->source->read(&byte, 1) <= 0, true);
}

QTEST_GUILESS_MAIN(TestWebDAVOddReplies)
#include "tst_webdavoddreplies.moc"
