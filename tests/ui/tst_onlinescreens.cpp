#include "support/OnlineApiTestServer.h"
#include "support/ScreenDriver.h"
#include "support/QuickItemSearch.h"
#include "support/ScreenTestApp.h"
#include "support/SilentWav.h"
#include "support/ThemeRows.h"

#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/online/APIConfigService.h"
#include "services/online/OnlineMusicService.h"
#include "services/player/AudioPlayerService.h"
#include "services/theme/ThemeManager.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QHostAddress>
#include <QQuickItem>
#include <QTcpServer>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

using namespace Qt::StringLiterals;

// The online catalogue's screens in the whole application, as main() starts it, on a temporary
// home and against the catalogue's test server, driven with real clicks and keys under Xvfb. The
// search tab and the settings place these screens; here each is laid over the window the way its
// opener shows it: the chart list at the root of a stack (the detail is pushed onto it), the API
// address screen as a sheet's content, the standalone search on its own. Screenshots of every
// screen in the three themes land in the build tree (tests/screens/<theme>-<screen>.png).
class TestOnlineScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void chartsPerPlatform();
    void opensAChartAndPlaysIt();
    void selectsChartSongsIntoAPlaylist();
    void changesTheAPIAddress();
    void searchesWithRetryAndNextPlatform();
    void songRowFavouriteFromItsMenu();
    void searchTabSaysWhyTheOnlineSearchFailed();
    void chartsFollowTheAPIAddress();
    void screensInEveryTheme_data();
    void screensInEveryTheme();

private:
    QQuickItem *item(const QString &objectName) const { return m_driver->item(objectName); }
    bool shown(const QString &objectName) const { return m_driver->shown(objectName); }
    bool popupOpen(const QString &objectName) const { return m_driver->popupOpen(objectName); }
    void click(const QString &objectName) { QVERIFY2(m_driver->click(objectName), qPrintable(objectName)); }
    void type(const QString &field, const QString &text);
    void screenshot(const QString &name) { QVERIFY(m_driver->screenshot(name)); }
    // A screen laid over the window, made from this QML text (which imports QtQuick, its
    // controls and Lyrabox).
    QQuickItem *show(const QByteArray &qml, const QVariantMap &properties = {});
    void openChart(const QString &platformChip, const QString &card);
    // The search tab, on its online scope.
    void openOnlineSearch();

    std::unique_ptr<OnlineApiTestServer> m_server;
    std::unique_ptr<ScreenTestApp> m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<ScreenDriver> m_driver;
    QQuickItem *m_screen = nullptr;
};

namespace {

const QByteArray chartsScreen = "StackView { objectName: \"onlineStack\"; "
                                "initialItem: TopListsView { theme: ThemeManager.currentTheme } }";
const QByteArray apiScreen = "APISettingsView { theme: ThemeManager.currentTheme }";
const QByteArray searchScreen = "OnlineSearchView { theme: ThemeManager.currentTheme }";

OnlineApiTestServer::Reply answer(const QByteArray &body, int status = 200)
{
    OnlineApiTestServer::Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

} // namespace

// Clicks into the field, selects what it holds, then the text arrives as the desktop's input
// method commits it (Chinese included).
void TestOnlineScreens::type(const QString &field, const QString &text)
{
    click(field);
    QTRY_VERIFY(item(field)->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(m_driver->commitText(field, text));
}

QQuickItem *TestOnlineScreens::show(const QByteArray &qml, const QVariantMap &properties)
{
    delete m_screen;
    m_screen = m_driver->overlay(qml, properties);
    return m_screen;
}

namespace {

// An address on this machine where nothing listens: every request to it is refused at once.
QString unreachableAddress()
{
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost))
        return {};
    return u"http://127.0.0.1:%1"_s.arg(closed.serverPort());
}

} // namespace

void TestOnlineScreens::openOnlineSearch()
{
    click(u"searchTabButton"_s);
    QTRY_VERIFY(shown(u"searchPage"_s));
    QQuickItem *scopes = item(u"scopePicker"_s);
    QTRY_VERIFY(scopes->isVisible() && m_driver->waitUntilStill(scopes));
    QVERIFY(m_driver->click(scopes, QPointF(scopes->width() * 3 / 4, scopes->height() / 2)));
    QTRY_VERIFY(shown(u"onlineCharts"_s));
}

void TestOnlineScreens::openChart(const QString &platformChip, const QString &card)
{
    QVERIFY(show(chartsScreen));
    click(u"platformChip_"_s + platformChip);
    click(u"topListCard_"_s + card);
    // The page slides in on the render thread: its items report their final place at once.
    QTRY_VERIFY(!m_screen->property("busy").toBool());
    QTRY_VERIFY(shown(u"chartSongList"_s));
    QTRY_VERIFY(item(u"chartSongList"_s)->property("count").toInt() > 0);
    // The list makes its rows at its next layout, a frame after the count changed.
}

void TestOnlineScreens::initTestCase()
{
    m_app = std::make_unique<ScreenTestApp>();
    m_server = std::make_unique<OnlineApiTestServer>();
    m_server->setAudio(silentWav(2));

    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop|screenTestOverlay"_s));
    QVERIFY(m_app->start());
    m_window = m_app->window();
    m_driver = std::make_unique<ScreenDriver>(m_window);
    APIConfigService::shared().setBaseURL(m_server->baseURL());
}

void TestOnlineScreens::cleanup()
{
    delete m_screen;
    m_screen = nullptr;
    MultiSelectManager::shared().exitMultiSelectMode();
}

void TestOnlineScreens::chartsPerPlatform()
{
    QVERIFY(show(chartsScreen));
    QTRY_VERIFY(shown(u"topListCard_飙升榜"_s));
    QVERIFY(shown(u"topListCard_原创榜"_s));

    click(u"platformChip_酷我"_s);
    QTRY_VERIFY(shown(u"topListCard_酷我飙升榜"_s));
    QVERIFY(!shown(u"topListCard_原创榜"_s));

    // A failing platform shows the empty state; "重试" asks again and lists its charts.
    m_server->setReplyForSource(u"toplists"_s, u"qq"_s, answer("<html>502</html>", 502));
    click(u"platformChip_QQ音乐"_s);
    QTRY_VERIFY(shown(u"topListsEmpty"_s));
    m_server->setReplyForSource(u"toplists"_s, u"qq"_s, answer(OnlineApiTestServer::topListsReply(u"qq"_s)));
    const qsizetype before = m_server->requests(u"toplists"_s).size();
    click(u"topListsRetryButton"_s);
    QTRY_VERIFY(shown(u"topListCard_热歌榜"_s));
    QCOMPARE(m_server->requests(u"toplists"_s).size(), before + 1);

    // Back to a cached platform: its cards at once, no request.
    click(u"platformChip_网易云"_s);
    QTRY_VERIFY(shown(u"topListCard_飙升榜"_s));
    QCOMPARE(m_server->requests(u"toplists"_s).size(), before + 1);
}

void TestOnlineScreens::opensAChartAndPlaysIt()
{
    openChart(u"网易云"_s, u"新歌榜"_s);
    // The list counts its rows before it has laid them out.
    QTRY_VERIFY(shown(u"chartSongRow_孤勇者"_s));

    AudioPlayerService &player = LyraboxViewModel::shared().audioPlayer();
    click(u"playAllButton"_s);
    QTRY_VERIFY(player.currentOnlineSong().has_value());
    QCOMPARE(player.currentOnlineSong()->name(), u"孤勇者"_s);
    QCOMPARE(player.onlineQueue().size(), 3);

    click(u"chartSongRow_起风了"_s);
    QTRY_COMPARE(player.currentOnlineSong()->name(), u"起风了"_s);
    QCOMPARE(player.onlineQueue().size(), 3);

    // Back on the list, the same platform, no new request for the cached charts.
    const qsizetype charts = m_server->requests(u"toplists"_s).size();
    click(u"navigationBackButton"_s);
    QTRY_VERIFY(shown(u"topListCard_新歌榜"_s));
    QCOMPARE(m_server->requests(u"toplists"_s).size(), charts);
    player.stop();
}

void TestOnlineScreens::selectsChartSongsIntoAPlaylist()
{
    PlaylistService &playlists = PlaylistService::shared();
    const Playlist target = playlists.createPlaylist(u"路上听"_s, QString(), PlaylistType::online);
    openChart(u"网易云"_s, u"热歌榜"_s);
    QVERIFY(!shown(u"selectAllButton"_s));

    click(u"chartMultiSelectSwitch"_s);
    QTRY_VERIFY(shown(u"selectAllButton"_s));
    QVERIFY(!item(u"addSelectionButton"_s)->isEnabled());
    // Picked out of order; a tap on the row and on its mark both toggle.
    click(u"chartSongMark_起风了"_s);
    click(u"chartSongRow_孤勇者"_s);
    QTRY_COMPARE(item(u"selectedCountText"_s)->property("text").toString(), u"已选 2 首"_s);

    click(u"addSelectionButton"_s);
    QTRY_VERIFY(popupOpen(u"playlistPickerSheet"_s));
    click(u"pickPlaylist_路上听"_s);
    QTRY_VERIFY(!popupOpen(u"playlistPickerSheet"_s));

    QList<QString> names;
    for (const Playlist &playlist : playlists.playlists())
        if (playlist.id() == target.id())
            for (const OnlineSong &song : playlist.onlineSongs())
                names << song.name();
    QCOMPARE(names, (QList<QString>{u"孤勇者"_s, u"起风了"_s}));
    QVERIFY(!MultiSelectManager::shared().isMultiSelectMode());
    QTRY_VERIFY(!shown(u"selectAllButton"_s));
}

void TestOnlineScreens::changesTheAPIAddress()
{
    APIConfigService &api = APIConfigService::shared();
    OnlineMusicService &online = OnlineMusicService::shared();
    online.getTopLists(MusicPlatform::netease);
    QTRY_VERIFY(online.topLists().contains(MusicPlatform::netease));
    QVERIFY(show(apiScreen));
    QTRY_COMPARE(item(u"apiURLField"_s)->property("text").toString(), m_server->baseURL());
    QVERIFY(!item(u"apiSaveButton"_s)->isEnabled());
    QVERIFY(item(u"apiResetButton"_s)->isEnabled());

    // No scheme: refused with the alert; nothing changes.
    type(u"apiURLFieldInput"_s, u"music.example.org"_s);
    click(u"apiSaveButton"_s);
    QTRY_VERIFY(popupOpen(u"invalidURLAlert"_s));
    click(u"alertConfirmButton"_s);
    QTRY_VERIFY(!popupOpen(u"invalidURLAlert"_s));
    QCOMPARE(api.baseURL(), m_server->baseURL());
    QVERIFY(online.topLists().contains(MusicPlatform::netease));

    // The server's address with a trailing space: stored trimmed, the charts forgotten.
    type(u"apiURLFieldInput"_s, m_server->baseURL() + u"/ "_s);
    click(u"apiSaveButton"_s);
    QTRY_COMPARE(api.baseURL(), m_server->baseURL() + u"/"_s);
    QVERIFY(online.topLists().isEmpty());

    click(u"apiTestButton"_s);
    QTRY_COMPARE(item(u"apiTestMessage"_s)->property("text").toString(), u"连接成功：获取到 4 个排行榜"_s);

    // "恢复", after the confirmation: the built-in address, in the field too.
    click(u"apiResetButton"_s);
    QTRY_VERIFY(popupOpen(u"resetURLAlert"_s));
    click(u"alertConfirmButton"_s);
    QTRY_COMPARE(api.baseURL(), APIConfigService::defaultBaseURL());
    QCOMPARE(item(u"apiURLField"_s)->property("text").toString(), APIConfigService::defaultBaseURL());
    QTRY_VERIFY(!item(u"apiResetButton"_s)->isEnabled());
    QVERIFY(!item(u"apiSaveButton"_s)->isEnabled());

    api.setBaseURL(m_server->baseURL());
}

void TestOnlineScreens::searchesWithRetryAndNextPlatform()
{
    QVERIFY(show(searchScreen));
    QTRY_VERIFY(shown(u"searchPrompt"_s));

    m_server->setReplyForSource(u"search"_s, u"netease"_s, answer(R"({"code":200,"data":[]})"));
    const qsizetype before = m_server->requests(u"search"_s).size();
    type(u"searchField"_s, u"晴天"_s);
    QTRY_VERIFY(shown(u"searchNoResult"_s)); // typed, not searched yet
    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_COMPARE(m_server->requests(u"search"_s).size(), before + 1);

    // Nothing found on netease: the next platform, searched once.
    click(u"nextPlatformButton"_s);
    QTRY_VERIFY(shown(u"searchResultRow_晴天"_s));
    // The rows are the answer to the newest search, which the server had before it answered.
    QCOMPARE(m_server->requests(u"search"_s).size(), before + 2);
    QCOMPARE(m_server->requests(u"search"_s).last().queryItemValue(u"source"_s), u"kuwo"_s);
    QTRY_COMPARE(item(u"resultCountText"_s)->property("text").toString(), u"3 首歌曲"_s);

    // A tap plays with every result as the queue.
    click(u"searchResultRow_稻香"_s);
    AudioPlayerService &player = LyraboxViewModel::shared().audioPlayer();
    QTRY_VERIFY(player.currentOnlineSong() && player.currentOnlineSong()->name() == u"稻香"_s);
    QCOMPARE(player.onlineQueue().size(), 3);
    player.stop();
}

void TestOnlineScreens::songRowFavouriteFromItsMenu()
{
    const OnlineSong song(u"185811"_s, u"稻香"_s, u"周杰伦"_s, u"魔杰座"_s, MusicPlatform::kuwo);
    QVERIFY(show("Rectangle { color: ThemeManager.currentTheme.backgroundColor; required property var song; "
                 "OnlineSongRow { objectName: \"songRow\"; width: parent.width; song: parent.song; "
                 "theme: ThemeManager.currentTheme } }",
                 {{u"song"_s, QVariant::fromValue(song)}}));
    QTRY_VERIFY(shown(u"songRow"_s));
    QVERIFY(!shown(u"onlineSongRowHeart"_s));

    QQuickItem *row = item(u"songRow"_s);
    QVERIFY(m_driver->click(row, Qt::RightButton));
    QTRY_VERIFY(popupOpen(u"onlineSongRowMenu"_s));
    QCOMPARE(item(u"onlineSongRowFavourite"_s)->property("text").toString(), u"喜欢"_s);
    click(u"onlineSongRowFavourite"_s);
    QTRY_VERIFY(shown(u"onlineSongRowHeart"_s));
    QVERIFY(PlaylistService::shared().isFavorite(song));
    screenshot(u"classic-online-song-row"_s);
    PlaylistService::shared().toggleFavorite(song);
    QTRY_VERIFY(!shown(u"onlineSongRowHeart"_s));
}

// The search tab's online scope against a catalogue that cannot be reached: nothing before the
// first search (not 没有结果), then the service's own error with 重试 and the way to the API
// address; a retry once the catalogue is back shows its results.
void TestOnlineScreens::searchTabSaysWhyTheOnlineSearchFailed()
{
    const QString unreachable = unreachableAddress();
    QVERIFY(!unreachable.isEmpty());
    APIConfigService::shared().setBaseURL(unreachable);

    openOnlineSearch();
    click(u"searchField"_s);
    m_driver->typeKeys(u"晴天"_s);
    QTRY_VERIFY(!shown(u"onlineCharts"_s));
    QVERIFY(!shown(u"onlineNoResults"_s));
    QVERIFY(!shown(u"onlineSearchFailed"_s));

    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_VERIFY(shown(u"onlineSearchFailed"_s));
    QVERIFY(!shown(u"onlineNoResults"_s));
    const QString error = OnlineMusicService::shared().searchError().value_or(QString());
    QVERIFY(!error.isEmpty());
    QQuickItem *failed = item(u"onlineSearchFailed"_s);
    QVERIFY(QuickItemSearch::find(failed, u"emptyStateDescription"_s));
    QCOMPARE(QuickItemSearch::find(failed, u"emptyStateDescription"_s)->property("text").toString(), error);
    screenshot(u"classic-search-online-failed"_s);

    click(u"onlineAPISettingsButton"_s);
    QTRY_VERIFY(popupOpen(u"onlineAPISheet"_s));
    QTRY_VERIFY(shown(u"apiURLField"_s));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!popupOpen(u"onlineAPISheet"_s));

    APIConfigService::shared().setBaseURL(m_server->baseURL());
    click(u"onlineRetryButton"_s);
    QTRY_VERIFY(shown(u"onlineResults"_s));
    QVERIFY(!shown(u"onlineSearchFailed"_s));
    click(u"clearButton"_s);
    QTRY_VERIFY(shown(u"onlineCharts"_s));
}

// The search tab's charts say why they are empty, and an address saved on the settings' API
// screen ("修改后会立即生效") brings them without 重试.
void TestOnlineScreens::chartsFollowTheAPIAddress()
{
    const QString unreachable = unreachableAddress();
    QVERIFY(!unreachable.isEmpty());
    APIConfigService &api = APIConfigService::shared();
    OnlineMusicService &online = OnlineMusicService::shared();
    api.setBaseURL(unreachable);
    online.clearTopListsCache();

    openOnlineSearch();
    QTRY_VERIFY(shown(u"topListsEmpty"_s));
    QTRY_VERIFY(online.topListsError(MusicPlatform::netease).has_value());
    const QString reason = *online.topListsError(MusicPlatform::netease);
    QVERIFY2(reason.startsWith(u"获取排行榜失败: "_s), qPrintable(reason));
    QTRY_COMPARE(item(u"topListsEmptyReason"_s)->property("text").toString(), reason);
    screenshot(u"classic-search-charts-failed"_s);

    click(u"settingsTabButton"_s);
    click(u"apiSettingsRow"_s);
    QTRY_VERIFY(shown(u"apiURLField"_s));
    type(u"apiURLFieldInput"_s, m_server->baseURL());
    click(u"apiSaveButton"_s);
    QTRY_COMPARE(api.baseURL(), m_server->baseURL());
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!shown(u"apiURLField"_s));

    click(u"searchTabButton"_s);
    QTRY_VERIFY(shown(u"topListsList"_s));
    QTRY_COMPARE(item(u"topListsList"_s)->property("count").toInt(), 4);
}

void TestOnlineScreens::screensInEveryTheme_data()
{
    ThemeRows::add();
}

void TestOnlineScreens::screensInEveryTheme()
{
    QFETCH(ThemeType::Value, theme);
    const QString name = ThemeType::rawValue(theme);
    QVERIFY(m_driver->switchTheme(theme));

    QVERIFY(show(chartsScreen));
    QTRY_VERIFY(shown(u"topListCard_飙升榜"_s));
    screenshot(name + u"-charts"_s);
    openChart(u"网易云"_s, u"飙升榜"_s);
    click(u"chartMultiSelectSwitch"_s);
    click(u"chartSongRow_本草纲目"_s);
    QTRY_VERIFY(shown(u"selectAllButton"_s));
    screenshot(name + u"-chart-detail"_s);
    MultiSelectManager::shared().exitMultiSelectMode();

    QVERIFY(show(apiScreen));
    click(u"apiTestButton"_s);
    QTRY_VERIFY(item(u"apiTestMessage"_s)->property("text").toString().startsWith(u"连接成功"_s));
    screenshot(name + u"-api-settings"_s);

    m_server->setReplyForSource(u"search"_s, u"netease"_s, answer(OnlineApiTestServer::searchReply(u"netease"_s, u"周杰伦"_s)));
    QVERIFY(show(searchScreen));
    type(u"searchField"_s, u"周杰伦"_s);
    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_VERIFY(shown(u"searchResultRow_晴天"_s));
    screenshot(name + u"-online-search"_s);

    // The search tab's own results: every card lies whole inside the list, its right edge too.
    delete m_screen;
    m_screen = nullptr;
    APIConfigService::shared().setBaseURL(m_server->baseURL());
    openOnlineSearch();
    click(u"searchField"_s);
    m_driver->typeKeys(u"周杰伦"_s);
    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_VERIFY(shown(u"onlineResult0"_s));
    const QQuickItem *results = item(u"onlineResults"_s);
    QVERIFY(results);
    const QRectF seen = results->mapRectToScene(results->boundingRect());
    for (int index = 0; QQuickItem *card = item(u"onlineResult%1"_s.arg(index)); ++index) {
        const QRectF drawn = card->mapRectToScene(card->childrenRect().united(card->boundingRect()));
        QVERIFY2(drawn.left() >= seen.left() && drawn.right() <= seen.right(),
                 qPrintable(u"onlineResult%1: %2–%3 in %4–%5"_s.arg(index).arg(drawn.left()).arg(drawn.right())
                                .arg(seen.left()).arg(seen.right())));
    }
    screenshot(name + u"-search-online-results"_s);
    click(u"clearButton"_s);
    QTRY_VERIFY(shown(u"onlineCharts"_s));
}

QTEST_MAIN(TestOnlineScreens)
#include "tst_onlinescreens.moc"
