/*
 * Tests OnlineMusicService against a local OnlineApiTestServer. Each test builds a Harness with a
 * fresh home, a defaults store, an API config pointed at the server, a network manager and the
 * service. It then sets canned replies per request type, source or id and drives searches, chart
 * lists, chart songs, lyrics and play addresses. It checks the published results, the busy flags
 * and their signals, the console lines and the query items the server received. Across the tests,
 * a newer request replaces an older one, and a late answer to a dropped request changes nothing.
 * Chart lists that were read are cached per platform, so they are not requested again.
 */
#include "support/ConsoleCapture.h"
#include "support/OnlineApiTestServer.h"
#include "support/TestHome.h"

#include "platform/DefaultsStore.h"
#include "services/online/APIConfigService.h"
#include "services/online/OnlineMusicService.h"
#include "support/EventBarrier.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Reply = OnlineApiTestServer::Reply;
// Lets Reply serve as a QTest data column, since the _data functions add Reply columns and the
// tests read them back with QFETCH.
Q_DECLARE_METATYPE(OnlineApiTestServer::Reply)

namespace {

// The default limits for every Harness are 3 s idle and 4 s in total, well above the 200–400 ms
// delays used below, so those delayed replies still arrive. searchFailures tightens these so its
// time-outs fire within its 8 s wait.
OnlineApiFetch::Limits testLimits()
{
    OnlineApiFetch::Limits limits;
    limits.idleTimeout = std::chrono::milliseconds(3000);
    limits.totalTimeout = std::chrono::milliseconds(4000);
    return limits;
}

// A service of its own on a fresh home, whose API address is the test server's, set as a user
// sets it.
struct Harness
{
    // Members initialise in declaration order: defaults is opened from home, api reads *defaults,
    // and service takes api and network. Destruction runs in reverse, so the service goes first
    // while the config and network manager it was given still exist. Reordering the fields would
    // break this.
    explicit Harness(OnlineApiFetch::Limits limits = testLimits())
        : defaults(home.openDefaults())
        , api(*defaults)
        , service(api, network, limits)
    {
        api.setBaseURL(server.baseURL());
    }

    TestHome home;
    std::unique_ptr<DefaultsStore> defaults;
    APIConfigService api;
    QNetworkAccessManager network;
    OnlineApiTestServer server;
    OnlineMusicService service;
};

// Sets only the status and body; every other Reply field keeps its default.
Reply jsonReply(const QByteArray &body, int status = 200)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// Renders each song as id|name|artist|album|platform|pic followed directly by lrc, with no bar
// between the last two, so a song with neither ends in a bar, e.g. "002|稻香|周杰伦||qq|". The
// multi-argument arg() substitutes everything in one pass, so a "%2" inside a song's text is not
// replaced again.
QStringList describe(const QList<OnlineSong> &songs)
{
    QStringList lines;
    for (const OnlineSong &song : songs)
        lines << u"%1|%2|%3|%4|%5|%6%7"_s.arg(song.id(), song.name(), song.artist(), song.album(),
                                             song.platform().rawValue(), song.picUrl(), song.lrcUrl());
    return lines;
}

} // namespace

// QTest runs these private slots in declaration order, and each _data slot feeds the slot of the
// same name without the suffix.
class TestOnlineMusicService : public QObject
{
    Q_OBJECT

private slots:
    void searchesPublishTheMappedSongs_data();
    void searchesPublishTheMappedSongs();
    void searchRequestsAndConsoleLines();
    void searchFailures_data();
    void searchFailures();
    void emptyKeywordSendsNothing();
    void newerSearchWins();
    void chartListsAreCachedPerPlatform();
    void unreadableChartListIsRequestedAgain();
    void allChartListsOneAfterTheOther();
    void clearingTheCacheAsksTheNewAddress();
    void chartSongs();
    void newerChartWins();
    void lyrics_data();
    void lyrics();
    void playAddresses_data();
    void playAddresses();
};

// Each row gives whether to run an aggregate search, the platform's raw value (empty for
// aggregate), the canned reply and the expected describe() lines.
void TestOnlineMusicService::searchesPublishTheMappedSongs_data()
{
    QTest::addColumn<bool>("aggregate");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QStringList>("songs");

    // The first item's "QQ" is not a value the service recognises, the second has no platform or
    // album, and the third gives kuwo with a null album. The expected rows show the unrecognised
    // and missing ones taking the search's fallback platform, and the "url" field reaching neither
    // the pic nor the lrc part.
    const QByteArray items = R"j({"code":200,"data":{"results":[
        {"id":"001","name":"晴天","artist":"周杰伦","album":"叶惠美","url":"http://x/y.mp3","platform":"QQ"},
        {"id":"002","name":"稻香","artist":"周杰伦"},
        {"id":"003","name":"七里香","artist":"周杰伦","platform":"kuwo","album":null}]}})j";
    QTest::addRow("qq search: unknown and missing platforms are qq")
        << false << u"qq"_s << jsonReply(items)
        << QStringList{u"001|晴天|周杰伦|叶惠美|qq|"_s, u"002|稻香|周杰伦||qq|"_s, u"003|七里香|周杰伦||kuwo|"_s};
    QTest::addRow("aggregate: unknown and missing platforms are netease")
        << true << QString() << jsonReply(items)
        << QStringList{u"001|晴天|周杰伦|叶惠美|netease|"_s, u"002|稻香|周杰伦||netease|"_s, u"003|七里香|周杰伦||kuwo|"_s};
    // A 500 status does not stop the body from being read; the results inside it are published.
    QTest::addRow("HTTP 500 with results is read")
        << false << u"kuwo"_s << jsonReply(R"j({"code":500,"message":"内部错误","data":{"results":[{"id":"9","name":"歌","artist":"人"}]}})j", 500)
        << QStringList{u"9|歌|人||kuwo|"_s};
    QTest::addRow("no results array: empty")
        << false << u"netease"_s << jsonReply(R"j({"code":200,"data":{"keyword":"x"}})j") << QStringList{};
    // One id given as a number empties the whole list rather than dropping only that item.
    QTest::addRow("one mistyped id: empty")
        << true << QString() << jsonReply(R"j({"data":{"results":[{"id":"1","name":"a","artist":"b"},{"id":2,"name":"c","artist":"d"}]}})j")
        << QStringList{};
    // A body that is not JSON yields an empty list and, as the test checks, no searchError.
    QTest::addRow("not JSON: empty")
        << false << u"netease"_s << jsonReply("<html><body>502 Bad Gateway</body></html>", 502) << QStringList{};
    QTest::addRow("realistic reply")
        << false << u"netease"_s << jsonReply(OnlineApiTestServer::searchReply(u"netease"_s, u"周杰伦"_s))
        << QStringList{u"186016|晴天|周杰伦|叶惠美|netease|"_s, u"185811|稻香|周杰伦|魔杰座|netease|"_s,
                       u"5257138|不能说的秘密|周杰伦||netease|"_s};
}

void TestOnlineMusicService::searchesPublishTheMappedSongs()
{
    QFETCH(bool, aggregate);
    QFETCH(QString, platform);
    QFETCH(Reply, reply);
    QFETCH(QStringList, songs);

    Harness h;
    // The reply is keyed by the request type, so it applies to both searches below when they are
    // of the same kind.
    h.server.setReply(aggregate ? u"aggregateSearch"_s : u"search"_s, reply);
    // Results of an earlier search stay until this one is read.
    h.service.aggregateSearch(u"旧"_s);
    QTRY_VERIFY(!h.service.isSearching());
    const QList<OnlineSong> before = h.service.searchResults();

    if (aggregate)
        h.service.aggregateSearch(u"周杰伦"_s);
    else
        h.service.search(u"周杰伦"_s, *MusicPlatform::fromRawValue(platform));
    // The flag rises synchronously inside search()/aggregateSearch(), before any reply.
    QVERIFY(h.service.isSearching());
    QCOMPARE(h.service.searchResults(), before);
    QTRY_VERIFY(!h.service.isSearching());
    QCOMPARE(describe(h.service.searchResults()), songs);
    // Unreadable replies end with empty results, not with an error.
    QVERIFY(!h.service.searchError());
}

void TestOnlineMusicService::searchRequestsAndConsoleLines()
{
    Harness h;
    const QByteArray body = OnlineApiTestServer::searchReply(u"netease"_s, u"Tom & Jerry+C#"_s);
    {
        // Captures console output only while this block is in scope.
        ConsoleCapture console;
        h.service.search(u"Tom & Jerry+C#"_s);
        QTRY_VERIFY(!h.service.isSearching());
        // take() hands over the lines captured since the previous take, as the per-step counts
        // below show.
        const QStringList lines = console.take();
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines.at(0).startsWith(u"Search URL: http://127.0.0.1:"_s), qPrintable(lines.at(0)));
        QCOMPARE(lines.at(1), u"Response status: 200"_s);
        // The raw line holds only the first 500 characters of the decoded body.
        QCOMPARE(lines.at(2), u"Raw response: "_s + QString::fromUtf8(body).left(500));
        QCOMPARE(lines.at(3), u"Found 3 results"_s);

        h.service.aggregateSearch(u"七里香"_s, 5);
        QTRY_VERIFY(!h.service.isSearching());
        const QStringList aggregateLines = console.take();
        // The aggregate search logs three lines, with no separate status line.
        QCOMPARE(aggregateLines.size(), 3);
        QVERIFY(aggregateLines.at(0).startsWith(u"📤 聚合搜索: http://127.0.0.1:"_s));
        QVERIFY(aggregateLines.at(1).startsWith(u"📥 聚合搜索响应: "_s));
        QCOMPARE(aggregateLines.at(2), u"✅ 找到 3 首歌曲"_s);

        // "[]" is valid JSON but not an object, so it is reported as a parse failure.
        h.server.setReply(u"search"_s, jsonReply("[]"));
        h.service.search(u"x"_s);
        QTRY_VERIFY(!h.service.isSearching());
        QCOMPARE(console.take().last(), u"Failed to parse response"_s);
        // The two bytes are not valid UTF-8.
        h.server.setReply(u"aggregateSearch"_s, jsonReply("\xff\xfe"));
        h.service.aggregateSearch(u"x"_s);
        QTRY_VERIFY(!h.service.isSearching());
        // A body that is not UTF-8 is not shown.
        const QStringList unreadable = console.take();
        // Only the request line and the failure line remain, because the raw body line is left
        // out.
        QCOMPARE(unreadable.size(), 2);
        QCOMPARE(unreadable.last(), u"⚠️ 解析响应失败"_s);
    }
    // The defaults: netease and 20 for a search, 100 for an aggregate search; every value encoded
    // in full, so "&" and "+" reach the server as typed.
    const QList<QUrlQuery> requests = h.server.requests();
    // One request per search call in the block above.
    QCOMPARE(requests.size(), 4);
    QCOMPARE(requests.at(0).queryItemValue(u"source"_s), u"netease"_s);
    QCOMPARE(requests.at(0).queryItemValue(u"keyword"_s, QUrl::FullyDecoded), u"Tom & Jerry+C#"_s);
    QCOMPARE(requests.at(0).queryItemValue(u"limit"_s), u"20"_s);
    QCOMPARE(requests.at(1).queryItemValue(u"type"_s), u"aggregateSearch"_s);
    QCOMPARE(requests.at(1).queryItemValue(u"keyword"_s, QUrl::FullyDecoded), u"七里香"_s);
    QCOMPARE(requests.at(1).queryItemValue(u"limit"_s), u"5"_s);
    // An aggregate search sends no source item.
    QVERIFY(!requests.at(1).hasQueryItem(u"source"_s));
}

void TestOnlineMusicService::searchFailures_data()
{
    QTest::addColumn<QString>("baseURL"); // empty: the test server
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("error");

    // The space in the host makes the address unbuildable, so the error comes without a request.
    QTest::addRow("address that does not parse") << u"http://exa mple.org"_s << Reply() << u"无效的 URL"_s;
    // "…": a transport error's own text follows.
    QTest::addRow("server not reachable") << u"http://127.0.0.1:1"_s << Reply() << u"搜索失败: …"_s;
    Reply stalled;
    stalled.stall = true;
    // The server stops sending, so the 1.5 s idle limit set in searchFailures ends the request.
    QTest::addRow("server stops sending") << QString() << stalled << u"搜索失败: …"_s;
    Reply slow;
    slow.delay = std::chrono::milliseconds(4000);
    // A 4 s delay exceeds the 3 s total limit set in searchFailures.
    QTest::addRow("reply too slow") << QString() << slow << u"搜索失败: …"_s;
    Reply huge;
    // 50 MiB against a 4 MiB maxBodyBytes in searchFailures.
    huge.hugeBodyBytes = 50 * 1024 * 1024;
    // Refused at its announced length, or cut off by a time-out on a busy machine: a Chinese
    // error either way, the earlier results kept, memory never filled.
    QTest::addRow("50 MB reply") << QString() << huge << u"搜索失败: …"_s;
    // With no end in sight, the body grows until it passes maxBodyBytes, which gives this exact
    // error text.
    Reply endless;
    endless.endless = true;
    QTest::addRow("reply without end") << QString() << endless << u"搜索失败: 服务器的回复过大"_s;
}

void TestOnlineMusicService::searchFailures()
{
    QFETCH(QString, baseURL);
    QFETCH(Reply, reply);
    QFETCH(QString, error);

    // Tight limits keep every failing row well under the 8000 ms wait below.
    OnlineApiFetch::Limits limits = testLimits();
    limits.idleTimeout = std::chrono::milliseconds(1500);
    limits.totalTimeout = std::chrono::milliseconds(3000);
    limits.maxBodyBytes = 4 * 1024 * 1024;
    Harness h(limits);
    // Uses the server's default search reply, which gives three songs.
    h.service.search(u"晴天"_s);
    QTRY_VERIFY(!h.service.isSearching());
    const QList<OnlineSong> earlier = h.service.searchResults();
    QCOMPARE(earlier.size(), 3);

    h.server.setReply(u"search"_s, reply);
    if (!baseURL.isEmpty())
        h.api.setBaseURL(baseURL);
    h.service.search(u"稻香"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!h.service.isSearching(), 8000);
    QVERIFY(h.service.searchError());
    // For a row ending in "…", chopped(1) leaves "搜索失败: " (6 characters), which must start the
    // error. The length check (more than 7) then demands at least one character of the transport's
    // own text after it.
    if (error.endsWith(u'…')) {
        QVERIFY2(h.service.searchError()->startsWith(error.chopped(1)), qPrintable(*h.service.searchError()));
        QVERIFY(h.service.searchError()->size() > error.size());
    } else {
        QCOMPARE(*h.service.searchError(), error);
    }
    // A failed search keeps the results of the last good one.
    QCOMPARE(h.service.searchResults(), earlier);
}

void TestOnlineMusicService::emptyKeywordSendsNothing()
{
    Harness h;
    h.service.search(u" "_s); // a space is searched
    QTRY_VERIFY(!h.service.isSearching());
    QCOMPARE(h.server.requests().size(), 1);
    QCOMPARE(h.service.searchResults().size(), 3);

    QSignalSpy searching(&h.service, &OnlineMusicService::isSearchingChanged);
    QSignalSpy errors(&h.service, &OnlineMusicService::searchErrorChanged);
    // An empty keyword clears the results at once, emits neither flag nor error signal, and sends
    // no request.
    h.service.search(QString());
    QVERIFY(h.service.searchResults().isEmpty());
    QCOMPARE(searching.count(), 0);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(h.server.requests().size(), 1);

    // Emptied while a search runs: that search is dropped, and nothing is being searched.
    Reply slow = jsonReply(OnlineApiTestServer::searchReply(u"netease"_s, u"x"_s));
    slow.delay = std::chrono::milliseconds(300);
    h.server.setReply(u"search"_s, slow);
    h.service.search(u"慢"_s);
    QVERIFY(h.service.isSearching());
    // An empty keyword in the other search kind also drops the running search and lowers the flag
    // synchronously.
    h.service.aggregateSearch(QString());
    QVERIFY(!h.service.isSearching());
    // The dropped search's request still reached the server.
    QTRY_COMPARE(h.server.requests().size(), 2);
    // The spy is created only after the drop, so it counts just a late answer being published.
    QSignalSpy results(&h.service, &OnlineMusicService::searchResultsChanged);
    // Once no request is under way, the dropped search's answer can no longer come.
    QTRY_COMPARE_WITH_TIMEOUT(EventBarrier::requestsInFlight(h.network), 0, 10000);
    QCOMPARE(results.count(), 0);
    QVERIFY(h.service.searchResults().isEmpty());
}

void TestOnlineMusicService::newerSearchWins()
{
    Harness h;
    Reply slow = jsonReply(R"j({"data":{"results":[{"id":"old","name":"旧的","artist":"甲"}]}})j");
    slow.delay = std::chrono::milliseconds(400);
    // Replies are keyed by source: kuwo answers after 400 ms and qq at once, so the older search
    // would finish last.
    h.server.setReplyForSource(u"search"_s, u"kuwo"_s, slow);
    h.server.setReplyForSource(u"search"_s, u"qq"_s, jsonReply(R"j({"data":{"results":[{"id":"new","name":"新的","artist":"乙"}]}})j"));

    QSignalSpy searching(&h.service, &OnlineMusicService::isSearchingChanged);
    h.service.search(u"歌"_s, MusicPlatform::kuwo);
    h.service.search(u"歌"_s, MusicPlatform::qq);
    QTRY_VERIFY(!h.service.isSearching());
    QCOMPARE(describe(h.service.searchResults()), QStringList{u"new|新的|乙||qq|"_s});
    // The flag went down once, with the newest search.
    QCOMPARE(searching.count(), 3);
    // Watches for the late kuwo answer, which must not replace the qq results.
    QSignalSpy results(&h.service, &OnlineMusicService::searchResultsChanged);
    QTRY_COMPARE_WITH_TIMEOUT(EventBarrier::requestsInFlight(h.network), 0, 10000);
    QCOMPARE(results.count(), 0);
    QCOMPARE(describe(h.service.searchResults()), QStringList{u"new|新的|乙||qq|"_s});
}

void TestOnlineMusicService::chartListsAreCachedPerPlatform()
{
    Harness h;
    // qq answers with a valid but empty list; netease gets the server's default reply with four
    // charts.
    h.server.setReplyForSource(u"toplists"_s, u"qq"_s, jsonReply(R"j({"code":200,"data":{"list":[]}})j"));
    h.service.getTopLists(MusicPlatform::netease);
    QVERIFY(h.service.isLoadingTopLists());
    QTRY_VERIFY(!h.service.isLoadingTopLists());
    // Charts take their platform from the request, as the check below shows.
    const QList<TopList> netease = h.service.topLists().value(MusicPlatform::netease);
    QCOMPARE(netease.size(), 4);
    QCOMPARE(netease.at(0).name(), u"飙升榜"_s);
    QCOMPARE(netease.at(1).updateFrequency(), u"定期更新"_s);
    QCOMPARE(netease.at(0).platform(), MusicPlatform::netease);

    h.service.getTopLists(MusicPlatform::qq);
    QTRY_VERIFY(!h.service.isLoadingTopLists());
    // An empty list is still cached under its platform.
    QVERIFY(h.service.topLists().contains(MusicPlatform::qq));
    QVERIFY(h.service.topLists().value(MusicPlatform::qq).isEmpty());
    QCOMPARE(h.service.topLists().value(MusicPlatform::netease).size(), 4);
    // The property exposes a map keyed by raw platform values; QVariantMap keys come out sorted.
    QCOMPARE(h.service.property("topLists").toMap().keys(), (QStringList{u"netease"_s, u"qq"_s}));

    // Cached platforms, the empty one too, are not asked again and leave the flag alone, also
    // while another platform's list is on its way.
    Reply slow = jsonReply(OnlineApiTestServer::topListsReply(u"kuwo"_s));
    slow.delay = std::chrono::milliseconds(200);
    h.server.setReplyForSource(u"toplists"_s, u"kuwo"_s, slow);
    h.service.getTopLists(MusicPlatform::kuwo);
    QSignalSpy loading(&h.service, &OnlineMusicService::isLoadingTopListsChanged);
    bool finished = false;
    // For a cached platform the completion runs synchronously, before getTopLists returns.
    h.service.getTopLists(MusicPlatform::qq, [&finished] { finished = true; });
    h.service.getTopLists(MusicPlatform::netease);
    QVERIFY(finished);
    QCOMPARE(loading.count(), 0);
    // The flag stays up for the kuwo request still under way; cached lookups neither lower nor
    // raise it.
    QVERIFY(h.service.isLoadingTopLists());
    QTRY_VERIFY(!h.service.isLoadingTopLists());
    // netease, qq and kuwo were each asked once.
    QCOMPARE(h.server.requests(u"toplists"_s).size(), 3);
}

void TestOnlineMusicService::unreadableChartListIsRequestedAgain()
{
    Harness h;
    ConsoleCapture console;
    // A numeric id makes the whole list unreadable.
    h.server.setReply(u"toplists"_s, jsonReply(R"j({"data":{"list":[{"id":93,"name":"榜"}]}})j"));
    h.service.getTopLists(MusicPlatform::kuwo);
    QTRY_VERIFY(!h.service.isLoadingTopLists());
    // Nothing is cached after a failed read, so the next call asks again.
    QVERIFY(h.service.topLists().isEmpty());
    QCOMPARE(console.lines().last(), u"⚠️ 解析排行榜列表失败"_s);

    h.server.setReply(u"toplists"_s, jsonReply(OnlineApiTestServer::topListsReply(u"kuwo"_s)));
    h.service.getTopLists(MusicPlatform::kuwo);
    QTRY_VERIFY(!h.service.isLoadingTopLists());
    QCOMPARE(h.service.topLists().value(MusicPlatform::kuwo).size(), 3);
    QCOMPARE(console.lines().last(), u"✅ 获取到 3 个排行榜"_s);
    QCOMPARE(h.server.requests(u"toplists"_s).size(), 2);
}

void TestOnlineMusicService::allChartListsOneAfterTheOther()
{
    Harness h;
    // Caches netease first, so the loads below skip it.
    h.service.getTopLists(MusicPlatform::netease);
    QTRY_VERIFY(!h.service.isLoadingTopLists());

    Reply slow = jsonReply(OnlineApiTestServer::topListsReply(u"kuwo"_s));
    slow.delay = std::chrono::milliseconds(200);
    h.server.setReplyForSource(u"toplists"_s, u"kuwo"_s, slow);
    // A failing platform does not stop the ones after it.
    h.server.setReplyForSource(u"toplists"_s, u"qq"_s, jsonReply("oops", 500));
    QList<bool> values;
    connect(&h.service, &OnlineMusicService::isLoadingTopListsChanged, this,
            [&] { values << h.service.isLoadingTopLists(); });
    // Loads every platform that is not cached, one request at a time.
    h.service.loadAllTopLists();
    // Up, down, up, down: never two platforms at once.
    QTRY_COMPARE(values, (QList<bool>{true, false, true, false}));
    QStringList sources;
    for (const QUrlQuery &request : h.server.requests(u"toplists"_s))
        sources << request.queryItemValue(u"source"_s);
    QCOMPARE(sources, (QStringList{u"netease"_s, u"kuwo"_s, u"qq"_s}));
    // The failed qq list is not cached.
    QCOMPARE(h.service.topLists().keys(), (QList<MusicPlatform>{MusicPlatform::netease, MusicPlatform::kuwo}));

    h.server.setReplyForSource(u"toplists"_s, u"qq"_s, jsonReply(OnlineApiTestServer::topListsReply(u"qq"_s)));
    // Only qq is still missing, so only it is requested.
    h.service.loadAllTopLists();
    QTRY_VERIFY(h.service.topLists().contains(MusicPlatform::qq));
    QTRY_VERIFY(!h.service.isLoadingTopLists());
    values.clear();
    // Everything is cached, so no flag changes and no request follow, and the count stays at 4.
    h.service.loadAllTopLists();
    QVERIFY(values.isEmpty());
    QCOMPARE(h.server.requests(u"toplists"_s).size(), 4);
}

void TestOnlineMusicService::clearingTheCacheAsksTheNewAddress()
{
    Harness h;
    OnlineApiTestServer other;
    h.service.getTopLists(MusicPlatform::netease);
    QTRY_VERIFY(!h.service.isLoadingTopLists());
    // A list still on its way from the old address is not kept once the address changed.
    Reply slow = jsonReply(OnlineApiTestServer::topListsReply(u"qq"_s));
    slow.delay = std::chrono::milliseconds(200);
    h.server.setReplyForSource(u"toplists"_s, u"qq"_s, slow);
    // This qq request goes to the first server and is still under way when the address changes.
    h.service.getTopLists(MusicPlatform::qq);

    h.api.setBaseURL(other.baseURL());
    // Clearing empties the cache at once and discards the qq answer on its way.
    h.service.clearTopListsCache();
    QVERIFY(h.service.topLists().isEmpty());
    QTRY_VERIFY(!h.service.isLoadingTopLists());
    QVERIFY(h.service.topLists().isEmpty());

    h.service.getTopLists(MusicPlatform::netease);
    QTRY_VERIFY(!h.service.isLoadingTopLists());
    QCOMPARE(other.requests(u"toplists"_s).size(), 1);
    // The first server saw netease and qq; the new one sees only the netease request that follows
    // the clearing.
    QCOMPARE(h.server.requests(u"toplists"_s).size(), 2);
    QCOMPARE(h.service.topLists().keys(), QList<MusicPlatform>{MusicPlatform::netease});
}

void TestOnlineMusicService::chartSongs()
{
    Harness h;
    h.service.getTopLists(MusicPlatform::kuwo);
    QTRY_VERIFY(!h.service.isLoadingTopLists());
    // The chart to load is taken from the kuwo list the service read.
    const TopList chart = h.service.topLists().value(MusicPlatform::kuwo).at(0);

    ConsoleCapture console;
    h.service.getTopListSongs(chart);
    // currentTopList is set synchronously, before the songs arrive.
    QCOMPARE(h.service.currentTopList()->id(), chart.id());
    QVERIFY(h.service.isLoadingTopListSongs());
    QTRY_VERIFY(!h.service.isLoadingTopListSongs());
    // Artist missing: 未知艺术家; the platform is the chart's whatever the item says.
    QCOMPARE(describe(h.service.topListSongs()),
             (QStringList{u"k-1|孤勇者|陈奕迅||kuwo|"_s, u"k-2|无名之歌|未知艺术家||kuwo|"_s}));
    const QStringList lines = console.take();
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith(u"🎵 获取排行榜歌曲: "_s));
    QVERIFY(lines.at(1).startsWith(u"📥 排行榜歌曲响应: "_s));
    QCOMPARE(lines.at(2), u"✅ 获取到 2 首歌曲"_s);
    // Chart songs are requested as "toplist" with the chart's source and id.
    const QUrlQuery request = h.server.requests(u"toplist"_s).last();
    QCOMPARE(request.queryItemValue(u"source"_s), u"kuwo"_s);
    QCOMPARE(request.queryItemValue(u"id"_s), chart.id());

    // A failing chart shows no songs, not the previous chart's, and is still the current chart.
    h.server.setReply(u"toplist"_s, jsonReply(R"j({"data":{"list":[{"id":"1","name":"a","types":[1]}]}})j"));
    const TopList second = h.service.topLists().value(MusicPlatform::kuwo).at(1);
    QSignalSpy songs(&h.service, &OnlineMusicService::topListSongsChanged);
    h.service.getTopListSongs(second);
    // Starting a chart load clears the shown songs at once, with one signal.
    QCOMPARE(songs.count(), 1);
    QVERIFY(h.service.topListSongs().isEmpty());
    QTRY_VERIFY(!h.service.isLoadingTopListSongs());
    QVERIFY(h.service.topListSongs().isEmpty());
    QCOMPARE(h.service.currentTopList()->id(), second.id());
    QCOMPARE(console.lines().last(), u"⚠️ 解析排行榜歌曲失败"_s);
    // Clearing the chart list cache leaves the current chart in place.
    h.service.clearTopListsCache();
    QCOMPARE(h.service.currentTopList()->id(), second.id());
}

void TestOnlineMusicService::newerChartWins()
{
    Harness h;
    h.service.getTopLists(MusicPlatform::netease);
    QTRY_VERIFY(!h.service.isLoadingTopLists());
    const QList<TopList> charts = h.service.topLists().value(MusicPlatform::netease);
    Reply slow = jsonReply(OnlineApiTestServer::topListSongsReply(u"netease"_s, charts.at(0).id()));
    slow.delay = std::chrono::milliseconds(400);
    // Only the first chart's songs are delayed, so its reply comes after the second chart's.
    h.server.setReplyForId(u"toplist"_s, charts.at(0).id(), slow);

    QSignalSpy loading(&h.service, &OnlineMusicService::isLoadingTopListSongsChanged);
    h.service.getTopListSongs(charts.at(0));
    h.service.getTopListSongs(charts.at(1));
    QTRY_VERIFY(!h.service.isLoadingTopListSongs());
    const QList<OnlineSong> shown = h.service.topListSongs();
    QVERIFY(!shown.isEmpty());
    // The same signal count as in newerSearchWins, with the flag down only after the newer chart.
    QCOMPARE(loading.count(), 3);
    QSignalSpy songs(&h.service, &OnlineMusicService::topListSongsChanged);
    // Waits out the first chart's late reply, which must leave the songs and current chart alone.
    QTRY_COMPARE_WITH_TIMEOUT(EventBarrier::requestsInFlight(h.network), 0, 10000);
    QCOMPARE(songs.count(), 0);
    QCOMPARE(h.service.topListSongs(), shown);
    QCOMPARE(h.service.currentTopList()->id(), charts.at(1).id());
}

void TestOnlineMusicService::lyrics_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QStringList>("lines"); // "time text", "plain" flagged with *

    Reply lrc;
    lrc.contentType = "text/plain; charset=utf-8";
    lrc.body = OnlineApiTestServer::lyricsReply();
    // The default status is used; the row below shows that a 404 is read the same way.
    QTest::addRow("LRC, any status") << lrc << QStringList{u"0 晴天 - 周杰伦"_s, u"12340 故事的小黄花"_s, u"15800 从出生那年就飘着"_s};
    Reply plain = lrc;
    plain.status = 404;
    plain.body = "暂无歌词\n纯音乐，请欣赏";
    // Untagged lines are flagged plain; here the first sits at 0 ms and the second at 5000 ms,
    // even though the status is 404.
    QTest::addRow("text without time tags") << plain << QStringList{u"0 暂无歌词*"_s, u"5000 纯音乐，请欣赏*"_s};
    Reply binary = lrc;
    binary.body = "\xff\xfe[00:01.00]x";
    // Undecodable lyrics give an empty list, and the callback is still called.
    QTest::addRow("not UTF-8") << binary << QStringList{};
}

void TestOnlineMusicService::lyrics()
{
    QFETCH(Reply, reply);
    QFETCH(QStringList, lines);

    Harness h;
    h.server.setReply(u"lrc"_s, reply);
    const OnlineSong song(u"186016"_s, u"晴天"_s, u"周杰伦"_s, u"叶惠美"_s, MusicPlatform::qq);
    std::optional<QList<LyricLine>> received;
    // The callback is tied to this test object as its context.
    h.service.getLyrics(song, this, [&received](const QList<LyricLine> &got) { received = got; });
    QTRY_VERIFY(received);
    QStringList shown;
    for (const LyricLine &line : *received)
        shown << u"%1 %2%3"_s.arg(line.timeMs()).arg(line.text(), line.isPlainText() ? u"*"_s : QString());
    QCOMPARE(shown, lines);
    const QUrlQuery request = h.server.requests(u"lrc"_s).last();
    // The source comes from the song's platform and the id from the song's id.
    QCOMPARE(request.queryItemValue(u"source"_s), u"qq"_s);
    QCOMPARE(request.queryItemValue(u"id"_s), u"186016"_s);
}

void TestOnlineMusicService::playAddresses_data()
{
    QTest::addColumn<QString>("baseURL"); // empty: the test server
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("address"); // "api": the request's own address; empty: none

    Reply json = jsonReply(R"j({"url":"https://cdn.example.org/晴天.mp3","br":"320k"})j");
    // A JSON object whose values are all strings gives its url.
    QTest::addRow("JSON object of texts") << QString() << json << u"https://cdn.example.org/晴天.mp3"_s;
    // A url whose scheme is not http or https gives no address.
    QTest::addRow("JSON url of another scheme") << QString() << jsonReply(R"j({"url":"file:///etc/passwd"})j") << QString();
    // A non-string value stops the JSON reading, and the body is then read as text, which gives no
    // address.
    QTest::addRow("JSON with a number: read as text") << QString() << jsonReply(R"j({"url":"https://cdn.example.org/a.mp3","size":1})j") << QString();
    Reply text;
    text.contentType = "text/plain";
    text.body = "http://cdn.example.org/a.flac\n";
    // The trailing line break is removed before the text is used as the address.
    QTest::addRow("plain text with a line break") << QString() << text << u"http://cdn.example.org/a.flac"_s;
    text.body.clear();
    QTest::addRow("empty body") << QString() << text << QString();
    text.body = "\xff\xfe";
    // An undecodable body falls back to the API's own play address.
    QTest::addRow("not UTF-8") << QString() << text << u"api"_s;
    // A transport failure falls back to the API's own play address as well.
    QTest::addRow("server not reachable") << u"http://127.0.0.1:1"_s << Reply() << u"api"_s;
    // When no API address can be built, the callback gets nothing.
    QTest::addRow("no address can be built") << u"http://exa mple.org"_s << Reply() << QString();
}

void TestOnlineMusicService::playAddresses()
{
    QFETCH(QString, baseURL);
    QFETCH(Reply, reply);
    QFETCH(QString, address);

    Harness h;
    h.server.setReply(u"url"_s, reply);
    if (!baseURL.isEmpty())
        h.api.setBaseURL(baseURL);
    const OnlineSong song(u"001"_s, u"晴天"_s, u"周杰伦"_s, QString(), MusicPlatform::kuwo);
    // The outer optional shows that the callback ran; the inner one holds the address it was
    // given, if any.
    std::optional<std::optional<QUrl>> received;
    h.service.getPlayUrl(song, u"320k"_s, this, [&received](const std::optional<QUrl> &got) { received = got; });
    QTRY_VERIFY(received);
    // "api" stands for the address the config builds for the same song and quality.
    const QString expected = address == u"api"_s ? h.api.playURL(song, u"320k"_s)->toString() : address;
    // value_or(QUrl()) turns "no address" into an empty string for comparison.
    QCOMPARE(received->value_or(QUrl()).toString(), expected);
    // The request can only be inspected when the test server was the target.
    if (baseURL.isEmpty()) {
        const QUrlQuery request = h.server.requests(u"url"_s).last();
        QCOMPARE(request.queryItemValue(u"br"_s), u"320k"_s);
        QCOMPARE(request.queryItemValue(u"source"_s), u"kuwo"_s);
    }
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestOnlineMusicService)
#include "tst_onlinemusicservice.moc"
