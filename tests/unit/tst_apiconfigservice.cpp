/*
 * Checks the service that holds the server's base address: it starts from the address in the
 * defaults store, stores and signals every assignment, derives an endpoint ending in one api/
 * segment, validates addresses, and builds request URLs from that endpoint plus an encoded query.
 * Every test opens its own TestHome and builds the service on a defaults handle from it, so no
 * stored address passes from one test to the next. Data-driven tests pair a _data slot, which
 * fills named columns row by row, with a body that fetches those columns. Builder lambdas are
 * stored in a table column and run against a service set to an example base. When the base cannot
 * become a URL, the builders give an empty optional instead of a request.
 */
#include "platform/DefaultsStore.h"
#include "services/online/APIConfigService.h"
#include "support/TestHome.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <functional>

using Query = QList<std::pair<QString, QString>>;
using Builder = std::function<std::optional<QUrl>(const APIConfigService &)>;
// Registering the std::function type lets QTest hold lambdas in a data column and hand them back
// through QFETCH.
Q_DECLARE_METATYPE(Builder)

namespace {

// What the builder gives with the base address "https://m.example.org".
std::optional<QUrl> builtOnExampleBase(const Builder &build)
{
    // A new TestHome per call gives every builder row its own defaults, so rows cannot see each
    // other's base address.
    TestHome home;
    auto defaults = home.openDefaults();
    APIConfigService api(*defaults);
    api.setBaseURL(QStringLiteral("https://m.example.org"));
    // The builder runs while the service is still alive, and only the resulting optional URL
    // leaves the function.
    return build(api);
}

} // namespace

// Qt Test runs each private slot as a test case in declaration order, and a slot named X_data
// supplies the rows for slot X.
class TestAPIConfigService : public QObject
{
    Q_OBJECT

private slots:
    void startsFromTheStoredAddressWithoutWritingIt_data();
    void startsFromTheStoredAddressWithoutWritingIt();
    void everyAssignmentIsStoredAndNotified();
    void endpointEndsWithOneApiSegment_data();
    void endpointEndsWithOneApiSegment();
    void validAddressesNeedALowerCaseWebScheme_data();
    void validAddressesNeedALowerCaseWebScheme();
    void buildersJoinEndpointAndQuery_data();
    void buildersJoinEndpointAndQuery();
    void queryValuesReachTheServerAsTyped_data();
    void queryValuesReachTheServerAsTyped();
    void buildersFollowTheCurrentAddress();
    void unparsableAddressGivesNoRequest();
};

// Each row gives what sits under api_base_url before the service exists and the address the
// service must start from. An invalid QVariant means the key is left unset.
void TestAPIConfigService::startsFromTheStoredAddressWithoutWritingIt_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("expected");

    QTest::addRow("nothing stored") << QVariant() << APIConfigService::defaultBaseURL();
    QTest::addRow("stored address") << QVariant(QStringLiteral("http://192.0.2.7:3000/music"))
                                    << QStringLiteral("http://192.0.2.7:3000/music");
    // Stored text is used as it is, even though isValidURL would reject it. The constructor does
    // not validate what it reads.
    QTest::addRow("stored text that is no address is used as is") << QVariant(QStringLiteral("not a url"))
                                                                  << QStringLiteral("not a url");
    // A stored value that is not text falls back to the default, so 42 does not turn into "42".
    QTest::addRow("stored value of another type") << QVariant(42) << APIConfigService::defaultBaseURL();
}

void TestAPIConfigService::startsFromTheStoredAddressWithoutWritingIt()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);
    TestHome home;
    // The value is written through its own handle before the service's handle is opened, so the
    // service finds it already stored.
    if (stored.isValid())
        home.openDefaults()->setValue(QStringLiteral("api_base_url"), stored);

    auto defaults = home.openDefaults();
    APIConfigService api(*defaults);
    QCOMPARE(api.baseURL(), expected);
    // Reading the key again through a new handle shows that construction wrote nothing. An unset
    // key stays an invalid QVariant and 42 stays an int, even while the service reports the
    // default.
    QCOMPARE(home.openDefaults()->value(QStringLiteral("api_base_url")), stored);
}

void TestAPIConfigService::everyAssignmentIsStoredAndNotified()
{
    TestHome home;
    auto defaults = home.openDefaults();
    APIConfigService api(*defaults);
    QSignalSpy changes(&api, &APIConfigService::baseURLChanged);
    const QString address = QStringLiteral("https://music.example.org/");

    // The same address is set twice on purpose. Both calls must signal and store, so nothing
    // suppresses a repeated value.
    api.setBaseURL(address);
    api.setBaseURL(address);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(home.openDefaults()->stringValue(QStringLiteral("api_base_url")), address);
    // A second service on a freshly opened handle stands in for a restart and must read the stored
    // address back.
    auto restarted = home.openDefaults();
    QCOMPARE(APIConfigService(*restarted).baseURL(), address);

    // Resetting stores the default explicitly: the key is present afterwards.
    api.resetToDefault();
    // The third emission comes from the reset, so resetToDefault notifies like any other
    // assignment.
    QCOMPARE(changes.count(), 3);
    QCOMPARE(api.baseURL(), APIConfigService::defaultBaseURL());
    QCOMPARE(home.openDefaults()->stringValue(QStringLiteral("api_base_url")), APIConfigService::defaultBaseURL());
}

void TestAPIConfigService::endpointEndsWithOneApiSegment_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("endpoint");

    QTest::addRow("host") << QStringLiteral("https://m.example.org") << QStringLiteral("https://m.example.org/api/");
    QTest::addRow("host with slash") << QStringLiteral("https://m.example.org/") << QStringLiteral("https://m.example.org/api/");
    QTest::addRow("path") << QStringLiteral("http://10.0.0.2:8080/music") << QStringLiteral("http://10.0.0.2:8080/music/api/");
    QTest::addRow("path with slash") << QStringLiteral("http://10.0.0.2:8080/music/")
                                     << QStringLiteral("http://10.0.0.2:8080/music/api/");
    // The default base is expected to be https on the compiled-in host macro, which the adjacent
    // string literals join at compile time.
    QTest::addRow("default") << APIConfigService::defaultBaseURL() << QStringLiteral("https://" LYRABOX_ONLINE_API_HOST "/api/");
}

void TestAPIConfigService::endpointEndsWithOneApiSegment()
{
    QFETCH(QString, base);
    QFETCH(QString, endpoint);
    TestHome home;
    auto defaults = home.openDefaults();
    APIConfigService api(*defaults);
    api.setBaseURL(base);
    QCOMPARE(api.apiEndpoint(), endpoint);
}

// Only the lowercase schemes http and https pass, and the rest must also parse strictly. "http:"
// passes even without a host, while a space in the host, a "%zz" escape or an unclosed "[" fail.
void TestAPIConfigService::validAddressesNeedALowerCaseWebScheme_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");

    QTest::addRow("https host") << QStringLiteral("https://m.example.org") << true;
    QTest::addRow("http with port and path") << QStringLiteral("http://127.0.0.1:3000/music/") << true;
    QTest::addRow("http without host") << QStringLiteral("http:") << true;
    QTest::addRow("bare host") << QStringLiteral("m.example.org") << false;
    QTest::addRow("ftp") << QStringLiteral("ftp://m.example.org") << false;
    QTest::addRow("scheme in capitals") << QStringLiteral("HTTPS://m.example.org") << false;
    QTest::addRow("space in host") << QStringLiteral("https://m example.org") << false;
    QTest::addRow("broken percent sign") << QStringLiteral("https://m.example.org/%zz") << false;
    QTest::addRow("unclosed address literal") << QStringLiteral("http://[::1") << false;
    // A null QString is simply not valid.
    QTest::addRow("empty") << QString() << false;
}

void TestAPIConfigService::validAddressesNeedALowerCaseWebScheme()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    TestHome home;
    auto defaults = home.openDefaults();
    QCOMPARE(APIConfigService(*defaults).isValidURL(address), valid);
}

// Each row pairs a builder lambda with the exact encoded URL. Here e is the endpoint that
// builtOnExampleBase's base yields.
void TestAPIConfigService::buildersJoinEndpointAndQuery_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QString>("expected");

    const QString e = QStringLiteral("https://m.example.org/api/");
    QTest::addRow("request") << Builder([](const APIConfigService &api) {
        return api.buildURL(QStringLiteral("netease"), QStringLiteral("186016"), QStringLiteral("lrc"));
    }) << e + QStringLiteral("?source=netease&id=186016&type=lrc");
    QTest::addRow("request with quality") << Builder([](const APIConfigService &api) {
        return api.buildURL(QStringLiteral("kuwo"), QStringLiteral("42"), QStringLiteral("url"),
                            {{QStringLiteral("br"), QStringLiteral("flac")}});
    }) << e + QStringLiteral("?source=kuwo&id=42&type=url&br=flac");
    QTest::addRow("search, default limit") << Builder([](const APIConfigService &api) {
        return api.buildSearchURL(QStringLiteral("qq"), QStringLiteral("晴天"));
    }) << e + QStringLiteral("?source=qq&type=search&keyword=%E6%99%B4%E5%A4%A9&limit=20");
    QTest::addRow("search, negative limit") << Builder([](const APIConfigService &api) {
        // A negative limit is passed through unchanged as -5, and a space becomes %20, not +.
        return api.buildSearchURL(QStringLiteral("qq"), QStringLiteral("a b"), -5);
    }) << e + QStringLiteral("?source=qq&type=search&keyword=a%20b&limit=-5");
    QTest::addRow("aggregate search, default limit") << Builder([](const APIConfigService &api) {
        // Aggregate search has no source and defaults to limit=100. The & inside the keyword
        // becomes %26 so it cannot start a new parameter.
        return api.buildAggregateSearchURL(QStringLiteral("Tom & Jerry"));
    }) << e + QStringLiteral("?type=aggregateSearch&keyword=Tom%20%26%20Jerry&limit=100");
    QTest::addRow("chart lists") << Builder([](const APIConfigService &api) {
        // The chart list uses type=toplists, while one chart's songs use the singular toplist
        // together with the chart id.
        return api.buildTopListsURL(QStringLiteral("netease"));
    }) << e + QStringLiteral("?source=netease&type=toplists");
    QTest::addRow("chart songs") << Builder([](const APIConfigService &api) {
        return api.buildTopListSongsURL(QStringLiteral("kuwo"), QStringLiteral("93"));
    }) << e + QStringLiteral("?source=kuwo&id=93&type=toplist");
}

void TestAPIConfigService::buildersJoinEndpointAndQuery()
{
    QFETCH(Builder, build);
    QFETCH(QString, expected);

    const std::optional<QUrl> url = builtOnExampleBase(build);
    QVERIFY(url.has_value());
    // toEncoded gives the fully percent-encoded bytes, so this checks the exact escaping and not
    // only the decoded meaning.
    QCOMPARE(QString::fromLatin1(url->toEncoded()), expected);
}

// Values stuffed with &, =, ?, #, /, %, + and spaces must come back unchanged after a server-style
// split and decode. So none of these characters may end the query early or add a parameter.
void TestAPIConfigService::queryValuesReachTheServerAsTyped_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<Query>("expected");

    const QString tricky = QStringLiteral("C++ & Tom=Jerry?#/100% 周杰伦");
    QTest::addRow("keyword") << Builder([tricky](const APIConfigService &api) {
        return api.buildSearchURL(QStringLiteral("netease"), tricky, 5);
    }) << Query{{QStringLiteral("source"), QStringLiteral("netease")},
                {QStringLiteral("type"), QStringLiteral("search")},
                {QStringLiteral("keyword"), tricky},
                {QStringLiteral("limit"), QStringLiteral("5")}};
    // The injected "&limit=1" must stay inside the keyword, which leaves limit=100 as the only
    // limit parameter.
    QTest::addRow("aggregate keyword") << Builder([](const APIConfigService &api) {
        return api.buildAggregateSearchURL(QStringLiteral("a&limit=1"));
    }) << Query{{QStringLiteral("type"), QStringLiteral("aggregateSearch")},
                {QStringLiteral("keyword"), QStringLiteral("a&limit=1")},
                {QStringLiteral("limit"), QStringLiteral("100")}};
    // Extra parameter names are escaped just like values, so "b&r" arrives as one name.
    QTest::addRow("source, id, type and parameters") << Builder([](const APIConfigService &api) {
        return api.buildURL(QStringLiteral("net ease&x=1"), QStringLiteral("id#1/2"), QStringLiteral("url?"),
                            {{QStringLiteral("b&r"), QStringLiteral("320k+=")}});
    }) << Query{{QStringLiteral("source"), QStringLiteral("net ease&x=1")},
                {QStringLiteral("id"), QStringLiteral("id#1/2")},
                {QStringLiteral("type"), QStringLiteral("url?")},
                {QStringLiteral("b&r"), QStringLiteral("320k+=")}};
    QTest::addRow("chart id") << Builder([](const APIConfigService &api) {
        return api.buildTopListSongsURL(QStringLiteral("qq"), QStringLiteral("26&type=toplists"));
    }) << Query{{QStringLiteral("source"), QStringLiteral("qq")},
                {QStringLiteral("id"), QStringLiteral("26&type=toplists")},
                {QStringLiteral("type"), QStringLiteral("toplist")}};
}

// What a server reads from the address: the query split at "&" and "=", each piece decoded.
void TestAPIConfigService::queryValuesReachTheServerAsTyped()
{
    QFETCH(Builder, build);
    QFETCH(Query, expected);

    const std::optional<QUrl> url = builtOnExampleBase(build);
    QVERIFY(url.has_value());
    // Any path other than /api/, or a fragment, would mean a raw ? or # in a value had reshaped
    // the URL.
    QCOMPARE(url->path(), QStringLiteral("/api/"));
    QVERIFY(!url->hasFragment());
    Query received;
    // The fully encoded query is split at raw & and then at the first = of each item, as a server
    // would. Escaped %26 and %3D stay inside their piece until fromPercentEncoding decodes it.
    for (const QByteArray &item : url->query(QUrl::FullyEncoded).toLatin1().split('&')) {
        const qsizetype equals = item.indexOf('=');
        // The check equals > 0 rejects an item with no = and an item with an empty name.
        QVERIFY(equals > 0);
        received.append({QUrl::fromPercentEncoding(item.left(equals)), QUrl::fromPercentEncoding(item.mid(equals + 1))});
    }
    QCOMPARE(received, expected);
}

// buildTopListsURL reads the base address at call time, so changing the base between calls changes
// the URL, including a path prefix such as /v2.
void TestAPIConfigService::buildersFollowTheCurrentAddress()
{
    TestHome home;
    auto defaults = home.openDefaults();
    APIConfigService api(*defaults);

    api.setBaseURL(QStringLiteral("http://127.0.0.1:3000/"));
    QCOMPARE(api.buildTopListsURL(QStringLiteral("qq"))->toString(),
             QStringLiteral("http://127.0.0.1:3000/api/?source=qq&type=toplists"));
    api.setBaseURL(QStringLiteral("https://m.example.org/v2"));
    QCOMPARE(api.buildTopListsURL(QStringLiteral("qq"))->toString(),
             QStringLiteral("https://m.example.org/v2/api/?source=qq&type=toplists"));
}

// A host containing a space cannot become a URL. Each of the five builders is called here, and
// each must return an empty optional instead of a request.
void TestAPIConfigService::unparsableAddressGivesNoRequest()
{
    TestHome home;
    auto defaults = home.openDefaults();
    APIConfigService api(*defaults);
    api.setBaseURL(QStringLiteral("https://bad host"));

    QVERIFY(!api.buildURL(QStringLiteral("qq"), QStringLiteral("1"), QStringLiteral("pic")));
    QVERIFY(!api.buildSearchURL(QStringLiteral("qq"), QStringLiteral("x")));
    QVERIFY(!api.buildAggregateSearchURL(QStringLiteral("x")));
    QVERIFY(!api.buildTopListsURL(QStringLiteral("qq")));
    QVERIFY(!api.buildTopListSongsURL(QStringLiteral("qq"), QStringLiteral("1")));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, which is enough for this service.
QTEST_GUILESS_MAIN(TestAPIConfigService)
#include "tst_apiconfigservice.moc"
