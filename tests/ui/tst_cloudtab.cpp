/*
 * Drives the whole application's cloud tab the way a user would, with clicks and typed keys,
 * against local test servers. Private slots run in declaration order and share state: the WebDAV
 * server added through the form is scanned, played, edited and deleted by later slots, and the
 * Navidrome server added later is what the theme screenshots show. initTestCase builds a temporary
 * tree of three silent WAV files served by a WebDAV test server, fills a Subsonic test server with
 * three tracks, starts the app and opens the cloud tab. Helpers look items up by objectName and
 * click them through ScreenDriver only once they are visible and sized.
 */
#include "support/QuickItemSearch.h"
#include "support/ScreenDriver.h"
#include "support/ScreenTestApp.h"
#include "support/SilentWav.h"
#include "support/SongRowMenu.h"
#include "support/SubsonicTestServer.h"
#include "support/TestPictures.h"
#include "support/TestHttpServer.h"
#include "support/ThemeRows.h"
#include "support/WebDAVTestServers.h"

#include "models/Song.h"
#include "platform/AppPaths.h"
#include "platform/KeychainHelper.h"
#include "services/library/PlaylistService.h"
#include "services/navidrome/NavidromeService.h"
#include "services/player/AudioPlayerService.h"
#include "services/theme/ThemeManager.h"
#include "services/webdav/WebDAVService.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QHostAddress>
#include <QTcpServer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Links the statically built Lyrabox QML module so `import Lyrabox` resolves; the metatype
// declaration lets SongRowMenu::Action be a QTest data column.
Q_IMPORT_QML_PLUGIN(LyraboxPlugin)
Q_DECLARE_METATYPE(SongRowMenu::Action)

using namespace Qt::StringLiterals;

namespace {

// Shared by both test servers and typed into each form; the user name is non-ASCII and the
// password holds an '@' and a space.
const QString kUser = u"歌迷"_s;
const QString kPassword = u"p@ss word"_s;

} // namespace

// The cloud tab in the whole application, driven with real clicks and keys under Xvfb: a WebDAV
// server on a real rclone WebDAV server (added through the form with a wrong, then the right
// password; scanned with the card and its progress; a song played; edited; deleted after the
// confirmation), a Navidrome server on the Subsonic test server (added, connected, its random
// songs played; the Navidrome screen's search), and screenshots of the tab in the three themes
// (tests/screens/cloud-<theme>-<view>.png).
class TestCloudTab : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls these in the order declared, and each one starts from the servers, songs and
    // screen the previous one left.
    void initTestCase();
    void cleanupTestCase();
    void welcomePageWithoutServers();
    void addWebDAVServerThroughTheForm();
    void tapScansWithProgressAndTheListPlays();
    void scanningCardCancelsAndKeepsWhatWasRead();
    void rowMenuActs_data();
    void rowMenuActs();
    void sourceSwitchStaysWithAnUnreachableNavidrome();
    void editAndDeleteWithConfirmation();
    void addAndConnectNavidrome();
    void navidromeScreenSearchesAndPlays();
    void plainServerRowShowsHostAndState();
    void screensInEveryTheme_data();
    void screensInEveryTheme();

private:
    QQuickItem *find(const QString &objectName, QQuickItem *under = nullptr) const;
    bool shown(const QString &objectName) const { return m_driver->shown(objectName); }
    void clickItem(QQuickItem *target, qreal fx = 0.5, qreal fy = 0.5);
    void click(const QString &objectName, QQuickItem *under = nullptr);
    void typeText(const QString &text) { m_driver->typeKeys(text); }
    void typeInto(const QString &fieldName, const QString &text);
    void chooseFromRowMenu(const QString &rowName, const QString &entry);
    void saveAcceptingPlainHttp();
    void screenshot(const QString &name) { QVERIFY(m_driver->screenshot(u"cloud-"_s + name, 100)); }

    // Owns the running application; m_window is borrowed from it and is not used once it is reset
    // in cleanupTestCase.
    std::unique_ptr<ScreenTestApp> m_app;
    QQuickWindow *m_window = nullptr;
    // Made only after the application has started, since it needs the window.
    std::unique_ptr<ScreenDriver> m_driver;
    // The folder the WebDAV test server serves; it is removed when the test object goes.
    QTemporaryDir m_tree;
    std::unique_ptr<WebDAVTestServer> m_webDAVServer;
    std::unique_ptr<SubsonicTestServer> m_subsonic;
};

// The visible item of that name (sheets, dialogs and menus included), else any of that name.
QQuickItem *TestCloudTab::find(const QString &objectName, QQuickItem *under) const
{
    // With no |under| the whole window is searched; passing a row or dialog limits the search to
    // that subtree, which is how same-named buttons in several rows or dialogs are told apart.
    return QuickItemSearch::find(under ? under : m_window->contentItem(), objectName);
}

// fx and fy are fractions of the target's size: 0.5, 0.5 is its centre, and the tests click a
// picker at 0.25 or 0.75 of its width to choose its left or right half, e.g. x = 150 on a 200-wide
// picker.
void TestCloudTab::clickItem(QQuickItem *target, qreal fx, qreal fy)
{
    QVERIFY(target);
    // A click at a fraction of a zero-sized or hidden item would miss, so the wait comes before
    // the name is read and the click is made.
    QTRY_VERIFY(target->isVisible() && target->width() > 0 && target->height() > 0);
    // A sheet or a menu may still be laying out or opening: the driver clicks once it is still.
    // The click may close what held the target: its name is taken first.
    const QString name = target->objectName();
    QVERIFY2(ScreenDriver(m_window).click(target, QPointF(target->width() * fx, target->height() * fy)), qPrintable(name));
}

void TestCloudTab::click(const QString &objectName, QQuickItem *under)
{
    // The item may not exist yet while a page loads, so both the lookup and the visibility are
    // retried until they hold.
    QTRY_VERIFY2(find(objectName, under) && find(objectName, under)->isVisible(), qPrintable(objectName));
    clickItem(find(objectName, under));
}

void TestCloudTab::typeInto(const QString &fieldName, const QString &text)
{
    // The click gives the field focus; the keys below go to the window and reach the field only
    // once it has active focus.
    click(fieldName);
    QTRY_VERIFY(find(fieldName)->hasActiveFocus());
    // Select all, then delete, so typing replaces text already in the field, such as a name filled
    // in by the edit form.
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Delete);
    typeText(text);
    // Waits for exactly the typed text, so a lost or doubled key fails here rather than later at
    // save.
    QTRY_COMPARE(find(fieldName)->property("text").toString(), text);
}

void TestCloudTab::chooseFromRowMenu(const QString &rowName, const QString &entry)
{
    // Each server row has its own menu button, so the row is found first and the button is
    // searched for only under it.
    QQuickItem *row = find(rowName);
    QVERIFY2(row, qPrintable(rowName));
    click(u"serverMenuButton"_s, row);
    QTRY_VERIFY(shown(entry));
    click(entry);
}

void TestCloudTab::saveAcceptingPlainHttp()
{
    click(u"saveFormButton"_s);
    QTRY_VERIFY(shown(u"plainHttpConfirmation"_s));
    // The confirm button's name is shared with the delete confirmation, so it is looked up inside
    // this dialog.
    click(u"confirmConfirmationButton"_s, find(u"plainHttpConfirmation"_s));
    QTRY_VERIFY(!shown(u"serverFormSheet"_s));
}

void TestCloudTab::initTestCase()
{
    // Created first; the application is started only after the test servers are up.
    m_app = std::make_unique<ScreenTestApp>();

    // Three songs in two folders, so a scan lists three folders.
    QVERIFY(m_tree.isValid());
    const QList<std::pair<QString, int>> files{{u"专辑一/第一首.wav"_s, 2}, {u"专辑一/第二首.wav"_s, 2},
                                               {u"专辑二/第三首.wav"_s, 2}};
    for (const auto &[path, seconds] : files) {
        // QFile does not create folders, so each album folder is made before its file is opened.
        QDir().mkpath(QFileInfo(m_tree.filePath(path)).path());
        QFile file(m_tree.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(silentWav(seconds));
    }
    // Serves m_tree and answers only to kUser with kPassword.
    m_webDAVServer = std::make_unique<WebDAVTestServer>(WebDAVTestServer::Kind::Rclone, m_tree.path(), kUser, kPassword);
    QVERIFY(m_webDAVServer->start());

    m_subsonic = std::make_unique<SubsonicTestServer>(kUser, kPassword);
    // Each track gets two seconds of silent WAV audio, so playing a Navidrome song needs no real
    // music.
    QVERIFY(m_subsonic->listen());
    for (const QString &id : {u"n1"_s, u"n2"_s, u"n3"_s}) {
        // Only n2 has a cover.
        m_subsonic->addTrack({id, u"云端 "_s + id, u"乐队"_s, u"合辑"_s, u"al"_s, 2, 1, id == u"n2"_s ? u"c2"_s : QString()});
        m_subsonic->setAudio(id, silentWav(2), "audio/wav");
    }
    // Only n2's cover exists; addAndConnectNavidrome checks that n2's row gets a picture while
    // n1's row has no source.
    m_subsonic->setCover(u"c2"_s, TestPictures::png(QSize(32, 32), Qt::magenta));

    // Set before the app starts, so a matching warning during startup or in any later slot fails
    // the test: messages naming the app's QML files, component errors and binding loops.
    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop"_s));
    QVERIFY(m_app->start());
    m_window = m_app->window();
    m_driver = std::make_unique<ScreenDriver>(m_window);
    // Every later slot starts on this tab.
    click(u"webdavTabButton"_s);
    QTRY_VERIFY(shown(u"webdavPage"_s));
}

// The services are still alive here, so their remaining configs can be read for the keychain keys
// before the app goes.
void TestCloudTab::cleanupTestCase()
{
    // The passwords went to the test session's keychain.
    for (const WebDAVConfig &config : WebDAVService::shared().configs())
        KeychainHelper::remove(config.passwordKeychainKey());
    for (const NavidromeConfig &config : NavidromeService::shared().configs())
        KeychainHelper::remove(config.passwordKeychainKey());
    // After this, m_window and m_driver point at a window that no longer exists.
    m_app.reset();
}

void TestCloudTab::welcomePageWithoutServers()
{
    // Runs first, with no server saved: the refresh button and the section picker stay hidden
    // until one exists.
    QTRY_VERIFY(shown(u"cloudEmptyState"_s));
    screenshot(u"welcome"_s);
    QVERIFY(!shown(u"cloudRefreshButton"_s));
    QVERIFY(!shown(u"cloudSectionPicker"_s));

    // Cancelling the form leaves the welcome page.
    click(u"emptyAddWebDAVButton"_s);
    QTRY_VERIFY(shown(u"webDAVConfigView"_s));
    // An empty form cannot be saved or tested, and the enabled switch appears only when editing a
    // saved server.
    QVERIFY(!find(u"saveFormButton"_s)->isEnabled());
    QVERIFY(!find(u"testConnectionButton"_s)->isEnabled());
    QVERIFY(!shown(u"enabledSwitch"_s));
    click(u"cancelFormButton"_s);
    QTRY_VERIFY(!shown(u"webDAVConfigView"_s));
    QVERIFY(shown(u"cloudEmptyState"_s));
    QVERIFY(WebDAVService::shared().configs().isEmpty());
}

void TestCloudTab::addWebDAVServerThroughTheForm()
{
    click(u"emptyAddWebDAVButton"_s);
    QTRY_VERIFY(shown(u"webDAVConfigView"_s));
    typeInto(u"nameField"_s, u"家里NAS"_s);
    // The address carries the user; together with the wrong password, save stays disabled until
    // the address is plain.
    typeInto(u"serverURLField"_s, u"http://"_s + kUser + u"@127.0.0.1"_s);
    // A user in the address is refused: it belongs in the account fields.
    typeInto(u"usernameField"_s, kUser);
    typeInto(u"passwordField"_s, u"wrong"_s);
    QVERIFY(!find(u"saveFormButton"_s)->isEnabled());
    typeInto(u"serverURLField"_s, u"http://127.0.0.1"_s);
    // 99999 is above the highest TCP port, 65535, so the form keeps save disabled.
    typeInto(u"portField"_s, u"99999"_s);
    QVERIFY(!find(u"saveFormButton"_s)->isEnabled());
    typeInto(u"portField"_s, QString::number(m_webDAVServer->port()));
    // Enabling follows the form's bindings, so it is waited for rather than checked at once.
    QTRY_VERIFY(find(u"saveFormButton"_s)->isEnabled());

    // With the wrong password the test reports an authentication failure; with the right one it
    // reports success, and neither test saves a config.
    click(u"testConnectionButton"_s);
    QTRY_COMPARE(find(u"testResultText"_s)->property("text").toString(), u"认证失败，请检查用户名和密码"_s);
    typeInto(u"passwordField"_s, kPassword);
    click(u"testConnectionButton"_s);
    QTRY_COMPARE(find(u"testResultText"_s)->property("text").toString(), u"连接成功"_s);
    QVERIFY(WebDAVService::shared().configs().isEmpty());

    // The password is kept in the keychain under the config's key, not in the config; the port is
    // kept as typed.
    saveAcceptingPlainHttp();
    QCOMPARE(WebDAVService::shared().configs().size(), 1);
    const WebDAVConfig saved = WebDAVService::shared().configs().first();
    QCOMPARE(saved.name(), u"家里NAS"_s);
    QCOMPARE(saved.port(), std::optional<int>(m_webDAVServer->port()));
    QCOMPARE(KeychainHelper::get(saved.passwordKeychainKey()), std::optional<QString>(kPassword));
    QTRY_VERIFY(shown(u"webDAVServerRow:家里NAS"_s));
    QVERIFY(shown(u"cloudRefreshButton"_s));
}

void TestCloudTab::tapScansWithProgressAndTheListPlays()
{
    // Two connections to the same signal: the direct one records each value as it is emitted, the
    // queued one runs after the emit has returned and the screen's bindings have caught up.
    WebDAVService &webDAV = WebDAVService::shared();
    // Every raise of the progress stays within the bar's range; what the screen showed is looked
    // at once the bindings ran, for the raises after which the scan still runs (folders listed
    // ahead can finish the walk within one turn).
    QList<double> raised;
    QList<std::pair<bool, double>> seen;
    const QMetaObject::Connection raise = connect(&webDAV, &WebDAVService::scanProgressChanged, this, [&] {
        if (webDAV.isScanning() && webDAV.scanProgress() > 0)
            raised.append(webDAV.scanProgress());
    });
    const QMetaObject::Connection watch = connect(
        &webDAV, &WebDAVService::scanProgressChanged, this,
        [&] {
            if (!webDAV.isScanning() || webDAV.scanProgress() <= 0)
                return;
            const QQuickItem *bar = find(u"scanProgressBar"_s);
            seen.append({shown(u"scanningOverlay"_s) && bar && bar->isVisible(), bar ? bar->property("value").toDouble() : -1});
        },
        Qt::QueuedConnection);
    // Tapping a server that has not been scanned starts its scan.
    click(u"webDAVServerRow:家里NAS"_s);
    QTRY_VERIFY_WITH_TIMEOUT(webDAV.webDAVSongs().size() == 3, 20000);
    QTRY_VERIFY(!shown(u"scanningOverlay"_s));
    disconnect(watch);
    disconnect(raise);
    QVERIFY(!raised.isEmpty());
    // Values are recorded only while scanning and above zero, so the end of the scan is never
    // among them; every such raise stays at or below 0.9.
    for (const double value : raised)
        QVERIFY(value > 0 && value <= 0.9);
    for (const auto &[visible, value] : seen) {
        QVERIFY(visible);
        QVERIFY(value > 0 && value <= 0.9);
    }
    QTRY_COMPARE(find(u"webDAVServerRow:家里NAS"_s)->property("songCount").toInt(), 3);
    QVERIFY(find(u"webDAVServerRow:家里NAS"_s)->property("isConnected").toBool());

    // The songs section: the whole list, the search, and a song played with the whole list.
    clickItem(find(u"cloudSectionPicker"_s), 0.75);
    QTRY_VERIFY(shown(u"cloudSongList"_s));
    QCOMPARE(find(u"cloudSongCount"_s)->property("text").toString(), u"3 首歌曲"_s);
    click(u"cloudSearchBar"_s);
    typeText(u"第二"_s);
    QTRY_COMPARE(find(u"cloudSongCount"_s)->property("text").toString(), u"1 首歌曲"_s);
    // The list lays the narrowed rows out when it is next polished; until then the rows that
    // went are still where they were.
    QTRY_VERIFY([&] {
        // Row names carry the title; index 0 shows the narrowed list has been laid out, so the
        // click hits this row and not a stale one.
        const QQuickItem *row = find(u"cloudSongRow:第二首"_s);
        return row && row->property("index").toInt() == 0;
    }());
    click(u"cloudSongRow:第二首"_s);
    AudioPlayerService &player = AudioPlayerService::shared();
    QTRY_VERIFY(player.currentSong() && player.currentSong()->title() == u"第二首"_s);
    // The list shown was narrowed to one song, but the queue holds all three, since a song is
    // played with the whole list.
    QCOMPARE(player.queue().size(), 3);
    QVERIFY(player.currentSong()->isWebDAV());
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);
    player.pause();
    screenshot(u"songs"_s);

    // Searched under the search bar, since other fields may have their own clear button.
    click(u"clearButton"_s, find(u"cloudSearchBar"_s));
    QTRY_COMPARE(find(u"cloudSongCount"_s)->property("text").toString(), u"3 首歌曲"_s);
    clickItem(find(u"cloudSectionPicker"_s), 0.25);
    QTRY_VERIFY(shown(u"webDAVServerRow:家里NAS"_s));
}

void TestCloudTab::scanningCardCancelsAndKeepsWhatWasRead()
{
    // A server whose second folder never answers: the scan waits there until the user cancels.
    TestHttpServer slow;
    QVERIFY(slow.listen());
    // Builds a 207 multistatus body: hrefs ending in '/' are marked as collections, the rest as
    // files. The root thus lists itself, a.wav and the folder stalled/.
    const auto listing = [](const QStringList &hrefs) {
        QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:multistatus xmlns:D=\"DAV:\">";
        for (const QString &href : hrefs)
            body += "<D:response><D:href>" + href.toUtf8() + "</D:href><D:propstat><D:prop>"
                    + (href.endsWith(u'/') ? "<D:resourcetype><D:collection/></D:resourcetype>" : "")
                    + "</D:prop></D:propstat></D:response>";
        return TestHttpResponse::text(207, body + "</D:multistatus>", "application/xml");
    };
    slow.route("PROPFIND", u"/"_s, [&](const TestHttpRequest &) {
        return listing({u"/"_s, u"/a.wav"_s, u"/stalled/"_s});
    });
    // This reply never ends, so the scan stays waiting on this folder.
    slow.route("PROPFIND", u"/stalled/"_s, [](const TestHttpRequest &) {
        TestHttpResponse never;
        never.ending = TestHttpResponse::Ending::Stall;
        return never;
    });
    WebDAVService &webDAV = WebDAVService::shared();
    // No explicit port, and the scan starts at the server's root.
    const WebDAVConfig config(QUuid::createUuid(), u"慢服务器"_s, slow.baseUrl().toString(), std::nullopt, kUser, u"/"_s);
    QVERIFY(!webDAV.saveConfig(config, kPassword));
    // The tests after this one expect the first server alone, whatever happens here.
    const auto removeServer = qScopeGuard([&] {
        webDAV.cancelScan();
        webDAV.deleteConfig(config);
    });
    const QString row = u"webDAVServerRow:慢服务器"_s;
    QTRY_VERIFY(shown(row));

    webDAV.scanMusic(config);
    // Once stalled/ has been asked for, the root listing and a.wav have been read, so cancelling
    // now has something to keep.
    QTRY_VERIFY_WITH_TIMEOUT(!slow.requests(u"/stalled/"_s).isEmpty(), 20000);
    QTRY_VERIFY(shown(u"scanningOverlay"_s));
    click(u"cancelScanButton"_s);
    QTRY_VERIFY(!shown(u"scanningOverlay"_s));
    QVERIFY(!webDAV.isScanning());
    // The one song kept is a.wav, titled by its file name without the extension.
    QCOMPARE(webDAV.getSongs(config).size(), 1);
    QCOMPARE(webDAV.getSongs(config).constFirst().title(), u"a"_s);
    // Cancelling also drops the stalled request's connection.
    QTRY_COMPARE(slow.openConnections(), 0);
}

void TestCloudTab::rowMenuActs_data()
{
    QTest::addColumn<SongRowMenu::Action>("action");
    QTest::addRow("like") << SongRowMenu::Action::Like;
    QTest::addRow("add to playlist") << SongRowMenu::Action::AddToPlaylist;
    QTest::addRow("play next") << SongRowMenu::Action::PlayNext;
}

// The cloud song list's right-click menu acts on the WebDAV song as the library's does.
void TestCloudTab::rowMenuActs()
{
    // Each row reuses the playlist a previous row made, so the three rows create it only once.
    QFETCH(SongRowMenu::Action, action);
    PlaylistService &playlists = PlaylistService::shared();
    Playlist target;
    for (const Playlist &playlist : playlists.playlists())
        if (playlist.name() == u"云端精选"_s)
            target = playlist;
    if (target.id().isEmpty())
        target = playlists.createPlaylist(u"云端精选"_s);
    const QList<Song> songs = WebDAVService::shared().webDAVSongs();
    const auto song = std::find_if(songs.cbegin(), songs.cend(), [](const Song &each) { return each.title() == u"第三首"_s; });
    QVERIFY(song != songs.cend());
    AudioPlayerService &player = AudioPlayerService::shared();
    const auto first = std::find_if(songs.cbegin(), songs.cend(), [](const Song &each) { return each.title() == u"第一首"_s; });
    // Playing 第一首 with the whole list gives the queue a current index, so Play next has a place to
    // put 第三首.
    player.playSong(*first, songs);
    player.pause();
    QTRY_VERIFY(!player.isPlaying());
    // The Like row must start from a song that is not a favourite, whatever an earlier run left.
    if (playlists.isFavorite(*song))
        playlists.toggleFavorite(*song);
    clickItem(find(u"cloudSectionPicker"_s), 0.75);
    QTRY_VERIFY(shown(u"cloudSongRow:第三首"_s));
    // The menu opens where the row rests, so the list has to stop scrolling first.
    QVERIFY(m_driver->waitUntilStill(find(u"cloudSongList"_s)));

    QVERIFY(SongRowMenu::choose(*m_driver, u"cloudSongRow:第三首"_s, action, target.name()));
    switch (action) {
    case SongRowMenu::Action::Like:
        QTRY_VERIFY(playlists.isFavorite(*song));
        QTRY_VERIFY(shown(u"toast"_s));
        QCOMPARE(find(u"toast"_s)->property("text").toString(), u"已喜欢"_s);
        break;
    case SongRowMenu::Action::AddToPlaylist:
        // target is a copy taken before the add, so the playlist is looked up again from the
        // service to see its new songs.
        QTRY_VERIFY(std::find(playlists.playlists().cbegin(), playlists.playlists().cend(), target)
                        ->songIds().contains(song->id()));
        QTRY_VERIFY(shown(u"toast"_s));
        QCOMPARE(find(u"toast"_s)->property("text").toString(), u"已添加到「云端精选」"_s);
        break;
    case SongRowMenu::Action::PlayNext:
        // Play next puts the song right after the current one.
        QTRY_COMPARE(player.queue().at(player.currentIndex() + 1).id(), song->id());
        break;
    }
    clickItem(find(u"cloudSectionPicker"_s), 0.25);
    QTRY_VERIFY(shown(u"webDAVServerRow:家里NAS"_s));
}

// With a WebDAV server and a Navidrome server that cannot be reached, the Navidrome source has no
// songs; the switch stays, so the WebDAV songs are one click away.
void TestCloudTab::sourceSwitchStaysWithAnUnreachableNavidrome()
{
    // Listening takes a free local port; closing it again leaves an address where nothing answers.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString unreachable = u"http://127.0.0.1:%1"_s.arg(closed.serverPort());
    closed.close();
    click(u"cloudAddMenuButton"_s);
    click(u"addNavidromeMenuItem"_s);
    QTRY_VERIFY(shown(u"navidromeConfigView"_s));
    typeInto(u"nameField"_s, u"离线"_s);
    typeInto(u"serverURLField"_s, unreachable);
    typeInto(u"usernameField"_s, kUser);
    typeInto(u"passwordField"_s, kPassword);
    saveAcceptingPlainHttp();
    QTRY_VERIFY(shown(u"navidromeServerRow:离线"_s));

    clickItem(find(u"cloudSectionPicker"_s), 0.75);
    QTRY_VERIFY(shown(u"cloudSourcePicker"_s));
    // The songs section starts on the WebDAV source, whose songs are still there.
    QTRY_VERIFY(shown(u"cloudSongRow:第一首"_s));
    // The Navidrome source has no songs from the unreachable server, yet the picker stays so the
    // WebDAV source can be chosen again.
    clickItem(find(u"cloudSourcePicker"_s), 0.75);
    QTRY_VERIFY(shown(u"emptySongsHint"_s));
    QVERIFY(!shown(u"cloudSongList"_s));
    QVERIFY(shown(u"cloudSourcePicker"_s));
    screenshot(u"navidrome-unreachable"_s);
    clickItem(find(u"cloudSourcePicker"_s), 0.25);
    QTRY_VERIFY(shown(u"cloudSongRow:第一首"_s));

    clickItem(find(u"cloudSectionPicker"_s), 0.25);
    // The offline server is deleted so later slots see no Navidrome config but the one they add.
    chooseFromRowMenu(u"navidromeServerRow:离线"_s, u"serverMenuDelete"_s);
    QTRY_VERIFY(shown(u"deleteConfirmation"_s));
    click(u"confirmConfirmationButton"_s, find(u"deleteConfirmation"_s));
    QTRY_VERIFY(NavidromeService::shared().configs().isEmpty());
    QTRY_VERIFY(shown(u"webDAVServerRow:家里NAS"_s));
}

void TestCloudTab::editAndDeleteWithConfirmation()
{
    chooseFromRowMenu(u"webDAVServerRow:家里NAS"_s, u"serverMenuEdit"_s);
    QTRY_VERIFY(shown(u"webDAVConfigView"_s));
    QCOMPARE(find(u"nameField"_s)->property("text").toString(), u"家里NAS"_s);
    // The form is filled from the saved config, the password read back from the keychain.
    QCOMPARE(find(u"passwordField"_s)->property("text").toString(), kPassword);
    QVERIFY(shown(u"enabledSwitch"_s));
    typeInto(u"nameField"_s, u"书房"_s);
    saveAcceptingPlainHttp();
    QCOMPARE(WebDAVService::shared().configs().size(), 1);
    QCOMPARE(WebDAVService::shared().configs().first().name(), u"书房"_s);
    QTRY_VERIFY(shown(u"webDAVServerRow:书房"_s));

    chooseFromRowMenu(u"webDAVServerRow:书房"_s, u"serverMenuDelete"_s);
    QTRY_VERIFY(shown(u"deleteConfirmation"_s));
    // The message may be set after the dialog shows, so it is polled before comparing.
    QVERIFY(QTest::qWaitFor([&] { return !find(u"deleteConfirmation"_s)->property("message").toString().isEmpty(); }));
    QCOMPARE(find(u"deleteConfirmation"_s)->property("message").toString(),
             u"确定要删除「书房」吗？相关的音乐缓存也会被清除。"_s);
    screenshot(u"delete"_s);
    click(u"cancelConfirmationButton"_s, find(u"deleteConfirmation"_s));
    QTRY_VERIFY(!shown(u"deleteConfirmation"_s));
    QCOMPARE(WebDAVService::shared().configs().size(), 1);

    // Read before deleting, since the config and its key are gone afterwards.
    const QString key = WebDAVService::shared().configs().first().passwordKeychainKey();
    chooseFromRowMenu(u"webDAVServerRow:书房"_s, u"serverMenuDelete"_s);
    QTRY_VERIFY(shown(u"deleteConfirmation"_s));
    click(u"confirmConfirmationButton"_s, find(u"deleteConfirmation"_s));
    QTRY_VERIFY(WebDAVService::shared().configs().isEmpty());
    QVERIFY(WebDAVService::shared().webDAVSongs().isEmpty());
    // Deleting removes the keychain entry and the server's songs with the config.
    QVERIFY(!KeychainHelper::get(key));
    QTRY_VERIFY(shown(u"cloudEmptyState"_s));
}

void TestCloudTab::addAndConnectNavidrome()
{
    click(u"cloudAddMenuButton"_s);
    click(u"addNavidromeMenuItem"_s);
    QTRY_VERIFY(shown(u"navidromeConfigView"_s));
    // A new Navidrome form starts with /rest as its API path.
    QCOMPARE(find(u"apiPathField"_s)->property("text").toString(), u"/rest"_s);
    typeInto(u"nameField"_s, u"Navi"_s);
    typeInto(u"serverURLField"_s, m_subsonic->serverURL());
    typeInto(u"usernameField"_s, kUser);
    typeInto(u"passwordField"_s, kPassword);
    click(u"testConnectionButton"_s);
    QTRY_COMPARE(find(u"testResultText"_s)->property("text").toString(), u"连接成功"_s);
    saveAcceptingPlainHttp();
    QCOMPARE(NavidromeService::shared().configs().size(), 1);

    // The tap connects, loads the random songs, then shows them.
    click(u"navidromeServerRow:Navi"_s);
    QTRY_VERIFY_WITH_TIMEOUT(shown(u"cloudSongList"_s), 20000);
    // The service holds the three random songs of the Subsonic test server.
    QCOMPARE(NavidromeService::shared().songs().size(), 3);
    QTRY_VERIFY(shown(u"cloudSongRow:云端 n2"_s));
    // A row shows its cover through the remote provider: the signed address, with the password's
    // token, never becomes the row's source, and the picture still arrives.
    QQuickItem *artwork = find(u"songRowArtwork"_s, find(u"cloudSongRow:云端 n2"_s));
    QVERIFY(artwork);
    const QString source = artwork->property("source").toUrl().toString();
    QVERIFY2(source.startsWith(u"image://remote/"_s), qPrintable(source));
    QVERIFY2(!source.contains(u"127.0.0.1"_s), qPrintable(source));
    QTRY_VERIFY(artwork->property("hasPicture").toBool());
    QTRY_VERIFY(shown(u"cloudSongRow:云端 n1"_s));
    // n1 has no cover, so its artwork has no source at all.
    QVERIFY(find(u"songRowArtwork"_s, find(u"cloudSongRow:云端 n1"_s))->property("source").toUrl().isEmpty());
    click(u"cloudSongRow:云端 n2"_s);
    AudioPlayerService &player = AudioPlayerService::shared();
    QTRY_VERIFY(player.currentSong() && player.currentSong()->title() == u"云端 n2"_s);
    // Navidrome songs carry a prefixed id, telling them apart from the WebDAV songs.
    QVERIFY(player.currentSong()->id().startsWith(u"navidrome_"_s));
    QCOMPARE(player.queue().size(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);
    player.pause();
    clickItem(find(u"cloudSectionPicker"_s), 0.25);
    QTRY_VERIFY(shown(u"navidromeServerRow:Navi"_s));
    QTRY_VERIFY(find(u"navidromeServerRow:Navi"_s)->property("isConnected").toBool());
}

void TestCloudTab::navidromeScreenSearchesAndPlays()
{
    click(u"openNavidromeScreenButton"_s);
    QTRY_VERIFY(shown(u"navidromeScreen"_s));
    click(u"navidromeScreenRow:Navi"_s);
    QTRY_VERIFY(shown(u"navidromeSearchBar"_s));
    // The search button stays disabled until there is a query.
    QVERIFY(!find(u"navidromeSearchButton"_s)->isEnabled());
    click(u"navidromeSearchBar"_s);
    typeText(u"n3"_s);
    QTRY_VERIFY(find(u"navidromeSearchButton"_s)->isEnabled());
    click(u"navidromeSearchButton"_s);
    // A search replaces the service's songs with its results: only n3 matches.
    QTRY_COMPARE(NavidromeService::shared().songs().size(), 1);
    click(u"navidromeSongRow:云端 n3"_s);
    AudioPlayerService &player = AudioPlayerService::shared();
    QTRY_VERIFY(player.currentSong() && player.currentSong()->title() == u"云端 n3"_s);
    player.pause();
    screenshot(u"navidrome-search"_s);
    click(u"navidromeBackButton"_s);
    QTRY_VERIFY(!shown(u"navidromeScreen"_s));
}

// The plain WebDAV row (no screen shows it): the host's symbol, the state marks and the texts.
void TestCloudTab::plainServerRowShowsHostAndState()
{
    // Made in the app's own engine so `import Lyrabox` resolves; the qrc:/Lyrabox address also
    // falls under the warning filter set in initTestCase.
    QQmlComponent component(qmlEngine(m_window->contentItem()));
    component.setData("import QtQuick\nimport Lyrabox\nServerRowView { name: \"群晖\"; "
                      "serverUrl: \"https://me:pw@nas.lan\"; port: 5006; isEnabled: false; isConnected: true; "
                      "songCount: 3; width: 360 }",
                      QUrl(u"qrc:/Lyrabox/qml/views/unplaced/ServerRowViewCheck.qml"_s));
    std::unique_ptr<QObject> made(component.create());
    QVERIFY2(made, qPrintable(component.errorString()));
    auto *row = qobject_cast<QQuickItem *>(made.get());
    QStringList texts;
    QStringList symbols;
    // A breadth-first walk over the row's visual children: visible items with both textFormat and
    // text give texts, visible items with a symbol give symbols.
    for (QList<QQuickItem *> pending{row}; !pending.isEmpty();) {
        QQuickItem *item = pending.takeFirst();
        if (item->isVisible() && item->property("textFormat").isValid() && item->property("text").isValid())
            texts.append(item->property("text").toString());
        if (item->isVisible() && item->property("symbol").isValid())
            symbols.append(item->property("symbol").toString());
        for (QQuickItem *child : item->childItems())
            pending.append(child);
    }
    QVERIFY(symbols.contains(u"externaldrive.connected.to.line.below"_s));
    QVERIFY(symbols.contains(u"checkmark.circle.fill"_s));
    QVERIFY2(texts.contains(u"已禁用"_s), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(u"3 首"_s));
    // The address carried the credentials me:pw; no visible text shows the password.
    QVERIFY(!texts.join(u'|').contains(u"pw"_s));
}

void TestCloudTab::screensInEveryTheme_data()
{
    // Adds one data row per theme, with a theme column.
    ThemeRows::add();
}

void TestCloudTab::screensInEveryTheme()
{
    QFETCH(ThemeType::Value, theme);
    // A theme switch rebuilds the tabs on the library.
    QVERIFY(m_driver->switchTheme(theme));
    const QString name = ThemeType::rawValue(theme);
    click(u"webdavTabButton"_s);
    QTRY_VERIFY(shown(u"webdavPage"_s));
    // The Navidrome server from addAndConnectNavidrome is the only one left, and the rebuilt tab
    // must list it again.
    QTRY_VERIFY(shown(u"navidromeServerRow:Navi"_s));
    screenshot(name + u"-servers"_s);
    // The two song lists: the tab's songs section and the Navidrome screen's search.
    clickItem(find(u"cloudSectionPicker"_s), 0.75);
    // The rebuilt tab starts on the WebDAV source, which has no server left by now.
    QTRY_VERIFY(shown(u"cloudSongList"_s) || shown(u"cloudSourcePicker"_s));
    // The WebDAV source is empty, so the picker's right half switches to the Navidrome songs.
    if (shown(u"cloudSourcePicker"_s))
        clickItem(find(u"cloudSourcePicker"_s), 0.75);
    QTRY_VERIFY(shown(u"cloudSongRow:云端 n3"_s));
    screenshot(name + u"-songs"_s);
    clickItem(find(u"cloudSectionPicker"_s), 0.25);
    QTRY_VERIFY(shown(u"navidromeServerRow:Navi"_s));
    click(u"openNavidromeScreenButton"_s);
    QTRY_VERIFY(shown(u"navidromeScreen"_s));
    clickItem(find(u"navidromeSectionPicker"_s), 0.75);
    QTRY_VERIFY(shown(u"navidromeSongRow:云端 n3"_s));
    screenshot(name + u"-navidrome-songs"_s);
    click(u"navidromeBackButton"_s);
    QTRY_VERIFY(!shown(u"navidromeScreen"_s));
    click(u"cloudAddMenuButton"_s);
    click(u"addWebDAVMenuItem"_s);
    QTRY_VERIFY(shown(u"webDAVConfigView"_s));
    click(u"presetButton"_s);
    QTRY_VERIFY(shown(u"presetSheet"_s));
    screenshot(name + u"-presets"_s);
    // Choosing this preset fills the form; its port, 5006, is checked as the sign that it applied.
    click(u"presetRow:群晖 NAS (HTTPS)"_s);
    QTRY_VERIFY(!shown(u"presetSheet"_s));
    QCOMPARE(find(u"portField"_s)->property("text").toString(), u"5006"_s);
    screenshot(name + u"-form"_s);
    // Cancelling leaves no new server for later runs.
    click(u"cancelFormButton"_s);
    QTRY_VERIFY(!shown(u"webDAVConfigView"_s));
}

// Creates the application object the GUI needs and runs the slots; the moc include is needed
// because the class with Q_OBJECT lives in this .cpp.
QTEST_MAIN(TestCloudTab)
#include "tst_cloudtab.moc"
