/*
 * QtTest cases drive LibraryViewModel and LibraryPageViewModel against LibraryServices, a fixture
 * built from five imported songs and a WebDAV song list that tests replace with setSongs. Screen
 * bundles the services, a library view model, and a QAbstractItemModelTester that checks the songs
 * model's consistency while each test runs. The cases cover how WebDAV songs group into albums and
 * artists with stable ids and covers, tapping and multi-select, source and category switching,
 * locating the mini player's song, refresh and the music-folder notice, and the album and artist
 * pages. Many results arrive through posted events or timers, so tests flush with
 * sendPostedEvents, wait on QSignalSpy or poll with the QTRY_ macros.
 */
#include "support/LibraryServices.h"
#include "support/TestPictures.h"

#include "models/Playlist.h"
#include "platform/DefaultsStore.h"
#include "platform/NotificationCenter.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/player/AudioPlayerService.h"
#include "support/EventBarrier.h"
#include "viewmodels/library/LibraryPageViewModel.h"
#include "viewmodels/library/LibraryViewModel.h"
#include "viewmodels/root/LyraboxViewModel.h"
#include "viewmodels/search/SearchViewModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Five imported songs over two albums (given out of track order) and a song without album or artist.
QList<ImportedLibraryFixture::Entry> fiveSongs()
{
    // Each entry is title, artist, album and track number. The songs of one album must come out as
    // tracks 1, 2, 3, and the entry with track 0 and no names feeds the fallback album and artist.
    return {{u"晴天"_s, u"周杰伦"_s, u"叶惠美"_s, 2},
            {u"以父之名"_s, u"周杰伦"_s, u"叶惠美"_s, 1},
            {u"七里香"_s, u"周杰伦"_s, u"七里香"_s, 1},
            {u"无名"_s, QString(), QString(), 0},
            {u"东风破"_s, u"周杰伦"_s, u"叶惠美"_s, 3}};
}

Song webDAVSong(const QString &id, const QString &artist, const QString &album,
                std::optional<QByteArray> cover = std::nullopt)
{
    // The id is "webdav_" plus the given text, which is also the title, so tests can locate a song
    // by that id and read it back among the shown titles.
    return Song(Song::Source::WebDAV, u"webdav_"_s + id, id, artist, album, QString(), 60.0, 0, QDateTime::currentDateTimeUtc(),
                std::nullopt, std::nullopt, std::nullopt, std::move(cover));
}

QStringList titles(const QList<Song> &songs)
{
    QStringList result;
    for (const Song &song : songs)
        result << song.title();
    return result;
}

template <typename Item>
QStringList describe(const QList<Item> &items)
{
    QStringList result;
    for (const Item &item : items) {
        if constexpr (std::is_same_v<Item, Album>)
            result << u"%1/%2/%3"_s.arg(item.name(), item.artist()).arg(item.songCount());
        else
            result << u"%1/%2/%3"_s.arg(item.name()).arg(item.songCount()).arg(item.albumCount());
    }
    return result;
}

struct Screen
{
    // The callback can change the music folder while the services are built, as
    // noMusicFolderAtAllIsNotSaid does by deleting it. The library takes references into services
    // and tester watches the library's model, so the members must stay declared in this order.
    explicit Screen(const std::function<void(const QString &musicFolder)> &fillMusicFolder = {})
        : services(fiveSongs(), fillMusicFolder)
        , library(*services.viewModel, *services.selection, *services.navigation, std::chrono::milliseconds(0))
        , tester(library.songs(), QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
    }

    QStringList shownTitles() { return titles(library.songs()->songs()); }

    LibraryServices services;
    LibraryViewModel library;
    QAbstractItemModelTester tester;
};

} // namespace

class TestLibraryViewModel : public QObject
{
    Q_OBJECT

private slots:
    void webDAVGroups_data();
    void webDAVGroups();
    void webDAVGroupIdsAndCovers();
    void tapPlaysWithTheListAsQueue();
    void playerChangesRebuildNoList();
    void sourcesAndTheirLists();
    void selectAllComparesMembership_data();
    void selectAllComparesMembership();
    void selectionIsAddedInListOrder();
    void locateShowsTheSongsOfItsSource();
    void locateBeforeThePageIsBuilt();
    void refreshRunsOnceAtATime();
    void musicFolderOutOfReachIsSaid();
    void noMusicFolderAtAllIsNotSaid();
    void albumPageListsTracksInOrder();
    void artistPageAndFallbackPages();
};

void TestLibraryViewModel::webDAVGroups_data()
{
    QTest::addColumn<QStringList>("artists");
    QTest::addColumn<QStringList>("albums");
    QTest::addColumn<QStringList>("expectedAlbums");
    QTest::addColumn<QStringList>("expectedArtists");
    // Albums sort by name with the unnamed one last under the fallback name. Album B holds songs
    // by two artists and is credited to the first.
    QTest::addRow("albums by name, the empty one named")
        << QStringList{u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s} << QStringList{u"B"_s, QString(), u"A"_s, u"B"_s}
        << QStringList{u"A/丙/1"_s, u"B/甲/2"_s, u"未知专辑/乙/1"_s}
        << QStringList{u"丁/1/1"_s, u"丙/1/1"_s, u"乙/1/1"_s, u"甲/1/1"_s};
    // X and x are separate albums, so the artist's four songs make 3 albums: X, x and the
    // fallback.
    QTest::addRow("album count of an artist is exact")
        << QStringList{u"Band"_s, u"Band"_s, u"Band"_s, u"Band"_s} << QStringList{u"X"_s, u"X"_s, QString(), u"x"_s}
        << QStringList{u"X/Band/2"_s, u"x/Band/1"_s, u"未知专辑/Band/1"_s} << QStringList{u"Band/4/3"_s};
    // An empty album and one that literally carries the fallback name stay two groups. The empty
    // album keeps an empty artist, while the artist list shows that song under the fallback artist
    // name.
    QTest::addRow("empty and literal fallback names are two groups")
        << QStringList{QString(), u"某人"_s} << QStringList{QString(), u"未知专辑"_s}
        << QStringList{u"未知专辑//1"_s, u"未知专辑/某人/1"_s} << QStringList{u"未知艺术家/1/1"_s, u"某人/1/1"_s};
}

void TestLibraryViewModel::webDAVGroups()
{
    QFETCH(QStringList, artists);
    QFETCH(QStringList, albums);
    QFETCH(QStringList, expectedAlbums);
    QFETCH(QStringList, expectedArtists);
    QList<Song> songs;
    for (qsizetype i = 0; i < artists.size(); ++i)
        songs << webDAVSong(QString::number(i), artists.at(i), albums.at(i));
    // No imported songs are given, so the catalog's WebDAV lists come only from the songs set
    // below.
    LibraryServices services({});
    services.webDAV.setSongs(songs);
    const QList<Album> grouped = services.viewModel->catalog().webDAVAlbums();
    // The two fallback groups of the last row have no fixed order between them.
    const QStringList described = describe(grouped);
    QCOMPARE(QSet<QString>(described.cbegin(), described.cend()),
             QSet<QString>(expectedAlbums.cbegin(), expectedAlbums.cend()));
    // The other rows must also match in order.
    if (QTest::currentDataTag() != "empty and literal fallback names are two groups"_L1)
        QCOMPARE(described, expectedAlbums);
    QCOMPARE(describe(services.viewModel->catalog().webDAVArtists()), expectedArtists);
}

void TestLibraryViewModel::webDAVGroupIdsAndCovers()
{
    const QByteArray cover = TestPictures::png(QSize(8, 8), Qt::red);
    const QList<Song> songs{webDAVSong(u"1"_s, u"甲"_s, u"B"_s), webDAVSong(u"2"_s, u"乙"_s, u"B"_s, cover),
                            webDAVSong(u"3"_s, u"丙"_s, u"A"_s, cover)};
    LibraryServices services({});
    services.webDAV.setSongs(songs);
    const QList<Album> albums = services.viewModel->catalog().webDAVAlbums();
    // Sorted by name, album 0 is A (song 3, which has a cover) and album 1 is B, whose first song
    // has no cover though its second does.
    QCOMPARE(albums.size(), 2);
    QVERIFY(albums.at(0).id().startsWith(u"webdav_album_"_s));
    // The same songs given anew (the list rebuilt) give the same ids.
    services.webDAV.setSongs({});
    services.webDAV.setSongs(songs);
    QCOMPARE(services.viewModel->catalog().webDAVAlbums().at(0).id(), albums.at(0).id());
    // The ids are stable per group yet still differ between groups.
    QVERIFY(albums.at(0).id() != albums.at(1).id());
    // Only the first song of a group gives the cover.
    QVERIFY(albums.at(0).artworkImage());
    QVERIFY(!albums.at(1).artworkImage());
    QVERIFY(services.viewModel->catalog().webDAVArtists().at(0).id().startsWith(u"webdav_artist_"_s));
}

void TestLibraryViewModel::tapPlaysWithTheListAsQueue()
{
    Screen s;
    QCOMPARE(s.library.songs()->count(), 5);
    QCOMPARE(s.library.songCountText(), u"5 首歌曲"_s);
    // Outside multi-select, activating row 3 plays the song shown there, with the whole shown
    // list, in shown order, as the queue.
    s.library.activateRow(3);
    const AudioPlayerService &player = *s.services.player;
    QCOMPARE(player.currentSong()->title(), s.shownTitles().at(3));
    QCOMPARE(titles(player.queue()), s.shownTitles());
    QCOMPARE(player.currentIndex(), 3);
}

void TestLibraryViewModel::playerChangesRebuildNoList()
{
    Screen s;
    // Given the song count, the function picks the index shuffle starts from; returning 0 makes
    // shuffle repeatable.
    LibraryPageViewModel albumPage(*s.services.viewModel, [](int) { return 0; });
    albumPage.setAlbum(QVariant::fromValue(s.services.viewModel->catalog().allAlbums().constFirst()));
    SearchViewModel search(*s.services.viewModel, *s.services.defaults, *s.services.selection);
    search.setSearchText(u"周"_s);
    // The search text's posted work is flushed first, so the spies record only what the player
    // changes cause.
    QCoreApplication::sendPostedEvents();
    // These three signals show a rebuild of the library list, the search results and the page
    // rows. None may fire for play state, volume, mode or current song.
    QSignalSpy libraryRebuilds(&s.library, &LibraryViewModel::selectionChanged);
    QSignalSpy searchRebuilds(&search, &SearchViewModel::localResultsChanged);
    QSignalSpy pageRows(albumPage.songs(), &QAbstractItemModel::dataChanged);
    AudioPlayerService &player = *s.services.player;

    player.setIsPlaying(true);
    player.setVolume(0.3f);
    player.setPlayMode(PlayModes::PlayMode::RepeatOne);
    player.setCurrentSong(s.services.viewModel->catalog().allSongs().constFirst());
    player.setIsPlaying(false);
    // Every notice the changes queued is delivered here.
    QCoreApplication::sendPostedEvents();

    QCOMPARE(libraryRebuilds.count(), 0);
    QCOMPARE(searchRebuilds.count(), 0);
    QCOMPARE(pageRows.count(), 0);
    // A change of the library does reach them.
    s.services.importService->deleteSong(s.services.viewModel->catalog().allSongs().constFirst());
    QVERIFY(libraryRebuilds.wait());
    QTRY_VERIFY(searchRebuilds.count() > 0);
}

void TestLibraryViewModel::sourcesAndTheirLists()
{
    Screen s;
    s.services.webDAV.setSongs({webDAVSong(u"云1"_s, u"甲"_s, u"B"_s), webDAVSong(u"云2"_s, u"乙"_s, u"A"_s)});
    // Two sources and three categories are offered, and the library starts with the catalog's full
    // album list.
    QCOMPARE(s.library.sourceTitles(), (QStringList{u"本地"_s, u"网盘"_s}));
    QCOMPARE(s.library.categoryTitles(), (QStringList{u"歌曲"_s, u"专辑"_s, u"艺术家"_s}));
    QCOMPARE(s.library.albums().size(), s.services.viewModel->catalog().allAlbums().size());

    // The songs shown after the switch arrive through a posted rebuild, hence QTRY. Albums sort by
    // name, so A comes first.
    s.library.selectSourceTitle(u"网盘"_s);
    QTRY_COMPARE(s.shownTitles(), (QStringList{u"云1"_s, u"云2"_s}));
    QCOMPARE(s.library.albums().size(), 2);
    QCOMPARE(s.library.albums().at(0).value<Album>().name(), u"A"_s);
    QCOMPARE(s.library.artists().size(), 2);
    // A new WebDAV list reaches the screen through the view model's change notice.
    s.services.webDAV.setSongs({webDAVSong(u"云3"_s, u"丙"_s, u"C"_s)});
    QTRY_COMPARE(s.shownTitles(), QStringList{u"云3"_s});

    // The selection mode stays across categories.
    s.library.toggleMultiSelectMode();
    s.library.selectCategoryTitle(u"专辑"_s);
    QCOMPARE(s.library.category(), LibraryViewModel::Category::Albums);
    QVERIFY(s.library.isMultiSelectMode());
    // A title that is not among the category titles is ignored, so the category stays Albums.
    s.library.selectCategoryTitle(u"歌单"_s);
    QCOMPARE(s.library.category(), LibraryViewModel::Category::Albums);
}

void TestLibraryViewModel::selectAllComparesMembership_data()
{
    QTest::addColumn<QStringList>("selectedIds"); // row numbers of shown songs, or other ids
    QTest::addColumn<bool>("allSelected");
    QTest::addRow("none") << QStringList{} << false;
    QTest::addRow("every shown row") << QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s} << true;
    QTest::addRow("all but one") << QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s} << false;
    QTest::addRow("as many ids of another list")
        << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s} << false;
}

void TestLibraryViewModel::selectAllComparesMembership()
{
    QFETCH(QStringList, selectedIds);
    QFETCH(bool, allSelected);
    Screen s;
    s.library.toggleMultiSelectMode();
    QStringList ids;
    for (const QString &entry : selectedIds) {
        bool isRow = false;
        const int row = entry.toInt(&isRow);
        // A numeric entry becomes the id of the song shown at that row, and any other entry is
        // passed on as it is.
        ids << (isRow ? s.library.songs()->songs().at(row).id() : entry);
    }
    // The selection is set directly on the manager. The last row has five ids, as many as the
    // shown songs, and must still not count as all selected.
    s.services.selection->selectAllLocalSongs(ids);
    QCOMPARE(s.library.isAllSelected(), allSelected);
    // The count text counts every selected id, shown or not.
    QCOMPARE(s.library.selectionCountText(), u"已选 %1 首"_s.arg(ids.size()));

    // 全选 selects exactly the shown songs; 取消全选 empties both selections.
    s.library.toggleSelectAll();
    if (allSelected) {
        QVERIFY(s.services.selection->selectedLocalSongIds().isEmpty());
    } else {
        QCOMPARE(s.services.selection->selectedLocalCount(), 5);
        QVERIFY(s.library.isAllSelected());
        // After select-all, a shown row's SelectedRole reports true.
        QVERIFY(s.library.songs()->data(s.library.songs()->index(4), SongRowsModel::SelectedRole).toBool());
    }
}

void TestLibraryViewModel::selectionIsAddedInListOrder()
{
    Screen s;
    const Playlist playlist = s.services.playlists->createPlaylist(u"通勤"_s);
    s.library.toggleMultiSelectMode();
    // A tap toggles while selecting and plays nothing.
    s.library.activateRow(4);
    // Toggling rows 4, 1, 2, 2, 0 leaves 0, 1 and 4 selected, because row 2 is toggled twice. The
    // id that no row shows is selected too.
    s.library.activateRow(1);
    s.library.activateRow(2);
    s.library.activateRow(2);
    s.library.activateRow(0);
    s.services.selection->toggleLocalSong(u"not-shown"_s);
    QVERIFY(!s.services.player->currentSong());
    QVERIFY(s.library.hasSelection());

    s.library.addSelectionToPlaylist(playlist.id());
    const QList<Song> shown = s.library.songs()->songs();
    // The stored copy is found in the service by equality with the playlist that was created.
    const Playlist stored = *std::find(s.services.playlists->playlists().cbegin(),
                                       s.services.playlists->playlists().cend(), playlist);
    // Ids follow shown order, not tap order, and the unshown id is left out. Afterwards
    // multi-select ends and the selection is empty.
    QCOMPARE(stored.songIds(), (QStringList{shown.at(0).id(), shown.at(1).id(), shown.at(4).id()}));
    QVERIFY(!s.library.isMultiSelectMode());
    QVERIFY(!s.library.hasSelection());
}

void TestLibraryViewModel::locateShowsTheSongsOfItsSource()
{
    Screen s;
    s.services.webDAV.setSongs({webDAVSong(u"云1"_s, u"甲"_s, u"B"_s), webDAVSong(u"云2"_s, u"乙"_s, u"A"_s)});
    s.library.selectCategoryTitle(u"艺术家"_s);
    QSignalSpy scrolls(&s.library, &LibraryViewModel::scrollToRowRequested);
    // A locate for a WebDAV id switches to WebDAV songs, even from the artist category, and then
    // asks to scroll to row 1, where 云2 is shown.
    s.services.notifications->postMiniPlayerLocateCurrentSong(u"webdav_云2"_s, true);
    QCOMPARE(s.library.source(), LibraryViewModel::Source::WebDAV);
    QCOMPARE(s.library.category(), LibraryViewModel::Category::Songs);
    QVERIFY(scrolls.wait());
    QCOMPARE(scrolls.at(0).at(0).toInt(), 1);

    // An id no row carries leaves the scroll position alone.
    s.services.notifications->postMiniPlayerLocateCurrentSong(u"gone"_s, false);
    // With false the source goes back to Local, although no row carries the id.
    QCOMPARE(s.library.source(), LibraryViewModel::Source::Local);
    // The scroll request comes on a later turn of the event loop.
    QVERIFY(EventBarrier::timersDueWithinFired(std::chrono::milliseconds(0)));
    QCOMPARE(scrolls.count(), 1);
}

// The tab's page is built when first shown and anew by a theme switch: a locate that came while no
// page existed is shown by the page built next, and only by that one.
void TestLibraryViewModel::locateBeforeThePageIsBuilt()
{
    LibraryServices services(fiveSongs());
    services.webDAV.setSongs({webDAVSong(u"云1"_s, u"甲"_s, u"B"_s), webDAVSong(u"云2"_s, u"乙"_s, u"A"_s)});
    // The locate is posted before any LibraryViewModel exists, and the first one built picks it up
    // when constructed.
    services.notifications->postMiniPlayerLocateCurrentSong(u"webdav_云2"_s, true);

    LibraryViewModel built(*services.viewModel, *services.selection, *services.navigation, std::chrono::milliseconds(0));
    QSignalSpy scrolls(&built, &LibraryViewModel::scrollToRowRequested);
    QCOMPARE(built.source(), LibraryViewModel::Source::WebDAV);
    QCOMPARE(built.category(), LibraryViewModel::Category::Songs);
    QVERIFY(scrolls.wait());
    QCOMPARE(scrolls.at(0).at(0).toInt(), 1);

    // A view model built later starts on Local, because the first one already used up the pending
    // locate.
    LibraryViewModel rebuilt(*services.viewModel, *services.selection, *services.navigation, std::chrono::milliseconds(0));
    QCOMPARE(rebuilt.source(), LibraryViewModel::Source::Local);
}

void TestLibraryViewModel::refreshRunsOnceAtATime()
{
    Screen s;
    QSignalSpy tokens(s.services.viewModel.get(), &LyraboxViewModel::uiRefreshTokenChanged);
    s.library.refresh();
    QVERIFY(s.library.isRefreshing());
    // A second refresh while one runs is ignored: WebDAV is scanned once and the UI refresh token
    // changes once.
    s.library.refresh();
    QTRY_VERIFY(!s.library.isRefreshing());
    QCOMPARE(s.services.webDAV.scans, 1);
    QCOMPARE(tokens.count(), 1);
}

// A music folder on a disk that is not mounted is said over the local lists (not the WebDAV ones)
// until a refresh finds it back.
void TestLibraryViewModel::musicFolderOutOfReachIsSaid()
{
    Screen s;
    // Waiting for the first load makes the notice start empty.
    QTRY_VERIFY(!s.services.mediaLibrary->isLoading());
    QCOMPARE(s.library.musicFolderNotice(), QString());
    const QString music = s.services.home.filePath(u"Music"_s);
    const QString away = music + u"-unmounted"_s;
    // Renaming the folder puts it out of reach while the services keep its path.
    QVERIFY(QDir().rename(music, away));
    QSignalSpy notices(&s.library, &LibraryViewModel::musicFolderNoticeChanged);
    // The scan's warning is declared as expected, so QTest does not fail on it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^⚠️ 无法访问音乐文件夹"_s));
    s.library.refresh();
    QTRY_VERIFY(!s.library.isRefreshing());
    QVERIFY(!notices.isEmpty());
    QCOMPARE(s.library.musicFolderNotice(), u"无法访问音乐文件夹"_s);
    // Songs already listed stay shown while the folder is away.
    QCOMPARE(s.shownTitles().size(), 5);

    // The notice is tied to the local source: it is empty on the WebDAV source and returns on
    // switching back.
    s.library.selectSourceTitle(u"网盘"_s);
    QCOMPARE(s.library.musicFolderNotice(), QString());
    s.library.selectSourceTitle(u"本地"_s);
    QCOMPARE(s.library.musicFolderNotice(), u"无法访问音乐文件夹"_s);

    // Once the folder is back, a refresh clears the notice and emits the change signal.
    QVERIFY(QDir().rename(away, music));
    notices.clear();
    s.library.refresh();
    QTRY_VERIFY(!s.library.isRefreshing());
    QVERIFY(!notices.isEmpty());
    QCOMPARE(s.library.musicFolderNotice(), QString());
}

// A user who never had a music folder (only imports) has nothing out of reach: no notice at
// start, nor after a refresh.
void TestLibraryViewModel::noMusicFolderAtAllIsNotSaid()
{
    // With the folder deleted as the services are built, the media library reports denied access.
    // Imported songs still show, and no notice appears before or after a refresh.
    Screen s([](const QString &music) { QDir(music).removeRecursively(); });
    QTRY_COMPARE(s.services.mediaLibrary->authorizationStatus(), MediaLibraryService::AuthorizationStatus::denied);
    QTRY_VERIFY(!s.services.mediaLibrary->isLoading());
    QCOMPARE(s.shownTitles().size(), 5);
    QCOMPARE(s.library.musicFolderNotice(), QString());
    s.library.refresh();
    QTRY_VERIFY(!s.library.isRefreshing());
    QCOMPARE(s.library.musicFolderNotice(), QString());
}

void TestLibraryViewModel::albumPageListsTracksInOrder()
{
    Screen s;
    const QList<Album> &albums = s.services.viewModel->catalog().allAlbums();
    const auto album = std::find_if(albums.cbegin(), albums.cend(), [](const Album &a) { return a.name() == u"叶惠美"_s; });
    QVERIFY(album != albums.cend());
    // Given 3 songs, the picker returns 2, so shuffle below starts on the third track.
    LibraryPageViewModel page(*s.services.viewModel, [](int count) { return count - 1; });
    page.setAlbum(QVariant::fromValue(*album));
    QCOMPARE(page.title(), u"叶惠美"_s);
    QCOMPARE(page.subtitle(), u"周杰伦"_s);
    QCOMPARE(page.yearText(), QString());
    QCOMPARE(page.countText(), u"3 首歌曲"_s);
    // Tracks come in number order 1, 2, 3, although they were given as 2, 1, 3.
    QCOMPARE(titles(page.songs()->songs()), (QStringList{u"以父之名"_s, u"晴天"_s, u"东风破"_s}));

    page.playRow(1);
    QCOMPARE(s.services.player->currentSong()->title(), u"晴天"_s);
    QCOMPARE(titles(s.services.player->queue()), titles(page.songs()->songs()));
    QCOMPARE(s.services.player->currentIndex(), 1);
    // Playing a row sets Sequential mode and uses the page's list as the queue.
    QCOMPARE(s.services.player->playMode(), PlayModes::PlayMode::Sequential);
    page.shuffleAll();
    QCOMPARE(s.services.player->playMode(), PlayModes::PlayMode::Shuffle);
    QCOMPARE(s.services.player->currentSong()->title(), u"东风破"_s);
    page.playAll();
    // Play all starts from the first track.
    QCOMPARE(s.services.player->currentSong()->title(), u"以父之名"_s);
}

void TestLibraryViewModel::artistPageAndFallbackPages()
{
    Screen s;
    LibraryPageViewModel page(*s.services.viewModel, [](int) { return 0; });
    for (const Artist &artist : s.services.viewModel->catalog().allArtists()) {
        if (artist.name() == u"周杰伦"_s)
            page.setArtist(QVariant::fromValue(artist));
    }
    // The artist's four songs span two albums. They keep the order they were given in, not track
    // order, and the fallback song is left out.
    QCOMPARE(page.countText(), u"4 首歌曲 · 2 张专辑"_s);
    QCOMPARE(titles(page.songs()->songs()), (QStringList{u"晴天"_s, u"以父之名"_s, u"七里香"_s, u"东风破"_s}));
    QCOMPARE(page.albums().size(), 2);
    page.playRow(2);
    QCOMPARE(titles(s.services.player->queue()), titles(page.songs()->songs()));

    // The fallback album and artist list the songs that name none.
    for (const Album &album : s.services.viewModel->catalog().allAlbums()) {
        if (album.name() == u"未知专辑"_s)
            page.setAlbum(QVariant::fromValue(album));
    }
    QCOMPARE(titles(page.songs()->songs()), QStringList{u"无名"_s});
    for (const Artist &artist : s.services.viewModel->catalog().allArtists()) {
        if (artist.name() == u"未知艺术家"_s)
            page.setArtist(QVariant::fromValue(artist));
    }
    QCOMPARE(titles(page.songs()->songs()), QStringList{u"无名"_s});
    // Shuffle sets its mode also for a page without songs.
    page.setAlbum(QVariant::fromValue(Album(u"none"_s, u"空"_s, u"无"_s, 0)));
    // An empty page built from a bare Album still switches the mode.
    page.shuffleAll();
    QCOMPARE(s.services.player->playMode(), PlayModes::PlayMode::Shuffle);
}

QTEST_GUILESS_MAIN(TestLibraryViewModel)
#include "tst_libraryviewmodel.moc"
