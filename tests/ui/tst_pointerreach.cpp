#include "support/ControlSweep.h"
#include "support/ImportedLibraryFixture.h"
#include "support/OnlineApiTestServer.h"
#include "support/PointerReach.h"
#include "support/QuickItemSearch.h"
#include "support/ScreenDriver.h"
#include "support/ScreenTestApp.h"
#include "support/SubsonicTestServer.h"
#include "support/TestBackend.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestPictures.h"
#include "support/ThemeRows.h"

#include "models/NavidromeConfig.h"
#include "models/WebDAVConfig.h"
#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "services/backend/AnnouncementService.h"
#include "services/backend/BackendAddress.h"
#include "services/backend/UpdateService.h"
#include "services/import/LocalMusicImportService.h"
#include "services/navidrome/NavidromeService.h"
#include "services/webdav/WebDAVService.h"
#include "services/library/PlaylistService.h"
#include "services/online/APIConfigService.h"
#include "services/player/AudioPlayerService.h"
#include "services/theme/NowPlayingBackgroundStyle.h"
#include "services/theme/ThemeService.h"
#include "viewmodels/nowplaying/NowPlayingViewModel.h"
#include "viewmodels/root/ContentViewModel.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QJsonArray>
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
// alert, dialog, now-playing page and sheet of each theme, each visible and enabled button, slider,
// switch, field, mouse or tap area is at least 16 × 16 px and a press at its centre goes to it
// (the window's own hit test, tests/support/PointerReach.h). Lists and scroll views are scrolled
// through (tests/support/ControlSweep.h); a control never brought into view fails as well. Lists
// are looked at with rows in them: imported songs (one swiped open), playlists, a Navidrome test
// server's songs, search results and charts; the announcement and update pop-ups come from an
// HTTPS test backend. The questions before songs picked together go are asked with rows picked by
// a click, and the alerts that only a refusal or a failure raises are brought about as a user meets
// them (a picked file that is no picture, a cache folder that is a link, settings whose folder is a
// file). All findings of a theme are reported together, and each screen says how
// many controls it had. A QML warning on the way fails the theme too.
class TestPointerReach : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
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
    // The pop-up of that name, which the last press opens, once it is at rest; then it is closed.
    void sweepOpenedPopup(const QString &popupName, const QString &where);
    // The alert is opening or open: once it is at rest, sweeps it alone (a sheet it opened over
    // lies in its shade), then answers it with its own button.
    void sweepAlert(const QString &alertName, const QString &where, const QString &button);
    // Presses the button of the alert, open or opening, and waits for it to close.
    void answerAlert(const QString &alertName, const QString &button);
    // In the playlist shown, picks the rows with the multi-select switch and a click on each, sweeps
    // the page, then the question before the picked songs go, answered 取消.
    void sweepPlaylistSelection(const QStringList &rows, const QString &where);
    void sweepTabs();
    void sweepLibraryPages();
    void sweepPlaylistPages();
    void sweepCloudForms();
    void sweepCloudServers();
    void sweepSearch();
    void sweepSettingsPages();
    // What only a refusal or a failure raises on the settings screens.
    void sweepSettingsRefusals();
    // The background styles whose rows open the colour sheet and the picture pickers; a picked
    // picture goes through the cropper.
    void sweepBackgroundStyles();
    void sweepNowPlaying();
    void sweepBackendPopups();
    // The item has come to rest on the layer laid over the screens; then the sweep of that layer.
    void sweepLayer(const QString &objectName, const QString &layerName, const QString &where);
    // Chooses the entry of a drop-down list with the keyboard, its list open.
    void choose(const QString &box, int index);
    // A drag to the left across a third of the row, as a hand makes it, which leaves its action shown.
    void swipeOpen(QQuickItem *row);
    // Runs the update service's check against the backend's current answer.
    void checkForUpdates();

    TestCertificateAuthority m_authority;
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<SubsonicTestServer> m_subsonic;
    QString m_picture; // a picture file a picker may choose
    QString m_notAPicture; // a file a picker may choose that holds no picture
    int m_popupRound = 0; // new announcement ids and versions each time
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

// The item on screen of the pop-up, open, else none.
QQuickItem *openPopupItem(QQuickWindow *window, const QObject *popup)
{
    const QList<QQuickItem *> popups = openPopupItems(window);
    const auto shown = std::ranges::find(popups, popup, &QQuickItem::parent);
    return shown != popups.end() ? *shown : nullptr;
}

// While it lives, something else stands where a folder of the program's was: a link to the folder,
// which is moved beside it, or a plain file, in whose place no folder can be made. The folder comes
// back afterwards with everything in it.
class FolderStandIn
{
public:
    enum Kind { LinkToFolder, PlainFile };

    FolderStandIn(const QString &folder, Kind kind) : m_folder(QDir::cleanPath(folder)), m_aside(m_folder + u"-aside"_s)
    {
        if (!QDir().mkpath(m_folder) || !QDir().rename(m_folder, m_aside))
            return;
        if (kind == LinkToFolder) {
            m_inPlace = QFile::link(m_aside, m_folder);
        } else {
            QFile file(m_folder);
            m_inPlace = file.open(QIODevice::WriteOnly);
        }
    }
    ~FolderStandIn()
    {
        QFile::remove(m_folder);
        QDir().rename(m_aside, m_folder);
    }
    FolderStandIn(const FolderStandIn &) = delete;
    FolderStandIn &operator=(const FolderStandIn &) = delete;

    bool isInPlace() const { return m_inPlace; }

private:
    QString m_folder;
    QString m_aside;
    bool m_inPlace = false;
};

QJsonObject release(const QString &version, bool forced)
{
    return {{"id", u"id-"_s + version},
            {"version", version},
            {"is_force_update", forced},
            {"created_at", "2026-03-05T06:07:00Z"},
            {"release_notes", "· 全新的歌词页\n· 修复了若干问题"}};
}

QJsonObject updateCheck(int round, bool forced)
{
    QJsonObject latest = release(u"9.%1.0"_s.arg(round), forced);
    latest.insert("download_url", "https://downloads.example.org/lyrabox.deb");
    return {{"success", true}, {"has_update", true}, {"is_force_update", forced}, {"latest_version", latest}};
}

const QJsonObject kNoUpdate{{"success", true}, {"has_update", false}};

// Qt Test forgets these at the end of each test function, so each sets them again.
void failOnQmlWarnings()
{
    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop"_s));
}

} // namespace

void TestPointerReach::initTestCase()
{
    QVERIFY2(m_authority.isValid(), "the openssl tool could not make a test authority");
    m_authority.trustInThisProcess();
    m_app = std::make_unique<ScreenTestApp>();
    m_server = std::make_unique<OnlineApiTestServer>();
    // Nothing to announce or offer at the start: the pop-ups are raised where the sweep wants them.
    m_backend = std::make_unique<TestBackend>(m_authority);
    QVERIFY(m_backend->start());
    m_backend->setActiveAnnouncements({});
    m_backend->setUpdateCheck(kNoUpdate);
    m_backend->setAnnouncementHistory({TestBackend::announcement(u"H1"_s, 1), TestBackend::announcement(u"H2"_s, 0)});
    m_backend->setVersionHistory({release(u"2.0.0"_s, false), release(UpdateService::currentVersion(), false)});
    m_app->home().openDefaults()->setValue(BackendAddress::settingKey, m_backend->baseAddress());
    m_subsonic = std::make_unique<SubsonicTestServer>(u"tester"_s, u"secret"_s);
    QVERIFY(m_subsonic->listen());
    for (const QString &id : {u"n1"_s, u"n2"_s, u"n3"_s})
        m_subsonic->addTrack({id, u"云端 "_s + id, u"乐队"_s, u"合辑"_s, u"al"_s, 2, 1, QString()});
    m_picture = m_app->home().filePath(u"相册/背景.png"_s);
    QVERIFY(QDir().mkpath(QFileInfo(m_picture).path()));
    QSaveFile picture(m_picture);
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(TestPictures::png(QSize(480, 320), QColor(u"#3a7bd5"_s)));
    QVERIFY(picture.commit());
    m_notAPicture = m_app->home().filePath(u"相册/坏图.png"_s);
    QSaveFile notAPicture(m_notAPicture);
    QVERIFY(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("这不是图片");
    QVERIFY(notAPicture.commit());
    QVERIFY(ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                          ImportedLibraryFixture::generated(6)));
    failOnQmlWarnings();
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
    const Playlist online = PlaylistService::shared().createPlaylist(u"在线"_s, QString(), PlaylistType::online);
    PlaylistService::shared().addOnlineSongs({OnlineSong(u"p-1"_s, u"晴天"_s, u"周杰伦"_s, u"叶惠美"_s, MusicPlatform::netease),
                                              OnlineSong(u"p-2"_s, u"稻香"_s, u"周杰伦"_s, u"魔杰座"_s, MusicPlatform::kuwo)},
                                             online);
}

void TestPointerReach::init()
{
    failOnQmlWarnings();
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

void TestPointerReach::sweepOpenedPopup(const QString &popupName, const QString &where)
{
    QTRY_VERIFY2(m_driver->popupOpen(popupName), qPrintable(popupName));
    waitForPopupsAtRest();
    sweep(where);
    closePopups();
}

void TestPointerReach::sweepAlert(const QString &alertName, const QString &where, const QString &button)
{
    QTRY_VERIFY2(m_driver->popupOpen(alertName), qPrintable(alertName));
    waitForPopupsAtRest();
    QQuickItem *shown = openPopupItem(m_window, m_driver->object(alertName));
    QVERIFY2(shown, qPrintable(alertName));
    sweep(where, shown);
    answerAlert(alertName, button);
}

void TestPointerReach::answerAlert(const QString &alertName, const QString &button)
{
    QTRY_VERIFY2(m_driver->popupOpen(alertName), qPrintable(alertName));
    waitForPopupsAtRest();
    QQuickItem *shown = openPopupItem(m_window, m_driver->object(alertName));
    QQuickItem *answer = shown ? QuickItemSearch::find(shown, button) : nullptr;
    QVERIFY2(answer && m_driver->click(answer), qPrintable(alertName + u": "_s + button));
    QTRY_VERIFY2(!m_driver->popupOpen(alertName), qPrintable(alertName));
}

void TestPointerReach::swipeOpen(QQuickItem *row)
{
    const qreal y = row->height() / 2;
    const qreal from = row->width() - 24;
    QVERIFY2(m_driver->press(row, QPointF(from, y)), qPrintable(row->objectName()));
    m_driver->moveTo(row, QPointF(from - row->width() / 3, y));
    m_driver->release();
}

void TestPointerReach::choose(const QString &box, int index)
{
    QVERIFY2(m_driver->chooseWithKeys(box, index), qPrintable(box));
    QTRY_VERIFY(openPopupItems(m_window).isEmpty());
}

void TestPointerReach::checkForUpdates()
{
    bool done = false;
    UpdateService::shared().checkForUpdates(false, [&done] { done = true; });
    QTRY_VERIFY(done);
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
    // Esc in the submenu closes both menus.
    QTest::keyClick(m_window, Qt::Key_Escape);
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
    // A row swiped open shows 删除, which asks before the song goes.
    const QString rowName = u"importedSongRow_"_s + LocalMusicImportService::shared().importedSongs().constFirst().title();
    QQuickItem *row = item(rowName);
    QVERIFY2(row, qPrintable(rowName));
    swipeOpen(row);
    QQuickItem *action = nullptr;
    QTRY_VERIFY2((action = item(u"swipeActionButton"_s)) && action->isVisible() && row->isAncestorOf(action),
                 qPrintable(rowName + u" shows no 删除"_s));
    QVERIFY(m_driver->waitUntilStill(action));
    sweep(u"imported song swiped open"_s);
    QVERIFY(m_driver->click(action));
    sweepOpenedPopup(u"deleteSongAlert"_s, u"delete song alert"_s);
    sweepPopup(u"addMenuButton"_s, u"import menu"_s);
    click(u"addMenuButton"_s);
    waitForPopupsAtRest();
    click(u"howToMenuItem"_s);
    sweepOpenedPopup(u"folderInfoSheet"_s, u"import folder info"_s);
    // Several songs picked in the editing mode and deleted together.
    click(u"addMenuButton"_s);
    waitForPopupsAtRest();
    click(u"batchDeleteMenuItem"_s);
    QTRY_VERIFY(m_driver->shown(u"cancelEditButton"_s));
    for (const Song &song : LocalMusicImportService::shared().importedSongs().mid(1, 2))
        click(u"importedSongRow_"_s + song.title());
    QTRY_COMPARE(item(u"batchDeleteButton"_s)->property("text").toString(), u"删除(2)"_s);
    sweepStill(u"batchDeleteButton"_s, u"imported songs picked"_s);
    click(u"batchDeleteButton"_s);
    sweepAlert(u"batchDeleteAlert"_s, u"delete picked imported songs alert"_s, u"alertCancelButton"_s);
    click(u"cancelEditButton"_s);
    QTRY_VERIFY(m_driver->shown(u"addMenuButton"_s));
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
    sweepOpenedPopup(u"renameDetailSheet"_s, u"rename playlist"_s);
    // A file that is no picture, picked for the cover: the alert says so.
    click(u"playlistMenuButton"_s);
    waitForPopupsAtRest();
    click(u"coverMenuItem"_s);
    QVERIFY(m_driver->answerDialog(u"coverPickerDialog"_s, "selectedFile", QUrl::fromLocalFile(m_notAPicture)));
    sweepAlert(u"coverErrorAlert"_s, u"cover error alert"_s, u"alertConfirmButton"_s);
    const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
    sweepPlaylistSelection({u"playlistSongRow_"_s + songs.at(0).title(), u"playlistSongRow_"_s + songs.at(2).title()},
                           u"playlist"_s);
    back(u"playlistsStack"_s);
    click(u"playlistRow_在线"_s);
    QTRY_VERIFY(m_driver->shown(u"playlistOnlineRow_晴天"_s));
    sweepPage(u"playlistsStack"_s, u"online playlist"_s);
    sweepPlaylistSelection({u"playlistOnlineRow_晴天"_s, u"playlistOnlineRow_稻香"_s}, u"online playlist"_s);
    back(u"playlistsStack"_s);
    sweepPopup(u"createPlaylistButton"_s, u"new playlist"_s);
    sweepPopup(u"playlistRow_夜路"_s, u"playlist row menu"_s, Qt::RightButton);
    const auto chooseFromRowMenu = [this](const QString &entry) {
        QVERIFY(m_driver->click(u"playlistRow_夜路"_s, Qt::RightButton));
        waitForPopupsAtRest();
        click(entry);
    };
    // The row menu's delete question, rename sheet and cover picker.
    chooseFromRowMenu(u"deletePlaylistMenuItem"_s);
    sweepOpenedPopup(u"deletePlaylistAlert"_s, u"delete playlist alert"_s);
    chooseFromRowMenu(u"renamePlaylistMenuItem"_s);
    sweepOpenedPopup(u"renamePlaylistSheet"_s, u"rename playlist from the list"_s);
    chooseFromRowMenu(u"coverPlaylistMenuItem"_s);
    QVERIFY(m_driver->answerDialog(u"coverPickerDialog"_s, "selectedFile", QUrl::fromLocalFile(m_notAPicture)));
    sweepAlert(u"coverErrorAlert"_s, u"cover error alert from the list"_s, u"alertConfirmButton"_s);
}

void TestPointerReach::sweepPlaylistSelection(const QStringList &rows, const QString &where)
{
    click(u"multiSelectSwitch"_s);
    QTRY_VERIFY(m_driver->shown(u"deleteSelectedButton"_s));
    for (const QString &row : rows)
        click(row);
    QTRY_COMPARE(item(u"selectedCountText"_s)->property("text").toString(), u"已选 %1 首"_s.arg(rows.size()));
    QTRY_VERIFY(item(u"deleteSelectedButton"_s)->isEnabled());
    sweepPage(u"playlistsStack"_s, where + u" songs picked"_s);
    click(u"deleteSelectedButton"_s);
    sweepAlert(u"deleteSelectedAlert"_s, where + u" delete picked songs alert"_s, u"alertCancelButton"_s);
    click(u"multiSelectSwitch"_s);
    QTRY_VERIFY(!m_driver->shown(u"deleteSelectedButton"_s));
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

// A WebDAV server that cannot be reached and a Navidrome test server with songs: the server list,
// the songs, a row's menu, the Navidrome screen and its songs, and the question before a server
// goes, which takes each away again.
void TestPointerReach::sweepCloudServers()
{
    const WebDAVConfig webDAV(QUuid::createUuid(), u"家里NAS"_s, u"https://127.0.0.1:9/"_s, std::nullopt, u"用户"_s,
                              u"/dav/Music"_s);
    QVERIFY(!WebDAVService::shared().saveConfig(webDAV, u"口令"_s).has_value());
    QVERIFY(!NavidromeService::shared()
                 .saveConfig(NavidromeConfig(u"Navi"_s, m_subsonic->serverURL(), u"tester"_s), u"secret"_s)
                 .has_value());
    click(u"webdavTabButton"_s);
    sweepStill(u"webDAVServerRow:家里NAS"_s, u"cloud servers"_s);

    // The tap connects and lists the server's songs.
    click(u"navidromeServerRow:Navi"_s);
    QTRY_VERIFY_WITH_TIMEOUT(m_driver->shown(u"cloudSongList"_s), 20000);
    sweepStill(u"cloudSongRow:云端 n1"_s, u"cloud songs"_s);
    QQuickItem *sections = item(u"cloudSectionPicker"_s);
    QVERIFY(m_driver->click(sections, QPointF(sections->width() / 4, sections->height() / 2)));
    QTRY_VERIFY(m_driver->shown(u"navidromeServerRow:Navi"_s));

    click(u"openNavidromeScreenButton"_s);
    QTRY_VERIFY(m_driver->shown(u"navidromeScreen"_s));
    QVERIFY(m_driver->waitUntilStill(item(u"navidromeScreen"_s)));
    sweep(u"Navidrome screen"_s, item(u"navidromeScreen"_s));
    QQuickItem *screenSections = item(u"navidromeSectionPicker"_s);
    QVERIFY(m_driver->click(screenSections, QPointF(screenSections->width() * 3 / 4, screenSections->height() / 2)));
    QTRY_VERIFY(m_driver->shown(u"navidromeSongRow:云端 n1"_s));
    QVERIFY(m_driver->waitUntilStill(item(u"navidromeSongRow:云端 n1"_s)));
    sweep(u"Navidrome songs"_s, item(u"navidromeScreen"_s));
    click(u"navidromeBackButton"_s);
    QTRY_VERIFY(!m_driver->shown(u"navidromeScreen"_s));

    bool swept = false;
    for (const QString &row : {u"webDAVServerRow:家里NAS"_s, u"navidromeServerRow:Navi"_s}) {
        QQuickItem *menuButton = QuickItemSearch::find(item(row), u"serverMenuButton"_s);
        QVERIFY2(menuButton && m_driver->click(menuButton), qPrintable(row));
        waitForPopupsAtRest();
        if (!swept) {
            sweep(u"server menu"_s);
            // Editing a server adds its switch to the form.
            click(u"serverMenuEdit"_s);
            QTRY_VERIFY(m_driver->shown(u"enabledSwitch"_s));
            QVERIFY(m_driver->waitUntilStill(item(u"webDAVConfigView"_s)));
            sweep(u"edit WebDAV server"_s, item(u"webDAVConfigView"_s));
            click(u"cancelFormButton"_s);
            QTRY_VERIFY(!m_driver->shown(u"webDAVConfigView"_s));
            QVERIFY(m_driver->click(menuButton));
            waitForPopupsAtRest();
        }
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
    // The header's buttons come in once the songs are there.
    QVERIFY(m_driver->waitUntilStill(item(u"chartMultiSelectSwitch"_s)));
    sweepPage(u"searchStack"_s, u"chart"_s);
    back(u"searchStack"_s);
    click(u"searchField"_s);
    QTRY_VERIFY(item(u"searchField"_s)->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    m_driver->typeKeys(u"晴天"_s);
    QTest::keyClick(m_window, Qt::Key_Return);
    sweepStill(u"onlineResult0"_s, u"online results"_s);

    // A catalogue that cannot be reached: the failure, and the way to its address from there.
    const QString workingAddress = APIConfigService::shared().baseURL();
    APIConfigService::shared().setBaseURL(u"http://127.0.0.1:9"_s);
    click(u"searchField"_s);
    QTRY_VERIFY(item(u"searchField"_s)->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_Return);
    sweepStill(u"onlineAPISettingsButton"_s, u"online search failed"_s);
    sweepPopup(u"onlineAPISettingsButton"_s, u"API address from the search"_s);
    APIConfigService::shared().setBaseURL(workingAddress);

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
        // The histories are looked at once the backend's entries are listed.
        if (row == u"announcementHistoryRow"_s)
            QTRY_VERIFY(m_driver->shown(u"announcementHistoryCard1"_s));
        else if (row == u"updateHistoryRow"_s)
            QTRY_VERIFY(m_driver->shown(u"versionRow1"_s));
        sweepPage(u"settingsStack"_s, row);
        if (row == u"themeSettingsRow"_s) {
            sweepPopup(u"themeModeBox"_s, u"appearance mode list"_s);
            sweepPopup(u"accentColorRow"_s, u"accent colours"_s);
            sweepPopup(u"appIconRow"_s, u"app icons"_s);
        } else if (row == u"nowPlayingSettingsRow"_s) {
            // Only a theme whose stage dances has the row.
            if (m_driver->shown(u"dancingEmojiRow"_s))
                sweepPopup(u"dancingEmojiRow"_s, u"dancing emoji"_s);
            sweepBackgroundStyles();
        } else if (row == u"announcementHistoryRow"_s) {
            sweepPopup(u"announcementHistoryCard0"_s, u"announcement detail"_s);
        } else if (row == u"librarySettingsRow"_s) {
            sweepPopup(u"clearAllMusicRow"_s, u"clear all music"_s);
        }
        back(u"settingsStack"_s);
    }
    // The backend has no newer version: an alert says so.
    for (const QString &row : {u"equalizerRow"_s, u"apiSettingsRow"_s, u"clearCacheRow"_s, u"checkUpdateRow"_s})
        sweepPopup(row, row);
}

// Each refusal brought about as a user meets it: a cache folder that is a link elsewhere is not
// emptied, settings cannot be saved while a file stands where their folder goes, and an address
// that is no web address is not taken; then the question before the address is reset.
void TestPointerReach::sweepSettingsRefusals()
{
    click(u"settingsTabButton"_s);
    QTRY_COMPARE(item(u"settingsStack"_s)->property("depth").toInt(), 1);
    {
        const FolderStandIn link(AppPaths::cachesDirectory(), FolderStandIn::LinkToFolder);
        QVERIFY(link.isInPlace());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"无法清除缓存.*符号链接"_s));
        click(u"clearCacheRow"_s);
        answerAlert(u"clearCacheAlert"_s, u"alertConfirmButton"_s);
        sweepAlert(u"cacheRefusedAlert"_s, u"cache refused alert"_s, u"alertConfirmButton"_s);
    }

    click(u"playbackSettingsRow"_s);
    QTRY_COMPARE(item(u"settingsStack"_s)->property("depth").toInt(), 2);
    QTRY_VERIFY(!item(u"settingsStack"_s)->property("busy").toBool());
    const auto option = [this](int index) { return item(u"audioQualityOption_%1"_s.arg(index)); };
    int chosen = 0;
    while (option(chosen) && !option(chosen)->property("selected").toBool())
        ++chosen;
    QVERIFY(option(chosen) && option(1));
    {
        const FolderStandIn file(AppPaths::configDirectory(), FolderStandIn::PlainFile);
        QVERIFY(file.isInPlace());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"写入失败: .*defaults\\.dat"_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"无法保存设置$"_s));
        click(u"audioQualityOption_%1"_s.arg(chosen == 0 ? 1 : 0));
        sweepAlert(u"userNoticeAlert"_s, u"saved-file notice"_s, u"alertConfirmButton"_s);
    }
    click(u"audioQualityOption_%1"_s.arg(chosen));
    QTRY_VERIFY(option(chosen)->property("selected").toBool());
    back(u"settingsStack"_s);

    click(u"apiSettingsRow"_s);
    waitForPopupsAtRest();
    click(u"apiURLField"_s);
    QTRY_VERIFY(item(u"apiURLFieldInput"_s)->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    m_driver->typeKeys(u"ftp://音乐"_s);
    click(u"apiSaveButton"_s);
    sweepAlert(u"invalidURLAlert"_s, u"invalid address alert"_s, u"alertConfirmButton"_s);
    click(u"apiResetButton"_s);
    sweepAlert(u"resetURLAlert"_s, u"reset address alert"_s, u"alertCancelButton"_s);
    closePopups();
    QCOMPARE(APIConfigService::shared().baseURL(), m_server->baseURL());
}

void TestPointerReach::sweepBackgroundStyles()
{
    ThemeService &themes = ThemeService::shared();
    const NowPlayingBackgroundStyle::Value before = themes.nowPlayingBackgroundStyle();
    // A row just shown sits where it was until its column lays it out, over the rows above it.
    const auto laidOutBelowTheStyles = [this](const QString &objectName) {
        const QQuickItem *shown = item(objectName);
        const QQuickItem *styles = item(u"backgroundStyle"_s);
        return shown && shown->isVisible()
               && shown->mapToScene(QPointF()).y() >= styles->mapToScene(QPointF(0, styles->height())).y();
    };
    QVERIFY(m_driver->click(u"backgroundStyleBox"_s));
    waitForPopupsAtRest();
    sweep(u"background styles"_s);
    choose(u"backgroundStyleBox"_s, NowPlayingBackgroundStyle::CustomColor);
    QTRY_VERIFY(laidOutBelowTheStyles(u"backgroundColorRow"_s));
    sweepPage(u"settingsStack"_s, u"custom colour background"_s);
    sweepPopup(u"backgroundColorRow"_s, u"background colour sheet"_s);

    QVERIFY(m_driver->click(u"backgroundStyleBox"_s));
    waitForPopupsAtRest();
    choose(u"backgroundStyleBox"_s, NowPlayingBackgroundStyle::CustomImage);
    QTRY_VERIFY(laidOutBelowTheStyles(u"filePickerButton"_s));
    sweepPage(u"settingsStack"_s, u"custom picture background"_s);
    click(u"filePickerButton"_s);
    QVERIFY(m_driver->answerDialog(u"filePickerDialog"_s, "selectedFile", QUrl::fromLocalFile(m_picture)));
    QTRY_VERIFY(m_driver->popupOpen(u"imageCropper"_s));
    QTRY_COMPARE(item(u"cropPicture"_s)->property("status").toInt(), 1 /* Image.Ready */);
    waitForPopupsAtRest();
    sweep(u"image cropper"_s);
    click(u"cropDoneButton"_s);
    QTRY_VERIFY(!m_driver->object(u"imageCropper"_s));
    // With a picture, its preview, blur and clearing rows.
    QTRY_VERIFY(laidOutBelowTheStyles(u"backgroundBlur"_s));
    sweepPage(u"settingsStack"_s, u"custom picture background with a picture"_s);
    themes.setNowPlayingBackgroundStyle(before);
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
    QQuickItem *menu = openPopupItem(m_window, m_driver->object(u"outputDeviceMenu"_s));
    QVERIFY(menu);
    sweep(u"output menu"_s, menu);
    closePopups();
    tabs()->setShowNowPlaying(false);
    QTRY_VERIFY(!item(u"nowPlayingView"_s));
}

void TestPointerReach::sweepLayer(const QString &objectName, const QString &layerName, const QString &where)
{
    QTRY_VERIFY2(m_driver->shown(objectName), qPrintable(objectName));
    QVERIFY2(m_driver->waitUntilStill(item(objectName)), qPrintable(objectName));
    // The layer has faded in whole.
    const auto opaque = [](const QQuickItem *up) {
        for (; up; up = up->parentItem())
            if (up->opacity() < 1)
                return false;
        return true;
    };
    QTRY_VERIFY2(opaque(item(objectName)), qPrintable(objectName));
    sweep(where, item(layerName));
}

// The pop-up layers keep the classic theme whatever the user's, but lie over the user's screens.
void TestPointerReach::sweepBackendPopups()
{
    const QString round = QString::number(++m_popupRound);
    m_backend->setActiveAnnouncements({TestBackend::announcement(u"N"_s + round, 0)});
    bool fetched = false;
    AnnouncementService::shared().checkAnnouncements([&fetched] { fetched = true; });
    QTRY_VERIFY(fetched);
    sweepLayer(u"announcementPopup"_s, u"announcementPopupContainer"_s, u"announcement"_s);
    click(u"announcementPostponeButton"_s);
    sweepOpenedPopup(u"postponeSheet"_s, u"announcement postponement"_s);
    click(u"announcementReadButton"_s);
    QTRY_VERIFY(!item(u"announcementPopupContainer"_s)->isVisible());

    m_backend->setUpdateCheck(updateCheck(m_popupRound, false));
    checkForUpdates();
    sweepLayer(u"updateCard"_s, u"updatePopup"_s, u"update"_s);
    click(u"updateLaterButton"_s);
    QTRY_VERIFY(!item(u"updatePopup"_s)->isVisible());

    m_backend->setUpdateCheck(updateCheck(m_popupRound, true));
    checkForUpdates();
    sweepLayer(u"forceUpdatePage"_s, u"forceUpdatePage"_s, u"forced update"_s);
    // Lifted by the backend, the update is offered as an optional one, which is put off.
    m_backend->setUpdateCheck(kNoUpdate);
    checkForUpdates();
    QTRY_VERIFY(m_driver->shown(u"updateLaterButton"_s));
    click(u"updateLaterButton"_s);
    QTRY_VERIFY(!item(u"updatePopup"_s)->isVisible());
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

    // A step that could not reach its screens leaves the next ones nothing to stand on.
    for (const auto step : {&TestPointerReach::sweepTabs, &TestPointerReach::sweepLibraryPages,
                            &TestPointerReach::sweepPlaylistPages, &TestPointerReach::sweepCloudForms,
                            &TestPointerReach::sweepCloudServers, &TestPointerReach::sweepSearch,
                            &TestPointerReach::sweepSettingsPages, &TestPointerReach::sweepSettingsRefusals,
                            &TestPointerReach::sweepNowPlaying,
                            &TestPointerReach::sweepBackendPopups}) {
        (this->*step)();
        if (QTest::currentTestFailed())
            return;
    }
    qInfo().noquote() << u"%1 controls checked, %2 out of a pointer's reach"_s.arg(m_swept).arg(m_faults.size());
    QVERIFY2(m_faults.isEmpty(), qPrintable(u"%1 controls out of a pointer's reach (told above)"_s.arg(m_faults.size())));
}

QTEST_MAIN(TestPointerReach)
#include "tst_pointerreach.moc"
