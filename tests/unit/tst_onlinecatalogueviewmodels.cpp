#include "support/OnlineApiTestServer.h"
#include "support/TestHome.h"

#include "platform/DefaultsStore.h"
#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/library/SongSource.h"
#include "services/online/APIConfigService.h"
#include "services/online/OnlineMusicService.h"
#include "support/EventBarrier.h"
#include "viewmodels/common/OnlineSongRowsModel.h"
#include "viewmodels/online/APISettingsViewModel.h"
#include "viewmodels/unplaced/OnlineSearchViewModel.h"
#include "viewmodels/unplaced/OnlineSongRowViewModel.h"
#include "viewmodels/online/OnlineSongSelection.h"
#include "viewmodels/online/TopListDetailViewModel.h"
#include "viewmodels/online/TopListsViewModel.h"

#include <QAbstractItemModelTester>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Reply = OnlineApiTestServer::Reply;
Q_DECLARE_METATYPE(OnlineApiTestServer::Reply)

namespace {

class NoSongs : public SongSource
{
public:
    QList<Song> songs() const override { return {}; }
};

OnlineSong song(const QString &id, MusicPlatform platform = MusicPlatform::netease)
{
    return OnlineSong(id, u"歌曲 "_s + id, u"歌手"_s, QString(), platform);
}

QStringList keys(const QList<OnlineSong> &songs)
{
    QStringList result;
    for (const OnlineSong &each : songs)
        result << each.platform().rawValue() + u':' + each.id();
    return result;
}

OnlineApiFetch::Limits testLimits()
{
    OnlineApiFetch::Limits limits;
    limits.idleTimeout = std::chrono::milliseconds(3000);
    limits.totalTimeout = std::chrono::milliseconds(4000);
    return limits;
}

Reply reply(const QByteArray &body, int status = 200, std::chrono::milliseconds delay = {})
{
    Reply answer;
    answer.status = status;
    answer.body = body;
    answer.delay = delay;
    return answer;
}

// The online screens' models on fresh services: the catalogue on the test server, a playlists store
// in a temporary home, a selection of their own, and the plays they ask for, recorded.
struct Fixture
{
    Fixture()
        : defaults(home.openDefaults())
        , api(*defaults)
        , online(api, network, testLimits())
        , playlists(*defaults, noSongs)
    {
        api.setBaseURL(server.baseURL());
    }

    TopListDetailViewModel::Services detailServices()
    {
        return {online, selection, playlists, [this](const QList<OnlineSong> &songs, const OnlineSong &start) {
                    played.append({start, songs});
                }};
    }

    OnlineSearchViewModel::Services searchServices()
    {
        return {online, selection, playlists, [this](const QList<OnlineSong> &songs, const OnlineSong &start) {
                    played.append({start, songs});
                }};
    }

    Playlist onlinePlaylist(const QString &name, const QList<OnlineSong> &songs = {})
    {
        Playlist created = playlists.createPlaylist(name, QString(), PlaylistType::online);
        playlists.addOnlineSongs(songs, created);
        return created;
    }

    QList<OnlineSong> storedSongs(const QString &playlistId) const
    {
        for (const Playlist &playlist : playlists.playlists())
            if (playlist.id() == playlistId)
                return playlist.onlineSongs();
        return {};
    }

    TestHome home;
    std::unique_ptr<DefaultsStore> defaults;
    APIConfigService api;
    QNetworkAccessManager network;
    OnlineApiTestServer server;
    OnlineMusicService online;
    NoSongs noSongs;
    PlaylistService playlists;
    MultiSelectManager selection;
    QList<std::pair<OnlineSong, QList<OnlineSong>>> played;
};

TopList chart(OnlineMusicService &online, MusicPlatform platform, const QString &name)
{
    for (const TopList &each : online.topLists().value(platform))
        if (each.name() == name)
            return each;
    return {};
}

} // namespace

class TestOnlineCatalogueViewModels : public QObject
{
    Q_OBJECT

private slots:
    void selectionOrder_data();
    void selectionOrder();
    void allSelectedMeansEveryRow_data();
    void allSelectedMeansEveryRow();
    void selectionGoesToAPlaylistInListOrder();
    void chartListFollowsTheServiceAndItsCache();
    void failedAndEmptyChartLists();
    void newestChartWins();
    void anOpenedChartListsNoneOfTheLastChartsSongs();
    void chartTapsPlayWithinTheList();
    void apiAddressSave_data();
    void apiAddressSave();
    void apiAddressFieldAndReset();
    void apiConnectionTest_data();
    void apiConnectionTest();
    void searchContent();
    void searchRetryAndNextPlatformSearchOnce();
    void searchRowsPlayAndFavourite();
    void songRowMenu();
};

void TestOnlineCatalogueViewModels::selectionOrder_data()
{
    QTest::addColumn<QList<OnlineSong>>("list");
    QTest::addColumn<QList<OnlineSong>>("selected");
    QTest::addColumn<QStringList>("expected");

    const QList<OnlineSong> list{song(u"3"_s), song(u"1"_s), song(u"2"_s)};
    QTest::addRow("the list's order, not the selection's")
        << list << QList<OnlineSong>{song(u"2"_s), song(u"3"_s)} << QStringList{u"netease:3"_s, u"netease:2"_s};
    QTest::addRow("songs selected elsewhere after, by platform and id")
        << list << QList<OnlineSong>{song(u"9"_s, MusicPlatform::qq), song(u"1"_s), song(u"8"_s), song(u"1"_s, MusicPlatform::kuwo)}
        << QStringList{u"netease:1"_s, u"netease:8"_s, u"kuwo:1"_s, u"qq:9"_s};
    QTest::addRow("a song listed twice is added once")
        << QList<OnlineSong>{song(u"1"_s), song(u"2"_s), song(u"1"_s)} << QList<OnlineSong>{song(u"1"_s), song(u"2"_s)}
        << QStringList{u"netease:1"_s, u"netease:2"_s};
    QTest::addRow("the same id on another platform is another song")
        << list << QList<OnlineSong>{song(u"1"_s, MusicPlatform::kuwo)} << QStringList{u"kuwo:1"_s};
}

void TestOnlineCatalogueViewModels::selectionOrder()
{
    QFETCH(QList<OnlineSong>, list);
    QFETCH(QList<OnlineSong>, selected);
    QFETCH(QStringList, expected);
    QCOMPARE(keys(OnlineSongSelection::orderedSelection(list, QSet<OnlineSong>(selected.cbegin(), selected.cend()))),
             expected);
}

void TestOnlineCatalogueViewModels::allSelectedMeansEveryRow_data()
{
    QTest::addColumn<QList<OnlineSong>>("list");
    QTest::addColumn<QList<OnlineSong>>("selected");
    QTest::addColumn<bool>("allSelected");

    const QList<OnlineSong> three{song(u"1"_s), song(u"2"_s), song(u"3"_s)};
    QTest::addRow("every row") << three << three << true;
    QTest::addRow("every row and more from elsewhere") << three << three + QList{song(u"7"_s)} << true;
    QTest::addRow("as many songs, but from another list")
        << three << QList<OnlineSong>{song(u"1"_s), song(u"2"_s), song(u"9"_s)} << false;
    QTest::addRow("a row listed twice, selected once")
        << QList<OnlineSong>{song(u"1"_s), song(u"1"_s)} << QList<OnlineSong>{song(u"1"_s)} << true;
    QTest::addRow("same id, other platform") << QList<OnlineSong>{song(u"1"_s)}
                                            << QList<OnlineSong>{song(u"1"_s, MusicPlatform::qq)} << false;
    QTest::addRow("empty list") << QList<OnlineSong>{} << three << false;
}

void TestOnlineCatalogueViewModels::allSelectedMeansEveryRow()
{
    QFETCH(QList<OnlineSong>, list);
    QFETCH(QList<OnlineSong>, selected);
    QFETCH(bool, allSelected);

    Fixture fixture;
    OnlineSongRowsModel rows;
    QAbstractItemModelTester tester(&rows);
    OnlineSongSelection selection(fixture.selection, fixture.playlists, rows);
    rows.setSongs(list);
    fixture.selection.setSelectedOnlineSongs(QSet<OnlineSong>(selected.cbegin(), selected.cend()));
    QCOMPARE(selection.isAllSelected(), allSelected);
    QCOMPARE(selection.selectedCount(), int(QSet<OnlineSong>(selected.cbegin(), selected.cend()).size()));

    // "全选" selects exactly the list; "取消全选" empties everything.
    selection.toggleSelectAll();
    if (allSelected) {
        QCOMPARE(fixture.selection.selectedOnlineCount(), 0);
    } else {
        QCOMPARE(fixture.selection.selectedOnlineSongs(), QSet<OnlineSong>(list.cbegin(), list.cend()));
        QCOMPARE(selection.isAllSelected(), !list.isEmpty());
    }
}

void TestOnlineCatalogueViewModels::selectionGoesToAPlaylistInListOrder()
{
    Fixture fixture;
    OnlineSongRowsModel rows;
    OnlineSongSelection selection(fixture.selection, fixture.playlists, rows);
    rows.setSongs({song(u"1"_s), song(u"2"_s), song(u"3"_s), song(u"4"_s)});
    const Playlist target = fixture.onlinePlaylist(u"通勤"_s, {song(u"2"_s)});

    selection.toggleMultiSelectMode();
    QVERIFY(fixture.selection.isMultiSelectMode());
    fixture.selection.toggleOnlineSong(song(u"5"_s, MusicPlatform::kuwo)); // chosen on another screen
    for (int row : {3, 1, 0, 7})
        selection.toggle(row); // row 7 is past the end: nothing

    // A playlist deleted while the picker was open: nothing added, the selection stays.
    selection.addSelectionToPlaylist(u"gone"_s);
    QVERIFY(fixture.selection.isMultiSelectMode());
    QCOMPARE(selection.selectedCount(), 4);

    selection.addSelectionToPlaylist(target.id());
    QCOMPARE(keys(fixture.storedSongs(target.id())),
             (QStringList{u"netease:2"_s, u"netease:1"_s, u"netease:4"_s, u"kuwo:5"_s}));
    QVERIFY(!fixture.selection.isMultiSelectMode());
    QCOMPARE(selection.selectedCount(), 0);
}

void TestOnlineCatalogueViewModels::chartListFollowsTheServiceAndItsCache()
{
    Fixture fixture;
    fixture.server.setReplyForSource(u"toplists"_s, u"kuwo"_s,
                                     reply(OnlineApiTestServer::topListsReply(u"kuwo"_s), 200, std::chrono::milliseconds(300)));
    TopListsViewModel charts(fixture.online);
    QAbstractItemModelTester tester(charts.topLists());
    QCOMPARE(charts.platformNames(), (QStringList{u"网易云"_s, u"酷我"_s, u"QQ音乐"_s}));
    QCOMPARE(charts.selectedPlatformIndex(), 0);
    QCOMPARE(charts.content(), TopListsViewModel::Content::Empty);

    charts.appear();
    QCOMPARE(charts.content(), TopListsViewModel::Content::Loading);
    QTRY_COMPARE(charts.content(), TopListsViewModel::Content::Charts);
    QCOMPARE(charts.topLists()->count(), 4);
    QCOMPARE(charts.topLists()->data(charts.topLists()->index(1), TopListRowsModel::UpdateFrequencyRole).toString(),
             u"定期更新"_s);
    QCOMPARE(charts.topListAt(0).value<TopList>().name(), u"飙升榜"_s);
    QVERIFY(!charts.topListAt(4).isValid());

    // Another platform: its request shows as loading until its list is stored.
    charts.selectPlatform(1);
    QCOMPARE(charts.selectedPlatformIndex(), 1);
    QCOMPARE(charts.content(), TopListsViewModel::Content::Loading);
    QCOMPARE(charts.topLists()->count(), 0);
    QTRY_COMPARE(charts.content(), TopListsViewModel::Content::Charts);
    QCOMPARE(charts.topLists()->data(charts.topLists()->index(0), TopListRowsModel::NameRole).toString(), u"酷我飙升榜"_s);

    // Back to a cached platform, the same chip, and appearing again: no request.
    charts.selectPlatform(0);
    QCOMPARE(charts.content(), TopListsViewModel::Content::Charts);
    charts.selectPlatform(0);
    charts.selectPlatform(5);
    charts.appear();
    QCOMPARE(charts.selectedPlatformIndex(), 0);
    QCOMPARE(fixture.server.requests(u"toplists"_s).size(), 2);

    // A new API address empties the cache: the list on screen asks again at once.
    fixture.online.clearTopListsCache();
    QCOMPARE(charts.content(), TopListsViewModel::Content::Loading);
    QTRY_COMPARE(charts.content(), TopListsViewModel::Content::Charts);
    QCOMPARE(fixture.server.requests(u"toplists"_s).size(), 3);
}

void TestOnlineCatalogueViewModels::failedAndEmptyChartLists()
{
    Fixture fixture;
    fixture.server.setReplyForSource(u"toplists"_s, u"netease"_s, reply("<html>维护中</html>", 503));
    fixture.server.setReplyForSource(u"toplists"_s, u"qq"_s, reply(R"({"code":200,"data":{"list":[]}})"));
    TopListsViewModel charts(fixture.online);

    // A failure stores nothing: "重试" asks again.
    charts.appear();
    QTRY_COMPARE(fixture.server.requests(u"toplists"_s).size(), 1);
    QTRY_VERIFY(!fixture.online.isLoadingTopLists());
    QCOMPARE(charts.content(), TopListsViewModel::Content::Empty);
    fixture.server.setReplyForSource(u"toplists"_s, u"netease"_s, reply(OnlineApiTestServer::topListsReply(u"netease"_s)));
    charts.retry();
    QTRY_COMPARE(charts.content(), TopListsViewModel::Content::Charts);
    QCOMPARE(fixture.server.requests(u"toplists"_s).size(), 2);

    // An empty list is held: the empty state stays and "重试" sends nothing.
    charts.selectPlatform(2);
    QTRY_VERIFY(!fixture.online.isLoadingTopLists());
    QCOMPARE(charts.content(), TopListsViewModel::Content::Empty);
    charts.retry();
    QCOMPARE(fixture.online.isLoadingTopLists(), false);
    QCOMPARE(fixture.server.requests(u"toplists"_s).size(), 3);
}

void TestOnlineCatalogueViewModels::newestChartWins()
{
    Fixture fixture;
    fixture.online.getTopLists(MusicPlatform::netease);
    fixture.online.getTopLists(MusicPlatform::kuwo);
    QTRY_COMPARE(fixture.online.topLists().size(), 2);
    const TopList slow = chart(fixture.online, MusicPlatform::netease, u"飙升榜"_s);
    const TopList fast = chart(fixture.online, MusicPlatform::kuwo, u"酷我飙升榜"_s);
    fixture.server.setReplyForId(u"toplist"_s, slow.id(),
                                 reply(OnlineApiTestServer::topListSongsReply(u"netease"_s, slow.id()), 200,
                                       std::chrono::milliseconds(400)));

    TopListDetailViewModel first(fixture.detailServices());
    first.setTopList(slow);
    QCOMPARE(first.name(), u"飙升榜"_s);
    QCOMPARE(first.platformName(), u"网易云"_s);
    first.appear();
    QCOMPARE(first.content(), TopListDetailViewModel::Content::Loading);

    // The user goes back and opens another chart before the first answers.
    TopListDetailViewModel second(fixture.detailServices());
    QAbstractItemModelTester tester(second.songs());
    second.setTopList(fast);
    second.appear();
    QTRY_COMPARE(second.content(), TopListDetailViewModel::Content::List);
    QCOMPARE(second.playAllText(), u"播放全部 (2)"_s);
    QCOMPARE(second.songs()->data(second.songs()->index(0), OnlineSongRowsModel::NameRole).toString(), u"孤勇者"_s);
    // The first chart's screen never shows another chart's songs under its header.
    QCOMPARE(first.songs()->count(), 0);
    // Once no request is under way, the first chart's answer can no longer come.
    QTRY_COMPARE_WITH_TIMEOUT(EventBarrier::requestsInFlight(fixture.network), 0, 10000);
    QCOMPARE(second.songs()->count(), 2);
    QCOMPARE(fixture.online.topListSongs().size(), 2);
    QCOMPARE(first.content(), TopListDetailViewModel::Content::Empty);
}

void TestOnlineCatalogueViewModels::anOpenedChartListsNoneOfTheLastChartsSongs()
{
    Fixture fixture;
    fixture.online.getTopLists(MusicPlatform::netease);
    QTRY_VERIFY(fixture.online.topLists().contains(MusicPlatform::netease));
    TopListDetailViewModel first(fixture.detailServices());
    first.setTopList(chart(fixture.online, MusicPlatform::netease, u"飙升榜"_s));
    first.appear();
    QTRY_COMPARE(first.content(), TopListDetailViewModel::Content::List);

    // Back on the list, another chart: it lists nothing until its own songs arrive.
    TopListDetailViewModel second(fixture.detailServices());
    QAbstractItemModelTester tester(second.songs());
    second.setTopList(chart(fixture.online, MusicPlatform::netease, u"热歌榜"_s));
    QSignalSpy inserted(second.songs(), &QAbstractItemModel::rowsInserted);
    second.appear();
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(second.content(), TopListDetailViewModel::Content::Loading);
    QTRY_COMPARE(second.content(), TopListDetailViewModel::Content::List);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(first.songs()->count(), 0);
}

void TestOnlineCatalogueViewModels::chartTapsPlayWithinTheList()
{
    Fixture fixture;
    fixture.online.getTopLists(MusicPlatform::netease);
    QTRY_VERIFY(fixture.online.topLists().contains(MusicPlatform::netease));
    TopListDetailViewModel detail(fixture.detailServices());
    detail.setTopList(chart(fixture.online, MusicPlatform::netease, u"新歌榜"_s));
    detail.appear();
    QTRY_COMPARE(detail.content(), TopListDetailViewModel::Content::List);
    const QList<OnlineSong> songs = detail.songs()->songs();
    QCOMPARE(songs.size(), 3);

    // Rows as shown; a tap on a row the list no longer has plays nothing.
    detail.activate(1);
    detail.activate(3);
    detail.activate(-1);
    detail.playAll();
    QCOMPARE(fixture.played.size(), 2);
    QCOMPARE(fixture.played.at(0).first.name(), u"本草纲目"_s);
    QCOMPARE(fixture.played.at(0).second, songs);
    QCOMPARE(fixture.played.at(1).first.name(), u"孤勇者"_s);

    // While selecting, a tap toggles instead of playing.
    detail.selection()->toggleMultiSelectMode();
    detail.activate(2);
    detail.activate(2);
    detail.activate(0);
    QCOMPARE(fixture.played.size(), 2);
    QCOMPARE(fixture.selection.selectedOnlineSongs(), QSet<OnlineSong>{songs.at(0)});

    // The medal colours of the first three ranks, the theme's colour after.
    QVERIFY(detail.rankColor(0).isValid() && detail.rankColor(2).isValid());
    QVERIFY(detail.rankColor(0) != detail.rankColor(1));
    QVERIFY(!detail.rankColor(3).isValid());

    // Coming into view again asks again: the list empties, then comes back.
    detail.appear();
    QCOMPARE(detail.content(), TopListDetailViewModel::Content::Loading);
    detail.activate(0);
    QCOMPARE(fixture.played.size(), 2);
    QTRY_COMPARE(detail.content(), TopListDetailViewModel::Content::List);
    QCOMPARE(fixture.server.requests(u"toplist"_s).size(), 2);
}

void TestOnlineCatalogueViewModels::apiAddressSave_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused
    QTest::addColumn<QString>("refusal");

    const QString invalid = u"请输入有效的 HTTP 或 HTTPS 地址"_s;
    QTest::addRow("https") << u"https://music.example.org"_s << u"https://music.example.org"_s << QString();
    QTest::addRow("http with port and path") << u"http://10.0.0.2:3000/v1/"_s << u"http://10.0.0.2:3000/v1/"_s << QString();
    QTest::addRow("spaces and a line break trimmed")
        << u"  https://music.example.org\n"_s << u"https://music.example.org"_s << QString();
    QTest::addRow("ideographic space trimmed") << u"\u3000https://音乐.example.org"_s << u"https://音乐.example.org"_s << QString();
    QTest::addRow("ftp") << u"ftp://music.example.org"_s << QString() << invalid;
    QTest::addRow("no scheme") << u"music.example.org"_s << QString() << invalid;
    QTest::addRow("only spaces") << u"   "_s << QString() << invalid;
    QTest::addRow("javascript") << u"javascript:alert(1)"_s << QString() << invalid;
    QTest::addRow("user and password") << u"https://me:secret@music.example.org"_s << QString()
                                       << u"地址中不能包含用户名或密码"_s;
}

void TestOnlineCatalogueViewModels::apiAddressSave()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);

    Fixture fixture;
    fixture.online.getTopLists(MusicPlatform::netease);
    QTRY_VERIFY(fixture.online.topLists().contains(MusicPlatform::netease));
    const QString before = fixture.api.baseURL();
    APISettingsViewModel settings(fixture.api, fixture.online, fixture.network, testLimits());
    settings.appear();
    settings.setTempURL(typed);
    QVERIFY(settings.canSave());

    QCOMPARE(settings.save(), refusal.isEmpty());
    QCOMPARE(settings.invalidMessage(), refusal);
    QCOMPARE(fixture.api.baseURL(), refusal.isEmpty() ? stored : before);
    QCOMPARE(fixture.defaults->stringValue(u"api_base_url"_s).value_or(QString()), refusal.isEmpty() ? stored : before);
    // The charts come from the new address; a refused one leaves them.
    QCOMPARE(fixture.online.topLists().isEmpty(), refusal.isEmpty());
    QCOMPARE(settings.tempURL(), typed);
}

void TestOnlineCatalogueViewModels::apiAddressFieldAndReset()
{
    Fixture fixture;
    fixture.api.setBaseURL(u"https://me:secret@music.example.org/api-root"_s);
    APISettingsViewModel settings(fixture.api, fixture.online, fixture.network, testLimits());

    // The field shows the stored address without user information; unchanged, it cannot be saved.
    settings.appear();
    QCOMPARE(settings.tempURL(), u"https://music.example.org/api-root"_s);
    QVERIFY(!settings.canSave());
    QVERIFY(settings.canReset());
    settings.setTempURL(QString());
    QVERIFY(!settings.canSave());
    settings.setTempURL(u" "_s);
    QVERIFY(settings.canSave());

    fixture.online.getTopLists(MusicPlatform::netease); // from an address that cannot answer
    QTRY_VERIFY(!fixture.online.isLoadingTopLists());
    settings.resetToDefault();
    QCOMPARE(fixture.api.baseURL(), APIConfigService::defaultBaseURL());
    QCOMPARE(fixture.defaults->stringValue(u"api_base_url"_s).value_or(QString()), APIConfigService::defaultBaseURL());
    QCOMPARE(settings.tempURL(), APIConfigService::defaultBaseURL());
    QVERIFY(!settings.canSave());
    QVERIFY(!settings.canReset());

    // A change made elsewhere updates the buttons, not the field.
    fixture.api.setBaseURL(fixture.server.baseURL());
    QVERIFY(settings.canReset());
    QVERIFY(settings.canSave());
    QCOMPARE(settings.tempURL(), APIConfigService::defaultBaseURL());
}

void TestOnlineCatalogueViewModels::apiConnectionTest_data()
{
    QTest::addColumn<Reply>("answer");
    QTest::addColumn<APISettingsViewModel::TestState>("state");
    QTest::addColumn<QString>("message");

    QTest::addRow("a chart list") << reply(OnlineApiTestServer::topListsReply(u"netease"_s))
                                  << APISettingsViewModel::TestState::Reachable << u"连接成功：获取到 4 个排行榜"_s;
    QTest::addRow("server error") << reply("{}", 502) << APISettingsViewModel::TestState::Failed
                                  << u"连接失败：服务器返回 HTTP 502"_s;
    QTest::addRow("not a chart list") << reply("<html>登录</html>") << APISettingsViewModel::TestState::Failed
                                      << u"连接失败：服务器的回复不是排行榜数据"_s;
    QTest::addRow("no data") << reply(R"({"code":500,"message":"error"})") << APISettingsViewModel::TestState::Failed
                             << u"连接失败：服务器的回复不是排行榜数据"_s;
}

void TestOnlineCatalogueViewModels::apiConnectionTest()
{
    QFETCH(Reply, answer);
    QFETCH(APISettingsViewModel::TestState, state);
    QFETCH(QString, message);

    Fixture fixture;
    fixture.server.setReply(u"toplists"_s, answer);
    APISettingsViewModel settings(fixture.api, fixture.online, fixture.network, testLimits());
    QCOMPARE(settings.testState(), APISettingsViewModel::TestState::Idle);
    settings.testConnection();
    QCOMPARE(settings.testState(), APISettingsViewModel::TestState::Testing);
    QTRY_COMPARE(settings.testState(), state);
    QCOMPARE(settings.testMessage(), message);
    // Every test asks the address in force, cache or not.
    settings.testConnection();
    QTRY_COMPARE(settings.testState(), state);
    const QList<QUrlQuery> requests = fixture.server.requests(u"toplists"_s);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.constFirst().queryItemValue(u"source"_s), u"netease"_s);
}

void TestOnlineCatalogueViewModels::searchContent()
{
    Fixture fixture;
    OnlineSearchViewModel search(fixture.searchServices());
    QAbstractItemModelTester tester(search.results());
    QCOMPARE(search.content(), OnlineSearchViewModel::Content::Prompt);

    // Typing alone turns the prompt into "没有结果" before any search.
    search.setSearchText(u"周杰伦"_s);
    QCOMPARE(search.content(), OnlineSearchViewModel::Content::NoResult);
    QVERIFY(fixture.server.requests(u"search"_s).isEmpty());

    search.submit();
    QCOMPARE(search.content(), OnlineSearchViewModel::Content::Loading);
    QTRY_COMPARE(search.content(), OnlineSearchViewModel::Content::Results);
    QCOMPARE(search.resultCountText(), u"3 首歌曲"_s);

    // Emptying the field keeps the results.
    search.setSearchText(QString());
    QCOMPARE(search.content(), OnlineSearchViewModel::Content::Results);

    // A failure shows the service's error; "清空" brings back the earlier results.
    Reply stall;
    stall.stall = true;
    fixture.server.setReply(u"search"_s, stall);
    search.setSearchText(u"稻香"_s);
    search.submit();
    QTRY_COMPARE(search.content(), OnlineSearchViewModel::Content::Error);
    QVERIFY(!search.errorText().isEmpty());
    search.clearError();
    QCOMPARE(search.searchText(), QString());
    QCOMPARE(search.content(), OnlineSearchViewModel::Content::Results);
    QCOMPARE(search.results()->count(), 3);
}

void TestOnlineCatalogueViewModels::searchRetryAndNextPlatformSearchOnce()
{
    Fixture fixture;
    OnlineSearchViewModel search(fixture.searchServices());

    // A chip with an empty field only moves the highlight.
    search.selectPlatform(2);
    QCOMPARE(search.selectedPlatformIndex(), 2);
    QVERIFY(fixture.server.requests(u"search"_s).isEmpty());

    fixture.server.setReplyForSource(u"search"_s, u"qq"_s, reply(R"({"code":200,"data":[]})"));
    search.setSearchText(u"晴天"_s);
    search.submit();
    QTRY_COMPARE(search.content(), OnlineSearchViewModel::Content::NoResult);

    // "换个平台再试一次" on qq: netease, one search.
    search.tryNextPlatform();
    QCOMPARE(search.selectedPlatformIndex(), 0);
    QTRY_COMPARE(search.content(), OnlineSearchViewModel::Content::Results);
    QList<QUrlQuery> requests = fixture.server.requests(u"search"_s);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.last().queryItemValue(u"source"_s), u"netease"_s);

    // A chip with a keyword searches that platform at once; the chosen chip does nothing.
    search.selectPlatform(1);
    search.selectPlatform(1);
    QTRY_COMPARE(fixture.server.requests(u"search"_s).size(), 3);
    QTRY_COMPARE(search.content(), OnlineSearchViewModel::Content::Results);

    // "重试" after editing the field and moving the chip: the last search once more, as it was.
    search.setSearchText(u"改了"_s);
    fixture.server.setReplyForSource(u"search"_s, u"kuwo"_s, reply(R"({"code":200,"data":[]})"));
    search.retry();
    QCOMPARE(search.searchText(), u"晴天"_s);
    QCOMPARE(search.selectedPlatformIndex(), 1);
    QTRY_COMPARE(search.content(), OnlineSearchViewModel::Content::NoResult);
    QCOMPARE(EventBarrier::requestsInFlight(fixture.network), 0);
    requests = fixture.server.requests(u"search"_s);
    QCOMPARE(requests.size(), 4);
    QCOMPARE(requests.last().queryItemValue(u"source"_s), u"kuwo"_s);
    QCOMPARE(requests.last().queryItemValue(u"keyword"_s), u"晴天"_s);
}

void TestOnlineCatalogueViewModels::searchRowsPlayAndFavourite()
{
    Fixture fixture;
    OnlineSearchViewModel search(fixture.searchServices());
    search.setSearchText(u"周杰伦"_s);
    search.submit();
    QTRY_COMPARE(search.content(), OnlineSearchViewModel::Content::Results);
    const QList<OnlineSong> results = fixture.online.searchResults();

    search.activate(2);
    search.activate(3);
    QCOMPARE(fixture.played.size(), 1);
    QCOMPARE(fixture.played.constFirst().first, results.at(2));
    QCOMPARE(fixture.played.constFirst().second, results);

    QVERIFY(!search.isFavorite(0));
    search.toggleFavorite(0);
    QVERIFY(search.isFavorite(0));
    QCOMPARE(fixture.storedSongs(PlaylistService::favoritesOnlinePlaylistId), QList<OnlineSong>{results.at(0)});
    search.toggleFavorite(0);
    QVERIFY(!search.isFavorite(0));
    QVERIFY(!search.isFavorite(9));

    // While selecting, a tap toggles and "播放" still plays.
    search.selection()->toggleMultiSelectMode();
    search.activate(1);
    search.play(1);
    QCOMPARE(fixture.played.size(), 2);
    QCOMPARE(fixture.selection.selectedOnlineSongs(), QSet<OnlineSong>{results.at(1)});
}

void TestOnlineCatalogueViewModels::songRowMenu()
{
    Fixture fixture;
    const Playlist local = fixture.playlists.createPlaylist(u"本地"_s);
    const Playlist road = fixture.onlinePlaylist(u"路上"_s, {song(u"1"_s)});
    const Playlist night = fixture.onlinePlaylist(u"夜里"_s);
    OnlineSongRowViewModel row(fixture.playlists);
    QSignalSpy changes(&row, &OnlineSongRowViewModel::playlistsChanged);
    row.setSong(QVariant::fromValue(song(u"1"_s)).value<OnlineSong>());
    QCOMPARE(row.platformName(), u"网易云"_s);

    // Online playlists only, in stored order, without the online favourites.
    QCOMPARE(row.playlistNames(), (QStringList{u"路上"_s, u"夜里"_s}));
    QVERIFY(!row.isFavorite());
    row.toggleFavorite();
    QVERIFY(row.isFavorite());
    QVERIFY(changes.count() >= 2);

    // A playlist that holds the song stays as it is; a position past the menu does nothing.
    row.addToPlaylist(0);
    row.addToPlaylist(1);
    row.addToPlaylist(2);
    QCOMPARE(keys(fixture.storedSongs(road.id())), QStringList{u"netease:1"_s});
    QCOMPARE(keys(fixture.storedSongs(night.id())), QStringList{u"netease:1"_s});
    QCOMPARE(keys(fixture.storedSongs(local.id())), QStringList{});

    // A new online playlist joins the menu at once.
    fixture.onlinePlaylist(u"清晨"_s);
    QCOMPARE(row.playlistNames().size(), 3);
}

QTEST_GUILESS_MAIN(TestOnlineCatalogueViewModels)
#include "tst_onlinecatalogueviewmodels.moc"
