/*
 * Tests LyraboxViewModel, which joins the player, the music-folder library, playlists, the import
 * store and the optional WebDAV and online services into one LibraryCatalog plus the UI's own
 * state. Library builds those services with two tagged audio files in the music folder and six
 * imported songs. makeViewModel constructs the view model over them, and loadedViewModel also
 * blocks until the folder's two songs are loaded. Tests drive the services directly, through
 * player setters, import deletions and WebDAV song lists, then read back the view model's
 * properties, its change signals and the catalogue's lists. Catalogue change notices arrive
 * through a queued call, so several tests flush posted events before a change and again after it.
 */
#include "support/AudioFixtures.h"
#include "support/LibraryStack.h"
#include "support/OnlineApiTestServer.h"
#include "support/TaggedAudioFixtures.h"
#include "support/TestHttpServer.h"
#include "support/TestPictures.h"

#include "platform/DefaultsStore.h"
#include "platform/NotificationCenter.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/PlaylistService.h"
#include "services/library/ScannedSongSource.h"
#include "services/online/APIConfigService.h"
#include "services/online/OnlineMusicService.h"
#include "services/player/AudioPlayerService.h"
#include "services/webdav/WebDAVService.h"
#include "viewmodels/root/ContentViewModel.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QPromise>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Builds a song as the WebDAV list holds it: a stored source for the id, and an album id of
// webdav_album_ plus the album text. The scanned server album's id is checked for that same prefix
// below.
Song webDAVSong(const QString &id, const QString &title, const QString &artist, const QString &album,
                qint64 track)
{
    return Song(Song::storedSource(id, QString()), id, title, artist, album, QStringLiteral("webdav_album_") + album, 1.0, track);
}

// The library stack with a music folder of two tagged files and an import store of six songs (a
// case-differing album pair, songs without album or artist, an album named like one of the music
// folder's).
struct Library : LibraryStack
{
    // Each imported row is title, artist, album and track. Literal is given 未知专辑 literally so that
    // it meets the fallback album name; 无名 has neither album nor artist, and Gamma has no album.
    Library()
        : LibraryStack({{QStringLiteral("Sunny"), QStringLiteral("周杰伦"), QStringLiteral("叶惠美"), 1},
                        {QStringLiteral("alpha"), QStringLiteral("Band"), QStringLiteral("abc"), 3},
                        {QStringLiteral("Beta"), QStringLiteral("Band"), QStringLiteral("ABC"), 1},
                        {QStringLiteral("无名"), QString(), QString(), 0},
                        {QStringLiteral("Gamma"), QStringLiteral("Band"), QString(), 2},
                        {QStringLiteral("Literal"), QStringLiteral("某人"), QStringLiteral("未知专辑"), 5}},
                       [](const QString &music) {
                           AudioFixtures fixtures;
                           const auto tagged = [&](const QString &name, const QString &title, const QString &album,
                                                   int track) {
                               const QString made = fixtures.tone(
                                   name, 440, 0.2, 44100,
                                   {QStringLiteral("-metadata"), QStringLiteral("title=") + title,
                                    QStringLiteral("-metadata"), QStringLiteral("artist=周杰伦"),
                                    QStringLiteral("-metadata"), QStringLiteral("album=") + album,
                                    QStringLiteral("-metadata"), QStringLiteral("track=%1").arg(track)});
                               QFile::copy(made, QDir(music).filePath(name));
                           };
                           tagged(QStringLiteral("a.flac"), QStringLiteral("晴天"), QStringLiteral("叶惠美"), 2);
                           tagged(QStringLiteral("b.flac"), QStringLiteral("七里香"), QStringLiteral("七里香"), 1);
                       })
    {
    }

    // With withWebDAV false the view model gets no WebDAV service. online stays null unless a test
    // builds an OnlineMusicService.
    std::unique_ptr<LyraboxViewModel> makeViewModel(bool withWebDAV = true, OnlineMusicService *online = nullptr)
    {
        return std::make_unique<LyraboxViewModel>(LyraboxViewModel::Services{
            *player, *mediaLibrary, *playlists, *importService, withWebDAV ? &webDAV : nullptr, online});
    }

    // Makes the view model and waits for the music folder's first load.
    std::unique_ptr<LyraboxViewModel> loadedViewModel(bool withWebDAV = true)
    {
        auto viewModel = makeViewModel(withWebDAV);
        // qWaitFor keeps the event loop running for up to 20000 ms. qFatal aborts the whole run,
        // because no test that uses this helper can go on without the two folder songs.
        if (!QTest::qWaitFor([&] { return mediaLibrary->songs().size() == 2; }, 20000))
            qFatal("the music folder did not load");
        return viewModel;
    }
};

QStringList titles(const QList<Song> &songs)
{
    QStringList result;
    for (const Song &song : songs)
        result.append(song.title());
    return result;
}

template <typename Item>
QStringList names(const QList<Item> &items)
{
    QStringList result;
    for (const Item &item : items)
        result.append(item.name());
    return result;
}

template <typename Item>
Item named(const QList<Item> &items, const QString &name)
{
    for (const Item &item : items) {
        if (item.name() == name)
            return item;
    }
    // Ends the run rather than returning an empty item, so a missing name never reaches a
    // comparison as a default value.
    qFatal("nothing named %s", qPrintable(name));
}

} // namespace

class TestLyraboxViewModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startsWithNothingPlaying();
    void eitherKindOfSongIsCurrent();
    void summariesOfThePlayingSong_data();
    void summariesOfThePlayingSong();
    void tabsAndSectionsHaveTheirTitles();
    void tabAndLayerAreItsOwn_data();
    void tabAndLayerAreItsOwn();
    void ownStateIsPublishedOnEveryAssignment();
    void listsAndLookupsAreTheCatalogues();
    void searchLocalFallsBackToTheQuery();
    void searchOnlineSendsQueryAndPlatform();
    void seekAsksForTheShareOfTheDuration_data();
    void seekAsksForTheShareOfTheDuration();
    void moreQueuesHandedToThePlayer();
    void playlistActionsReachTheStore();
    void servicesAreReachable();
    void progress_data();
    void progress();
    void changeNoticesFollowTheRelayedSources();
    void mergedSongsInSourceOrder();
    void mergedListsFollowTheirSources();
    void derivedAlbumsAndArtists();
    void lookupsIncludingTheFallbackGroups();
    void searchLocal_data();
    void searchLocal();
    void playActionsHandTheirQueue();
    void refreshAllDataScansThenIssuesANewToken();
    void scannedWebDAVSongsJoinTheLibrary();
};

void TestLyraboxViewModel::init()
{
    // From here on, any warning that matches these Qt class names fails the test function.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject|QThread|QTimer|QMetaObject")));
}

void TestLyraboxViewModel::startsWithNothingPlaying()
{
    Library library;
    auto viewModel = library.makeViewModel();

    // Read before the folder loads. With no current song, the title is the placeholder 未在播放 and
    // the artist is empty, while the refresh token is already set.
    QVERIFY(!viewModel->hasCurrentSong());
    QCOMPARE(viewModel->progress(), 0.0);
    QVERIFY(!viewModel->uiRefreshToken().isNull());
    QCOMPARE(viewModel->currentSongTitle(), QStringLiteral("未在播放"));
    QCOMPARE(viewModel->currentArtist(), QString());
    QCOMPARE(viewModel->selectedTab(), LyraboxViewModel::Tab::Library);
    QVERIFY(!viewModel->showNowPlaying());
    QCOMPARE(viewModel->searchQuery(), QString());
    QCOMPARE(viewModel->selectedPlatform(), MusicPlatform(MusicPlatform::netease));
    QCOMPARE(viewModel->librarySection(), LyraboxViewModel::LibrarySection::Songs);
}

void TestLyraboxViewModel::summariesOfThePlayingSong_data()
{
    QTest::addColumn<QString>("localTitle"); // null: no local song
    QTest::addColumn<QString>("localArtist");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");

    QTest::addRow("nothing playing") << QString() << QString() << false << QStringLiteral("未在播放") << QString();
    QTest::addRow("a local song") << QStringLiteral("晴天") << QStringLiteral("周杰伦") << false
                                  << QStringLiteral("晴天") << QStringLiteral("周杰伦");
    // An empty but not null title is still a local song, so the empty title is shown, not the
    // placeholder.
    QTest::addRow("a local song without a title") << QStringLiteral("") << QStringLiteral("某人") << false
                                                  << QStringLiteral("") << QStringLiteral("某人");
    QTest::addRow("an online song") << QString() << QString() << true << QStringLiteral("在线歌")
                                    << QStringLiteral("在线歌手");
    // The local song wins whole: its empty artist is shown, not the online song's artist.
    QTest::addRow("the local song before the online one") << QStringLiteral("晴天") << QString() << true
                                                          << QStringLiteral("晴天") << QString();
}

void TestLyraboxViewModel::summariesOfThePlayingSong()
{
    QFETCH(QString, localTitle);
    QFETCH(QString, localArtist);
    QFETCH(bool, online);
    QFETCH(QString, title);
    QFETCH(QString, artist);
    Library library;
    auto viewModel = library.makeViewModel();
    QSignalSpy titles(viewModel.get(), &LyraboxViewModel::currentSongTitleChanged);
    QSignalSpy artists(viewModel.get(), &LyraboxViewModel::currentArtistChanged);

    // The online song is set before the local one, so in the last row the local song replaces a
    // current online song.
    if (online)
        library.player->setCurrentOnlineSong(OnlineSong(QStringLiteral("1"), QStringLiteral("在线歌"),
                                                        QStringLiteral("在线歌手"), QString(), MusicPlatform::kuwo));
    if (!localTitle.isNull())
        library.player->setCurrentSong(webDAVSong(QStringLiteral("s"), localTitle, localArtist, QString(), 1));

    QCOMPARE(viewModel->currentSongTitle(), title);
    QCOMPARE(viewModel->currentArtist(), artist);
    // changes counts the songs set. The last row sets both and expects 2 title and 2 artist
    // notices, while "nothing playing" sets none and expects 0.
    const int changes = int(online) + int(!localTitle.isNull());
    QCOMPARE(titles.count(), changes);
    QCOMPARE(artists.count(), changes);
}

void TestLyraboxViewModel::tabsAndSectionsHaveTheirTitles()
{
    using Tab = LyraboxViewModel::Tab;
    using Section = LyraboxViewModel::LibrarySection;
    const QList<std::pair<Tab, QString>> tabs{{Tab::Library, QStringLiteral("资料库")},
                                              {Tab::Online, QStringLiteral("在线")},
                                              {Tab::Playlists, QStringLiteral("歌单")},
                                              {Tab::Search, QStringLiteral("搜索")}};
    for (const auto &[tab, title] : tabs) {
        // Titles convert in both directions; tabFromTitle and librarySectionFromTitle return
        // nullopt for any other text.
        QCOMPARE(LyraboxViewModel::tabTitle(tab), title);
        QCOMPARE(LyraboxViewModel::tabFromTitle(title), std::optional(tab));
    }
    const QList<std::pair<Section, QString>> sections{{Section::Songs, QStringLiteral("歌曲")},
                                                      {Section::Albums, QStringLiteral("专辑")},
                                                      {Section::Artists, QStringLiteral("艺术家")}};
    for (const auto &[section, title] : sections) {
        QCOMPARE(LyraboxViewModel::librarySectionTitle(section), title);
        QCOMPARE(LyraboxViewModel::librarySectionFromTitle(title), std::optional(section));
    }
    // Matching is exact. A trailing space, the null string, an English name and the root
    // container's WebDAV tab title each give no tab and no section.
    for (const QString &other : {QStringLiteral("网盘"), QStringLiteral("资料库 "), QString(), QStringLiteral("Songs")}) {
        QCOMPARE(LyraboxViewModel::tabFromTitle(other), std::nullopt);
        QCOMPARE(LyraboxViewModel::librarySectionFromTitle(other), std::nullopt);
    }
}

void TestLyraboxViewModel::tabAndLayerAreItsOwn_data()
{
    QTest::addColumn<LyraboxViewModel::Tab>("written");
    QTest::addColumn<ContentViewModel::Tab>("shown");

    // Each tab written, while the root container shows one of another name or one with no case
    // here.
    QTest::addRow("资料库 while 设置 is shown") << LyraboxViewModel::Tab::Library << ContentViewModel::Tab::Settings;
    QTest::addRow("在线 while 歌单 is shown") << LyraboxViewModel::Tab::Online << ContentViewModel::Tab::Playlists;
    QTest::addRow("歌单 while 网盘 is shown") << LyraboxViewModel::Tab::Playlists << ContentViewModel::Tab::WebDAV;
    QTest::addRow("搜索 while 资料库 is shown") << LyraboxViewModel::Tab::Search << ContentViewModel::Tab::Library;
}

// The selected tab and the now-playing flag are the view model's own values: the root container's
// tab and layer neither show through them nor follow them, and every tab written reads back.
void TestLyraboxViewModel::tabAndLayerAreItsOwn()
{
    using Tab = LyraboxViewModel::Tab;
    QFETCH(Tab, written);
    QFETCH(ContentViewModel::Tab, shown);
    Library library;
    auto viewModel = library.makeViewModel();
    NotificationCenter notifications;
    ContentViewModel root(*viewModel, *library.defaults, notifications);
    QSignalSpy tabs(viewModel.get(), &LyraboxViewModel::selectedTabChanged);
    QSignalSpy layers(viewModel.get(), &LyraboxViewModel::showNowPlayingChanged);

    // The root container changes first, and the view model must keep Library and false without
    // emitting anything.
    root.handleTabSelection(shown);
    root.setShowNowPlaying(true);
    QCOMPARE(viewModel->selectedTab(), Tab::Library);
    QCOMPARE(viewModel->property("selectedTab").value<Tab>(), Tab::Library);
    QVERIFY(!viewModel->showNowPlaying());
    QCOMPARE(tabs.count(), 0);
    QCOMPARE(layers.count(), 0);

    viewModel->setSelectedTab(written);
    QCOMPARE(viewModel->selectedTab(), written);
    // Writing through the property system uses the same setter, and reading returns the same
    // value.
    QVERIFY(viewModel->setProperty("selectedTab", QVariant::fromValue(written)));
    QCOMPARE(viewModel->property("selectedTab").value<Tab>(), written);
    root.setShowNowPlaying(false);
    viewModel->setShowNowPlaying(true);
    QVERIFY(viewModel->showNowPlaying());
    QCOMPARE(root.selectedTab(), shown);
    QVERIFY(!root.showNowPlaying());
    // Two assignments, the setter call and setProperty, give two notices even though the second
    // writes the value already held. For the Library row the first one does too.
    QCOMPARE(tabs.count(), 2);
    // Only the view model's own setShowNowPlaying counts; the root container's call does not reach
    // it.
    QCOMPARE(layers.count(), 1);
}

void TestLyraboxViewModel::ownStateIsPublishedOnEveryAssignment()
{
    Library library;
    auto viewModel = library.makeViewModel();
    QSignalSpy queries(viewModel.get(), &LyraboxViewModel::searchQueryChanged);
    QSignalSpy platforms(viewModel.get(), &LyraboxViewModel::selectedPlatformChanged);
    QSignalSpy sections(viewModel.get(), &LyraboxViewModel::librarySectionChanged);
    QSignalSpy tabs(viewModel.get(), &LyraboxViewModel::selectedTabChanged);
    QSignalSpy layers(viewModel.get(), &LyraboxViewModel::showNowPlayingChanged);

    // Each value is assigned twice with the same value. Every assignment emits, so the second pass
    // adds a notice even though nothing changes.
    for (int i = 0; i < 2; ++i) {
        viewModel->setSearchQuery(QStringLiteral("晴天"));
        viewModel->setSelectedPlatform(MusicPlatform::qq);
        viewModel->setLibrarySection(LyraboxViewModel::LibrarySection::Artists);
        viewModel->setSelectedTab(LyraboxViewModel::Tab::Online);
        // false is already the starting value, yet each of these calls still emits.
        viewModel->setShowNowPlaying(false);
    }
    QVERIFY(viewModel->setProperty("librarySection", QVariant::fromValue(LyraboxViewModel::LibrarySection::Albums)));

    QCOMPARE(queries.count(), 2);
    QCOMPARE(platforms.count(), 2);
    // Three: two writes in the loop plus the property write.
    QCOMPARE(sections.count(), 3);
    QCOMPARE(tabs.count(), 2);
    QCOMPARE(layers.count(), 2);
    QCOMPARE(viewModel->searchQuery(), QStringLiteral("晴天"));
    QCOMPARE(viewModel->selectedPlatform(), MusicPlatform(MusicPlatform::qq));
    QCOMPARE(viewModel->librarySection(), LyraboxViewModel::LibrarySection::Albums);
}

// The view model's lists are the catalogue's own, not copies that could fall behind it.
void TestLyraboxViewModel::listsAndLookupsAreTheCatalogues()
{
    Library library;
    auto viewModel = library.loadedViewModel();
    const LibraryCatalog &catalog = viewModel->catalog();
    library.webDAV.setSongs({webDAVSong(QStringLiteral("webdav_1"), QStringLiteral("云端"), QStringLiteral("Band"),
                                        QStringLiteral("abc"), 2)});

    // Equal addresses show the view model hands out references into the catalogue, not copies.
    QCOMPARE(&viewModel->allSongs(), &catalog.allSongs());
    QCOMPARE(&viewModel->allAlbums(), &catalog.allAlbums());
    QCOMPARE(&viewModel->allArtists(), &catalog.allArtists());
    // 9 songs: 2 from the music folder, 6 imported and 1 from WebDAV.
    QCOMPARE(viewModel->allSongs().size(), 9);
    QCOMPARE(viewModel->localSongs(), catalog.localSongs());
    const Album abc = named(viewModel->allAlbums(), QStringLiteral("abc"));
    // The album lookup matches the album text case-sensitively and orders by track. 云端 is track 2
    // and alpha is track 3, while Beta, whose album is ABC, is left out.
    QCOMPARE(titles(viewModel->getSongsForAlbum(abc)), (QStringList{QStringLiteral("云端"), QStringLiteral("alpha")}));
    const Artist band = named(viewModel->allArtists(), QStringLiteral("Band"));
    QCOMPARE(viewModel->getSongsForArtist(band), catalog.getSongsForArtist(band));
    QCOMPARE(viewModel->getAlbumsForArtist(band), catalog.getAlbumsForArtist(band));

    library.importService->deleteSong(library.imported(QStringLiteral("alpha")));
    // The references taken earlier already show 8 songs, and the Album value held from before
    // still finds the remaining WebDAV song.
    QCOMPARE(viewModel->allSongs().size(), 8);
    QCOMPARE(titles(viewModel->getSongsForAlbum(abc)), QStringList{QStringLiteral("云端")});
}

void TestLyraboxViewModel::searchLocalFallsBackToTheQuery()
{
    Library library;
    auto viewModel = library.loadedViewModel();

    // With no argument and an empty stored query, every song is returned.
    QCOMPARE(viewModel->searchLocal(), viewModel->allSongs());
    viewModel->setSearchQuery(QStringLiteral("BAND"));
    // With no argument the stored query is used, and BAND matches the artist Band regardless of
    // case.
    QCOMPARE(titles(viewModel->searchLocal()),
             (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    // An explicit query overrides the stored one.
    QCOMPARE(titles(viewModel->searchLocal(QStringLiteral("gam"))), QStringList{QStringLiteral("Gamma")});
}

void TestLyraboxViewModel::searchOnlineSendsQueryAndPlatform()
{
    Library library;
    OnlineApiTestServer server;
    APIConfigService api(*library.defaults);
    api.setBaseURL(server.baseURL());
    OnlineMusicService online(api, library.network);
    auto viewModel = library.makeViewModel(true, &online);

    viewModel->setSearchQuery(QStringLiteral("七里香"));
    viewModel->setSelectedPlatform(MusicPlatform::kuwo);
    viewModel->searchOnline();
    // Keeps the event loop running until the search has finished.
    QTRY_VERIFY(!online.isSearching());
    QCOMPARE(server.requests().size(), 1);
    const QUrlQuery request = server.requests().constFirst();
    // The keyword is compared fully decoded, because non-ASCII text travels percent-encoded in a
    // URL query.
    QCOMPARE(request.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded), QStringLiteral("七里香"));
    QCOMPARE(request.queryItemValue(QStringLiteral("source")), QStringLiteral("kuwo"));
    QCOMPARE(request.queryItemValue(QStringLiteral("limit")), QStringLiteral("20"));
    // The test server answers with at least one result, which the service keeps.
    QVERIFY(!online.searchResults().isEmpty());

    // An empty query empties the results without a request.
    viewModel->setSearchQuery(QString());
    viewModel->searchOnline();
    QVERIFY(online.searchResults().isEmpty());
    QCOMPARE(server.requests().size(), 1);
}

void TestLyraboxViewModel::seekAsksForTheShareOfTheDuration_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("share");
    QTest::addColumn<QString>("asked");

    // The asked second is share × duration as the log prints it: 0.5 × 200 = 100, 1.5 × 200 = 300,
    // and any share × 0 = 0.
    QTest::addRow("half way") << 200.0 << 0.5 << QStringLiteral("100");
    QTest::addRow("past the end is not clamped here") << 200.0 << 1.5 << QStringLiteral("300");
    QTest::addRow("no duration") << 0.0 << 0.7 << QStringLiteral("0");
}

void TestLyraboxViewModel::seekAsksForTheShareOfTheDuration()
{
    QFETCH(double, duration);
    QFETCH(double, share);
    QFETCH(QString, asked);
    Library library;
    auto viewModel = library.loadedViewModel();
    viewModel->playSong(library.imported(QStringLiteral("alpha")));
    library.player->pause();
    library.player->setDuration(duration);

    // ignoreMessage fails the row if no info line matches, so this is the check itself: the seek
    // line must name the asked second followed by "s, ".
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^🎯 Seek requested to: %1s, ").arg(asked)));
    viewModel->seek(share);
}

void TestLyraboxViewModel::moreQueuesHandedToThePlayer()
{
    Library library;
    auto viewModel = library.loadedViewModel();
    const Song beta = library.imported(QStringLiteral("Beta"));

    // No WebDAV songs: the song plays, the queue stays.
    viewModel->playSong(beta);
    const Song cloud = webDAVSong(QStringLiteral("webdav_1"), QStringLiteral("云端"), QString(), QString(), 1);
    // No WebDAV songs are listed yet, so the queue left by playSong, which holds every song, stays
    // as it is.
    viewModel->playWebDAVSong(cloud);
    QCOMPARE(library.player->currentSong(), std::optional(cloud));
    QCOMPARE(library.player->queue(), viewModel->allSongs());
    const Song other = webDAVSong(QStringLiteral("webdav_2"), QStringLiteral("云端二"), QString(), QString(), 2);
    library.webDAV.setSongs({cloud, other});
    // Once two WebDAV songs are listed, the queue becomes that list and the index points at the
    // second song.
    viewModel->playWebDAVSong(other);
    QCOMPARE(library.player->queue(), (QList<Song>{cloud, other}));
    QCOMPARE(library.player->currentIndex(), 1);
    library.player->pause();

    // Online songs go to the online road with their whole list, starting where asked.
    QList<std::pair<OnlineSong, QList<OnlineSong>>> onlinePlays;
    // The first road is left empty; the second records each online play instead of playing it.
    library.player->setRoads({{}, [&onlinePlays](const OnlineSong &song, const QList<OnlineSong> &queue) {
                                  onlinePlays.append({song, queue});
                              }});
    const QList<OnlineSong> found{
        OnlineSong(QStringLiteral("1"), QStringLiteral("在线一"), QStringLiteral("歌手"), QString(), MusicPlatform::kuwo),
        OnlineSong(QStringLiteral("2"), QStringLiteral("在线二"), QStringLiteral("歌手"), QString(), MusicPlatform::kuwo)};
    // The whole found list is handed over in its order, with the second song as the one to start.
    viewModel->playOnlineSongs(found, found.at(1));
    QCOMPARE(onlinePlays.size(), 1);
    QCOMPARE(onlinePlays.first().first.id(), QStringLiteral("2"));
    QCOMPARE(onlinePlays.first().second.size(), 2);
    QCOMPARE(onlinePlays.first().second.first().id(), QStringLiteral("1"));
}

void TestLyraboxViewModel::playlistActionsReachTheStore()
{
    Library library;
    auto viewModel = library.makeViewModel();
    const qsizetype before = library.playlists->playlists().size();

    // With no type given, the playlist is local with an empty description. New playlists are
    // appended after the existing ones, at before and before + 1.
    viewModel->createPlaylist(QStringLiteral("夜"));
    viewModel->createPlaylist(QStringLiteral("在线歌单"), PlaylistType::online);
    QCOMPARE(library.playlists->playlists().size(), before + 2);
    const Playlist local = library.playlists->playlists().at(before);
    const Playlist online = library.playlists->playlists().at(before + 1);
    QCOMPARE(local.name(), QStringLiteral("夜"));
    QCOMPARE(local.type(), PlaylistType(PlaylistType::local));
    QCOMPARE(local.description(), QString());
    QCOMPARE(online.type(), PlaylistType(PlaylistType::online));

    const Song gamma = library.imported(QStringLiteral("Gamma"));
    const OnlineSong song(QStringLiteral("1"), QStringLiteral("一"), QStringLiteral("甲"), QString(), MusicPlatform::qq);
    viewModel->addToPlaylist(gamma, local);
    viewModel->addOnlineToPlaylist(song, online);
    // A song of the other kind changes nothing.
    viewModel->addToPlaylist(gamma, online);
    viewModel->addOnlineToPlaylist(song, local);
    // Each playlist holds only the song of its own kind.
    QCOMPARE(library.playlists->playlists().at(before).songIds(), QStringList{gamma.id()});
    QCOMPARE(library.playlists->playlists().at(before + 1).onlineSongs().size(), 1);
}

void TestLyraboxViewModel::servicesAreReachable()
{
    Library library;
    auto viewModel = library.makeViewModel();

    QCOMPARE(viewModel->webDAVService(), &library.webDAV);
    QCOMPARE(viewModel->property("mediaLibrary").value<MediaLibraryService *>(), library.mediaLibrary.get());
    QCOMPARE(viewModel->property("playlistService").value<PlaylistService *>(), library.playlists.get());
    QCOMPARE(viewModel->property("importService").value<LocalMusicImportService *>(), library.importService.get());
    QCOMPARE(viewModel->property("audioPlayer").value<AudioPlayerService *>(), library.player.get());

    // The WebDAV scan is the client's.
    awaitFuture(viewModel->scanAllWebDAV());
    // Library's WebDAV client counts scans, and one call gives 1.
    QCOMPARE(library.webDAV.scans, 1);
}

void TestLyraboxViewModel::eitherKindOfSongIsCurrent()
{
    Library library;
    auto viewModel = library.makeViewModel();

    // A local current song counts.
    library.player->setCurrentSong(library.imported(QStringLiteral("Gamma")));
    QVERIFY(viewModel->hasCurrentSong());

    library.player->setCurrentSong(std::nullopt);
    QVERIFY(!viewModel->hasCurrentSong());
    // With no local song set, an online current song alone still counts.
    library.player->setCurrentOnlineSong(
        OnlineSong(QStringLiteral("1"), QStringLiteral("在线歌"), QStringLiteral("在线歌手"), QString(),
                   MusicPlatform::kuwo));
    QVERIFY(viewModel->hasCurrentSong());
}

void TestLyraboxViewModel::progress_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<double>("expected");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // progress is elapsed ÷ duration, limited to the range 0 to 1. A zero, negative, infinite or
    // NaN duration gives 0, and so does a negative or NaN elapsed time; 150 ÷ 100 = 1.5 gives 1.
    QTest::addRow("half way") << 200.0 << 100.0 << 0.5;
    QTest::addRow("duration 0") << 0.0 << 10.0 << 0.0;
    QTest::addRow("negative duration") << -5.0 << 10.0 << 0.0;
    QTest::addRow("infinite duration") << inf << 10.0 << 0.0;
    QTest::addRow("duration not a number") << nan << 10.0 << 0.0;
    QTest::addRow("past the end") << 100.0 << 150.0 << 1.0;
    QTest::addRow("negative elapsed time") << 100.0 << -3.0 << 0.0;
    QTest::addRow("elapsed time not a number") << 100.0 << nan << 0.0;
}

void TestLyraboxViewModel::progress()
{
    QFETCH(double, duration);
    QFETCH(double, elapsed);
    QFETCH(double, expected);
    Library library;
    auto viewModel = library.makeViewModel();

    library.player->setDuration(duration);
    library.player->setCurrentTime(elapsed);

    QCOMPARE(viewModel->progress(), expected);
}

void TestLyraboxViewModel::changeNoticesFollowTheRelayedSources()
{
    Library library;
    auto viewModel = library.loadedViewModel();
    const LibraryCatalog &catalog = viewModel->catalog();
    QSignalSpy songs(&catalog, &LibraryCatalog::songsChanged);
    QSignalSpy albums(&catalog, &LibraryCatalog::albumsChanged);
    QSignalSpy artists(&catalog, &LibraryCatalog::artistsChanged);
    QSignalSpy currentSong(viewModel.get(), &LyraboxViewModel::currentSongChanged);
    QSignalSpy progress(viewModel.get(), &LyraboxViewModel::progressChanged);
    // The notices of one change, counted once the turn that made it is over: {songs, albums, artists}.
    // The notices are a queued call: delivering what is posted ends the turn.
    const auto noticesOf = [&](const std::function<void()> &change) {
        // Flushes notices posted by earlier steps, so the spies start from zero.
        QCoreApplication::sendPostedEvents();
        for (QSignalSpy *spy : {&songs, &albums, &artists})
            spy->clear();
        change();
        if (songs.count() + albums.count() + artists.count() > 0)
            return QList<int>{-1}; // sent inside the change, not on a later turn
        QCoreApplication::sendPostedEvents();
        return QList<int>{int(songs.count()), int(albums.count()), int(artists.count())};
    };
    const QList<int> none{0, 0, 0};
    const QList<int> all{1, 1, 1};

    // Nothing the player does is a change of the library.
    QCOMPARE(noticesOf([&] { library.player->setCurrentTime(3); }), none);
    // A time change moves progress, which the view model announces once, but it changes none of
    // the library lists.
    QCOMPARE(progress.count(), 1);
    QCOMPARE(noticesOf([&] {
                 library.player->setPlayMode(PlayMode::Shuffle);
                 library.player->setVolume(0.4f);
                 library.player->setIsPlaying(true);
                 library.player->setIsPlaying(false);
                 library.player->setPlayError(QStringLiteral("无法播放"));
                 library.player->setIsLoading(true);
             }),
             none);
    // None of those player changes is a change of the current song.
    QCOMPARE(currentSong.count(), 0);
    QCOMPARE(noticesOf([&] { library.player->setCurrentSong(library.imported(QStringLiteral("Beta"))); }), none);
    QCOMPARE(currentSong.count(), 1);
    // Playlists are not a source of the merged lists.
    QCOMPARE(noticesOf([&] { library.playlists->createPlaylist(QStringLiteral("夜")); }), none);
    // A source's change gives one notice per list it may change, however many changes the turn held.
    QCOMPARE(noticesOf([&] {
                 // Two deletions in one turn still give one notice for each list.
                 library.importService->deleteSong(library.imported(QStringLiteral("Beta")));
                 library.importService->deleteSong(library.imported(QStringLiteral("Gamma")));
             }),
             all);
    // Emptying the WebDAV list changes all three lists.
    QCOMPARE(noticesOf([&] { library.webDAV.setSongs({}); }), all);
}

void TestLyraboxViewModel::mergedSongsInSourceOrder()
{
    Library library;
    auto viewModel = library.loadedViewModel();
    const QList<Song> folder = library.mediaLibrary->songs();
    // The first folder song is listed by WebDAV as well.
    library.webDAV.setSongs({webDAVSong(QStringLiteral("webdav_1"), QStringLiteral("云端"), QStringLiteral("周杰伦"),
                                        QStringLiteral("叶惠美"), 3),
                             folder.at(0)});

    // Local songs are the folder's followed by the imported ones, and allSongs appends the WebDAV
    // songs after those.
    QList<Song> expected = folder + library.importService->importedSongs();
    QCOMPARE(viewModel->catalog().localSongs(), expected);
    expected += library.webDAV.songs();
    QCOMPARE(viewModel->catalog().allSongs(), expected);
    // A song in two sources is listed twice.
    QCOMPARE(viewModel->catalog().allSongs().count(folder.at(0)), 2);
}

void TestLyraboxViewModel::mergedListsFollowTheirSources()
{
    Library library;
    auto viewModel = library.loadedViewModel(false);
    // 8: the two folder songs and the six imported ones, with no WebDAV service.
    QCOMPARE(viewModel->catalog().allSongs().size(), 8);
    QVERIFY(names(viewModel->catalog().allAlbums()).contains(QStringLiteral("abc")));

    library.importService->deleteSong(library.imported(QStringLiteral("alpha")));

    QCOMPARE(viewModel->catalog().allSongs().size(), 7);
    QVERIFY(!titles(viewModel->catalog().allSongs()).contains(QStringLiteral("alpha")));
    // alpha was the only song in abc, so that album goes with it, and Band keeps Beta and Gamma.
    QVERIFY(!names(viewModel->catalog().allAlbums()).contains(QStringLiteral("abc")));
    QCOMPARE(named(viewModel->catalog().allArtists(), QStringLiteral("Band")).songCount(), 2);
}

void TestLyraboxViewModel::derivedAlbumsAndArtists()
{
    Library library;
    auto viewModel = library.loadedViewModel();

    // Code-point order: Latin capitals, then small letters, then the CJK names.
    const QList<Album> albums = viewModel->catalog().allAlbums();
    QCOMPARE(names(albums), (QStringList{QStringLiteral("ABC"), QStringLiteral("abc"), QStringLiteral("七里香"),
                                         QStringLiteral("叶惠美"), QStringLiteral("未知专辑")}));
    // The music folder's album keeps its own count; the imported song of that name adds no album.
    QCOMPARE(named(albums, QStringLiteral("叶惠美")).songCount(), 1);
    QVERIFY(!named(albums, QStringLiteral("叶惠美")).id().startsWith(QStringLiteral("imported_")));
    // Songs without an album and those literally in "未知专辑" give one album: the group seen first.
    const Album unknown = named(albums, QStringLiteral("未知专辑"));
    // 2 is the number of imported songs without an album, 无名 and Gamma. Literal's literal group
    // adds nothing to the count.
    QCOMPARE(unknown.songCount(), 2);
    QCOMPARE(unknown.artist(), QString());
    QCOMPARE(unknown.year(), 0);
    const Album abc = named(albums, QStringLiteral("abc"));
    // The imported album id is imported_ followed by an integer that may be negative. abc and ABC
    // are separate albums with different ids.
    QVERIFY(abc.id().contains(QRegularExpression(QStringLiteral("^imported_-?\\d+$"))));
    QCOMPARE(abc.artist(), QStringLiteral("Band"));
    QVERIFY(abc.id() != named(albums, QStringLiteral("ABC")).id());

    const QList<Artist> artists = viewModel->catalog().allArtists();
    QCOMPARE(names(artists), (QStringList{QStringLiteral("Band"), QStringLiteral("周杰伦"), QStringLiteral("未知艺术家"),
                                          QStringLiteral("某人")}));
    // Distinct album texts, the empty one counted once.
    QCOMPARE(named(artists, QStringLiteral("Band")).songCount(), 3);
    // Band's album texts are abc, ABC and the empty one, which makes 3.
    QCOMPARE(named(artists, QStringLiteral("Band")).albumCount(), 3);
    // Only 无名 has no artist.
    QCOMPARE(named(artists, QStringLiteral("未知艺术家")).songCount(), 1);
    // 2 is the music folder's two songs; the imported Sunny by the same artist is not added, as
    // with the album above.
    QCOMPARE(named(artists, QStringLiteral("周杰伦")).songCount(), 2);
}

void TestLyraboxViewModel::lookupsIncludingTheFallbackGroups()
{
    Library library;
    auto viewModel = library.loadedViewModel();
    library.webDAV.setSongs({webDAVSong(QStringLiteral("webdav_1"), QStringLiteral("云端"), QStringLiteral("周杰伦"),
                                        QStringLiteral("叶惠美"), 3),
                             webDAVSong(QStringLiteral("webdav_2"), QStringLiteral("无名云"), QString(), QString(), 1)});
    // The albums are read after the WebDAV songs are set. In the lookups below, 叶惠美 orders Sunny
    // track 1, 晴天 2 and 云端 3, and the fallback album orders 无名 0, 无名云 1, Gamma 2 and Literal 5.
    const QList<Album> albums = viewModel->catalog().allAlbums();

    // A music-folder album gathers the imported and WebDAV songs of its name, by track number.
    QCOMPARE(titles(viewModel->catalog().getSongsForAlbum(named(albums, QStringLiteral("叶惠美")))),
             (QStringList{QStringLiteral("Sunny"), QStringLiteral("晴天"), QStringLiteral("云端")}));
    // The fallback album lists the songs without an album and those literally in it.
    QCOMPARE(titles(viewModel->catalog().getSongsForAlbum(named(albums, QStringLiteral("未知专辑")))),
             (QStringList{QStringLiteral("无名"), QStringLiteral("无名云"), QStringLiteral("Gamma"),
                          QStringLiteral("Literal")}));
    // abc holds only alpha, because Beta's ABC is a separate album.
    QCOMPARE(titles(viewModel->catalog().getSongsForAlbum(named(albums, QStringLiteral("abc")))),
             QStringList{QStringLiteral("alpha")});

    const QList<Artist> artists = viewModel->catalog().allArtists();
    // 无名 and the WebDAV song 无名云 both lack an artist.
    QCOMPARE(titles(viewModel->catalog().getSongsForArtist(named(artists, QStringLiteral("未知艺术家")))),
             (QStringList{QStringLiteral("无名"), QStringLiteral("无名云")}));
    // An artist's songs come in source order, not by track: alpha 3, Beta 1, Gamma 2.
    QCOMPARE(titles(viewModel->catalog().getSongsForArtist(named(artists, QStringLiteral("Band")))),
             (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    // The empty album text that albumCount counts produces no album here.
    QCOMPARE(names(viewModel->catalog().getAlbumsForArtist(named(artists, QStringLiteral("Band")))),
             (QStringList{QStringLiteral("ABC"), QStringLiteral("abc")}));
    QCOMPARE(names(viewModel->catalog().getAlbumsForArtist(named(artists, QStringLiteral("未知艺术家")))),
             QStringList{QStringLiteral("未知专辑")});
}

void TestLyraboxViewModel::searchLocal_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("everySong");
    QTest::addColumn<QStringList>("expected");

    // An empty query returns the whole list, including the 晴天 duplicate.
    QTest::addRow("empty: every song, duplicates included") << QString() << true << QStringList{};
    QTest::addRow("capitals find small letters") << QStringLiteral("ALPHA") << false << QStringList{QStringLiteral("alpha")};
    QTest::addRow("album text, either case") << QStringLiteral("abc")
                                             << false << QStringList{QStringLiteral("alpha"), QStringLiteral("Beta")};
    QTest::addRow("title in two sources, listed twice") << QStringLiteral("晴")
                                                        << false << QStringList{QStringLiteral("晴天"), QStringLiteral("晴天")};
    // The query is not trimmed, and no title, artist or album contains " alpha".
    QTest::addRow("a leading space is kept") << QStringLiteral(" alpha") << false << QStringList{};
}

void TestLyraboxViewModel::searchLocal()
{
    QFETCH(QString, query);
    QFETCH(bool, everySong);
    QFETCH(QStringList, expected);
    Library library;
    auto viewModel = library.loadedViewModel();
    const QList<Song> folder = library.mediaLibrary->songs();
    // Adds the folder song titled 晴天 to WebDAV as well, at whichever index it loaded, since the
    // folder's order is not assumed.
    library.webDAV.setSongs({folder.at(folder.at(0).title() == QStringLiteral("晴天") ? 0 : 1)});

    const QList<Song> found = viewModel->catalog().searchLocal(query);
    if (everySong)
        QCOMPARE(found, viewModel->catalog().allSongs());
    else
        QCOMPARE(titles(found), expected);
}

void TestLyraboxViewModel::playActionsHandTheirQueue()
{
    Library library;
    auto viewModel = library.loadedViewModel();
    const Song beta = library.imported(QStringLiteral("Beta"));

    // playSong queues every song and starts at that song's position in the list.
    viewModel->playSong(beta);
    QCOMPARE(library.player->currentSong(), std::optional<Song>(beta));
    QCOMPARE(library.player->queue(), viewModel->catalog().allSongs());
    QCOMPARE(library.player->currentIndex(), int(viewModel->catalog().allSongs().indexOf(beta)));

    const Artist band = named(viewModel->catalog().allArtists(), QStringLiteral("Band"));
    // Playing from an artist queues Band's songs, alpha then Beta, so the index is 1.
    viewModel->playSongFromArtist(beta, band);
    QCOMPARE(library.player->queue(), viewModel->catalog().getSongsForArtist(band));
    QCOMPARE(library.player->currentIndex(), 1);

    const Album abc = named(viewModel->catalog().allAlbums(), QStringLiteral("ABC"));
    // Playing from ABC, whose only song is Beta.
    viewModel->playSongFromAlbum(beta, abc);
    QCOMPARE(library.player->queue(), QList<Song>{beta});
    QCOMPARE(library.player->currentIndex(), 0);

    // Lists with no song keep the queue as it was; the song still becomes current.
    const Song gamma = library.imported(QStringLiteral("Gamma"));
    // An album that no song belongs to.
    viewModel->playSongFromAlbum(gamma, Album(QStringLiteral("none"), QStringLiteral("不存在"), QString(), 0));
    QCOMPARE(library.player->currentSong(), std::optional<Song>(gamma));
    QCOMPARE(library.player->queue(), QList<Song>{beta});
    library.player->pause();
}

void TestLyraboxViewModel::refreshAllDataScansThenIssuesANewToken()
{
    Library library;
    auto viewModel = library.loadedViewModel();
    QSignalSpy tokens(viewModel.get(), &LyraboxViewModel::uiRefreshTokenChanged);
    const QUuid before = viewModel->uiRefreshToken();

    QFuture<void> refresh = viewModel->refreshAllData();
    // The token changes only once the refresh has finished, not when it starts.
    QCOMPARE(tokens.count(), 0);
    awaitFuture(refresh);

    // The refresh scanned WebDAV once, and the folder still holds its two songs.
    QCOMPARE(library.webDAV.scans, 1);
    QCOMPARE(tokens.count(), 1);
    QVERIFY(viewModel->uiRefreshToken() != before);
    QCOMPARE(library.mediaLibrary->songs().size(), 2);
    // Without a WebDAV client the refresh still ends with a new token.
    auto withoutWebDAV = library.loadedViewModel(false);
    const QUuid previous = withoutWebDAV->uiRefreshToken();
    awaitFuture(withoutWebDAV->refreshAllData());
    QVERIFY(withoutWebDAV->uiRefreshToken() != previous);
    // Waits for the import service to finish importing before the test ends.
    QTRY_VERIFY(!library.importService->isImporting());
}

void TestLyraboxViewModel::scannedWebDAVSongsJoinTheLibrary()
{
    Library library;
    TestHttpServer server;
    QVERIFY(server.listen());
    // Answers a PROPFIND on /dav/ with a 207 multistatus that lists the collection, two audio
    // files and a text file. Only the two audio files become songs.
    server.route("PROPFIND", QStringLiteral("/dav/"), [](const TestHttpRequest &) {
        return TestHttpResponse::text(
            207,
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><D:multistatus xmlns:D=\"DAV:\">"
                           "<D:response><D:href>/dav/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
                           "</D:resourcetype></D:prop></D:propstat></D:response>"
                           "<D:response><D:href>/dav/%E6%99%B4%E5%A4%A9.mp3</D:href></D:response>"
                           "<D:response><D:href>/dav/%E5%A4%9C%E6%9B%B2.flac</D:href></D:response>"
                           "<D:response><D:href>/dav/notes.txt</D:href></D:response></D:multistatus>")
                .toUtf8(),
            "application/xml");
    });
    // An in-memory keychain. Saving stores the password under its key, reading returns it when
    // present, and deleting reports whether one was removed.
    QHash<QString, QString> passwords;
    WebDAVService webDAV(WebDAVService::Dependencies{
        library.defaults.get(),
        WebDAVService::Keychain{
            [&](const QString &password, const QString &key) {
                passwords.insert(key, password);
                return true;
            },
            [&](const QString &key) { return passwords.contains(key) ? std::optional(passwords.value(key)) : std::nullopt; },
            [&](const QString &key) { return passwords.remove(key) > 0; },
        }});
    auto viewModel = std::make_unique<LyraboxViewModel>(LyraboxViewModel::Services{
        *library.player, *library.mediaLibrary, *library.playlists, *library.importService, &webDAV});
    // Waits for the folder's first load, as loadedViewModel does.
    QTRY_COMPARE_WITH_TIMEOUT(library.mediaLibrary->songs().size(), 2, 20000);
    const WebDAVConfig server1(QUuid::createUuid(), QStringLiteral("家里的 NAS"), server.baseUrl().toString(),
                               std::nullopt, QStringLiteral("用户"), QStringLiteral("/dav"));
    // An empty result means the config and its password were saved.
    QVERIFY(!webDAV.saveConfig(server1, QStringLiteral("pw")));
    QCOMPARE(viewModel->catalog().webDAVAlbums().size(), 0);
    // Flushes notices left over from construction, so the spy counts only the scan's.
    QCoreApplication::sendPostedEvents();
    QSignalSpy notices(&viewModel->catalog(), &LibraryCatalog::songsChanged);

    awaitFuture(webDAV.scanAllConfigs());

    QVERIFY2(!webDAV.error(), qPrintable(webDAV.error().value_or(QString())));
    // The notice arrives on a later turn, so the test waits for it.
    QTRY_VERIFY(notices.count() > 0);
    QCOMPARE(titles(webDAV.webDAVSongs()), (QStringList{QStringLiteral("晴天"), QStringLiteral("夜曲")}));
    const QList<Song> local = viewModel->catalog().localSongs();
    // 8 local songs: 2 from the folder and 6 imported. The two scanned songs follow them in
    // allSongs.
    QCOMPARE(local.size(), 8);
    QCOMPARE(viewModel->catalog().allSongs(), local + webDAV.webDAVSongs());
    QCOMPARE(viewModel->catalog().searchLocal(QStringLiteral("夜曲")), QList<Song>{webDAV.webDAVSongs().at(1)});
    // The scan names every song after its server; the WebDAV groups stay out of the local ones.
    const Album serverAlbum = named(viewModel->catalog().webDAVAlbums(), QStringLiteral("家里的 NAS"));
    // The scanned songs are grouped under one album named after the server, whose artist is
    // "WebDAV - " plus that name.
    QCOMPARE(viewModel->catalog().webDAVAlbums().size(), 1);
    QVERIFY(serverAlbum.id().startsWith(QStringLiteral("webdav_album_")));
    QCOMPARE(serverAlbum.songCount(), 2);
    QCOMPARE(serverAlbum.artist(), QStringLiteral("WebDAV - 家里的 NAS"));
    QCOMPARE(viewModel->catalog().getSongsForAlbum(serverAlbum), webDAV.webDAVSongs());
    const QList<Artist> artists = viewModel->catalog().webDAVArtists();
    QCOMPARE(names(artists), QStringList{QStringLiteral("WebDAV - 家里的 NAS")});
    QVERIFY(artists.constFirst().id().startsWith(QStringLiteral("webdav_artist_")));
    QCOMPARE(artists.constFirst().albumCount(), 1);
    // The server album is kept out of the local album list.
    QVERIFY(!names(viewModel->catalog().allAlbums()).contains(QStringLiteral("家里的 NAS")));

    // Tags read from the streamed files change the list: one notice, and the groups follow; a song
    // without album or artist falls into the fallback groups.
    Song sunny = webDAV.webDAVSongs().at(0);
    sunny.setArtist(QStringLiteral("周杰伦"));
    sunny.setAlbum(QStringLiteral("叶惠美"));
    sunny.setArtworkData(TestPictures::png(QSize(8, 8), Qt::red));
    Song nocturne = webDAV.webDAVSongs().at(1);
    nocturne.setArtist(QString());
    nocturne.setAlbum(QString());
    // Flushes pending notices before the updates are counted.
    QCoreApplication::sendPostedEvents();
    notices.clear();
    webDAV.updateSongMetadata(sunny);
    webDAV.updateSongMetadata(nocturne);
    // Two updates give no notice yet. The notices are posted and then delivered as one.
    QCOMPARE(notices.count(), 0);
    QTRY_COMPARE(notices.count(), 1);
    // Regrouped by the new tags: sunny goes under 叶惠美 with its 8×8 picture as artwork, and
    // nocturne, now without an album, goes under 未知专辑 without artwork.
    QCOMPARE(names(viewModel->catalog().webDAVAlbums()), (QStringList{QStringLiteral("叶惠美"), QStringLiteral("未知专辑")}));
    QCOMPARE(viewModel->catalog().webDAVAlbums().constFirst().artworkImage()->size(), QSize(8, 8));
    QVERIFY(!viewModel->catalog().webDAVAlbums().constLast().artworkImage());
    QCOMPARE(names(viewModel->catalog().webDAVArtists()), (QStringList{QStringLiteral("周杰伦"), QStringLiteral("未知艺术家")}));
    // A music-folder album also lists the WebDAV song of its name, by track number.
    QCOMPARE(titles(viewModel->catalog().getSongsForAlbum(named(viewModel->catalog().allAlbums(), QStringLiteral("叶惠美")))),
             (QStringList{QStringLiteral("晴天"), QStringLiteral("Sunny"), QStringLiteral("晴天")}));
    // The fallback album lists every song without an album, the WebDAV one among them.
    QVERIFY(viewModel->catalog().getSongsForAlbum(viewModel->catalog().webDAVAlbums().constLast()).contains(webDAV.webDAVSongs().at(1)));

    // Removing the server takes its songs out of every list.
    webDAV.deleteConfig(server1);
    // Deleting the config removes its songs at once, without waiting for a later turn.
    QCOMPARE(viewModel->catalog().allSongs(), local);
    QVERIFY(viewModel->catalog().webDAVAlbums().isEmpty());
    QVERIFY(viewModel->catalog().webDAVArtists().isEmpty());
}

QTEST_GUILESS_MAIN(TestLyraboxViewModel)
#include "tst_lyraboxviewmodel.moc"
