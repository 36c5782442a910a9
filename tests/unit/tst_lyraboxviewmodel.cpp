#include "support/AudioFixtures.h"
#include "support/LibraryStack.h"
#include "support/TaggedAudioFixtures.h"
#include "support/TestHttpServer.h"
#include "support/TestPictures.h"

#include "platform/DefaultsStore.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/PlaylistService.h"
#include "services/library/ScannedSongSource.h"
#include "services/player/AudioPlayerService.h"
#include "services/webdav/WebDAVService.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QPromise>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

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

    std::unique_ptr<LyraboxViewModel> makeViewModel(bool withWebDAV = true)
    {
        return std::make_unique<LyraboxViewModel>(LyraboxViewModel::Services{
            *player, *mediaLibrary, *playlists, *importService, withWebDAV ? &webDAV : nullptr});
    }

    // Makes the view model and waits for the music folder's first load.
    std::unique_ptr<LyraboxViewModel> loadedViewModel(bool withWebDAV = true)
    {
        auto viewModel = makeViewModel(withWebDAV);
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
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject|QThread|QTimer|QMetaObject")));
}

void TestLyraboxViewModel::startsWithNothingPlaying()
{
    Library library;
    auto viewModel = library.makeViewModel();

    QVERIFY(!viewModel->hasCurrentSong());
    QCOMPARE(viewModel->progress(), 0.0);
    QVERIFY(!viewModel->uiRefreshToken().isNull());
}

void TestLyraboxViewModel::eitherKindOfSongIsCurrent()
{
    Library library;
    auto viewModel = library.makeViewModel();

    library.player->setCurrentSong(library.imported(QStringLiteral("Gamma")));
    QVERIFY(viewModel->hasCurrentSong());

    library.player->setCurrentSong(std::nullopt);
    QVERIFY(!viewModel->hasCurrentSong());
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
    QCOMPARE(currentSong.count(), 0);
    QCOMPARE(noticesOf([&] { library.player->setCurrentSong(library.imported(QStringLiteral("Beta"))); }), none);
    QCOMPARE(currentSong.count(), 1);
    QCOMPARE(noticesOf([&] { library.playlists->createPlaylist(QStringLiteral("夜")); }), none);
    // A source's change gives one notice per list it may change, however many changes the turn held.
    QCOMPARE(noticesOf([&] {
                 library.importService->deleteSong(library.imported(QStringLiteral("Beta")));
                 library.importService->deleteSong(library.imported(QStringLiteral("Gamma")));
             }),
             all);
    QCOMPARE(noticesOf([&] { library.webDAV.setSongs({}); }), all);
}

void TestLyraboxViewModel::mergedSongsInSourceOrder()
{
    Library library;
    auto viewModel = library.loadedViewModel();
    const QList<Song> folder = library.mediaLibrary->songs();
    library.webDAV.setSongs({webDAVSong(QStringLiteral("webdav_1"), QStringLiteral("云端"), QStringLiteral("周杰伦"),
                                        QStringLiteral("叶惠美"), 3),
                             folder.at(0)});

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
    QCOMPARE(viewModel->catalog().allSongs().size(), 8);
    QVERIFY(names(viewModel->catalog().allAlbums()).contains(QStringLiteral("abc")));

    library.importService->deleteSong(library.imported(QStringLiteral("alpha")));

    QCOMPARE(viewModel->catalog().allSongs().size(), 7);
    QVERIFY(!titles(viewModel->catalog().allSongs()).contains(QStringLiteral("alpha")));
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
    QCOMPARE(unknown.songCount(), 2);
    QCOMPARE(unknown.artist(), QString());
    QCOMPARE(unknown.year(), 0);
    const Album abc = named(albums, QStringLiteral("abc"));
    QVERIFY(abc.id().contains(QRegularExpression(QStringLiteral("^imported_-?\\d+$"))));
    QCOMPARE(abc.artist(), QStringLiteral("Band"));
    QVERIFY(abc.id() != named(albums, QStringLiteral("ABC")).id());

    const QList<Artist> artists = viewModel->catalog().allArtists();
    QCOMPARE(names(artists), (QStringList{QStringLiteral("Band"), QStringLiteral("周杰伦"), QStringLiteral("未知艺术家"),
                                          QStringLiteral("某人")}));
    // Distinct album texts, the empty one counted once.
    QCOMPARE(named(artists, QStringLiteral("Band")).songCount(), 3);
    QCOMPARE(named(artists, QStringLiteral("Band")).albumCount(), 3);
    QCOMPARE(named(artists, QStringLiteral("未知艺术家")).songCount(), 1);
    QCOMPARE(named(artists, QStringLiteral("周杰伦")).songCount(), 2);
}

void TestLyraboxViewModel::lookupsIncludingTheFallbackGroups()
{
    Library library;
    auto viewModel = library.loadedViewModel();
    library.webDAV.setSongs({webDAVSong(QStringLiteral("webdav_1"), QStringLiteral("云端"), QStringLiteral("周杰伦"),
                                        QStringLiteral("叶惠美"), 3),
                             webDAVSong(QStringLiteral("webdav_2"), QStringLiteral("无名云"), QString(), QString(), 1)});
    const QList<Album> albums = viewModel->catalog().allAlbums();

    // A music-folder album gathers the imported and WebDAV songs of its name, by track number.
    QCOMPARE(titles(viewModel->catalog().getSongsForAlbum(named(albums, QStringLiteral("叶惠美")))),
             (QStringList{QStringLiteral("Sunny"), QStringLiteral("晴天"), QStringLiteral("云端")}));
    // The fallback album lists the songs without an album and those literally in it.
    QCOMPARE(titles(viewModel->catalog().getSongsForAlbum(named(albums, QStringLiteral("未知专辑")))),
             (QStringList{QStringLiteral("无名"), QStringLiteral("无名云"), QStringLiteral("Gamma"),
                          QStringLiteral("Literal")}));
    QCOMPARE(titles(viewModel->catalog().getSongsForAlbum(named(albums, QStringLiteral("abc")))),
             QStringList{QStringLiteral("alpha")});

    const QList<Artist> artists = viewModel->catalog().allArtists();
    QCOMPARE(titles(viewModel->catalog().getSongsForArtist(named(artists, QStringLiteral("未知艺术家")))),
             (QStringList{QStringLiteral("无名"), QStringLiteral("无名云")}));
    QCOMPARE(titles(viewModel->catalog().getSongsForArtist(named(artists, QStringLiteral("Band")))),
             (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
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

    QTest::addRow("empty: every song, duplicates included") << QString() << true << QStringList{};
    QTest::addRow("capitals find small letters") << QStringLiteral("ALPHA") << false << QStringList{QStringLiteral("alpha")};
    QTest::addRow("album text, either case") << QStringLiteral("abc")
                                             << false << QStringList{QStringLiteral("alpha"), QStringLiteral("Beta")};
    QTest::addRow("title in two sources, listed twice") << QStringLiteral("晴")
                                                        << false << QStringList{QStringLiteral("晴天"), QStringLiteral("晴天")};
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

    viewModel->playSong(beta);
    QCOMPARE(library.player->currentSong(), std::optional<Song>(beta));
    QCOMPARE(library.player->queue(), viewModel->catalog().allSongs());
    QCOMPARE(library.player->currentIndex(), int(viewModel->catalog().allSongs().indexOf(beta)));

    const Artist band = named(viewModel->catalog().allArtists(), QStringLiteral("Band"));
    viewModel->playSongFromArtist(beta, band);
    QCOMPARE(library.player->queue(), viewModel->catalog().getSongsForArtist(band));
    QCOMPARE(library.player->currentIndex(), 1);

    const Album abc = named(viewModel->catalog().allAlbums(), QStringLiteral("ABC"));
    viewModel->playSongFromAlbum(beta, abc);
    QCOMPARE(library.player->queue(), QList<Song>{beta});
    QCOMPARE(library.player->currentIndex(), 0);

    // Lists with no song keep the queue as it was; the song still becomes current.
    const Song gamma = library.imported(QStringLiteral("Gamma"));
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
    QCOMPARE(tokens.count(), 0);
    awaitFuture(refresh);

    QCOMPARE(library.webDAV.scans, 1);
    QCOMPARE(tokens.count(), 1);
    QVERIFY(viewModel->uiRefreshToken() != before);
    QCOMPARE(library.mediaLibrary->songs().size(), 2);
    // Without a WebDAV client the refresh still ends with a new token.
    auto withoutWebDAV = library.loadedViewModel(false);
    const QUuid previous = withoutWebDAV->uiRefreshToken();
    awaitFuture(withoutWebDAV->refreshAllData());
    QVERIFY(withoutWebDAV->uiRefreshToken() != previous);
    QTRY_VERIFY(!library.importService->isImporting());
}

void TestLyraboxViewModel::scannedWebDAVSongsJoinTheLibrary()
{
    Library library;
    TestHttpServer server;
    QVERIFY(server.listen());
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
    QTRY_COMPARE_WITH_TIMEOUT(library.mediaLibrary->songs().size(), 2, 20000);
    const WebDAVConfig server1(QUuid::createUuid(), QStringLiteral("家里的 NAS"), server.baseUrl().toString(),
                               std::nullopt, QStringLiteral("用户"), QStringLiteral("/dav"));
    QVERIFY(!webDAV.saveConfig(server1, QStringLiteral("pw")));
    QCOMPARE(viewModel->catalog().webDAVAlbums().size(), 0);
    QCoreApplication::sendPostedEvents();
    QSignalSpy notices(&viewModel->catalog(), &LibraryCatalog::songsChanged);

    awaitFuture(webDAV.scanAllConfigs());

    QVERIFY2(!webDAV.error(), qPrintable(webDAV.error().value_or(QString())));
    QTRY_VERIFY(notices.count() > 0);
    QCOMPARE(titles(webDAV.webDAVSongs()), (QStringList{QStringLiteral("晴天"), QStringLiteral("夜曲")}));
    const QList<Song> local = viewModel->catalog().localSongs();
    QCOMPARE(local.size(), 8);
    QCOMPARE(viewModel->catalog().allSongs(), local + webDAV.webDAVSongs());
    QCOMPARE(viewModel->catalog().searchLocal(QStringLiteral("夜曲")), QList<Song>{webDAV.webDAVSongs().at(1)});
    // The scan names every song after its server; the WebDAV groups stay out of the local ones.
    const Album serverAlbum = named(viewModel->catalog().webDAVAlbums(), QStringLiteral("家里的 NAS"));
    QCOMPARE(viewModel->catalog().webDAVAlbums().size(), 1);
    QVERIFY(serverAlbum.id().startsWith(QStringLiteral("webdav_album_")));
    QCOMPARE(serverAlbum.songCount(), 2);
    QCOMPARE(serverAlbum.artist(), QStringLiteral("WebDAV - 家里的 NAS"));
    QCOMPARE(viewModel->catalog().getSongsForAlbum(serverAlbum), webDAV.webDAVSongs());
    const QList<Artist> artists = viewModel->catalog().webDAVArtists();
    QCOMPARE(names(artists), QStringList{QStringLiteral("WebDAV - 家里的 NAS")});
    QVERIFY(artists.constFirst().id().startsWith(QStringLiteral("webdav_artist_")));
    QCOMPARE(artists.constFirst().albumCount(), 1);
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
    QCoreApplication::sendPostedEvents();
    notices.clear();
    webDAV.updateSongMetadata(sunny);
    webDAV.updateSongMetadata(nocturne);
    QCOMPARE(notices.count(), 0);
    QTRY_COMPARE(notices.count(), 1);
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
    QCOMPARE(viewModel->catalog().allSongs(), local);
    QVERIFY(viewModel->catalog().webDAVAlbums().isEmpty());
    QVERIFY(viewModel->catalog().webDAVArtists().isEmpty());
}

QTEST_GUILESS_MAIN(TestLyraboxViewModel)
#include "tst_lyraboxviewmodel.moc"
