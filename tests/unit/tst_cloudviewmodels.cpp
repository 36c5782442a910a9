#include "models/NavidromeConfig.h"
#include "models/WebDAVConfig.h"
#include "platform/DefaultsStore.h"
#include "platform/audio/NullSink.h"
#include "services/navidrome/NavidromeService.h"
#include "services/player/AudioPlayerService.h"
#include "services/webdav/WebDAVService.h"
#include "support/SubsonicTestServer.h"
#include "support/TestHome.h"
#include "viewmodels/cloud/NavidromeViewModel.h"
#include "viewmodels/cloud/WebDAVServerRowText.h"
#include "viewmodels/cloud/WebDAVViewModel.h"

#include <QAbstractItemModelTester>
#include <QHash>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

Song song(const QString &id, const QString &title, const QString &artist, const QString &album)
{
    return Song(Song::storedSource(id, QString()), id, title, artist, album, QString(), 60, 1);
}

QStringList titles(const QList<Song> &songs)
{
    QStringList result;
    for (const Song &s : songs)
        result.append(s.title());
    return result;
}

// A loopback port where nothing listens.
int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

// The cloud tab's and the Navidrome screen's decisions: the song search, the texts the lists
// show, what a tap on a server that cannot be reached leaves on screen, the deletion question,
// and the Navidrome road from a tap to the songs.
class TestCloudViewModels : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void searchFilter_data();
    void searchFilter();
    void titlesRoundTrip();
    void hostSymbol_data();
    void hostSymbol();
    void serverRowTexts();
    void songListTexts();
    void unreachableWebDAVServerShowsABanner();
    void deletionAsksWithTheServersName();
    void navidromeTapConnectsLoadsThenShowsSongs();
    void navidromeWrongPasswordStaysOnServers();
    void navidromeScreenSearchAndPlay();

private:
    std::unique_ptr<WebDAVViewModel> cloud();

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<DefaultsStore> m_defaults;
    QNetworkAccessManager m_network;
    QHash<QString, QString> m_keychain;
    std::unique_ptr<WebDAVService> m_webDAV;
    std::unique_ptr<NavidromeService> m_navidrome;
    std::unique_ptr<AudioPlayerService> m_player;
};

void TestCloudViewModels::init()
{
    m_home = std::make_unique<TestHome>();
    m_defaults = m_home->openDefaults();
    m_keychain.clear();
    QHash<QString, QString> *items = &m_keychain;
    const auto save = [items](const QString &p, const QString &k) {
        items->insert(k, p);
        return true;
    };
    const auto get = [items](const QString &k) {
        return items->contains(k) ? std::optional<QString>(items->value(k)) : std::nullopt;
    };
    const auto remove = [items](const QString &k) { return items->remove(k) > 0; };
    m_webDAV = std::make_unique<WebDAVService>(
        WebDAVService::Dependencies{m_defaults.get(), WebDAVService::Keychain{save, get, remove}});
    NavidromeService::Dependencies navidrome;
    navidrome.defaults = m_defaults.get();
    navidrome.network = &m_network;
    navidrome.passwords = {save, get, remove};
    m_navidrome = std::make_unique<NavidromeService>(navidrome);
    AudioPlayerService::Dependencies player;
    player.defaults = m_defaults.get();
    player.network = &m_network;
    player.sinkFactory = [] { return std::make_unique<NullSink>(PacingClock(10.0)); };
    player.artworkCacheDirectory = m_home->filePath(u"covers"_s);
    player.clock = [] { return QDateTime::currentDateTimeUtc(); };
    player.randomIndex = [](int) { return 0; };
    m_player = std::make_unique<AudioPlayerService>(player);
}

void TestCloudViewModels::cleanup()
{
    m_player.reset();
    m_navidrome.reset();
    m_webDAV.reset();
    m_defaults.reset();
    m_home.reset();
}

std::unique_ptr<WebDAVViewModel> TestCloudViewModels::cloud()
{
    return std::make_unique<WebDAVViewModel>(WebDAVViewModel::Services{*m_webDAV, *m_navidrome, *m_player});
}

void TestCloudViewModels::searchFilter_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");
    QTest::addRow("title, artist or album, any case") << u"jaz"_s
                                                      << QStringList{u"Jazz Night"_s, u"Blue"_s, u"Late"_s};
    QTest::addRow("a leading space is searched for") << u" jaz"_s << QStringList{u"Late"_s};
    QTest::addRow("empty keeps all") << QString() << QStringList{u"Jazz Night"_s, u"Blue"_s, u"Late"_s, u"雨"_s};
    QTest::addRow("Chinese") << u"周"_s << QStringList{u"雨"_s};
    QTest::addRow("id is not searched") << u"id-4"_s << QStringList{};
}

void TestCloudViewModels::searchFilter()
{
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    const QList<Song> songs{song(u"id-1"_s, u"Jazz Night"_s, u"A"_s, u"B"_s),
                            song(u"id-2"_s, u"Blue"_s, u"JAZZ TRIO"_s, u"B"_s),
                            song(u"id-3"_s, u"Late"_s, u"C"_s, u"Smooth Jazz"_s),
                            song(u"id-4"_s, u"雨"_s, u"周杰伦"_s, u"叶惠美"_s)};
    QCOMPARE(titles(WebDAVViewModel::filtered(songs, query)), found);
}

void TestCloudViewModels::titlesRoundTrip()
{
    for (auto section : {WebDAVViewModel::Section::Servers, WebDAVViewModel::Section::Songs})
        QCOMPARE(WebDAVViewModel::sectionFromTitle(WebDAVViewModel::sectionTitle(section)), section);
    for (auto source : {WebDAVViewModel::SongsSource::WebDAV, WebDAVViewModel::SongsSource::Navidrome})
        QCOMPARE(WebDAVViewModel::sourceFromTitle(WebDAVViewModel::sourceTitle(source)), source);
    QCOMPARE(WebDAVViewModel::sectionTitle(WebDAVViewModel::Section::Songs), u"音乐"_s);
    QVERIFY(!WebDAVViewModel::sectionFromTitle(u"歌曲"_s));
}

void TestCloudViewModels::hostSymbol_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("symbol");
    QTest::addRow("NextCloud in any case") << u"https://cloud.example/NextCloud/"_s << 0 << u"server.rack"_s;
    QTest::addRow("jianguoyun wins over nextcloud") << u"https://jianguoyun.nextcloud.example"_s << 0
                                                    << u"cloud.fill"_s;
    QTest::addRow("Synology host") << u"https://my.SYNOLOGY.me"_s << 0 << u"externaldrive.connected.to.line.below"_s;
    QTest::addRow("port 5006") << u"https://nas.lan"_s << 5006 << u"externaldrive.connected.to.line.below"_s;
    QTest::addRow("port 5005") << u"http://nas.lan"_s << 5005 << u"externaldrive.connected.to.line.below"_s;
    QTest::addRow("port 5000") << u"https://nas.lan"_s << 5000 << u"externaldrive.fill.badge.wifi"_s;
    QTest::addRow("no port") << u"https://nas.lan"_s << 0 << u"externaldrive.fill.badge.wifi"_s;
    QTest::addRow("word in the path") << u"https://box.lan/jianguoyun"_s << 0 << u"cloud.fill"_s;
}

void TestCloudViewModels::hostSymbol()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, symbol);
    QCOMPARE(WebDAVServerRowText::hostSymbol(address, port), symbol);
}

void TestCloudViewModels::serverRowTexts()
{
    QCOMPARE(WebDAVServerRowText::songCountText(0), QString());
    QCOMPARE(WebDAVServerRowText::songCountText(12), u"12 首"_s);
    QCOMPARE(WebDAVServerRowText::syncText(QDateTime()), QString());
    const QDateTime synced(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    const QString text = WebDAVServerRowText::syncText(synced);
    QVERIFY(text.startsWith(u"同步于 "_s));
    // The day only, no time of day.
    QVERIFY(!text.contains(u':'));
}

void TestCloudViewModels::songListTexts()
{
    auto model = cloud();
    QAbstractItemModelTester servers(model->webDAVServers());
    QVERIFY(!model->hasAnyServer());
    QCOMPARE(model->emptySongsHint(), u"请先添加 WebDAV 服务器"_s);
    model->setSongsSource(WebDAVViewModel::SongsSource::Navidrome);
    QCOMPARE(model->emptySongsHint(), u"请先连接一个 Navidrome 服务器"_s);
    // No Navidrome server left: the source goes back to WebDAV when the screen shows again.
    model->appear();
    QCOMPARE(model->songsSource(), WebDAVViewModel::SongsSource::WebDAV);

    QSignalSpy serversChanged(model.get(), &WebDAVViewModel::serversChanged);
    QTest::ignoreMessage(QtInfoMsg, "✓ WebDAV: 保存配置 - 家");
    QVERIFY(!m_webDAV->saveConfig(WebDAVConfig(QUuid::createUuid(), u"家"_s, u"https://a:b@nas.lan"_s, std::nullopt,
                                               u"me"_s),
                                  u"pw"_s));
    QVERIFY(serversChanged.count() > 0);
    QVERIFY(model->hasAnyServer());
    QVERIFY(!model->showSourceSwitch());
    QCOMPARE(model->emptySongsHint(), u"点击服务器进行扫描"_s);
    QCOMPARE(model->webDAVServers()->rowCount(), 1);
    QCOMPARE(model->webDAVServers()->rows().first().songCount, 0);
    QCOMPARE(model->songCountText(), u"0 首歌曲"_s);
    QCOMPARE(model->lastScanText(), QString());
}

void TestCloudViewModels::unreachableWebDAVServerShowsABanner()
{
    auto model = cloud();
    const WebDAVConfig config(QUuid::createUuid(), u"远方"_s, u"http://127.0.0.1"_s, closedPort(), u"me"_s);
    QTest::ignoreMessage(QtInfoMsg, "✓ WebDAV: 保存配置 - 远方");
    QVERIFY(!m_webDAV->saveConfig(config, u"pw"_s));
    model->setSongsSource(WebDAVViewModel::SongsSource::Navidrome);

    model->tapWebDAVServer(config.idText());
    QCOMPARE(model->songsSource(), WebDAVViewModel::SongsSource::WebDAV);
    QTRY_VERIFY(!model->webDAVBanner().isEmpty());
    QVERIFY(!m_webDAV->isConnected());
    QVERIFY(!m_webDAV->isScanning());
    QVERIFY(!model->webDAVServers()->rows().first().isConnected);
    QCOMPARE(model->selectedSection(), WebDAVViewModel::Section::Servers);

    // A password the keychain cannot give is said too.
    m_keychain.clear();
    model->tapWebDAVServer(config.idText());
    QTRY_VERIFY(!model->webDAVBanner().isEmpty());
}

void TestCloudViewModels::deletionAsksWithTheServersName()
{
    auto model = cloud();
    const WebDAVConfig webDAV(QUuid::createUuid(), u"Home"_s, u"https://nas.lan"_s, std::nullopt, u"me"_s);
    QTest::ignoreMessage(QtInfoMsg, "✓ WebDAV: 保存配置 - Home");
    QVERIFY(!m_webDAV->saveConfig(webDAV, u"pw"_s));
    const NavidromeConfig navidrome(u"Home"_s, u"https://music.lan"_s, u"me"_s);
    QVERIFY(!m_navidrome->saveConfig(navidrome, u"pw"_s));

    model->requestWebDAVDeletion(webDAV.idText());
    QVERIFY(model->hasPendingDeletion());
    QCOMPARE(model->deletionMessage(), u"确定要删除「Home」吗？相关的音乐缓存也会被清除。"_s);
    model->cancelDeletion();
    QVERIFY(!model->hasPendingDeletion());
    model->confirmDeletion();
    QCOMPARE(m_webDAV->configs().size(), 1);

    model->requestNavidromeDeletion(navidrome.idText());
    QCOMPARE(model->deletionMessage(), u"确定要删除「Home」吗？"_s);
    model->confirmDeletion();
    QVERIFY(m_navidrome->configs().isEmpty());
    QVERIFY(!m_keychain.contains(navidrome.passwordKeychainKey()));
    QCOMPARE(m_webDAV->configs().size(), 1);
}

void TestCloudViewModels::navidromeTapConnectsLoadsThenShowsSongs()
{
    SubsonicTestServer server(u"me"_s, u"pw"_s);
    QVERIFY(server.listen());
    for (const QString &id : {u"a"_s, u"b"_s})
        server.addTrack({id, u"歌 "_s + id, u"人"_s, u"辑"_s, u"al"_s, 60, 1, QString()});
    const NavidromeConfig config(u"Navi"_s, server.serverURL(), u"me"_s);
    QVERIFY(!m_navidrome->saveConfig(config, u"pw"_s));

    auto model = cloud();
    QAbstractItemModelTester songs(model->songs());
    QSignalSpy section(model.get(), &WebDAVViewModel::selectedSectionChanged);
    model->tapNavidromeServer(config.idText());
    QTRY_COMPARE(section.count(), 1);
    // The switch came after the songs were in.
    QCOMPARE(m_navidrome->songs().size(), 2);
    QCOMPARE(model->selectedSection(), WebDAVViewModel::Section::Songs);
    QCOMPARE(model->songsSource(), WebDAVViewModel::SongsSource::Navidrome);
    QCOMPARE(model->songs()->rowCount(), 2);
    QVERIFY(model->navidromeServers()->rows().first().isConnected);
    QCOMPARE(model->navidromeServers()->rows().first().songCount, 2);

    // The search narrows the list; a play takes the whole source as the queue.
    model->setSearchText(u"歌 B"_s);
    QCOMPARE(model->songs()->rowCount(), 1);
    model->playSong(0);
    QVERIFY(m_player->currentSong());
    QCOMPARE(m_player->currentSong()->title(), u"歌 b"_s);
    QCOMPARE(m_player->queue().size(), 2);
    QCOMPARE(m_player->currentIndex(), 1);
    m_player->stop();
}

void TestCloudViewModels::navidromeWrongPasswordStaysOnServers()
{
    SubsonicTestServer server(u"me"_s, u"right"_s);
    QVERIFY(server.listen());
    const NavidromeConfig config(u"Navi"_s, server.serverURL(), u"me"_s);
    QVERIFY(!m_navidrome->saveConfig(config, u"wrong"_s));
    auto model = cloud();
    model->tapNavidromeServer(config.idText());
    QTRY_VERIFY(!model->navidromeBanner().isEmpty());
    QCOMPARE(model->selectedSection(), WebDAVViewModel::Section::Servers);
    QVERIFY(!m_navidrome->isConnected());

    // Without a stored password the service says nothing; the banner still does.
    m_keychain.clear();
    model->tapNavidromeServer(config.idText());
    QTRY_VERIFY(!model->navidromeBanner().isEmpty());
}

void TestCloudViewModels::navidromeScreenSearchAndPlay()
{
    SubsonicTestServer server(u"me"_s, u"pw"_s);
    QVERIFY(server.listen());
    for (const QString &id : {u"a"_s, u"b"_s, u"c"_s})
        server.addTrack({id, u"歌 "_s + id, u"人"_s, u"辑"_s, u"al"_s, 60, 1, QString()});
    NavidromeConfig disabled(u"关着"_s, server.serverURL(), u"me"_s);
    disabled.setIsEnabled(false);
    QVERIFY(!m_navidrome->saveConfig(disabled, u"pw"_s));
    const NavidromeConfig config(u"Navi"_s, server.serverURL(), u"me"_s);
    QVERIFY(!m_navidrome->saveConfig(config, u"pw"_s));

    NavidromeViewModel screen(*m_navidrome, *m_player);
    QCOMPARE(screen.servers()->rowCount(), 1);
    QCOMPARE(screen.emptySongsHint(), u"请先在「服务器」里连接一个 Navidrome"_s);
    QVERIFY(!screen.hasDisplayedSongs());
    screen.searchSectionShown();
    QVERIFY(!m_navidrome->isSearching());

    // The song list reads the same things of this screen as of the cloud tab, told by the same signal.
    QSignalSpy listChanged(&screen, &CloudSongsViewModel::songListChanged);
    screen.tapServer(config.idText());
    QTRY_COMPARE(screen.selectedSection(), NavidromeViewModel::Section::Search);
    QCOMPARE(screen.songs()->rowCount(), 3);
    QVERIFY(screen.hasDisplayedSongs());
    QVERIFY(!listChanged.isEmpty());
    QCOMPARE(screen.emptySongsHint(), u"暂无结果（已自动加载歌曲的话，这里会显示列表）"_s);
    QVERIFY(screen.servers()->rows().first().isConnected);

    screen.setSearchText(u"  "_s);
    QVERIFY(!screen.canSearch());
    screen.setSearchText(u" 歌 c "_s);
    QVERIFY(screen.canSearch());
    screen.search();
    QTRY_COMPARE(screen.songs()->rowCount(), 1);
    screen.playSong(0);
    QCOMPARE(m_player->currentSong()->title(), u"歌 c"_s);
    QCOMPARE(m_player->queue().size(), 1);
    m_player->stop();

    screen.disconnect();
    QVERIFY(!screen.servers()->rows().first().isConnected);
    QCOMPARE(screen.songs()->rowCount(), 1);
}

QTEST_GUILESS_MAIN(TestCloudViewModels)
#include "tst_cloudviewmodels.moc"
