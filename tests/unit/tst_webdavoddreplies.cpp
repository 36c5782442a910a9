/*
 * Tests how the WebDAV service, streaming service and cache cope with unusual server replies. A
 * local TestHttpServer answers each method and path with a crafted response: PROPFIND listings
 * with odd hrefs, redirects, Digest challenges, stalled, cut, dripping or endless bodies, and TLS
 * with a trusted or unknown authority. Each test then checks the service's error kind or text, the
 * set of song paths it kept, the requests the server saw, or the process's memory or CPU use. init
 * builds a fresh home, defaults store, in-memory keychain, server, service and config for every
 * test row, and cleanup tears them down. The helpers test() and scan() turn the service's
 * callbacks into blocking waits on the event loop.
 */
#include "platform/DefaultsStore.h"
#include "platform/audio/ByteSource.h"
#include "services/webdav/WebDAVCache.h"
#include "services/webdav/WebDAVScan.h"
#include "services/webdav/WebDAVService.h"
#include "services/webdav/WebDAVSongIds.h"
#include "services/webdav/WebDAVStreamingService.h"
#include "support/ConsoleCapture.h"
#include "support/DigestAuthentication.h"
#include "support/ProcessMemory.h"
#include "support/SanitizerBuild.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestHome.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

// Registers the response type so QTest::addColumn and QFETCH can carry whole replies in data rows.
Q_DECLARE_METATYPE(TestHttpResponse)

namespace {

// A base folder marked as a collection and two files that have no propstat at all. The tests
// expect both files to count as songs, so tests built on this listing expect exactly two songs,
// a.mp3 and b.flac.
const QByteArray kListing = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">"
                            "<D:response><D:href>/dav/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
                            "</D:resourcetype></D:prop></D:propstat></D:response>"
                            "<D:response><D:href>/dav/a.mp3</D:href></D:response>"
                            "<D:response><D:href>/dav/b.flac</D:href></D:response></D:multistatus>";

// One href of a listing and whether it is a collection.
struct Entry
{
    // Written verbatim apart from XML escaping. It may be an absolute path, a relative reference
    // or a whole URL, as the href tests need.
    QString href;
    // False writes an empty resourcetype, which the tests treat as a file.
    bool folder = false;
};

// A listing in the form rclone and lighttpd write it: the hrefs exactly as given.
QByteArray multistatus(const QList<Entry> &entries)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">";
    for (const Entry &entry : entries) {
        // toHtmlEscaped escapes only markup characters (&, <, >, "). Percent signs, '#', '?' and
        // non-ASCII go out unchanged as UTF-8. For example, "/dav/a%20#1?/" reaches the client
        // exactly as given.
        body += "<D:response><D:href>" + entry.href.toHtmlEscaped().toUtf8() + "</D:href><D:propstat><D:prop>"
                + (entry.folder ? "<D:resourcetype><D:collection/></D:resourcetype>" : "<D:resourcetype/>")
                + "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    }
    // With no entries this yields a multistatus that has no responses. The stall row relies on
    // this, because there only the reply's ending matters.
    return body + "</D:multistatus>";
}

TestHttpResponse listingReply(const QList<Entry> &entries)
{
    // 207 Multi-Status with an XML content type, as a real listing would carry.
    return TestHttpResponse::text(207, multistatus(entries), "application/xml; charset=utf-8");
}

// The three lambdas store, look up and remove passwords in the given hash by reference, so the
// hash must outlive every service built with it. m_keychain is declared before m_service, so it is
// destroyed after the service.
WebDAVService::Keychain memoryKeychain(QHash<QString, QString> &items)
{
    return WebDAVService::Keychain{
        [&items](const QString &password, const QString &key) {
            // Storing always succeeds, so saveConfig never fails here because of the keychain.
            items.insert(key, password);
            return true;
        },
        [&items](const QString &key) -> std::optional<QString> {
            // An unknown key gives nullopt, which is distinct from a stored empty password.
            if (!items.contains(key))
                return std::nullopt;
            return items.value(key);
        },
        [&items](const QString &key) { return items.remove(key) > 0; },
    };
}

// Each folder's path with the entries its listing names.
using FolderListings = QList<std::pair<QString, QList<Entry>>>;

} // namespace

// Declared at global scope, outside the anonymous namespace, as the macro requires, so that the
// list of folder listings can be a data column.
Q_DECLARE_METATYPE(FolderListings)

class TestWebDAVOddReplies : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before, and cleanup after, every test function and every data row, so each
    // row starts with an empty server and a new service.
    void init();
    void cleanup();
    void requestCarriesTheExactPropfind();
    void listingReplies_data();
    void listingReplies();
    void scanKeepsSongsWhenAReplyIsNoListing();
    void redirectToAnotherOriginCarriesNoCredentials();
    void onlyCompleteDownloadsBecomeCacheEntries_data();
    void onlyCompleteDownloadsBecomeCacheEntries();
    void rawHashAndQuestionMarkArePartOfTheHref();
    void hrefsResolveAgainstTheListedAddress();
    void unreadableSubFolderIsSkippedAndTold_data();
    void unreadableSubFolderIsSkippedAndTold();
    void digestOnlyServer();
    void songDownloadFromADigestOnlyServer();
    void propfindRedirectOnTheSameOrigin_data();
    void propfindRedirectOnTheSameOrigin();
    void redirectedFoldersListEachSongOnce_data();
    void redirectedFoldersListEachSongOnce();
    void fileNamedAlsoByAFolderAboveIsOneSong();
    void listingsOfEveryLevelGiveEachSongOnce_data();
    void listingsOfEveryLevelGiveEachSongOnce();
    void drippingListingEndsAtItsDeadline();
    void cancelKeepsWhatWasRead();
    void largeFolderLogsNoLinePerSong();
    void deepListingIsRefusedOffTheMainThread();
    void endlessChunkedListingStaysNearItsCap();
    void listingOverTls_data();
    void listingOverTls();
    void severalFoldersAtOnceInWalkOrder();
    void longHeadInSmallPiecesCostsLittle();

private:
    // Runs the service's connection test against m_config and blocks until its callback fires. The
    // default password matches the credentials that routes and Digest checks expect.
    std::optional<WebDAVError> test(const QString &password = u"pw"_s);
    // Saves the server record and scans it to the end.
    void scan(WebDAVService &service);
    // Maps each kept song back to its file path, so tests compare sets and do not depend on order
    // or on ids.
    static QSet<QString> songPaths(const WebDAVService &service);

    // A throwaway home directory; the defaults store and the caches are opened inside it.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<DefaultsStore> m_defaults;
    // Captured by reference in every keychain built from memoryKeychain, including those of
    // services a test builds itself.
    QHash<QString, QString> m_keychain;
    // Shared by the streaming services that individual tests create.
    QNetworkAccessManager m_network;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<WebDAVService> m_service;
    // Rebuilt in init for the local server. Several tests replace it to point at another server or
    // base path.
    WebDAVConfig m_config;
};

// Order matters here: the server must be listening before its baseUrl is read into the config.
void TestWebDAVOddReplies::init()
{
    m_home = std::make_unique<TestHome>();
    m_defaults = m_home->openDefaults();
    m_keychain.clear();
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->listen());
    // Built with only the defaults and the keychain, unlike the tests that also pass a clock and a
    // listing deadline.
    m_service = std::make_unique<WebDAVService>(
        WebDAVService::Dependencies{m_defaults.get(), memoryKeychain(m_keychain)});
    // Base path "/dav" and user name "用户". The header checks below expect exactly this user name
    // in the Basic credentials.
    m_config = WebDAVConfig(QUuid::createUuid(), u"测试"_s, m_server->baseUrl().toString(), std::nullopt, u"用户"_s,
                            u"/dav"_s);
}

// Resets in reverse order of creation, so the service is gone before the server it talks to and
// before the defaults store it was given are destroyed.
void TestWebDAVOddReplies::cleanup()
{
    m_service.reset();
    m_server.reset();
    m_defaults.reset();
    m_home.reset();
}

std::optional<WebDAVError> TestWebDAVOddReplies::test(const QString &password)
{
    // Nested optional: the outer one stays empty until the callback runs, and the inner one is the
    // result, with nullopt meaning success. A single optional could not tell a successful test
    // from one that has not finished.
    std::optional<std::optional<WebDAVError>> outcome;
    m_service->testConnection(m_config, password, [&](std::optional<WebDAVError> error) { outcome = error; });
    // qWaitFor spins the event loop for up to 20 s. qFatal stops the whole run, because returning
    // would dereference an empty optional.
    if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 20000))
        qFatal("the connection test did not end");
    return *outcome;
}

// A falsy result from saveConfig means saving succeeded. The scan then runs until its completion
// callback, after which the service must report that it is idle.
void TestWebDAVOddReplies::scan(WebDAVService &service)
{
    QVERIFY(!service.saveConfig(m_config, u"pw"_s));
    bool done = false;
    service.scanMusic(m_config, [&] { done = true; });
    QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
    QVERIFY(!service.isScanning());
}

QSet<QString> TestWebDAVOddReplies::songPaths(const WebDAVService &service)
{
    QSet<QString> paths;
    for (const Song &song : service.webDAVSongs()) {
        // value_or turns an id that names no path into a visible "?" entry in the set rather than
        // a crash. The lambda below is called at once because QCOMPARE expands to a bare return,
        // which compiles only in a function returning void.
        paths.insert(WebDAVSongIds::filePath(song.id()).value_or(u"?"_s));
        // The address asks for exactly that path.
        if (song.assetURL())
            [&] { QCOMPARE(song.assetURL()->path(QUrl::FullyDecoded), *WebDAVSongIds::filePath(song.id())); }();
    }
    // Duplicates collapse here. Tests that must rule out a song listed twice also compare
    // webDAVSongs().size().
    return paths;
}

// Pins the whole PROPFIND request: method, depth, content type, Basic credentials and the exact
// XML body.
void TestWebDAVOddReplies::requestCarriesTheExactPropfind()
{
    m_server->route("PROPFIND", u"/dav/"_s, [](const TestHttpRequest &) {
        return TestHttpResponse::text(207, kListing, "application/xml");
    });
    // The password holds a colon, a space and a CJK character. Basic credentials are user:password
    // in UTF-8, then base64, so a colon inside the password must not be escaped or cut.
    QVERIFY(!test(u"p:w 密"_s));
    const TestHttpRequest request = m_server->requests().constFirst();
    QCOMPARE(request.method, "PROPFIND");
    // Depth 1 asks only for the folder and its direct children. The scan walks deeper levels by
    // requesting each sub-folder.
    QCOMPARE(request.header("depth"), "1");
    QCOMPARE(request.header("content-type"), "application/xml");
    QCOMPARE(request.header("authorization"), "Basic " + u"用户:p:w 密"_s.toUtf8().toBase64());
    // The exact byte count fixes the body. Any change to the PROPFIND XML, even in whitespace,
    // fails here.
    QCOMPARE(request.body.size(), 246);
    QVERIFY(request.body.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<D:propfind xmlns:D=\"DAV:\">"));
    QVERIFY(request.body.endsWith("    </D:prop>\n</D:propfind>"));
}

// Each row pairs one reply to the connection test with the expected error kind.
void TestWebDAVOddReplies::listingReplies_data()
{
    QTest::addColumn<TestHttpResponse>("reply");
    QTest::addColumn<int>("error"); // -1: none, else a WebDAVError::Kind
    QTest::addRow("listing") << TestHttpResponse::text(207, kListing, "application/xml") << -1;
    // Replacing the closing tag with an opened response leaves the document unterminated. The -1
    // in the row means the service still accepts the entries it read.
    QByteArray broken = kListing;
    broken.replace("</D:multistatus>", "<D:response><D:href>");
    QTest::addRow("malformed XML falls back") << TestHttpResponse::text(207, broken, "application/xml") << -1;
    // A login page sent with 200 must not pass as an empty listing. The test expects a parse
    // error.
    QTest::addRow("HTML page with 200")
        << TestHttpResponse::text(200, "<html><body><form>登录</form></body></html>", "text/html") << int(WebDAVError::Kind::ParseError);
    QTest::addRow("empty 207") << TestHttpResponse::text(207, "", "application/xml") << int(WebDAVError::Kind::ParseError);
    // A 401 that carries a multistatus body is still an authentication failure, so the status code
    // decides and not the body.
    QTest::addRow("401") << TestHttpResponse::text(401, "<d:multistatus/>") << int(WebDAVError::Kind::AuthenticationFailed);
    QTest::addRow("403") << TestHttpResponse::text(403, "") << int(WebDAVError::Kind::AccessDenied);
    QTest::addRow("500") << TestHttpResponse::text(500, "") << int(WebDAVError::Kind::ServerError);
    // 1 MiB of padding that then never ends. The expected parse error means the test expects
    // reading to stop instead of waiting forever.
    TestHttpResponse endless = TestHttpResponse::text(
        207, "<D:multistatus xmlns:D=\"DAV:\">" + QByteArray(1024 * 1024, ' '), "application/xml");
    endless.ending = TestHttpResponse::Ending::Endless;
    QTest::addRow("endless reply") << endless << int(WebDAVError::Kind::ParseError);
    TestHttpResponse chunked = TestHttpResponse::text(207, kListing, "application/xml");
    chunked.chunked = true;
    chunked.bytesPerSecond = 4000; // a chunk per tick: the listing arrives in many pieces
    QTest::addRow("chunked listing") << chunked << -1;
    chunked.bytesPerSecond = 0;
    // The chunked stream stops before its terminating chunk. The test expects this to be a network
    // error, not a parse of the truncated XML.
    chunked.ending = TestHttpResponse::Ending::CutShort;
    QTest::addRow("chunked, cut before its last chunk") << chunked << int(WebDAVError::Kind::NetworkError);
    // The endless row again, but in chunked transfer encoding, where no Content-Length tells the
    // client how much is coming.
    endless.chunked = true;
    QTest::addRow("endless chunked reply") << endless << int(WebDAVError::Kind::ParseError);
}

void TestWebDAVOddReplies::listingReplies()
{
    QFETCH(TestHttpResponse, reply);
    QFETCH(int, error);
    // The reply is captured by value, because the route outlives this function's local copy.
    m_server->route("PROPFIND", u"/dav/"_s, [reply](const TestHttpRequest &) { return reply; });
    const std::optional<WebDAVError> outcome = test();
    // -1 stands for success, so both outcomes compare as plain integers.
    QCOMPARE(outcome ? int(outcome->kind()) : -1, error);
    // The testing flag must already be cleared when the callback runs.
    QVERIFY(!m_service->isTesting());
    // A server error also carries the HTTP status code it came from.
    if (outcome && outcome->kind() == WebDAVError::Kind::ServerError)
        QCOMPARE(outcome->statusCode(), 500);
}

// A later scan whose base reply is not a listing reports an error but keeps the songs from the
// earlier scan.
void TestWebDAVOddReplies::scanKeepsSongsWhenAReplyIsNoListing()
{
    // Captured by reference, so flipping it between scans changes what the same route answers.
    bool html = false;
    m_server->route("PROPFIND", u"/dav/"_s, [&html](const TestHttpRequest &) {
        return html ? TestHttpResponse::text(200, "<html></html>", "text/html")
                    : TestHttpResponse::text(207, kListing, "application/xml");
    });
    QVERIFY(!m_service->saveConfig(m_config, u"pw"_s));
    bool done = false;
    m_service->scanMusic(m_config, [&] { done = true; });
    QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
    // Two songs, one for each file in kListing.
    QCOMPARE(m_service->webDAVSongs().size(), 2);
    html = true;
    done = false;
    m_service->scanMusic(m_config, [&] { done = true; });
    QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
    // The expected error text here is the same one the deep-listing and endless-listing tests
    // expect.
    QCOMPARE(m_service->error(), u"响应解析失败"_s);
    QCOMPARE(m_service->webDAVSongs().size(), 2);
}

// Both the connection test and a song download are redirected with 307 to another port, which is a
// different origin.
void TestWebDAVOddReplies::redirectToAnotherOriginCarriesNoCredentials()
{
    TestHttpServer elsewhere;
    QVERIFY(elsewhere.listen());
    elsewhere.setFallback([](const TestHttpRequest &) { return TestHttpResponse::text(207, kListing, "application/xml"); });
    // The wildcard method and path send every request, whatever its path, to the other server.
    m_server->route("*", u"/*"_s, [&elsewhere](const TestHttpRequest &request) {
        return TestHttpResponse::redirect(elsewhere.url(request.path()), 307);
    });
    // The test expects a network error and no request at all at the other server, so the redirect
    // is not followed, with or without credentials.
    const std::optional<WebDAVError> outcome = test();
    QVERIFY(outcome);
    QCOMPARE(outcome->kind(), WebDAVError::Kind::NetworkError);
    QVERIFY(elsewhere.requests().isEmpty());

    // The song URL carries the credentials in its user info. The test expects the download to fail
    // and to leave the other server untouched too.
    WebDAVStreamingService streaming(m_network, WebDAVCache(m_home->filePath(u"cache"_s)));
    QSignalSpy failed(&streaming, &WebDAVStreamingService::downloadFailed);
    QUrl song = m_server->url(u"/dav/a.mp3"_s);
    song.setUserName(u"用户"_s);
    song.setPassword(u"pw"_s);
    QVERIFY(streaming.createStreamingAsset(song));
    QVERIFY(failed.wait(20000));
    QVERIFY(elsewhere.requests().isEmpty());
}

// Only a 200 with the whole body counts. Error pages, 206 partial content, a cut body and an empty
// body must all leave the cache empty.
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
    // The reply is captured by value, because the QFETCH local ends with this function.
    m_server->route("GET", u"/dav/a.mp3"_s, [reply](const TestHttpRequest &) { return reply; });
    const WebDAVCache cache(m_home->filePath(u"cache"_s));
    WebDAVStreamingService streaming(m_network, cache);
    QSignalSpy completed(&streaming, &WebDAVStreamingService::downloadCompleted);
    QSignalSpy failed(&streaming, &WebDAVStreamingService::downloadFailed);
    QUrl song = m_server->url(u"/dav/a.mp3"_s);
    song.setUserName(u"用户"_s);
    // '@' inside the password must survive URL user info and arrive decoded in the Basic header,
    // as checked below.
    song.setPassword(u"p@ss"_s);
    const auto asset = streaming.createStreamingAsset(song);
    QVERIFY(asset);
    // Waits for exactly one outcome signal, whichever of the two it is.
    QVERIFY(QTest::qWaitFor([&] { return completed.size() + failed.size() == 1; }, 20000));
    QCOMPARE(completed.size(), cached ? 1 : 0);
    // The cache is looked up by the same URL, credentials included.
    QCOMPARE(cache.cachedFile(song).has_value(), cached);
    // The test expects no leftover *.part file in the cache directory after any outcome.
    QVERIFY(QDir(cache.directory()).entryList({u"*.part"_s}, QDir::Files).isEmpty());
    const TestHttpRequest request = m_server->requests().constFirst();
    QCOMPARE(request.header("authorization"), "Basic " + u"用户:p@ss"_s.toUtf8().toBase64());
    // The decoder never reads an error page as audio.
    char byte = 0;
    // On failure the asset's source must give no bytes at all, so a 404 page or a partial body
    // never reaches the decoder.
    if (!cached)
        QCOMPARE(asset->source->read(&byte, 1) <= 0, true);
}

void TestWebDAVOddReplies::rawHashAndQuestionMarkArePartOfTheHref()
{
    // The shape npm webdav-server 2.6 writes: whole addresses, spaces escaped, "#" and "?" raw.
    const QString origin = m_server->baseUrl().toString();
    // "top%2520x.mp3" decodes once to "top%20x.mp3". The expected path keeps that literal "%20",
    // so the href must be decoded exactly once.
    m_server->route("PROPFIND", u"/dav/"_s, [origin](const TestHttpRequest &) {
        return listingReply({{origin + u"/dav/"_s, true}, {origin + u"/dav/a%20#1?/"_s, true},
                             {origin + u"/dav/top%2520x.mp3"_s}});
    });
    // The route key is a decoded path. This route is hit only if the client escapes '#' and '?'
    // when requesting the folder, so they decode back into the path and are not read as fragment
    // or query.
    m_server->route("PROPFIND", u"/dav/a #1?/"_s, [origin](const TestHttpRequest &) {
        return listingReply({{origin + u"/dav/a%20#1?/"_s, true}, {origin + u"/dav/a%20#1?/b%20#2?.mp3"_s},
                             {origin + u"/dav/a%20#1?/?/"_s, true}});
    });
    // A folder named just "?" inside the folder above. The expected song c.mp3 needs this route to
    // be reached too.
    m_server->route("PROPFIND", u"/dav/a #1?/?/"_s, [origin](const TestHttpRequest &) {
        return listingReply({{origin + u"/dav/a%20#1?/?/"_s, true}, {origin + u"/dav/a%20#1?/?/c.mp3"_s}});
    });
    scan(*m_service);
    QCOMPARE(m_service->error(), std::nullopt);
    QCOMPARE(songPaths(*m_service),
             (QSet<QString>{u"/dav/top%20x.mp3"_s, u"/dav/a #1?/b #2?.mp3"_s, u"/dav/a #1?/?/c.mp3"_s}));
}

// Relative hrefs resolve against the requested folder "/dav/". "b.ogg" becomes /dav/b.ogg,
// "dav/a.ogg" becomes /dav/dav/a.ogg, "../x.ogg" becomes /x.ogg and falls outside the base, the
// URL with "%zz" has a broken escape and another host, and the origin URL gives /dav/c.ogg. Only
// three paths are expected.
void TestWebDAVOddReplies::hrefsResolveAgainstTheListedAddress()
{
    const QString origin = m_server->baseUrl().toString();
    m_server->route("PROPFIND", u"/dav/"_s, [origin](const TestHttpRequest &) {
        return listingReply({{u"/dav/"_s, true}, {u"b.ogg"_s}, {u"dav/a.ogg"_s}, {u"../x.ogg"_s},
                             {u"http://host/dav/a%zz.ogg"_s}, {origin + u"/dav/c.ogg"_s}});
    });
    scan(*m_service);
    QCOMPARE(m_service->error(), std::nullopt);
    QCOMPARE(songPaths(*m_service), (QSet<QString>{u"/dav/b.ogg"_s, u"/dav/dav/a.ogg"_s, u"/dav/c.ogg"_s}));

    // At the server's root an address whose escape is broken is no path below it either.
    m_service->clearAllSongs();
    // At base "/" every path is below the base, so only the broken escape can keep that href out.
    m_config.setBasePath(u"/"_s);
    m_server->route("PROPFIND", u"/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/"_s, true}, {u"http://host/dav/a%zz.ogg"_s}, {u"/d.ogg"_s}});
    });
    scan(*m_service);
    QCOMPARE(songPaths(*m_service), QSet<QString>{u"/d.ogg"_s});
}

// Each row is one way a sub-folder fails, paired with the listing deadline of the service the test
// builds.
void TestWebDAVOddReplies::unreadableSubFolderIsSkippedAndTold_data()
{
    QTest::addColumn<TestHttpResponse>("failure");
    QTest::addColumn<int>("deadlineMs");
    // 120 s is longer than the 20 s a scan is waited for, so in these rows the deadline never ends
    // a listing.
    const int unlimited = 120000;
    QTest::addRow("refused") << TestHttpResponse::text(403, "<h1>403 Forbidden</h1>", "text/html") << unlimited;
    QTest::addRow("server error") << TestHttpResponse::text(503, "busy", "text/plain") << unlimited;
    // A valid listing whose connection is cut partway through the body.
    TestHttpResponse cut = listingReply({{u"/dav/x/"_s, true}, {u"/dav/x/y.mp3"_s}});
    cut.ending = TestHttpResponse::Ending::CutShort;
    QTest::addRow("connection cut mid-body") << cut << unlimited;
    // A listing that never arrives. Only the 2 s deadline ends it.
    TestHttpResponse silent = listingReply({});
    silent.ending = TestHttpResponse::Ending::Stall;
    QTest::addRow("no answer in time") << silent << 2000;
}

void TestWebDAVOddReplies::unreadableSubFolderIsSkippedAndTold()
{
    QFETCH(TestHttpResponse, failure);
    QFETCH(int, deadlineMs);
    // The clock and the deadline come from the row, so the stall row fails in about 2 s instead of
    // waiting for transport time-outs.
    WebDAVService service(WebDAVService::Dependencies{m_defaults.get(), memoryKeychain(m_keychain),
                                                      [] { return QDateTime::currentDateTimeUtc(); },
                                                      std::chrono::milliseconds(deadlineMs)});
    // Both flags are captured by reference in the routes, so flipping them between scans changes
    // the replies.
    bool failing = false;
    bool baseFails = false;
    // Three sub-folders and one song. Two of the sub-folders, secret and more/secret, fail
    // together under failing, which gives the "2" in the expected error text.
    m_server->route("PROPFIND", u"/dav/"_s, [&](const TestHttpRequest &) {
        if (baseFails)
            return TestHttpResponse::text(403, "<h1>403 Forbidden</h1>", "text/html");
        return listingReply({{u"/dav/"_s, true}, {u"/dav/ok/"_s, true}, {u"/dav/secret/"_s, true},
                             {u"/dav/more/"_s, true}, {u"/dav/top.mp3"_s}});
    });
    m_server->route("PROPFIND", u"/dav/ok/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/dav/ok/"_s, true}, {u"/dav/ok/a.mp3"_s}, {u"/dav/ok/b.flac"_s}});
    });
    m_server->route("PROPFIND", u"/dav/secret/"_s, [&](const TestHttpRequest &) {
        return failing ? failure : listingReply({{u"/dav/secret/"_s, true}, {u"/dav/secret/s.mp3"_s}});
    });
    m_server->route("PROPFIND", u"/dav/more/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/dav/more/"_s, true}, {u"/dav/more/secret/"_s, true}, {u"/dav/more/c.mp3"_s}});
    });
    // Even when readable, this folder holds no songs. It only adds to the count of unreadable
    // folders.
    m_server->route("PROPFIND", u"/dav/more/secret/"_s, [&](const TestHttpRequest &) {
        return failing ? failure : listingReply({{u"/dav/more/secret/"_s, true}});
    });
    const QSet<QString> readable{u"/dav/ok/a.mp3"_s, u"/dav/ok/b.flac"_s, u"/dav/more/c.mp3"_s, u"/dav/top.mp3"_s};
    // s.mp3 exists only in /dav/secret/, so its presence shows whether that folder was read or
    // kept.
    const QSet<QString> all = readable + QSet<QString>{u"/dav/secret/s.mp3"_s};
    scan(service);
    QCOMPARE(songPaths(service), all);

    // What the other folders hold is read to the end, and a song of a folder that could not be
    // read this time stays.
    failing = true;
    // With the songs cleared first, a failing folder has nothing to keep, so only the readable
    // songs remain.
    service.clearAllSongs();
    scan(service);
    QCOMPARE(songPaths(service), readable);
    QCOMPARE(service.error(), u"2 个文件夹无法读取"_s);
    // A scan with unreadable folders still counts as done and records its date.
    QVERIFY(service.lastScanDate());
    // A good scan and then a failing one: s.mp3 from the good scan must survive the failing scan.
    failing = false;
    scan(service);
    failing = true;
    scan(service);
    QCOMPARE(songPaths(service), all);

    // The base folder itself unreadable: the scan fails and the songs stay.
    baseFails = true;
    scan(service);
    QCOMPARE(service.error(), u"访问被拒绝"_s);
    QCOMPARE(songPaths(service), all);
}

void TestWebDAVOddReplies::digestOnlyServer()
{
    // A Digest-only server refuses the Basic credentials sent ahead and challenges.
    const DigestAuthentication digest(u"Default realm"_s, u"用户"_s, u"pw"_s);
    // Requests that fail the Digest check get the challenge, including the Basic request the
    // client sends first.
    m_server->route("PROPFIND", u"/dav/"_s, [&digest](const TestHttpRequest &request) {
        return digest.accepts(request) ? TestHttpResponse::text(207, kListing, "application/xml") : digest.challenge();
    });
    const std::optional<WebDAVError> wrong = test(u"wrong"_s);
    QVERIFY(wrong);
    QCOMPARE(wrong->kind(), WebDAVError::Kind::AuthenticationFailed);

    // Clears the requests of the failed attempt so that only the next test's requests are counted.
    m_server->clearRequests();
    QCOMPARE(test(u"pw"_s), std::nullopt);
    const QList<TestHttpRequest> requests = m_server->requests();
    // Exactly two requests: the Basic one that is refused, then a Digest one that resends the same
    // PROPFIND body.
    QCOMPARE(requests.size(), 2);
    QVERIFY(requests.constFirst().header("authorization").startsWith("Basic "));
    QVERIFY(requests.constLast().header("authorization").startsWith("Digest "));
    QCOMPARE(requests.constLast().method, "PROPFIND");
    QCOMPARE(requests.constLast().body, requests.constFirst().body);

    // Credentials that worked once are not taken for another password.
    const std::optional<WebDAVError> again = test(u"wrong"_s);
    QVERIFY(again);
    QCOMPARE(again->kind(), WebDAVError::Kind::AuthenticationFailed);

    // The whole scan goes through the challenge too.
    scan(*m_service);
    QCOMPARE(m_service->error(), std::nullopt);
    QCOMPARE(songPaths(*m_service), (QSet<QString>{u"/dav/a.mp3"_s, u"/dav/b.flac"_s}));
}

// Songs of a Digest-only server play and reach the cache: the download answers the challenge as
// the listing does (and its ranges carry the same answer).
void TestWebDAVOddReplies::songDownloadFromADigestOnlyServer()
{
    const DigestAuthentication digest(u"Default realm"_s, u"用户"_s, u"p@ss"_s);
    // Each byte is i*7 wrapped to a char, so i = 37 gives 259, which is stored as 3. Neighbouring
    // bytes differ, so most shifts or mix-ups show when the cache file is compared with the song.
    QByteArray song(300000, Qt::Uninitialized);
    for (qsizetype i = 0; i < song.size(); ++i)
        song[i] = char(i * 7);
    // The path is non-ASCII, so the request must escape it and the server's decoded route must
    // match it.
    m_server->route("GET", u"/dav/歌.flac"_s, [&digest, &song](const TestHttpRequest &request) {
        return digest.accepts(request) ? TestHttpResponse::file(request, song, "audio/flac") : digest.challenge();
    });
    const WebDAVCache cache(m_home->filePath(u"cache"_s));
    WebDAVStreamingService streaming(m_network, cache);
    QSignalSpy completed(&streaming, &WebDAVStreamingService::downloadCompleted);
    QSignalSpy failed(&streaming, &WebDAVStreamingService::downloadFailed);
    QUrl address = m_server->url(u"/dav/歌.flac"_s);
    address.setUserName(u"用户"_s);
    address.setPassword(u"p@ss"_s);
    QVERIFY(streaming.createStreamingAsset(address));
    QVERIFY(QTest::qWaitFor([&] { return completed.size() + failed.size() == 1; }, 20000));
    QCOMPARE(failed.size(), 0);
    // Dereferenced without a check: a download that completed must have left a cache entry.
    QFile cached(*cache.cachedFile(address));
    QVERIFY(cached.open(QIODevice::ReadOnly));
    QVERIFY(cached.readAll() == song);
    const QList<TestHttpRequest> requests = m_server->requests();
    // One refused Basic request and one Digest request carry the whole download.
    QCOMPARE(requests.size(), 2);
    QVERIFY(requests.constFirst().header("authorization").startsWith("Basic "));
    QVERIFY(requests.constLast().header("authorization").startsWith("Digest "));
}

// All four redirect statuses. 301 and 302 let clients switch to GET, but the test expects every
// request to stay PROPFIND.
void TestWebDAVOddReplies::propfindRedirectOnTheSameOrigin_data()
{
    QTest::addColumn<int>("status");
    QTest::addRow("301") << 301;
    QTest::addRow("302") << 302;
    QTest::addRow("307") << 307;
    QTest::addRow("308") << 308;
}

void TestWebDAVOddReplies::propfindRedirectOnTheSameOrigin()
{
    QFETCH(int, status);
    // The share moved: every folder below /dav/ answers with its new place below /music/.
    m_server->route("*", u"/dav/*"_s, [this, status](const TestHttpRequest &request) {
        // mid(5) drops the five characters "/dav/", so "/dav/子 1/" is sent to "/music/子 1/".
        return TestHttpResponse::redirect(m_server->url(u"/music/"_s + request.path().mid(5)), status);
    });
    m_server->route("PROPFIND", u"/music/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/music/"_s, true}, {u"/music/a.mp3"_s}, {u"/music/子 1/"_s, true}});
    });
    m_server->route("PROPFIND", u"/music/子 1/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/music/子 1/"_s, true}, {u"/music/子 1/b.mp3"_s}});
    });
    scan(*m_service);
    QCOMPARE(m_service->error(), std::nullopt);
    QCOMPARE(songPaths(*m_service), (QSet<QString>{u"/music/a.mp3"_s, u"/music/子 1/b.mp3"_s}));
    // The sub-folder is asked for where its parent answered, not sent round the redirect again.
    const QList<TestHttpRequest> requests = m_server->requests();
    // Three requests: /dav/ answered by the redirect, then /music/, then the sub-folder asked for
    // directly below /music/.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.constLast().path(), u"/music/子 1/"_s);
    for (const TestHttpRequest &request : requests) {
        QCOMPARE(request.method, "PROPFIND");
        QCOMPARE(request.header("depth"), "1");
        // Credentials and body are kept across the same-origin redirect.
        QCOMPARE(request.header("authorization"), "Basic " + u"用户:pw"_s.toUtf8().toBase64());
        QCOMPARE(request.body, requests.constFirst().body);
    }
}

// Each row redirects every folder below one path to a target, and lists the songs a scan must find
// exactly once.
void TestWebDAVOddReplies::redirectedFoldersListEachSongOnce_data()
{
    QTest::addColumn<QString>("redirected"); // every folder below it answers from
    QTest::addColumn<QString>("target");
    QTest::addColumn<QSet<QString>>("songs");
    // A share alias: whatever is asked below /dav/ is sent to the top of /library/.
    QTest::addRow("alias to the top of another folder")
        << u"/dav/"_s << u"/library/"_s
        << QSet<QString>{u"/library/a.mp3"_s, u"/library/专辑/b.mp3"_s, u"/library/专辑/Disc 1/c.mp3"_s};
    // A sub-folder that sends the client back up the tree.
    QTest::addRow("sub-folder redirected to an ancestor")
        << u"/library/专辑/Disc 1/"_s << u"/library/"_s
        << QSet<QString>{u"/library/a.mp3"_s, u"/library/专辑/b.mp3"_s};
}

void TestWebDAVOddReplies::redirectedFoldersListEachSongOnce()
{
    QFETCH(QString, redirected);
    QFETCH(QString, target);
    QFETCH(QSet<QString>, songs);
    // The base path follows the row: /dav for the alias row, /library for the row whose redirected
    // folder sits inside the library.
    m_config.setBasePath(redirected.startsWith(u"/dav/"_s) ? u"/dav"_s : u"/library"_s);
    // Registered before the /library/ routes. In the second row it answers Disc 1 with a redirect
    // to /library/, which was already read, so c.mp3 is never listed.
    m_server->route("PROPFIND", redirected + u"*"_s, [this, target](const TestHttpRequest &) {
        return TestHttpResponse::redirect(m_server->url(target), 301);
    });
    m_server->route("PROPFIND", u"/library/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/library/"_s, true}, {u"/library/a.mp3"_s}, {u"/library/专辑/"_s, true}});
    });
    m_server->route("PROPFIND", u"/library/专辑/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/library/专辑/"_s, true}, {u"/library/专辑/b.mp3"_s}, {u"/library/专辑/Disc 1/"_s, true}});
    });
    m_server->route("PROPFIND", u"/library/专辑/Disc 1/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/library/专辑/Disc 1/"_s, true}, {u"/library/专辑/Disc 1/c.mp3"_s}});
    });
    scan(*m_service);
    QCOMPARE(m_service->error(), std::nullopt);
    QCOMPARE(songPaths(*m_service), songs);
    // Equal sizes rule out the same song kept twice under one path.
    QCOMPARE(m_service->webDAVSongs().size(), songs.size());
}

// A listing may name files deeper than its children; their own folder's listing names them again.
void TestWebDAVOddReplies::fileNamedAlsoByAFolderAboveIsOneSong()
{
    // The base listing names c.mp3 two levels down and b.mp3 one level down. The folders below
    // name both again, yet three songs are expected, not five.
    m_server->route("PROPFIND", u"/dav/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/dav/"_s, true}, {u"/dav/专辑/"_s, true}, {u"/dav/专辑/Disc 1/c.mp3"_s},
                             {u"/dav/a.mp3"_s}, {u"/dav/专辑/b.mp3"_s}});
    });
    m_server->route("PROPFIND", u"/dav/专辑/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/dav/专辑/"_s, true}, {u"/dav/专辑/b.mp3"_s}, {u"/dav/专辑/Disc 1/"_s, true}});
    });
    m_server->route("PROPFIND", u"/dav/专辑/Disc 1/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/dav/专辑/Disc 1/"_s, true}, {u"/dav/专辑/Disc 1/c.mp3"_s}});
    });
    scan(*m_service);
    QCOMPARE(m_service->error(), std::nullopt);
    QCOMPARE(songPaths(*m_service), (QSet<QString>{u"/dav/a.mp3"_s, u"/dav/专辑/b.mp3"_s, u"/dav/专辑/Disc 1/c.mp3"_s}));
    QCOMPARE(m_service->webDAVSongs().size(), 3);
}

// Each row gives every folder's full listing. Both rows expect the same three songs once each.
void TestWebDAVOddReplies::listingsOfEveryLevelGiveEachSongOnce_data()
{
    QTest::addColumn<FolderListings>("listings");
    const Entry album{u"/dav/专辑/"_s, true};
    const Entry disc{u"/dav/专辑/Disc 1/"_s, true};
    const Entry a{u"/dav/a.mp3"_s};
    const Entry b{u"/dav/专辑/b.mp3"_s};
    const Entry c{u"/dav/专辑/Disc 1/c.mp3"_s};
    // The deepest folder's listing, the same in both rows.
    const QList<Entry> discListing{disc, c};

    // Each folder lists every level below it, deeper entries first.
    QTest::addRow("every level, deeper first")
        << FolderListings{{u"/dav/"_s, {{u"/dav/"_s, true}, c, disc, b, album, a}},
                          {u"/dav/专辑/"_s, {album, c, disc, b}},
                          {u"/dav/专辑/Disc 1/"_s, discListing}};
    // The base folder names a sub-folder of a sub-folder first, so the walk reads that one before
    // the folder above it, which names its song again.
    QTest::addRow("a grandchild read before its parent")
        << FolderListings{{u"/dav/"_s, {{u"/dav/"_s, true}, disc, album, a}},
                          {u"/dav/专辑/"_s, {album, c, disc, b}},
                          {u"/dav/专辑/Disc 1/"_s, discListing}};
}

// One route per folder. Each lambda gets its own copy of the entries.
void TestWebDAVOddReplies::listingsOfEveryLevelGiveEachSongOnce()
{
    QFETCH(FolderListings, listings);
    for (auto listing = listings.cbegin(); listing != listings.cend(); ++listing) {
        const auto entries = listing->second;
        m_server->route("PROPFIND", listing->first, [entries](const TestHttpRequest &) { return listingReply(entries); });
    }
    // The test expects the "already read, skip" info line at least once in each row. If it never
    // comes, QTest fails the row.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^⚠️ WebDAV: 文件夹已读过，跳过 - "_s));
    scan(*m_service);
    QCOMPARE(m_service->error(), std::nullopt);
    QCOMPARE(songPaths(*m_service), (QSet<QString>{u"/dav/a.mp3"_s, u"/dav/专辑/b.mp3"_s, u"/dav/专辑/Disc 1/c.mp3"_s}));
    QCOMPARE(m_service->webDAVSongs().size(), 3);
}

// A sub-folder that keeps sending bytes must be ended by the listing deadline. The other folders
// and the other server record still get scanned.
void TestWebDAVOddReplies::drippingListingEndsAtItsDeadline()
{
    // The service has a 2 s deadline for a listing.
    WebDAVService service(WebDAVService::Dependencies{m_defaults.get(), memoryKeychain(m_keychain),
                                                      [] { return QDateTime::currentDateTimeUtc(); },
                                                      std::chrono::milliseconds(2000)});
    m_server->route("PROPFIND", u"/dav/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/dav/"_s, true}, {u"/dav/a.mp3"_s}, {u"/dav/slow/"_s, true}});
    });
    // A byte every few milliseconds: never idle long enough for a transfer time-out.
    m_server->route("PROPFIND", u"/dav/slow/"_s, [](const TestHttpRequest &) {
        TestHttpResponse drip = listingReply({{u"/dav/slow/"_s, true}, {u"/dav/slow/s.mp3"_s}});
        // 64 KiB of padding at 200 bytes per second takes about 328 s, far beyond the 2 s
        // deadline.
        drip.body.append(QByteArray(64 * 1024, ' '));
        drip.bytesPerSecond = 200;
        return drip;
    });
    m_server->route("PROPFIND", u"/other/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/other/"_s, true}, {u"/other/b.mp3"_s}});
    });
    // A second server record on the same test server with base /other, so scanAllConfigs has two
    // records to scan.
    const WebDAVConfig other(QUuid::createUuid(), u"另一台"_s, m_server->baseUrl().toString(), std::nullopt, u"用户"_s,
                             u"/other"_s);
    QVERIFY(!service.saveConfig(m_config, u"pw"_s));
    QVERIFY(!service.saveConfig(other, u"pw"_s));
    QStringList errors;
    // Records every change of the error text, because a later record's scan may change the error
    // before the future finishes.
    connect(&service, &WebDAVService::errorChanged, this, [&] { errors.append(service.error().value_or(QString())); });

    // The returned future finishes only after every saved record is scanned.
    QFuture<void> all = service.scanAllConfigs();
    QVERIFY(QTest::qWaitFor([&] { return all.isFinished(); }, 20000));
    QVERIFY(errors.contains(u"1 个文件夹无法读取"_s));
    // The songs of both records, without s.mp3 from the folder cut off by the deadline.
    QCOMPARE(songPaths(service), (QSet<QString>{u"/dav/a.mp3"_s, u"/other/b.mp3"_s}));
    QVERIFY(!service.isScanning());
}

void TestWebDAVOddReplies::cancelKeepsWhatWasRead()
{
    // Captured by reference, so the second scan gets a stalled sub-folder while the first gets a
    // normal one.
    bool stall = false;
    m_server->route("PROPFIND", u"/dav/"_s, [](const TestHttpRequest &) {
        return listingReply({{u"/dav/"_s, true}, {u"/dav/a.mp3"_s}, {u"/dav/slow/"_s, true}, {u"/dav/z.mp3"_s}});
    });
    m_server->route("PROPFIND", u"/dav/slow/"_s, [&stall](const TestHttpRequest &) {
        TestHttpResponse reply = listingReply({{u"/dav/slow/"_s, true}, {u"/dav/slow/s.mp3"_s}});
        if (stall)
            reply.ending = TestHttpResponse::Ending::Stall;
        return reply;
    });
    // The first scan reads everything, which gives the songs that a cancelled scan must keep.
    scan(*m_service);
    const QSet<QString> all{u"/dav/a.mp3"_s, u"/dav/slow/s.mp3"_s, u"/dav/z.mp3"_s};
    QCOMPARE(songPaths(*m_service), all);

    stall = true;
    m_server->clearRequests();
    bool done = false;
    m_service->scanMusic(m_config, [&] { done = true; });
    // Waits until the stalled request has reached the server, so the cancel comes while a listing
    // is still open.
    QVERIFY(QTest::qWaitFor([&] { return !m_server->requests(u"/dav/slow/"_s).isEmpty(); }, 20000));
    QVERIFY(m_service->isScanning());
    m_service->cancelScan();
    // Checked without waiting, so the completion callback must run within cancelScan.
    QVERIFY(done);
    QVERIFY(!m_service->isScanning());
    // A cancel is not reported as an error.
    QCOMPARE(m_service->error(), std::nullopt);
    QCOMPARE(songPaths(*m_service), all);
    // The listing that was waiting is dropped, not left open.
    QVERIFY(QTest::qWaitFor([&] { return m_server->openConnections() == 0; }, 20000));
}

// A folder of thousands of songs costs the console (and the window that writes it) a few lines,
// not one per song.
void TestWebDAVOddReplies::largeFolderLogsNoLinePerSong()
{
    // One base folder with 2000 songs, each with a non-ASCII name.
    QList<Entry> entries{{u"/dav/"_s, true}};
    for (int i = 0; i < 2000; ++i)
        entries.append({u"/dav/歌 %1.mp3"_s.arg(i)});
    m_server->route("PROPFIND", u"/dav/"_s, [&entries](const TestHttpRequest &) { return listingReply(entries); });
    // Collects console lines for as long as it exists.
    ConsoleCapture console;
    scan(*m_service);
    QCOMPARE(m_service->webDAVSongs().size(), 2000);
    const QStringList lines = console.lines();
    // The last song's name must not appear in any line. On failure, the message shows the lines
    // that named it.
    QVERIFY2(lines.filter(u"歌 1999"_s).isEmpty(), qPrintable(lines.filter(u"歌 1999"_s).join(u'\n')));
    QVERIFY2(lines.size() < 40, qPrintable(u"%1 lines"_s.arg(lines.size())));
}

void TestWebDAVOddReplies::deepListingIsRefusedOffTheMainThread()
{
    // A million nested elements in about 11 MB.
    const QByteArray deep = "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/dav/a.mp3</D:href>"
                            + QByteArray("<D:x>").repeated(1000000) + QByteArray("</D:x>").repeated(1000000)
                            + "</D:response></D:multistatus>";
    m_server->route("PROPFIND", u"/dav/"_s, [&deep](const TestHttpRequest &) {
        return TestHttpResponse::text(207, deep, "application/xml");
    });
    // Every worker of the pool is held: a listing read off the main thread cannot end yet.
    QThreadPool *pool = QThreadPool::globalInstance();
    // Every pool worker is occupied by a task blocked on the release semaphore.
    const int workers = pool->maxThreadCount();
    QSemaphore started;
    QSemaphore release;
    for (int i = 0; i < workers; ++i) {
        pool->start([&] {
            started.release();
            release.acquire();
        });
    }
    // Returns only when all workers are running, so none is left free for the listing.
    started.acquire(workers);

    bool done = false;
    {
        ConsoleCapture console;
        QVERIFY(!m_service->saveConfig(m_config, u"pw"_s));
        m_service->scanMusic(m_config, [&] { done = true; });
        // The test takes this log line as the sign that the reply has arrived.
        const bool received = QTest::qWaitFor(
            [&] { return console.lines().filter(u"📡 Response size: "_s).size() == 1; }, 20000);
        // Taken while the pool is still held. If the parse ran on the main thread, the scan could
        // already be done here.
        const bool doneWhileHeld = done;
        // Workers are released before any QVERIFY can return, so a failure never leaves the pool
        // blocked.
        release.release(workers);
        QVERIFY(received);
        QVERIFY2(!doneWhileHeld, "the listing was read on the main thread");
        QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
    }
    // The deep document is refused as a whole: not even the one song before the nesting is kept.
    QCOMPARE(m_service->error(), u"响应解析失败"_s);
    QVERIFY(m_service->webDAVSongs().isEmpty());
}

void TestWebDAVOddReplies::endlessChunkedListingStaysNearItsCap()
{
    // The server writes from a thread of its own: the listing gets the bytes as fast as loopback
    // carries them, not at the pace of this thread's event loop.
    QThread serverThread;
    serverThread.start();
    // Created with new and moved to the server thread, so its sockets live there. It is deleted
    // there at the end.
    auto *flatOut = new TestHttpServer;
    flatOut->moveToThread(&serverThread);
    QUrl base;
    // Blocks until, on the server thread, the route is set and listen has run, so base is filled
    // before it is read.
    QMetaObject::invokeMethod(
        flatOut,
        [flatOut, &base] {
            TestHttpResponse endless = TestHttpResponse::text(
                207, "<D:multistatus xmlns:D=\"DAV:\">" + QByteArray(256 * 1024, ' '), "application/xml");
            endless.ending = TestHttpResponse::Ending::Endless;
            endless.chunked = true;
            flatOut->route("PROPFIND", u"/dav/"_s, [endless](const TestHttpRequest &) { return endless; });
            if (flatOut->listen())
                base = flatOut->baseUrl();
        },
        Qt::BlockingQueuedConnection);
    // An invalid URL means listen failed on the server thread.
    QVERIFY(base.isValid());
    m_config = WebDAVConfig(QUuid::createUuid(), u"测试"_s, base.toString(), std::nullopt, u"用户"_s, u"/dav"_s);

    // Resets the peak so that it counts only this scan.
    QVERIFY(resetPeakResident());
    const double before = residentMegabytes();
    scan(*m_service);
    // Peak minus the resident size before the scan gives the worst growth during the listing.
    const double growth = peakResidentMegabytes() - before;
    // Deleted on its own thread while that thread's loop still runs. quit comes after, or the
    // queued call would never execute.
    QMetaObject::invokeMethod(flatOut, [flatOut] { delete flatOut; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();

    QCOMPARE(m_service->error(), u"响应解析失败"_s);
    qInfo("resident memory grew by %.0f MB", growth);
    // The 32 MB the listing may take, and room for the program around it. (AddressSanitizer keeps
    // freed memory aside for a while, so its figure says nothing about the listing.)
    if (!SanitizerBuild::active)
        QVERIFY2(growth < 32 + 48, qPrintable(u"resident memory grew by %1 MB"_s.arg(growth, 0, 'f', 0)));
}

// Each row says whether the server's certificate comes from the authority trusted in this process,
// and gives the exact error text expected.
void TestWebDAVOddReplies::listingOverTls_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("error"); // empty: none
    QTest::addRow("certificate of a trusted authority") << true << QString();
    QTest::addRow("certificate of an unknown authority") << false << u"网络错误: 安全连接失败：服务器证书无法验证"_s;
}

void TestWebDAVOddReplies::listingOverTls()
{
    QFETCH(bool, trusted);
    QFETCH(QString, error);
    TestCertificateAuthority trustedAuthority;
    TestCertificateAuthority stranger(u"Someone Else"_s);
    QVERIFY(trustedAuthority.isValid() && stranger.isValid());
    // Only this authority is trusted, so the stranger's certificate must fail verification.
    trustedAuthority.trustInThisProcess();
    TestHttpServer secure;
    // The server presents a certificate from either authority, depending on the row.
    QVERIFY(secure.listenTls((trusted ? trustedAuthority : stranger).serverConfiguration()));
    secure.route("PROPFIND", u"/dav/"_s, [](const TestHttpRequest &) {
        TestHttpResponse reply = TestHttpResponse::text(207, kListing, "application/xml");
        // Chunked, so the listing also goes through chunked decoding over TLS.
        reply.chunked = true;
        return reply;
    });
    m_config = WebDAVConfig(QUuid::createUuid(), u"测试"_s, secure.baseUrl().toString(), std::nullopt, u"用户"_s, u"/dav"_s);
    const std::optional<WebDAVError> outcome = test();
    QCOMPARE(outcome ? outcome->errorDescription() : QString(), error);
    // With an unknown authority no request reaches the server: the handshake fails before it.
    QCOMPARE(secure.requests().size(), trusted ? 1 : 0);
}

void TestWebDAVOddReplies::severalFoldersAtOnceInWalkOrder()
{
    // More sub-folders than are listed at once; the first answers last: the walk must not wait
    // for one folder before asking for the next, yet its songs keep the order of the listings.
    const int folders = WebDAVScan::kMaxListingsAtOnce + 2;
    QList<Entry> base{{u"/dav/"_s, true}, {u"/dav/0.mp3"_s}};
    for (int folder = 1; folder <= folders; ++folder) {
        const QString path = u"/dav/%1/"_s.arg(folder);
        base.append({path, true});
        m_server->route("PROPFIND", path, [path, folder](const TestHttpRequest &) {
            TestHttpResponse reply = listingReply({{path, true}, {path + u"b.mp3"_s}, {path + u"a.mp3"_s}});
            // Folder 1 waits 150 × (folders − 1) ms and the last folder waits 0 ms, so replies
            // arrive in reverse of the walk.
            reply.delay = std::chrono::milliseconds(150 * (folders - folder));
            return reply;
        });
    }
    base.append({u"/dav/9.mp3"_s});
    m_server->route("PROPFIND", u"/dav/"_s, [base](const TestHttpRequest &) { return listingReply(base); });
    int inFlight = 0;
    int peak = 0;
    // Counts requests open at the server. The peak must equal the cap exactly, so the walk both
    // fills the cap and stays within it.
    connect(m_server.get(), &TestHttpServer::requestReceived, this, [&] { peak = std::max(peak, ++inFlight); });
    connect(m_server.get(), &TestHttpServer::responseSent, this, [&] { --inFlight; });
    QList<double> progress;
    // Records every progress value the service reports.
    connect(m_service.get(), &WebDAVService::scanProgressChanged, this, [&] { progress.append(m_service->scanProgress()); });

    scan(*m_service);
    QCOMPARE(m_service->error(), std::nullopt);
    QStringList order;
    for (const Song &song : m_service->webDAVSongs())
        order.append(*WebDAVSongIds::filePath(song.id()));
    // The expected order is the listings' order, not the order of replies: 0.mp3, then b before a
    // in each folder as listed, then 9.mp3.
    QStringList walk{u"/dav/0.mp3"_s};
    for (int folder = 1; folder <= folders; ++folder)
        walk << u"/dav/%1/b.mp3"_s.arg(folder) << u"/dav/%1/a.mp3"_s.arg(folder);
    walk << u"/dav/9.mp3"_s;
    QCOMPARE(order, walk);
    // Exactly the cap: fewer would mean folders were waited for one at a time.
    QCOMPARE(peak, WebDAVScan::kMaxListingsAtOnce);
    // A step per folder, the base folder's last.
    QList<double> steps{0};
    // folders + 1 steps, one for each sub-folder and one for the base. Each step adds 0.1, capped
    // at 0.9, and the list ends with 1.0.
    for (int folder = 0; folder <= folders; ++folder)
        steps.append(std::min(steps.constLast() + 0.1, 0.9));
    steps.append(1.0);
    QCOMPARE(progress, steps);
}

void TestWebDAVOddReplies::longHeadInSmallPiecesCostsLittle()
{
    // A server that sends a head of nearly 64 KB four bytes at a time.
    QByteArray head = "HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nContent-Length: "
                      + QByteArray::number(kListing.size()) + "\r\n";
    // Each field is about 60 bytes, so about a thousand fields bring the head to just over 63 KiB.
    for (int field = 0; head.size() < 63 * 1024; ++field)
        head += "X-Filler-" + QByteArray::number(field) + ": " + QByteArray(48, 'f') + "\r\n";
    const QByteArray reply = head + "\r\n" + kListing;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, this, [&server, reply] {
        QTcpSocket *socket = server.nextPendingConnection();
        // Shared between copies of the timer lambda, so every tick continues from the last offset.
        auto sent = std::make_shared<qsizetype>(0);
        // Parented to the socket, so it is deleted with the connection.
        auto timer = new QTimer(socket);
        // Four bytes per tick. With a 0 ms interval that means one piece for each turn of the
        // event loop.
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, reply] {
            socket->write(reply.mid(*sent, 4));
            socket->flush();
            *sent += 4;
            if (*sent >= reply.size())
                timer->stop();
        });
        // The request (head and body) is read before the answer starts.
        connect(socket, &QTcpSocket::readyRead, socket, [socket, timer] {
            // Drains the request. The timer starts only on the first read and is not restarted by
            // later ones.
            socket->readAll();
            if (!timer->isActive())
                timer->start(0);
        });
    });
    m_config = WebDAVConfig(QUuid::createUuid(), u"测试"_s, u"http://127.0.0.1:%1"_s.arg(server.serverPort()),
                            std::nullopt, u"用户"_s, u"/dav"_s);

    // Process CPU time before the test, both user and system.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    // A loop that runs without pause: the server's pieces go out one per turn of it.
    QEventLoop loop;
    std::optional<std::optional<WebDAVError>> outcome;
    m_service->testConnection(m_config, u"pw"_s, [&](std::optional<WebDAVError> error) {
        outcome = error;
        loop.quit();
    });
    // A 2-minute safety stop, so a hung connection still ends the loop.
    QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);
    loop.exec();
    // An empty outcome means the safety stop ended the loop, not the callback.
    QVERIFY(outcome.has_value());
    QCOMPARE(*outcome, std::nullopt);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // Adds user and system time, with microseconds converted to seconds.
    const auto seconds = [](const rusage &usage) {
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
               + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    // CPU time spent during the connection test alone.
    const double cpu = seconds(after) - seconds(before);
    qInfo("the listing took %.2f s of processor time", cpu);
    // Reading each piece once costs milliseconds; reading the head again from its start with
    // every piece took seconds.
    QVERIFY2(cpu < 1.0, qPrintable(u"%1 s of processor time"_s.arg(cpu)));
}

// Generates a main that runs all slots under a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(TestWebDAVOddReplies)
#include "tst_webdavoddreplies.moc"
