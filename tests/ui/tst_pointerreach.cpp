#include "support/ControlSweep.h"
#include "support/ImportedLibraryFixture.h"
#include "support/OnlineApiTestServer.h"
#include "support/PointerReach.h"
#include "support/QuickItemSearch.h"
#include "support/ScreenDriver.h"
#include "support/ScreenTestApp.h"
#include "support/ThemeRows.h"

#include "models/NavidromeConfig.h"
#include "models/WebDAVConfig.h"
#include "platform/AppPaths.h"
#include "services/navidrome/NavidromeService.h"
#include "services/webdav/WebDAVService.h"
#include "services/library/PlaylistService.h"
#include "services/online/APIConfigService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/nowplaying/NowPlayingViewModel.h"
#include "viewmodels/root/ContentViewModel.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

using namespace Qt::Literals::StringLiterals;

// Every control a user sees answers a real pointer: on every tab page, pushed page, form, menu,
// dialog, now-playing page and sheet of each theme, each visible and enabled button, slider,
// switch, field, mouse or tap area is at least 16 × 16 px and a press at its centre goes to it
// (the window's own hit test, tests/support/PointerReach.h). Lists and scroll views are scrolled
// through (tests/support/ControlSweep.h); a control never brought into view fails as well. All
// findings of a theme are reported together, and each screen says how many controls it had.
class TestPointerReach : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyControlAnswersAPress_data();
    void everyControlAnswersAPress();

private:
    QQuickItem *item(const QString &objectName) const { return m_driver->item(objectName); }
    void click(const QString &objectName) { QVERIFY2(m_driver->click(objectName), qPrintable(objectName)); }
    ContentViewModel *tabs() const;
    // Looks at every control of the screen, where none is given of the window (only inside the
    // pop-ups while one is open), and keeps a line for each that a pointer cannot use, marked with
    // where.
    void sweep(const QString &where, QQuickItem *screen = nullptr);
    // The item has come to rest; then the sweep of the whole window.
    void sweepStill(const QString &objectName, const QString &where);
    // The page of the stack has stopped sliding; then the sweep.
    void sweepPage(const QString &stackName, const QString &where);
    void back(const QString &stackName);
    // Every pop-up that is open has finished springing in and stands still.
    void waitForPopupsAtRest();
    // Closes the open pop-ups with Esc, the topmost first, each gone before the next.
    void closePopups();
    // Opens a pop-up with the click (a right click for a row's menu), sweeps it and closes it.
    void sweepPopup(const QString &opener, const QString &where, Qt::MouseButton button = Qt::LeftButton);
    void sweepTabs();
    void sweepLibraryPages();
    void sweepPlaylistPages();
    void sweepCloudForms();
    void sweepCloudServers();
    void sweepSearch();
    void sweepSettingsPages();
    void sweepNowPlaying();

    std::unique_ptr<OnlineApiTestServer> m_server;
    std::unique_ptr<ScreenTestApp> m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<ScreenDriver> m_driver;
    QStringList m_faults;
    int m_swept = 0;
};

namespace {

// The pop-ups' items on screen (tooltips aside: they take no press), else none.
QList<QQuickItem *> openPopupItems(QQuickWindow *window)
{
    QList<QQuickItem *> found;
    for (QQuickItem *layer : window->contentItem()->childItems())
        if (layer->inherits("QQuickOverlay"))
            for (QQuickItem *popupItem : layer->childItems())
                if (popupItem->isVisible() && popupItem->parent() && popupItem->parent()->inherits("QQuickPopup")
                    && !popupItem->parent()->inherits("QQuickToolTip"))
                    found.append(popupItem);
    return found;
}

} // namespace

void TestPointerReach::initTestCase()
{
    m_app = std::make_unique<ScreenTestApp>();
    m_server = std::make_unique<OnlineApiTestServer>();
    QVERIFY(ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                          ImportedLibraryFixture::generated(6)));
    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop"_s));
    QVERIFY(m_app->start());
    m_window = m_app->window();
    m_driver = std::make_unique<ScreenDriver>(m_window);
    // The user's window has the keyboard: Esc reaches the pop-up that is open.
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    APIConfigService::shared().setBaseURL(m_server->baseURL());
    QTRY_COMPARE(LyraboxViewModel::shared().catalog().allSongs().size(), 6);
    const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
    // Timed lyrics for the song that plays, so that the more-options sheet offers the offset sheet.
    const QDir metadata(QDir(AppPaths::applicationSupportDirectory()).filePath(u"LocalMusic"_s));
    QVERIFY(QDir().mkpath(metadata.path()));
    QSaveFile lyrics(metadata.filePath(songs.constFirst().id() + u"_lyrics.lrc"_s));
    QVERIFY(lyrics.open(QIODevice::WriteOnly));
    lyrics.write("[00:00.00]第一行\n[00:05.00]第二行\n[00:10.00]第三行\n");
    QVERIFY(lyrics.commit());
    const Playlist playlist = PlaylistService::shared().createPlaylist(u"夜路"_s);
    PlaylistService::shared().addSongs(songs.mid(0, 3), playlist);
}

ContentViewModel *TestPointerReach::tabs() const
{
    QQuickItem *root = item(u"themedRootView"_s);
    return root ? root->findChild<ContentViewModel *>() : nullptr;
}

void TestPointerReach::sweep(const QString &where, QQuickItem *screen)
{
    const QList<QQuickItem *> popups = openPopupItems(m_window);
    ControlSweep controls;
    if (screen)
        controls.look({screen});
    else
        controls.look(!popups.isEmpty() ? popups : QList<QQuickItem *>{m_window->contentItem()});
    qInfo().noquote() << u"%1: %2 controls checked"_s.arg(where).arg(controls.checked());
    for (const QString &fault : controls.faults()) {
        m_faults.append(where + u": "_s + fault);
        // A test's message is cut short: every finding is told on its own line.
        qWarning().noquote() << m_faults.constLast();
    }
    QVERIFY2(controls.checked() > 0, qPrintable(where + u": no control on screen"_s));
    m_swept += controls.checked();
}

void TestPointerReach::sweepStill(const QString &objectName, const QString &where)
{
    QTRY_VERIFY2(m_driver->shown(objectName), qPrintable(objectName));
    QVERIFY2(m_driver->waitUntilStill(item(objectName)), qPrintable(objectName));
    sweep(where);
}

void TestPointerReach::sweepPage(const QString &stackName, const QString &where)
{
    QQuickItem *stack = item(stackName);
    QVERIFY(stack);
    QTRY_VERIFY(!stack->property("busy").toBool());
    sweep(where);
}

void TestPointerReach::back(const QString &stackName)
{
    QQuickItem *stack = item(stackName);
    QVERIFY(stack);
    const int depth = stack->property("depth").toInt();
    QVERIFY(depth > 1);
    click(u"navigationBackButton"_s);
    QTRY_COMPARE(stack->property("depth").toInt(), depth - 1);
    QTRY_VERIFY(!stack->property("busy").toBool());
}

void TestPointerReach::waitForPopupsAtRest()
{
    QTRY_VERIFY(!openPopupItems(m_window).isEmpty());
    // A pop-up is opened once its entering transition has ended.
    QTRY_VERIFY(std::ranges::all_of(openPopupItems(m_window), [](const QQuickItem *popupItem) {
        return popupItem->parent()->property("opened").toBool();
    }));
    for (QQuickItem *popupItem : openPopupItems(m_window))
        QVERIFY2(m_driver->waitUntilStill(popupItem), qPrintable(PointerReach::describe(popupItem)));
}

void TestPointerReach::closePopups()
{
    for (qsizetype open = openPopupItems(m_window).size(); open > 0; --open) {
        QTest::keyClick(m_window, Qt::Key_Escape);
        // A closing pop-up fades out and is gone once its leaving transition has ended.
        QTRY_COMPARE(openPopupItems(m_window).size(), open - 1);
    }
}

void TestPointerReach::sweepPopup(const QString &opener, const QString &where, Qt::MouseButton button)
{
    QVERIFY2(m_driver->click(opener, button), qPrintable(opener));
    waitForPopupsAtRest();
    sweep(where);
    closePopups();
}

void TestPointerReach::sweepTabs()
{
    for (const QString &tab : {u"library"_s, u"playlists"_s, u"webdav"_s, u"search"_s, u"settings"_s}) {
        click(tab + u"TabButton"_s);
        sweepStill(tab + u"Page"_s, tab);
    }
}

void TestPointerReach::sweepLibraryPages()
{
    click(u"libraryTabButton"_s);
    sweepPopup(u"songRow0"_s, u"song row menu"_s, Qt::RightButton);
    QVERIFY(m_driver->click(u"songRow0"_s, Qt::RightButton));
    waitForPopupsAtRest();
    click(u"playlistSubmenuItem"_s);
    QTRY_COMPARE(openPopupItems(m_window).size(), 2);
    waitForPopupsAtRest();
    sweep(u"song row menu with its playlists"_s);
    // Esc with a submenu open goes to neither; a click elsewhere dismisses both, as this does.
    const QList<QQuickItem *> menus = openPopupItems(m_window);
    QVERIFY(QMetaObject::invokeMethod(menus.constFirst()->parent(), "dismiss"));
    QTRY_VERIFY(openPopupItems(m_window).isEmpty());

    // Choosing songs: the selection bar, then the playlists to add them to.
    click(u"multiSelectButton"_s);
    sweepStill(u"selectAllButton"_s, u"song selection"_s);
    click(u"selectAllButton"_s);
    QTRY_VERIFY(item(u"addSelectionButton"_s)->isEnabled());
    sweepPopup(u"addSelectionButton"_s, u"playlist picker"_s);
    click(u"multiSelectButton"_s);
    QTRY_VERIFY(!m_driver->shown(u"selectAllButton"_s));

    click(u"importButton"_s);
    sweepPage(u"libraryStack"_s, u"import"_s);
    sweepPopup(u"addMenuButton"_s, u"import menu"_s);
    click(u"addMenuButton"_s);
    waitForPopupsAtRest();
    click(u"howToMenuItem"_s);
    QTRY_VERIFY(m_driver->popupOpen(u"folderInfoSheet"_s));
    waitForPopupsAtRest();
    sweep(u"import folder info"_s);
    closePopups();
    back(u"libraryStack"_s);

    // The category picker's segments: songs, albums, artists.
    QQuickItem *picker = item(u"categoryPicker"_s);
    QVERIFY(picker);
    const auto segment = [&](int index) {
        return QPointF(picker->width() * (index + 0.5) / 3, picker->height() / 2);
    };
    QVERIFY(m_driver->click(picker, segment(1)));
    sweepStill(u"albumCard0"_s, u"albums"_s);
    click(u"albumCard0"_s);
    sweepPage(u"libraryStack"_s, u"album"_s);
    back(u"libraryStack"_s);
    QVERIFY(m_driver->click(picker, segment(2)));
    sweepStill(u"artistRow0"_s, u"artists"_s);
    click(u"artistRow0"_s);
    sweepPage(u"libraryStack"_s, u"artist"_s);
    back(u"libraryStack"_s);
    QVERIFY(m_driver->click(picker, segment(0)));
}

void TestPointerReach::sweepPlaylistPages()
{
    click(u"playlistsTabButton"_s);
    click(u"playlistRow_夜路"_s);
    sweepPage(u"playlistsStack"_s, u"playlist"_s);
    sweepPopup(u"playlistMenuButton"_s, u"playlist menu"_s);
    click(u"playlistMenuButton"_s);
    waitForPopupsAtRest();
    click(u"renameMenuItem"_s);
    QTRY_VERIFY(m_driver->popupOpen(u"renameDetailSheet"_s));
    waitForPopupsAtRest();
    sweep(u"rename playlist"_s);
    closePopups();
    back(u"playlistsStack"_s);
    sweepPopup(u"createPlaylistButton"_s, u"new playlist"_s);
}

void TestPointerReach::sweepCloudForms()
{
    click(u"webdavTabButton"_s);
    sweepPopup(u"cloudAddMenuButton"_s, u"cloud add menu"_s);
    for (const auto &[entry, form] : {std::pair{u"addWebDAVMenuItem"_s, u"webDAVConfigView"_s},
                                      std::pair{u"addNavidromeMenuItem"_s, u"navidromeConfigView"_s}}) {
        click(u"cloudAddMenuButton"_s);
        waitForPopupsAtRest();
        click(entry);
        QTRY_VERIFY(openPopupItems(m_window).isEmpty());
        QTRY_VERIFY2(m_driver->shown(form), qPrintable(form));
        QVERIFY(m_driver->waitUntilStill(item(form)));
        // The form covers the tab: only its own controls are the user's.
        sweep(form, item(form));
        if (form == u"webDAVConfigView"_s) {
            click(u"presetButton"_s);
            QTRY_VERIFY(m_driver->shown(u"presetSheet"_s));
            QVERIFY(m_driver->waitUntilStill(item(u"presetSheet"_s)));
            sweep(u"WebDAV presets"_s, item(u"presetSheet"_s));
            click(u"cancelPresetButton"_s);
            QTRY_VERIFY(!m_driver->shown(u"presetSheet"_s));
        }
        click(u"cancelFormButton"_s);
        QTRY_VERIFY(!m_driver->shown(form));
    }
}

// A server of each kind that cannot be reached: the server list, a row's menu, the Navidrome
// screen and the question before a server goes, which takes each away again.
void TestPointerReach::sweepCloudServers()
{
    const WebDAVConfig webDAV(QUuid::createUuid(), u"家里NAS"_s, u"https://127.0.0.1:9/"_s, std::nullopt, u"用户"_s,
                              u"/dav/Music"_s);
    QVERIFY(!WebDAVService::shared().saveConfig(webDAV, u"口令"_s).has_value());
    QVERIFY(!NavidromeService::shared()
                 .saveConfig(NavidromeConfig(u"Navi"_s, u"https://127.0.0.1:9"_s, u"用户"_s), u"口令"_s)
                 .has_value());
    click(u"webdavTabButton"_s);
    sweepStill(u"webDAVServerRow:家里NAS"_s, u"cloud servers"_s);

    click(u"openNavidromeScreenButton"_s);
    QTRY_VERIFY(m_driver->shown(u"navidromeScreen"_s));
    QVERIFY(m_driver->waitUntilStill(item(u"navidromeScreen"_s)));
    sweep(u"Navidrome screen"_s, item(u"navidromeScreen"_s));
    click(u"navidromeBackButton"_s);
    QTRY_VERIFY(!m_driver->shown(u"navidromeScreen"_s));

    bool swept = false;
    for (const QString &row : {u"webDAVServerRow:家里NAS"_s, u"navidromeServerRow:Navi"_s}) {
        QQuickItem *menuButton = QuickItemSearch::find(item(row), u"serverMenuButton"_s);
        QVERIFY2(menuButton && m_driver->click(menuButton), qPrintable(row));
        waitForPopupsAtRest();
        if (!swept)
            sweep(u"server menu"_s);
        click(u"serverMenuDelete"_s);
        QTRY_VERIFY(m_driver->shown(u"deleteConfirmation"_s));
        QVERIFY(m_driver->waitUntilStill(item(u"deleteConfirmation"_s)));
        if (!swept)
            sweep(u"delete server"_s, item(u"deleteConfirmation"_s));
        swept = true;
        click(u"confirmConfirmationButton"_s);
        QTRY_VERIFY(!m_driver->shown(row));
    }
    QTRY_VERIFY(m_driver->shown(u"cloudEmptyState"_s));
}

void TestPointerReach::sweepSearch()
{
    click(u"searchTabButton"_s);
    QTRY_VERIFY(m_driver->shown(u"searchPage"_s));
    click(u"searchField"_s);
    QTRY_VERIFY(item(u"searchField"_s)->hasActiveFocus());
    m_driver->typeKeys(LyraboxViewModel::shared().catalog().allSongs().constFirst().title());
    sweepStill(u"localHit0"_s, u"search results"_s);
    sweepPopup(u"localHit0"_s, u"search result menu"_s, Qt::RightButton);

    // The online scope: with nothing typed the charts, a chart's songs, then what the catalogue
    // finds.
    click(u"clearButton"_s);
    QQuickItem *scopes = item(u"scopePicker"_s);
    QVERIFY(m_driver->click(scopes, QPointF(scopes->width() * 3 / 4, scopes->height() / 2)));
    sweepStill(u"topListCard_飙升榜"_s, u"charts"_s);
    click(u"topListCard_飙升榜"_s);
    QTRY_VERIFY(m_driver->shown(u"chartSongRow_孤勇者"_s));
    sweepPage(u"searchStack"_s, u"chart"_s);
    back(u"searchStack"_s);
    click(u"searchField"_s);
    QTRY_VERIFY(item(u"searchField"_s)->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    m_driver->typeKeys(u"晴天"_s);
    QTest::keyClick(m_window, Qt::Key_Return);
    sweepStill(u"onlineResult0"_s, u"online results"_s);

    click(u"clearButton"_s);
    QVERIFY(m_driver->click(scopes, QPointF(scopes->width() / 4, scopes->height() / 2)));
    QTRY_VERIFY(m_driver->shown(u"searchHistory"_s) || m_driver->shown(u"searchPlaceholder"_s));
}

void TestPointerReach::sweepSettingsPages()
{
    click(u"settingsTabButton"_s);
    for (const QString &row : {u"themeSettingsRow"_s, u"nowPlayingSettingsRow"_s, u"playbackSettingsRow"_s,
                               u"librarySettingsRow"_s, u"announcementHistoryRow"_s, u"updateHistoryRow"_s,
                               u"aboutRow"_s}) {
        click(row);
        QTRY_COMPARE(item(u"settingsStack"_s)->property("depth").toInt(), 2);
        sweepPage(u"settingsStack"_s, row);
        if (row == u"themeSettingsRow"_s) {
            sweepPopup(u"themeModeBox"_s, u"appearance mode list"_s);
            sweepPopup(u"accentColorRow"_s, u"accent colours"_s);
            sweepPopup(u"appIconRow"_s, u"app icons"_s);
        } else if (row == u"nowPlayingSettingsRow"_s && m_driver->shown(u"dancingEmojiRow"_s)) {
            // Only a theme whose stage dances has the row.
            sweepPopup(u"dancingEmojiRow"_s, u"dancing emoji"_s);
        } else if (row == u"librarySettingsRow"_s) {
            sweepPopup(u"clearAllMusicRow"_s, u"clear all music"_s);
        }
        back(u"settingsStack"_s);
    }
    for (const QString &row : {u"equalizerRow"_s, u"apiSettingsRow"_s, u"clearCacheRow"_s})
        sweepPopup(row, row);
}

void TestPointerReach::sweepNowPlaying()
{
    tabs()->setShowNowPlaying(true);
    QTRY_VERIFY(item(u"nowPlayingView"_s));
    QQuickItem *view = item(u"nowPlayingView"_s);
    QVERIFY(m_driver->waitUntilStill(view));
    auto *model = view->property("viewModel").value<NowPlayingViewModel *>();
    QVERIFY(model);
    QQuickItem *pages = item(u"nowPlayingPages"_s);
    for (int page : {0, 1, 2}) {
        model->setCurrentPage(page);
        QQuickItem *shownPage = nullptr;
        QVERIFY(QMetaObject::invokeMethod(pages, "itemAt", Q_RETURN_ARG(QQuickItem *, shownPage), Q_ARG(int, page)));
        // The page has slid into the middle of the view and stopped.
        QTRY_VERIFY(!pages->property("moving").toBool());
        QVERIFY(m_driver->waitUntilStill(shownPage));
        QTRY_COMPARE(shownPage->mapToScene(QPointF()).x(), pages->mapToScene(QPointF()).x());
        sweep(QStringList{u"queue"_s, u"cover"_s, u"lyrics"_s}.at(page));
    }
    model->setCurrentPage(1);
    sweepPopup(u"sleepTimerButton"_s, u"sleep timer"_s);
    sweepPopup(u"moreOptionsButton"_s, u"more options"_s);
    // These options hand over to a sheet of their own.
    for (const QString &option : {u"lyricsOffsetOption"_s, u"equalizerOption"_s}) {
        click(u"moreOptionsButton"_s);
        waitForPopupsAtRest();
        click(option);
        QTRY_VERIFY(!m_driver->popupOpen(u"moreOptionsSheet"_s));
        waitForPopupsAtRest();
        sweep(option);
        closePopups();
    }
    // The output menu opens over the sheet.
    click(u"moreOptionsButton"_s);
    waitForPopupsAtRest();
    click(u"outputDeviceOption"_s);
    QTRY_VERIFY(m_driver->popupOpen(u"outputDeviceMenu"_s));
    waitForPopupsAtRest();
    // The menu covers part of the sheet, which it leaves to a press outside it.
    const QList<QQuickItem *> popups = openPopupItems(m_window);
    const auto menu = std::ranges::find(popups, m_driver->object(u"outputDeviceMenu"_s), &QQuickItem::parent);
    QVERIFY(menu != popups.end());
    sweep(u"output menu"_s, *menu);
    closePopups();
    tabs()->setShowNowPlaying(false);
    QTRY_VERIFY(!item(u"nowPlayingView"_s));
}

void TestPointerReach::everyControlAnswersAPress_data()
{
    ThemeRows::add();
}

void TestPointerReach::everyControlAnswersAPress()
{
    QFETCH(ThemeType::Value, theme);
    QVERIFY(m_driver->switchTheme(theme));
    m_faults.clear();
    m_swept = 0;
    // A song plays, so the mini player floats over the pages as it does for a user.
    const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
    AudioPlayerService::shared().playSong(songs.constFirst(), songs);
    AudioPlayerService::shared().pause();

    sweepTabs();
    sweepLibraryPages();
    sweepPlaylistPages();
    sweepCloudForms();
    sweepCloudServers();
    sweepSearch();
    sweepSettingsPages();
    sweepNowPlaying();
    qInfo().noquote() << u"%1 controls checked, %2 out of a pointer's reach"_s.arg(m_swept).arg(m_faults.size());
    QVERIFY2(m_faults.isEmpty(), qPrintable(u"%1 controls out of a pointer's reach (told above)"_s.arg(m_faults.size())));
}

QTEST_MAIN(TestPointerReach)
#include "tst_pointerreach.moc"
